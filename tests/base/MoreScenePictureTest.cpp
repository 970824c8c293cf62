// The recommended-apps screen at every frame size: the screen as it opens (background, top bar,
// title, back button) and with the back button held down.

#include <gtest/gtest.h>

#include "base/MoreScene.h"
#include "engine/Layer.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace basetest {
namespace {

TEST(MoreScenePictureTest, OpenAndBackPressed) {
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        testsupport::ScreenFixture screen(frame);
        engine::Scene* scene = MoreScene::scene(nullptr);
        ASSERT_NE(scene, nullptr);
        screen.enter(scene);
        EXPECT_PICTURE_MATCHES(screen.writePicture("more-apps", "open"));
        EXPECT_TRUE(screen.press("#" + std::to_string(MoreScene::kBackButtonTag)));
        EXPECT_PICTURE_MATCHES(screen.writePicture("more-apps", "back-pressed"));
        screen.release();
    }
}

}  // namespace
}  // namespace basetest
