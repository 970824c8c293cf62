// The level-pass box at every frame size, slid in: a first win with the idiom's explanation,
// origin and reward, a level passed before (no reward), and an idiom without an explanation row
// (the built-in placeholders).

#include <gtest/gtest.h>

#include "QYLevelPassBox.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

TEST(QYLevelPassBoxPictureTest, FirstWinReplayAndPlaceholders) {
    struct Row {
        const char* state;
        const char* idiom;
        int reward;
    } rows[] = {
        {"first-win", "守株待兔", 10},
        {"passed-before", "亡羊补牢", 0},
        {"no-explanation", "一二三四", 20},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            ScreenFixture screen(frame);
            screen.open(QYLevelPassBox::create(nullptr, row.reward, row.idiom, 1));
            screen.step(0.8);
            EXPECT_PICTURE_MATCHES(screen.writePicture("level-pass", row.state));
        }
    }
}

}  // namespace
}  // namespace gametest
