// The level select: what each slot of the stage map shows for a given progress, the tunnel and
// holes between the slots, a refilled line against a new one, the opening scroll to the playing
// row at both frame sizes, and what a tap on each kind of slot does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageMapFixture.h"
#include "base/QYStageScene.h"
#include "base/QYTableView.h"
#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/PlatformMessageBox.h"
#include "TestGameScene.h"
#include "support/ScreenFixture.h"
#include "util/QYImageView.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

const FrameSize kPhone{1080, 1920};

// The length check must come first: the sizes are unsigned, so for a text shorter than the tail
// the subtraction would wrap to a huge position and compare would throw std::out_of_range.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A line of the table's row size, filled as a row.
engine::RefPtr<StageTableLine> filledLine(int row) {
    // The RefPtr takes a reference of its own beside the one the new object starts with. The
    // release that follows drops the extra one and leaves the returned pointer as the only owner.
    engine::RefPtr<StageTableLine> line(new StageTableLine("stage_cell_name"));
    line->release();
    // A negative row stands for the ground, which has its own height. A fill shows the progress of
    // that moment, so a test calls setStages before it asks for a line.
    const float height = row < 0 ? QYStageScene::kGroundHeight : QYStageScene::kRowHeight;
    line->setTableRowIndex(row, engine::Size(static_cast<float>(VisibleArea::getWidth()), height));
    return line;
}

// maxOpen is the zero-based index of the open stage, while the strings show numbers from 1: with
// 5, stage 6 carries the mole (6M) and stage 5 before it is passed (5P). A row holds the stages
// row * 4 + 1 to row * 4 + 4, and an odd row runs backwards, so row 1 reads 8 7 6 5. L marks a
// locked stage and a dash a slot past the count.
TEST(QYStageSceneTest, SlotsShowEachStagesStatus) {
    struct Row {
        const char* name;
        int count, maxOpen, row;
        const char* shows;
    } rows[] = {
        {"new player: the mole on stage 1", 100, 0, 0, "1M 2L 3L 4L"},
        {"the second row runs right to left", 100, 0, 1, "8L 7L 6L 5L"},
        {"the last shown row of a new player", 100, 0, 7, "32L 31L 30L 29L"},
        {"count 30: stages 31 and 32 are blank", 30, 0, 7, "- - 30L 29L"},
        {"passed stages in the passed font", 100, 5, 1, "8L 7L 6M 5P"},
        {"every stage passed", 30, 30, 7, "- - 30P 29P"},
        {"past the list: all blank", 30, 30, 8, "- - - -"},
    };
    ScreenFixture screen(kPhone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setStages(screen, row.count, row.maxOpen, 0);
        EXPECT_EQ(describeLine(filledLine(row.row).get()), row.shows);
    }
}

// The stages shown are min(count, maxOpen + 30), and the cells are that number divided by 4,
// rounded up, plus one for the ground. So 2000 stages with maxOpen 100 show 130, which need 33
// rows and make 34 cells; 32 stages with maxOpen 0 show 30, which need 8 rows and make 9.
TEST(QYStageSceneTest, ShownStagesDecideTheRowCount) {
    struct Row {
        const char* name;
        int count, maxOpen;
        unsigned cells;
    } rows[] = {
        {"new player with 32 stages: 30 shown, 8 rows and the ground", 32, 0, 9},
        {"exactly 30 stages", 30, 0, 9},
        {"28 shown: 7 full rows", 28, 0, 8},
        {"no stages: the ground only", 0, 0, 1},
        {"far on: highest + 30", 2000, 100, 34},
    };
    ScreenFixture screen(kPhone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setStages(screen, row.count, row.maxOpen, 0);
        QYStageScene* scene = QYStageScene::create();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->numberOfCellsInTableView(scene->table()), row.cells);
        // The ground takes the last table index, although its line knows itself as row -1. With no
        // stages it is cell 0, and there is no stage row to measure.
        const int last = static_cast<int>(row.cells) - 1;
        EXPECT_FLOAT_EQ(scene->cellSizeForTable(scene->table(), last).height, QYStageScene::kGroundHeight);
        if (last > 0) {
            EXPECT_FLOAT_EQ(scene->cellSizeForTable(scene->table(), 0).height, QYStageScene::kRowHeight);
        }
    }
}

