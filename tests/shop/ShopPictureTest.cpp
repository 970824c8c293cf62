// The shop at every frame size: each of its lists as the player opens it (the coin packs and the
// tasks; the game sells no tools) and the waiting dialog over the list while a payment is under way.

#include <gtest/gtest.h>

#include "base/GameAppBase.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace shoptest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

QYShopScene* openShop(ScreenFixture& screen, TABLE_TYPE type) {
    screen.app()->GoShopScene(nullptr, type, nullptr);
    screen.step(0.5);
    engine::Scene* running = screen.runningScene();
    return running ? dynamic_cast<QYShopScene*>(running->children().empty() ? nullptr : running->children()[0])
                   : nullptr;
}

TEST(ShopPictureTest, EveryListAtEveryFrameSize) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        QYShopScene* shop = openShop(screen, static_cast<TABLE_TYPE>(-1));
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->currentList(), TABLE_GOLDS);
        EXPECT_PICTURE_MATCHES(screen.writePicture("shop", "coins-tab"));

        EXPECT_TRUE(screen.tap("任务"));
        screen.step(0.5);
        ASSERT_EQ(shop->currentList(), TABLE_TASKS);
        EXPECT_PICTURE_MATCHES(screen.writePicture("shop", "tasks-tab"));

        shop->showWaitLayer();
        screen.step(0.2);
        EXPECT_PICTURE_MATCHES(screen.writePicture("shop", "waiting"));
        shop->dissMissWaitLayer();
    }
}

}  // namespace
}  // namespace shoptest
