// The game screen at every frame size: the board filled after the pop-in, half answered, and
// blinking after a wrong answer.

#include <gtest/gtest.h>

#include <string>

#include "GameScene.h"
#include "SelectWordLayer.h"
#include "engine/Layer.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"
#include "GameScreenDriver.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

TEST(GameScenePictureTest, FilledHalfAnsweredAndBlinking) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        FixedDraws draws;  // the same stage order and board at every frame size
        ScreenFixture screen(frame);
        GameScene* game = enterGameScreen(screen, 0);
        ASSERT_NE(game, nullptr);
        screen.step(2.5);
        EXPECT_PICTURE_MATCHES(screen.writePicture("game", "filled"));

        const std::vector<int> right = rightCells(*game->board());
        ASSERT_EQ(right.size(), 4u);
        tapCell(screen, *game->board(), right[0]);
        tapCell(screen, *game->board(), right[1]);
        EXPECT_PICTURE_MATCHES(screen.writePicture("game", "half-answered"));

        // The last two swapped: full and wrong.
        tapCell(screen, *game->board(), right[3]);
        tapCell(screen, *game->board(), right[2]);
        screen.step(0.9);
        EXPECT_PICTURE_MATCHES(screen.writePicture("game", "wrong-blinking"));
    }
}

}  // namespace
}  // namespace gametest