// Stages are zero-based here. The tunnel joins a slot to its left neighbour on screen, so in an
// even row it leads to the stage before and in an odd row to the stage after: stage 1 has one,
// while stage 7, at the left end of row 1, has none. The arrow holes join two rows: stage 3 gets
// the down hole when maxOpen is 4, as stage 4 is then open, and the plain one when it is 3.
TEST(QYStageSceneTest, TunnelAndHolesFollowTheNeighbours) {
    struct Row {
        const char* name;
        int count, maxOpen, stage;
        const char* hole;
        bool road;
    } rows[] = {
        {"the first stage: plain hole, no tunnel", 100, 5, 0, "stage_hole.png", false},
        {"an even row's tunnel comes from the left", 100, 5, 1, "stage_hole.png", true},
        {"row end leads down to an open stage", 100, 4, 3, "stage_hole_down.png", true},
        {"row end over a locked stage: plain", 100, 3, 3, "stage_hole.png", true},
        {"row end after the last stage: plain, no tunnel", 32, 32, 31, "stage_hole.png", false},
        {"an odd row's start comes from above", 100, 8, 4, "stage_hole_up.png", true},
        {"an odd row ends on the left, leading down, with no tunnel", 100, 8, 7, "stage_hole_down.png", false},
        {"the last stage has no tunnel into a blank slot", 30, 30, 29, "stage_hole.png", false},
        {"a locked stage: plain hole, no tunnel", 100, 2, 6, "stage_hole.png", false},
    };
    ScreenFixture screen(kPhone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setStages(screen, row.count, row.maxOpen, 0);
        engine::RefPtr<StageTableLine> line = filledLine(row.stage / 4);
        StageTableCell* cell = nullptr;
        for (int i = 0; i < 4; ++i) {
            if (line->stageCell(i)->stageIndex() == row.stage) cell = line->stageCell(i);
        }
        ASSERT_NE(cell, nullptr);
        auto* hole = dynamic_cast<QYImageView*>(cell->childByTag(StageTableCell::kHoleTag));
        ASSERT_NE(hole, nullptr);
        // Only the end of the name is compared, so a folder in front does not matter. The plain
        // name still cannot match an arrow hole, since "stage_hole_down.png" does not end in
        // "stage_hole.png".
        EXPECT_TRUE(endsWith(hole->imageFileName(), row.hole)) << hole->imageFileName();
        EXPECT_EQ(shown(cell, StageTableCell::kRoadTag), row.road);
    }
}

// The table hands recycled lines out again, so a fill has to undo what the one before it left. The
// line here goes from ground to stage row to the same row after progress, and is then held against
// a line filled just once.
TEST(QYStageSceneTest, RefilledLineLooksLikeANewOne) {
    ScreenFixture screen(kPhone);
    setStages(screen, 100, 0, 0);
    // A line that was the ground first, then a stage row, then refilled after progress.
    engine::RefPtr<StageTableLine> reused = filledLine(-1);
    reused->setTableRowIndex(1, engine::Size(static_cast<float>(VisibleArea::getWidth()), QYStageScene::kRowHeight));
    EXPECT_EQ(describeLine(reused.get()), "8L 7L 6L 5L");
    // The row number stays 1 while the progress changes, so a fill must not be skipped because the
    // row is the same. With maxOpen 7 the mole moves to stage 8 and stages 5 to 7 turn to passed.
    setStages(screen, 100, 7, 0);
    reused->setTableRowIndex(1, engine::Size(static_cast<float>(VisibleArea::getWidth()), QYStageScene::kRowHeight));
    engine::RefPtr<StageTableLine> fresh = filledLine(1);

    EXPECT_EQ(describeLine(reused.get()), "8M 7P 6P 5P");
    EXPECT_EQ(describeLine(reused.get()), describeLine(fresh.get()));
    auto* reusedBand = dynamic_cast<QYImageView*>(reused->childByTag(StageTableLine::kBackgroundTag));
    auto* freshBand = dynamic_cast<QYImageView*>(fresh->childByTag(StageTableLine::kBackgroundTag));
    ASSERT_TRUE(reusedBand && freshBand);
    EXPECT_EQ(reusedBand->targetSize().width, freshBand->targetSize().width);
    EXPECT_EQ(reusedBand->getImageSize().width, freshBand->getImageSize().width);
    EXPECT_EQ(reusedBand->getImageSize().height, freshBand->getImageSize().height);
    EXPECT_FALSE(reused->childByTag(StageTableLine::kGroundSignTag)->isVisible());
    for (int i = 0; i < 4; ++i) {
        int numbers = 0;
        // The comparison adds 1 for each child with the number tag; a number left over from an
        // earlier fill would make it 2.
        for (engine::Node* child : reused->stageCell(i)->children()) numbers += child->tag() == StageTableCell::kNumberTag;
        EXPECT_EQ(numbers, 1) << "slot " << i;
    }
}

