// The answer board on the running game screen: its layout at two frame sizes, the pop-in, taps
// into slots and back, the judging of a full answer, the two hints and the arrays it holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene.h"
#include "GameScreenDriver.h"
#include "SelectWordLayer.h"
#include "base/VisibleArea.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "engine/Values.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

// Drives the answer board through a whole game screen and reads the result back from its slots,
// labels and buttons. Most cases share a fixture that enters stage 0 with fixed draws, wait out
// the pop-in, then tap cells by index. A cell's index is also the value its slot holds, so one
// number follows a character from grid to slot and back. Full answers are judged through the game
// scene's count of finished levels. Time passes when a test steps the screen, so the order of
// steps and taps is part of each case.
const engine::Color3 kWhite(255, 255, 255);
const engine::Color3 kRed(191, 5, 6);
constexpr double kFrame = 1.0 / 60.0;

engine::Array* characters(const std::vector<std::string>& texts) {
    engine::Array* array = engine::Array::create();
    for (const std::string& text : texts) array->add(engine::String::create(text));
    return array;
}

// The screen of stage 0 entered and its board, with fixed draws; the pop-in not yet over.
class BoardTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the fixed draws exist before
    // the screen and outlast it.
    FixedDraws draws;
    ScreenFixture screen{FrameSize{1536, 2048}};
    GameScene* game = nullptr;
    SelectWordLayer* board = nullptr;

    // A failed ASSERT here makes gtest skip the test body, so the tests use the board without a
    // null check.
    void SetUp() override {
        game = enterGameScreen(screen, 0);
        ASSERT_NE(game, nullptr);
        board = game->board();
        ASSERT_NE(board, nullptr);
    }
    // The pop-in lasts 2.24 seconds; 2.3 leaves a few frames to spare. Without this wait the board
    // refuses cells and both hints.
    void ready() { screen.step(2.3); }
    std::string slotText(int slot) const { return board->getAnswerLabel(slot)->string(); }
    // The order of the list matters: each tapped cell lands in the first empty slot, so on an
    // empty board entry k ends in slot k.
    void fill(const std::vector<int>& cells) {
        for (int cell : cells) tapCell(screen, *board, cell);
    }
};

// Builds its own screen for each row, as the fixture is tied to one frame size. The numbers hang
// together: eight cells of 182 take 1456 of 1536, leaving a margin of 40 on both sides, and the
// first centre is 40 + 91 = 131. Slot centres run from 495 to 1041, whose middle is 768, half the
// width. The slot height is the answer base plus half a cell: 546 + 91 = 637, or 659 + 91 = 750 on
// the taller frame.
TEST(SelectWordLayerLayoutTest, CellsSlotsAndAnswerRowFollowTheVisibleArea) {
    struct Row {
        FrameSize frame;
        int cell, x0, answerBase;
        float cell0x, cell0y, slot0x, slot3x, slotY;
        int screenBoardY, boardHeight;
    } rows[] = {
        {{1536, 2048}, 182, 40, 546, 131, 91, 495, 1041, 637, 250, 700},
        // 9:16: the visible area is 1536 x 2730.67.
        {{1080, 1920}, 182, 40, 659, 131, 91, 495, 1041, 750, 363, 1330},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame.name());
        FixedDraws draws;
        ScreenFixture screen(row.frame);
        GameScene* game = enterGameScreen(screen, 0);
        ASSERT_NE(game, nullptr);
        SelectWordLayer* board = game->board();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->cellSize(), row.cell);
        EXPECT_EQ(board->rowStep(), row.cell);
        EXPECT_EQ(board->leftMargin(), row.x0);
        EXPECT_EQ(board->answerRowBase(), row.answerBase);
        EXPECT_EQ(board->getMixButton(0)->position(), engine::Point(row.cell0x, row.cell0y));
        // Cell 23 is column 7 of row 2, counting from 0, with rows going upwards. The grid does
        // not move inside the board when the frame gets taller; only the answer row does.
        EXPECT_EQ(board->getMixLabel(23)->position(), engine::Point(131 + 7 * 182, 91 + 2 * 182));
        ASSERT_EQ(board->answerLength(), 4);
        EXPECT_EQ(board->getAnswerButton(0)->position(), engine::Point(row.slot0x, row.slotY));
        EXPECT_EQ(board->getAnswerButton(3)->position(), engine::Point(row.slot3x, row.slotY));
        EXPECT_EQ(board->position().y, VisibleArea::leftBottom().y + row.screenBoardY);
        EXPECT_EQ(board->boardHeight(), row.boardHeight);
    }
}

