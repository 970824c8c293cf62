// The milestone screen at every frame size: after the 30th level, and with every level passed.

#include <gtest/gtest.h>

#include "AchivementScene.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

TEST(AchivementScenePictureTest, MilestoneAndAllPassed) {
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        testsupport::ScreenFixture screen(frame);
        screen.enter(AchivementScene::scene("恭喜你通过了第30关！", 1500, 3));
        EXPECT_PICTURE_MATCHES(screen.writePicture("milestone", "level-30"));
        screen.enter(AchivementScene::scene("太厉害了，全部关卡都通过了！", 4 * 1440 + 75, 3));
        EXPECT_PICTURE_MATCHES(screen.writePicture("milestone", "all-passed"));
    }
}

}  // namespace
}  // namespace gametest
