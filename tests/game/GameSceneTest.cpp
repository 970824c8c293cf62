// The game screen's level flow on the packaged content: the first completion pays (and records
// the stage) once, replays and the back key at the level-pass box pay nothing more, the last
// stage leads to the all-passed screen, every 30th stage to the milestone, a playing stage past
// the end of the list to the all-passed screen once the screen is up, and a stage without its
// question picture is skipped or played with an empty frame.

#include <gtest/gtest.h>

#include <string>

#include "GameScene.h"
#include "GameScreenDriver.h"
#include "QYDrawStageInfo.h"
#include "QYStageManager.h"
#include "SelectWordLayer.h"
#include "base/GameAppBase.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "shop/QYShopManagerBase.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

const char* const kAllPassed = "all stages passed";
const char* const kMilestone = "GameScene: milestone";
const char* const kInitGame = "init game";

class GameSceneTest : public ::testing::Test {
protected:
    FixedDraws draws;
    ScreenFixture screen{FrameSize{1536, 2048}};
    engine::LogCapture log;

    QYStageManager* store() const { return dynamic_cast<QYStageManager*>(screen.app()->getStageManager()); }
    int coins() const { return screen.app()->getShopManager()->get_coin_num(); }

    // The screen of the stage, entered and past its pop-in.
    GameScene* play(int stage) {
        GameScene* game = enterGameScreen(screen, stage);
        if (game != nullptr) screen.step(2.3);
        return game;
    }
    void solve(GameScene* game) {
        for (int cell : rightCells(*game->board())) tapCell(screen, *game->board(), cell);
    }
    // The level-pass box's button.
    void passBoxClicked(GameScene* game) {
        engine::Node* box = engine::Node::create();
        box->setTag(GameScene::kLevelPassTag);
        game->onQYLayerClick(box, 0);
    }
};

TEST_F(GameSceneTest, FirstCompletionPaysOnceAndRecordsTheStage) {
    ASSERT_NE(store(), nullptr);
    ASSERT_EQ(store()->m_max_open_stage, 0);
    const int before = coins();
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    solve(game);
    EXPECT_EQ(coins(), before + 10);  // "leveluppresent"
    EXPECT_EQ(store()->m_max_open_stage, 1);
    EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_PASS);
    EXPECT_EQ(log.count("level-pass box for stage 0"), 1);

    // The back key while the box is up leaves the screen; the stage stays paid.
    game->onBackKey();
    GameScene* replay = play(0);
    ASSERT_NE(replay, nullptr);
    solve(replay);
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(log.count("reward 0"), 1);

    // The box's button goes on to the next stage, which pays when solved first.
    passBoxClicked(replay);
    EXPECT_EQ(replay->getStageIndex(), 1);
    EXPECT_EQ(replay->weixinMode(), WEIXIN_SCREENMODE_NORMAL);
    EXPECT_EQ(replay->currentStage(), store()->getStageData(1));
    screen.step(2.3);
    solve(replay);
    EXPECT_EQ(coins(), before + 20);
    EXPECT_EQ(store()->m_max_open_stage, 2);
    EXPECT_EQ(replay->finishedLevels(), 2);
}

TEST_F(GameSceneTest, PassingStagesLeadsToMilestonesAndTheAllPassedScreen) {
    struct Row {
        const char* name;
        int stageFromEnd;  // -1: stage 29
        int milestones;
        int allPassed;
        bool goesOn;
    } rows[] = {
        {"the 30th stage", -1, 1, 0, true},
        {"the last stage", 1, 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int total = store()->m_total_stage_index;
        const int stage = row.stageFromEnd < 0 ? 29 : total - row.stageFromEnd;
        GameScene* game = play(stage);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getStageIndex(), stage);
        solve(game);
        const int milestones = log.count(kMilestone);
        const int allPassed = log.count(kAllPassed);
        const int starts = log.count(kInitGame);
        passBoxClicked(game);
        EXPECT_EQ(log.count(kMilestone) - milestones, row.milestones);
        EXPECT_EQ(log.count(kAllPassed) - allPassed, row.allPassed);
        EXPECT_EQ(log.count(kInitGame) - starts, row.goesOn ? 1 : 0);
        EXPECT_EQ(game->getStageIndex(), row.goesOn ? stage + 1 : stage);
    }
    EXPECT_TRUE(log.contains("milestone 30 (恭喜你通过了第30关！"));
}

TEST_F(GameSceneTest, PlayingStagePastTheListShowsAllPassedOnceTheScreenIsUp) {
    store()->m_playing_stage_index = store()->m_total_stage_index + 5;  // the list shrank
    engine::Scene* scene = GameScene::scene(-1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(log.contains("error stage data"));
    EXPECT_EQ(log.count(kAllPassed), 0);
    screen.enter(scene);
    EXPECT_EQ(log.count(kAllPassed), 1);
    screen.step(1);
    EXPECT_EQ(log.count(kAllPassed), 1);
}

TEST_F(GameSceneTest, StageWithoutItsPictureIsSkippedAndAnEmptyFrameDoesNotCrash) {
    QYDrawStageInfo* first = store()->getStageData(0);
    ASSERT_NE(first, nullptr);
    first->setid(99999);  // no question99999.png
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(log.contains("m_stage_index=0 not exit png"));
    EXPECT_EQ(game->getStageIndex(), 1);
    EXPECT_EQ(game->currentStage(), store()->getStageData(1));
    engine::Node* container = game->childByTag(GameScene::kContainerTag);
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container->childByTag(GameScene::kQuestionTag), nullptr);

    // A level whose picture does not load starts with the frame alone.
    store()->m_playing_stage_index = store()->m_total_stage_index + 5;
    game->setStageIndex(-1);
    game->initGame();
    game->startNewGame(game->board()->mixWords(), game->board()->answerWords());
    EXPECT_TRUE(log.contains("no question picture"));
    EXPECT_EQ(container->childByTag(GameScene::kQuestionTag), nullptr);
    EXPECT_NE(container->childByTag(GameScene::kFrameTag), nullptr);
    screen.step(0.5);
}

}  // namespace
}  // namespace gametest
