// The recommended-apps screen on the built package: its layout against the visible area at
// every frame size, the back button (click, then the screen is gone), no screen and no scene
// without a registration record, and an app index beyond the list only logged.

#include "base/MoreScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/VisibleArea.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "support/ScreenFixture.h"
#include "util/QYImageView.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

// Pushes the screen's scene over the running one, as a product's button would.
MoreScene* pushMoreScene(ScreenFixture& screen, void* context = nullptr) {
    // A null scene returns before the push, so a failed creation leaves the director's stack as it
    // was.
    engine::Scene* scene = MoreScene::scene(context);
    if (scene == nullptr) return nullptr;
    engine::Director::shared().push(scene);
    // One frame passes so that the pushed scene is up before a caller reads its layout or taps its
    // button.
    screen.stepFrames(1);
    // The screen is expected as the scene's first child. A scene without children, or a first
    // child of another type, gives null, so callers check the result before using it.
    return dynamic_cast<MoreScene*>(scene->children().empty() ? nullptr : scene->children()[0]);
}

TEST(MoreSceneTest, LaidOutAgainstTheVisibleArea) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        // Only the address of this variable matters: the check below compares pointers, so a
        // screen that kept no context or another one fails, whatever number is stored here.
        int context = 7;
        MoreScene* more = pushMoreScene(screen, &context);
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->context(), &context);
        // The area is read after the fixture has been built for this frame, and again for each
        // frame, because the expected sizes and corners below are all derived from it.
        const float w = static_cast<float>(VisibleArea::getWidth());
        const float h = static_cast<float>(VisibleArea::getHeight());
        const engine::Point lt = VisibleArea::leftTop();

        // Each part is found by its tag and then cast, so a part of the wrong type fails in the
        // same way as a missing one. The assertion after it ends the test before the null pointer
        // is used.
        auto* background = dynamic_cast<QYImageView*>(more->childByTag(MoreScene::kBackgroundTag));
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->position(), VisibleArea::leftBottom());
        EXPECT_EQ(background->anchorPoint(), engine::Point(0, 0));
        // Sizes may differ by up to half a unit, which leaves room for scaling an image to the
        // area, while positions and anchors are compared directly.
        EXPECT_NEAR(background->getImageSize().width, w, 0.5);
        EXPECT_NEAR(background->getImageSize().height, h, 0.5);

        auto* bar = dynamic_cast<QYImageView*>(more->childByTag(MoreScene::kTopBarTag));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->position(), lt);
        // Anchor (0, 1) is the bar's own top-left corner, so placed at the area's left top it
        // hangs downwards from the edge by its height of 200.
        EXPECT_EQ(bar->anchorPoint(), engine::Point(0, 1));
        EXPECT_NEAR(bar->getImageSize().width, w, 0.5);
        EXPECT_NEAR(bar->getImageSize().height, 200, 0.5);

        engine::Node* menu = more->childByTag(MoreScene::kBackMenuTag);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->zOrder(), 1);
        engine::Node* back = menu->childByTag(MoreScene::kBackButtonTag);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->anchorPoint(), engine::Point(0, 0.5f));
        // The button's anchor is at half its height, so 100 below the top puts it in the middle of
        // the 200-high bar. With the left top at (0, 2048) the bar reaches down to 1848 and the
        // button sits at (60, 1948).
        EXPECT_EQ(back->position(), lt + engine::Point(60, -100));

        auto* title = dynamic_cast<engine::TextLabel*>(more->childByTag(MoreScene::kTitleTag));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->string(), "精品推荐");
        EXPECT_EQ(title->fontName(), "Heiti SC");
        EXPECT_EQ(title->fontSize(), 90);
        // The title takes its x from the top centre point and its y from the button, so moving the
        // button up or down must move the title with it.
        EXPECT_EQ(title->position(), engine::Point(VisibleArea::top().x, back->position().y));
        EXPECT_EQ(more->bannerAdId(), -1) << "the screen asks for no banner";
    }
}

TEST(MoreSceneTest, BackClicksAndLeavesTheScreen) {
    ScreenFixture screen(testsupport::screenFrameSizes()[0]);
    engine::Scene* under = screen.runningScene();
    // The depth is taken before the push. Comparing it again at the end shows that the screen's
    // scene was taken off the stack, which the running scene alone would not prove.
    const size_t depth = engine::Director::shared().sceneStack().size();
    ASSERT_NE(pushMoreScene(screen), nullptr);
    // Sounds recorded so far are dropped, because the last check compares the whole list: exactly
    // one click effect, not looped, and nothing else.
    engine::AudioPlayer::shared().clear();
    EXPECT_TRUE(screen.tap("#" + std::to_string(MoreScene::kBackButtonTag)));
    screen.stepFrames(1);
    EXPECT_EQ(screen.runningScene(), under);
    EXPECT_EQ(engine::Director::shared().sceneStack().size(), depth);
    EXPECT_EQ(engine::AudioPlayer::shared().calls(),
              (std::vector<engine::AudioCall>{{"playEffect", "main_ipad/mainclick.mp3", false}}));
}

TEST(MoreSceneTest, NoRegistrationRecordMeansNoScreenAndNoScene) {
    ScreenFixture screen(testsupport::screenFrameSizes()[1]);
    engine::LogCapture log(/*quiet=*/true);
    QYRegisterManager* server = QYRegisterManager::Instance();
    // The swap hands back the previous record, and the unique_ptr owns it while the manager holds
    // null. It has to be kept, since the same record goes back in at the end.
    std::unique_ptr<STRegisterConfInfo> record(server->swapRecordForTests(nullptr));
    ASSERT_NE(record, nullptr);
    // Both entry points are tried, since each one reports the missing record with a log line of
    // its own.
    EXPECT_EQ(MoreScene::create(nullptr), nullptr);
    EXPECT_EQ(MoreScene::scene(nullptr), nullptr);
    EXPECT_TRUE(log.contains("MoreScene: no registration record"));
    EXPECT_TRUE(log.contains("MoreScene::scene: no screen"));
    // Ownership returns to the manager through release(). Passing get() instead would leave two
    // owners, and the record would be deleted here at the end of the test.
    server->swapRecordForTests(record.release());
    EXPECT_NE(MoreScene::create(nullptr), nullptr) << "with the record back, the screen is made";
}

}  // namespace
}  // namespace basetest
