// The level select's stage map at every frame size, for a table of progress: a new player, one
// part of the way, one far on, and one who has passed every stage.

#include <gtest/gtest.h>

#include "StageMapFixture.h"
#include "base/QYStageScene.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace basetest {
namespace {

TEST(QYStageScenePictureTest, StageMapByProgress) {
    struct Row {
        const char* state;
        int count, maxOpen;
    } rows[] = {
        {"new-player", 100, 0},
        {"stage-14-open", 100, 13},
        {"stage-203-open", 2000, 202},
        {"all-passed", 30, 30},
    };
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        testsupport::ScreenFixture screen(frame);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            setStages(screen, row.count, row.maxOpen, row.maxOpen);
            screen.enter(QYStageScene::scene());
            screen.step(1.0);
            EXPECT_PICTURE_MATCHES(screen.writePicture("level-select", row.state));
        }
    }
}

}  // namespace
}  // namespace basetest