// The line of the row in use in the table, or null.
StageTableLine* lineOfRow(QYStageScene* scene, int row) {
    // A row scrolled out of the table has no line, so only the cells in use are searched. The row
    // is the line's own number, -1 for the ground, and not the table index.
    QYTableView* table = scene->table();
    for (int i = 0; i < table->usedCellCount(); ++i) {
        auto* line = dynamic_cast<StageTableLine*>(table->usedCellAt(i));
        if (line && line->rowIndex() == row) return line;
    }
    return nullptr;
}

bool wholeOnScreen(StageTableLine* line) {
    const engine::Point bottom = line->nodeToWorld(engine::Point(0, 0));
    const engine::Point top = line->nodeToWorld(engine::Point(0, line->contentSize().height));
    const engine::Rect visible = VisibleArea::getVisibleRect();
    return bottom.y >= visible.origin.y - 0.5f && top.y <= visible.origin.y + visible.size.height + 0.5f;
}

// playing is a zero-based stage, so its row is playing / 4: stage 1001 is index 1000, in row 250.
// The row before it then sits at the top of the view, which for row 0 is the ground, row -1. With
// index 1999 that is impossible, because the list ends with row 499 and does not scroll past its
// end.
TEST(QYStageSceneTest, OpensWithThePlayingRowInView) {
    struct Row {
        const char* name;
        int count, maxOpen, playing;
        int rowInView;    // -1: the ground
        bool aboveAtTop;  // the row above it meets the top of the view
    } rows[] = {
        {"a new player sees the ground", 2000, 0, 0, -1, false},
        {"stage 4 is still under the ground", 2000, 3, 3, 0, true},
        {"stage 29", 2000, 28, 28, 7, true},
        {"stage 61", 2000, 60, 60, 15, true},
        {"stage 1001", 2000, 1000, 1000, 250, true},
        {"the last row: the list's end stays at the bottom", 2000, 1999, 1999, 499, false},
        {"a playing stage past the count opens as stage 1", 30, 30, 40, -1, false},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            setStages(screen, row.count, row.maxOpen, row.playing);
            engine::Scene* scene = QYStageScene::scene();
            ASSERT_NE(scene, nullptr);
            screen.enter(scene);
            screen.step(1.0);  // the opening scroll is animated
            auto* layer = dynamic_cast<QYStageScene*>(scene->children().front());
            ASSERT_NE(layer, nullptr);
            StageTableLine* line = lineOfRow(layer, row.rowInView);
            ASSERT_NE(line, nullptr) << "row " << row.rowInView << " is not in use";
            EXPECT_TRUE(wholeOnScreen(line));
            if (row.aboveAtTop) {
                StageTableLine* above = lineOfRow(layer, row.rowInView - 1);
                ASSERT_NE(above, nullptr);
                const engine::Rect visible = VisibleArea::getVisibleRect();
                EXPECT_NEAR(above->nodeToWorld(engine::Point(0, above->contentSize().height)).y,
                            visible.origin.y + visible.size.height, 1.0);
            }
        }
    }
}

// A scene beneath the level select, so that leaving it shows where it went.
struct Opened {
    engine::Scene* below;
    QYStageScene* layer;
};

// Opens on the playing stage's row; the playing stage is then 0 again.
Opened openOverScene(ScreenFixture& screen, int playing) {
    QYStageManagerBase* stages = screen.app()->getStageManager();
    // The opening scroll takes its target from this index, so it is set before the scene is made
    // and stays until the scroll has had its second.
    stages->m_playing_stage_index = playing;
    engine::Scene* below = engine::Scene::create();
    screen.enter(below);
    engine::Scene* scene = QYStageScene::scene();
    // Pushed and not replaced, so that the scene beneath stays on the stack and runs again once
    // the level select leaves.
    engine::Director::shared().push(scene);
    screen.step(1.0);
    // Back to 0, so that the index written by a later tap on another stage shows up.
    stages->m_playing_stage_index = 0;
    return {below, dynamic_cast<QYStageScene*>(scene->children().front())};
}

// The world centre of the slot holding the stage, or of a point on a row's line.
engine::Point slotCentre(StageTableLine* line, int stage) {
    // A blank slot keeps its stage index, so it can be found too: with 30 stages, index 30 is the
    // first blank slot of row 7.
    for (int i = 0; i < 4; ++i) {
        StageTableCell* cell = line->stageCell(i);
        if (cell->stageIndex() == stage) {
            // The cell's position is its lower left corner within the line, so half its size leads
            // to the centre, which is then turned into world coordinates for the tap.
            return line->nodeToWorld(cell->position() + engine::Point(cell->contentSize().width / 2, cell->contentSize().height / 2));
        }
    }
    return engine::Point();
}