TEST_F(BoardTest, PopInEndsAfter224SecondsAndTapsWaitForIt) {
    // Dealing the board its own words again starts the pop-in afresh, so the 2.24 seconds are
    // counted from this call.
    ASSERT_TRUE(board->updateWords(board->mixWords(), board->answerWords()));
    const int cell = rightCells(*board).front();
    // Stops two frames short of the end, at about 2.207 seconds; the three frames further down
    // pass it, at about 2.257.
    screen.step(2.24 - 2 * kFrame);
    EXPECT_FALSE(board->wordsReady());
    EXPECT_FALSE(board->SystemShowOneWord());
    EXPECT_FALSE(board->SystemDeleteOneWord());
    // Calls the handler directly, so the refusal has to come from the board and not from a button
    // that takes no touch.
    board->onClickMixWord(board->getMixButton(cell));
    EXPECT_EQ(board->slotValue(0), SelectWordLayer::kEmptySlot);
    screen.stepFrames(3);
    EXPECT_TRUE(board->wordsReady());
    for (int i = 0; i < board->gridSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(board->getMixButton(i)->isVisible());
        EXPECT_TRUE(board->getMixLabel(i)->isVisible());
        EXPECT_FLOAT_EQ(board->getMixLabel(i)->scaleX(), 1.0f);
    }
}

TEST_F(BoardTest, CellsGoIntoTheFirstEmptySlotAndBack) {
    ready();
    const std::vector<int> right = rightCells(*board);
    fill({right[0], right[1]});
    EXPECT_EQ(board->slotValue(0), right[0]);
    EXPECT_EQ(board->slotValue(1), right[1]);
    EXPECT_FALSE(board->getMixButton(right[0])->isVisible());
    EXPECT_EQ(slotText(0), textOf(board->answerWords(), 0));

    tapSlot(screen, 0);
    EXPECT_EQ(board->slotValue(0), SelectWordLayer::kEmptySlot);
    EXPECT_EQ(slotText(0), "");
    EXPECT_FALSE(board->getAnswerButton(0)->isEnabled());
    EXPECT_TRUE(board->getMixButton(right[0])->isVisible());
    EXPECT_EQ(board->getMixLabel(right[0])->string(), textOf(board->answerWords(), 0));

    // The emptied first slot is filled next; an empty slot's tap changes nothing.
    board->onClickAnswerWord(board->getAnswerButton(2));
    // The third right character goes into slot 0, because the choice of slot looks at emptiness
    // alone and not at where the character belongs.
    tapCell(screen, *board, right[2]);
    EXPECT_EQ(board->slotValue(0), right[2]);
    EXPECT_EQ(board->slotValue(1), right[1]);
}

TEST_F(BoardTest, WrongAnswerBlinksRedThenReturnsToTheCells) {
    ready();
    const std::vector<int> right = rightCells(*board);
    // The first two characters are swapped. The answer is wrong only because they differ from each
    // other.
    fill({right[1], right[0], right[2], right[3]});
    EXPECT_EQ(game->finishedLevels(), 0);
    // Each third of a second is white, then red.
    screen.step(0.1);
    EXPECT_EQ(board->getAnswerLabel(0)->color(), kWhite);
    // Now 0.25 seconds after the last tap: past the white half of the first third, which ends near
    // 0.167, and inside the red half, which ends near 0.333.
    screen.step(0.15);
    EXPECT_EQ(board->getAnswerLabel(0)->color(), kRed);
    EXPECT_EQ(board->getAnswerLabel(3)->color(), kRed);
    // "autoback" is 1 in the product's configuration: four seconds after, the answer is cleared.
    screen.step(3.5);
    // At 3.75 seconds the wrong answer must still stand; the next step reaches 4.05, just past the
    // four-second return.
    EXPECT_EQ(board->slotValue(0), right[1]);
    screen.step(0.3);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(board->slotValue(k), SelectWordLayer::kEmptySlot);
        EXPECT_EQ(board->getAnswerLabel(k)->color(), kWhite);
    }
    EXPECT_TRUE(board->getMixButton(right[1])->isVisible());
    EXPECT_EQ(board->childByTag(SelectWordLayer::kRemoveHintTag), nullptr);
}

