// The shop at every frame size: each of its lists as the player opens it (the coin packs and the
// tasks of the game; the tools of a variant of the game that sells both of the base's tools) and
// the waiting dialog over the list while a payment is under way.

#include <gtest/gtest.h>

#include <memory>

#include "GameApp.h"
#include "QYShopManager.h"
#include "ShopScreen.h"
#include "base/GameAppBase.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace shoptest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

TEST(ShopPictureTest, EveryListAtEveryFrameSize) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        QYShopScene* shop = openShop(screen, static_cast<TABLE_TYPE>(-1));
        ASSERT_NE(shop, nullptr);
        screen.step(0.4);  // the tabs' change of places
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

// The game with both of the base's tools on sale.
class ToolShopManager : public QYShopManager {
public:
    engine::Array* initToolsInfoKeysArray() override {
        engine::Array* keys = engine::Array::create();
        for (const char* key : {"wangyj", "shijian"}) keys->add(engine::String::create(key));
        return keys;
    }
};

class ToolShopApp : public GameApp {
public:
    QYShopManagerBase* createShopManager() override {
        auto* shop = new ToolShopManager;
        shop->autorelease();
        return shop;
    }
};

TEST(ShopPictureTest, TheToolsOfAProductThatSellsThem) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame, std::make_unique<ToolShopApp>());
        QYShopScene* shop = openShop(screen, TABLE_TOOLS);
        ASSERT_NE(shop, nullptr);
        screen.step(0.4);
        ASSERT_EQ(shop->currentList(), TABLE_TOOLS);
        ASSERT_EQ(screen.app()->getShopManager()->getToolsCount(), 2);
        EXPECT_PICTURE_MATCHES(screen.writePicture("shop", "tools-tab"));
    }
}

}  // namespace
}  // namespace shoptest