// A stage can be played up to and including maxOpen: with 5, a tap on index 5 sets the playing
// index, while a tap on index 7 leaves it alone and brings up the message box.
TEST(QYStageSceneTest, TapOnEachKindOfSlot) {
    struct Row {
        const char* name;
        int count, maxOpen, row;
        int stage;        // the slot tapped; -1: the left margin of the row
        int playingAfter; // -1: unchanged
        bool lockedBox, leaves;
    } rows[] = {
        {"a passed stage is played again", 100, 5, 0, 2, 2, false, false},
        {"the open stage", 100, 5, 1, 5, 5, false, false},
        {"a locked stage explains", 100, 5, 1, 7, -1, true, false},
        {"a blank slot past the last stage does nothing", 30, 30, 7, 30, -1, false, false},
        {"a blank slot when stages remain locked does nothing", 30, 10, 7, 31, -1, false, false},
        {"between the slots of a stage row", 100, 5, 0, -1, -1, false, false},
        {"the ground row leads back", 100, 0, -1, -1, -1, false, true},
    };
    ScreenFixture screen(kPhone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setStages(screen, row.count, row.maxOpen, 0);
        QYStageManagerBase* stages = screen.app()->getStageManager();
        // Opens on the row's first stage, index 28 for row 7, since a line can be tapped only
        // while it is in use. The ground is in view when the scene opens at index 0.
        Opened opened = openOverScene(screen, row.row < 0 ? 0 : row.row * 4);
        ASSERT_NE(opened.layer, nullptr);
        StageTableLine* line = lineOfRow(opened.layer, row.row);
        ASSERT_NE(line, nullptr);
        // The shown boxes are shared by the whole test, so those of the row before are dropped
        // ahead of the tap.
        engine::PlatformMessageBox::clear();
        const engine::Point at = row.stage >= 0 ? slotCentre(line, row.stage) : line->nodeToWorld(engine::Point(20, 175));
        screen.tapAt(at);
        screen.stepFrames(2);

        EXPECT_EQ(stages->m_playing_stage_index, row.playingAfter < 0 ? 0 : row.playingAfter);
        const std::vector<engine::ShownMessageBox> boxes = engine::PlatformMessageBox::shown();
        ASSERT_EQ(boxes.size(), row.lockedBox ? 1u : 0u);
        if (row.lockedBox) {
            EXPECT_EQ(boxes[0].text, "这一关还没有解锁，先通过前面的关卡吧！");
            EXPECT_EQ(boxes[0].title, "提示");
        }
        EXPECT_EQ(screen.runningScene() == opened.below, row.leaves);
    }
}

// The play run chooses an earlier stage by the number it shows, as a player reads it.
TEST(QYStageSceneTest, EarlierStageChosenByItsNumber) {
    ScreenFixture screen(kPhone);
    setStages(screen, 100, 2, 2);
    openOverScene(screen, 2);
    // The tap looks for the text shown, which counts from 1, while the index counts from 0, so "1"
    // is stage index 0.
    EXPECT_TRUE(screen.tap("1"));
    EXPECT_EQ(screen.app()->getStageManager()->m_playing_stage_index, 0);
}

// The game screen's way back replaces it with the level select (the game offers stages).
TEST(QYStageSceneTest, GameScreensWayBackOpensTheLevelSelect) {
    ScreenFixture screen(kPhone);
    setStages(screen, 100, 5, 5);
    engine::Scene* game = engine::Scene::create();
    TestGameScene* gameScreen = TestGameScene::create(5);
    game->addChild(gameScreen);
    screen.enter(game);
    const size_t depth = engine::Director::shared().sceneStack().size();
    gameScreen->backmain(nullptr);
    screen.stepFrames(2);
    engine::Scene* running = screen.runningScene();
    ASSERT_NE(running, game);
    ASSERT_FALSE(running->children().empty());
    EXPECT_NE(dynamic_cast<QYStageScene*>(running->children().front()), nullptr);
    EXPECT_EQ(engine::Director::shared().sceneStack().size(), depth) << "replaced, not pushed";
}

TEST(QYStageSceneTest, BackButtonAndBackKeyLeave) {
    ScreenFixture screen(kPhone);
    setStages(screen, 100, 5, 5);
    Opened opened = openOverScene(screen, 5);
    EXPECT_TRUE(screen.tap("#28997"));
    screen.stepFrames(2);
    EXPECT_EQ(screen.runningScene(), opened.below);

    // Leaving took the first level select off, so a second one is opened for the key. The result
    // is assigned anew because the scene to return to is a new one as well.
    opened = openOverScene(screen, 5);
    opened.layer->onBackKey();
    screen.stepFrames(2);
    EXPECT_EQ(screen.runningScene(), opened.below);
}

}  // namespace
}  // namespace basetest