TEST_F(BoardTest, EmptyingASlotDuringTheBlinkStopsItAndItsFollowUp) {
    ready();
    const std::vector<int> right = rightCells(*board);
    fill({right[1], right[0], right[2], right[3]});
    // Stops in a red phase, so the white labels checked after the tap prove that the colour was
    // put back and not merely caught between blinks.
    screen.step(0.25);
    tapSlot(screen, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(board->getAnswerLabel(k)->color(), kWhite);
    // Goes well past the four seconds at which an uninterrupted wrong answer would have been
    // cleared.
    screen.step(5);
    EXPECT_EQ(board->slotValue(0), right[1]);  // never cleared
    // A cell tapped while the board is full clears it first.
    tapCell(screen, *board, right[3]);
    const int decoy = decoyCell(*board);
    // A negative index means that no decoy was found; tapping it would make the rest of the case
    // meaningless.
    ASSERT_GE(decoy, 0);
    tapCell(screen, *board, decoy);
    EXPECT_EQ(board->slotValue(0), decoy);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(board->slotValue(k), SelectWordLayer::kEmptySlot) << k;
}

TEST_F(BoardTest, RightAnswerIsReportedOnce) {
    ready();
    fill(rightCells(*board));
    // The report comes with the last tap. The five seconds after it show that no delayed follow-up
    // reports the level again or starts the red blink.
    EXPECT_EQ(game->finishedLevels(), 1);
    screen.step(5);
    EXPECT_EQ(game->finishedLevels(), 1);
    EXPECT_EQ(board->getAnswerLabel(0)->color(), kWhite);
}

TEST_F(BoardTest, ShowOneLocksARightCharacterAndDeleteOneRemovesOnlyDecoys) {
    ready();
    const std::vector<int> right = rightCells(*board);
    fill({right[1]});  // slot 0 holds the second character
    ASSERT_TRUE(board->SystemShowOneWord());  // the draw gives slot 1 first: the next empty one
    EXPECT_EQ(board->slotValue(1), SelectWordLayer::kLockedSlot);
    // The character's first cell is the one already in slot 0: both slots show it.
    EXPECT_EQ(slotText(1), textOf(board->answerWords(), 1));
    EXPECT_EQ(slotText(0), textOf(board->answerWords(), 1));
    // The locked slot stays when tapped; the cell it took is hidden.
    board->onClickAnswerWord(board->getAnswerButton(1));
    EXPECT_EQ(board->slotValue(1), SelectWordLayer::kLockedSlot);

    // This loop and the last one end only when the hint returns false, so a hint that kept
    // reporting success would hang the test.
    int deleted = 0;
    while (board->SystemDeleteOneWord()) ++deleted;
    EXPECT_GT(deleted, 0);
    // Every hidden cell that no slot holds was deleted, and none of them holds an answer character.
    for (int i = 0; i < board->gridSize(); ++i) {
        bool placed = board->slotValue(0) == i;
        for (int k = 0; k < 4; ++k) placed = placed || board->slotValue(k) == i;
        if (placed || board->getMixButton(i)->isVisible()) continue;
        const std::string text = textOf(board->mixWords(), i);
        for (int k = 0; k < 4; ++k) EXPECT_NE(text, textOf(board->answerWords(), k)) << "cell " << i;
    }
    // Every slot locked in turn solves the level once.
    while (board->SystemShowOneWord()) {
    }
    EXPECT_EQ(game->finishedLevels(), 1);
}

TEST_F(BoardTest, UpdateWordsHoldsOneReferenceOnEachArray) {
    ready();
    engine::Array* mix = board->mixWords();
    engine::Array* answer = board->answerWords();
    const int mixBefore = mix->retainCount();
    const int answerBefore = answer->retainCount();
    // The board is handed the arrays it already holds. Its new reference and the dropped old one
    // must cancel out, leaving both counts as they were.
    ASSERT_TRUE(board->updateWords(mix, answer));
    EXPECT_EQ(mix->retainCount(), mixBefore);
    EXPECT_EQ(answer->retainCount(), answerBefore);

    engine::Array* freshMix = characters({"画", "蛇", "添", "足"});
    engine::Array* freshAnswer = characters({"画", "蛇", "添", "足"});
    freshMix->retain();
    freshAnswer->retain();
    // Keeps the old answer alive, so its count can still be read once the board has let go of it.
    // The old mix gets no such reference and is not read again.
    answer->retain();
    const int heldAnswer = answer->retainCount();
    ASSERT_TRUE(board->updateWords(freshMix, freshAnswer));
    EXPECT_EQ(answer->retainCount(), heldAnswer - 1);
    EXPECT_EQ(freshMix->retainCount(), 3);  // made, ours, the board's
    EXPECT_EQ(freshAnswer->retainCount(), 3);
    // Padding is done in the caller's own array: the 4 characters grow to 8 x 3 = 24 entries.
    EXPECT_EQ(freshMix->count(), 24);  // padded with "一"
    EXPECT_EQ(textOf(freshMix, 23), "一");
    answer->release();
    freshMix->release();
    freshAnswer->release();

    // A null array or an answer of 21 characters is refused before anything changes, so the board
    // still holds the last accepted answer.
    EXPECT_FALSE(board->updateWords(nullptr, freshAnswer));
    EXPECT_FALSE(board->updateWords(freshMix, characters(std::vector<std::string>(21, "字"))));
    EXPECT_EQ(board->answerWords(), freshAnswer);
}

TEST_F(BoardTest, EmptyAnswerAndBoardsBeforeALevelDoNothing) {
    ready();
    ASSERT_TRUE(board->updateWords(characters({"一"}), engine::Array::create()));
    // Waits out the new pop-in, so the refusals below are due to the empty answer and not to words
    // still appearing.
    ready();
    EXPECT_EQ(board->answerLength(), 0);
    EXPECT_FALSE(board->SystemShowOneWord());
    tapCell(screen, *board, 0);
    // With no slots, a check for "all slots filled" would hold at once; an empty answer must not
    // count as a solved level.
    EXPECT_EQ(game->finishedLevels(), 0);

    SelectWordLayer* fresh = SelectWordLayer::create(nullptr, 8, 3, 700);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->SystemShowOneWord());
    EXPECT_FALSE(fresh->SystemDeleteOneWord());
    // A zero or negative grid size makes creation fail with null, whereas the null first argument
    // above is accepted.
    EXPECT_EQ(SelectWordLayer::create(nullptr, 0, 3, 700), nullptr);
    EXPECT_EQ(SelectWordLayer::create(nullptr, 8, -1, 700), nullptr);
}

}  // namespace
}  // namespace gametest
