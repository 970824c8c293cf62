// The game screen's four not-enough-coins boxes, one for each product (a video offered or not,
// purchases or not), over a plain game screen at every frame size, against their references.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameApp.h"
#include "base/QYMessageBox.h"
#include "base/TestGameScene.h"
#include "engine/Layer.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

// The game whose product offers a video and purchases as the test sets.
class ProductApp : public GameApp {
public:
    // The two answers are fixed at construction, so a different product needs a new application.
    ProductApp(bool video, bool purchases) : video_(video), purchases_(purchases) {}
    // These two overrides are what makes the game screen choose one box or another.
    bool isSupposeVungleVideo() override { return video_; }
    bool isSupportPurchase() override { return purchases_; }

private:
    bool video_, purchases_;
};

TEST(QYGameSceneBasePictureTest, NotEnoughCoinsBoxOfEachProduct) {
    struct Row {
        const char* state;
        bool video, purchases;
        int tag;
        // Entries are handed to the fixture's locate(): a plain text is a caption, and one
        // starting with # is a tag, used for the close button, which has no caption in the list.
        std::vector<std::string> buttons;
    } rows[] = {
        {"video", true, false, QYGameSceneBase::kVideoBoxTag, {"取消", "确定"}},
        {"video-or-shop", true, true, QYGameSceneBase::kVideoOrBuyBoxTag, {"看视频", "去购买", "#19981"}},
        {"shop", false, true, QYGameSceneBase::kBuyBoxTag, {"取消", "确定"}},
        {"no-offer", false, false, engine::Node::kInvalidTag, {"确定"}},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            // Every row gets its own fixture, which takes ownership of the application, so no box
            // or state from one product can show up in the next one's picture.
            ScreenFixture screen(frame, std::make_unique<ProductApp>(row.video, row.purchases));
            TestGameScene* game = TestGameScene::create(-1);
            ASSERT_NE(game, nullptr);
            engine::Scene* scene = engine::Scene::create();
            // An opaque layer one level below the game screen gives the picture a uniform
            // background, so it depends on the box and not on scenery.
            scene->addChild(engine::ColorLayer::create(engine::Color4(132, 190, 104, 255)), -1);
            scene->addChild(game);
            // The scene is entered before the box is opened, so the box is added to a screen that
            // is already on the stage.
            screen.enter(scene);
            game->NoEnoughGoldCoin();
            screen.stepFrames(1);
            QYMessageBox* box = nullptr;
            for (engine::Node* child : game->children())
                if (auto* found = dynamic_cast<QYMessageBox*>(child)) box = found;
            ASSERT_NE(box, nullptr);
            // The tag and the buttons are checked before the picture, so a wrong choice of box is
            // reported as such and not merely as a differing image.
            EXPECT_EQ(box->tag(), row.tag) << "the box of this product";
            // locate() needs somewhere to write the point, but only its true or false result is
            // used here.
            engine::Point centre;
            for (const std::string& button : row.buttons) EXPECT_TRUE(screen.locate(button, &centre)) << button;
            EXPECT_PICTURE_MATCHES(screen.writePicture("not-enough-coins", row.state));
        }
    }
}

}  // namespace
}  // namespace basetest
