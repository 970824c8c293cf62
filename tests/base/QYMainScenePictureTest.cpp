// The main menu as the game starts on it, at every frame size: the landscape with its start
// button, shop board, mole and settings button; the settings column opened, with the music and
// sound switches; the sound switched off; and the start button pressed.

#include <gtest/gtest.h>

#include "base/QYMainScene.h"
#include "engine/Director.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

TEST(QYMainScenePictureTest, LandscapeSettingsColumnAndSwitches) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        screen.step(0.1);
        EXPECT_PICTURE_MATCHES(screen.writePicture("main-menu", "launched"));

        EXPECT_TRUE(screen.tap("#100"));
        screen.step(0.6);  // the gear's turn
        EXPECT_PICTURE_MATCHES(screen.writePicture("main-menu", "settings-open"));

        EXPECT_TRUE(screen.tap("#105"));
        EXPECT_TRUE(screen.tap("#104"));
        EXPECT_PICTURE_MATCHES(screen.writePicture("main-menu", "sound-and-music-off"));

        EXPECT_TRUE(screen.press("#117"));
        EXPECT_PICTURE_MATCHES(screen.writePicture("main-menu", "start-pressed"));
        screen.release();
    }
}

}  // namespace
}  // namespace basetest
