// The game screen's level flow on small content: the first completion pays (and records the
// stage) once, replays and the back key at the level-pass box pay nothing more, the last stage
// leads to the all-passed screen, every 30th stage to the milestone, an empty list or a playing
// stage past its end to the all-passed screen once the screen is up, and a stage without its
// question picture is skipped or played with an empty frame. Also the layout's buttons, the share
// modes, the daily reward's day, the version box and the application object's way in.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "AchivementScene.h"
#include "BoxProbe.h"
#include "DorlumeExplainInfo.h"
#include "GameScene.h"
#include "LoeLayer.h"
#include "LoeReward.h"
#include "GameScreenDriver.h"
#include "QYDrawStageInfo.h"
#include "QYLevelPassBox.h"
#include "QYStageManager.h"
#include "SelectWordLayer.h"
#include "SmallContent.h"
#include "WinAdLayer.h"
#include "base/GameAppBase.h"
#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/StoredSettings.h"
#include "engine/WriteFaults.h"
#include "shop/QYShopManagerBase.h"
#include "support/FreshCache.h"
#include "support/ScreenFixture.h"
#include "support/WriteFaultTable.h"
#include "util/QYConfigCachaManager.h"
#include "util/Utils.h"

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
    engine::LogCapture log;
    std::unique_ptr<SmallContent> content;
    std::unique_ptr<ScreenFixture> screen;

    // The game launched on small content of `stages` stages.
    void launch(int stages, const std::map<std::string, int>& config = {}) {
        content = std::make_unique<SmallContent>(stages, config);
        screen = std::make_unique<ScreenFixture>(FrameSize{1536, 2048}, content->root());
    }
    void TearDown() override {
        screen.reset();
        content.reset();
    }

    QYStageManager* store() const { return dynamic_cast<QYStageManager*>(screen->app()->getStageManager()); }
    int coins() const { return screen->app()->getShopManager()->get_coin_num(); }

    // The screen of the stage, entered and past its pop-in.
    GameScene* play(int stage, bool rewardDrawn = true) {
        GameScene* game = enterGameScreen(*screen, stage, rewardDrawn);
        if (game != nullptr) screen->step(2.3);
        return game;
    }
    void solve(GameScene* game) {
        for (int cell : rightCells(*game->board())) tapCell(*screen, *game->board(), cell);
    }
    static QYLevelPassBox* passBox(GameScene* game) {
        return dynamic_cast<QYLevelPassBox*>(game->childByTag(GameScene::kLevelPassTag));
    }
    // The level-pass box's next button, tapped once the box has slid in.
    void passBoxClicked(GameScene* game) {
        QYLevelPassBox* box = passBox(game);
        ASSERT_NE(box, nullptr);
        screen->step(0.8);
        // No frame after it: a scene replaced on the next frame frees the screen.
        tapButton(buttons(box).front());
    }
    static engine::Node* menuChild(GameScene* game, int tag) {
        return game->childByTag(GameScene::kMenuTag)->childByTag(tag);
    }
};

TEST_F(GameSceneTest, FirstCompletionPaysOnceAndRecordsTheStage) {
    launch(5);
    ASSERT_EQ(store()->m_total_stage_index, 5);
    ASSERT_EQ(store()->m_max_open_stage, 0);
    const int before = coins();
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    solve(game);
    EXPECT_EQ(coins(), before + 10);  // "leveluppresent"
    EXPECT_EQ(store()->m_max_open_stage, 1);
    EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_PASS);
    EXPECT_EQ(log.count("level-pass box for stage 0"), 1);
    // The box shows the solved idiom with its explanation and origin.
    QYLevelPassBox* box = passBox(game);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->explainInfo(), nullptr);
    EXPECT_EQ(box->explainInfo()->m_explain, "解释");
    EXPECT_EQ(box->explainInfo()->m_origin, "出处");
    EXPECT_NE(labelWith(box->container(), game->currentStage()->m_key1), nullptr);
    EXPECT_NE(labelWith(box->container(), "解释"), nullptr);
    EXPECT_NE(labelWith(box->container(), "出处"), nullptr);

    // The back key while the box is up leaves the screen; the stage stays paid.
    game->onBackKey();
    GameScene* replay = play(0);
    ASSERT_NE(replay, nullptr);
    solve(replay);
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(log.count("reward 0"), 1);

    // The box's next button goes on to the next stage, which pays when first solved.
    passBoxClicked(replay);
    EXPECT_EQ(passBox(replay), nullptr);
    EXPECT_EQ(replay->getStageIndex(), 1);
    EXPECT_EQ(replay->weixinMode(), WEIXIN_SCREENMODE_NORMAL);
    EXPECT_EQ(replay->currentStage(), store()->getStageData(1));
    screen->step(2.3);
    solve(replay);
    EXPECT_EQ(coins(), before + 20);
    EXPECT_EQ(store()->m_max_open_stage, 2);
    EXPECT_EQ(replay->finishedLevels(), 2);
}

TEST_F(GameSceneTest, NegativeLevelRewardPaysNothing) {
    launch(3, {{"leveluppresent", -50}});
    const int before = coins();
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    solve(game);
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(store()->m_max_open_stage, 1);
}

TEST_F(GameSceneTest, PassingStagesLeadsToMilestonesAndTheAllPassedScreen) {
    struct Row {
        const char* name;
        int stages;
        int stage;
        int milestones;
        int allPassed;
        bool goesOn;
    } rows[] = {
        {"the 30th of 31 stages", 31, 29, 1, 0, true},
        {"the last of 31 stages", 31, 30, 0, 1, false},
        {"the last of 30 stages: no milestone", 30, 29, 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.stages);
        ASSERT_EQ(store()->m_total_stage_index, row.stages);
        GameScene* game = play(row.stage);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getStageIndex(), row.stage);
        solve(game);
        const int milestones = log.count(kMilestone);
        const int allPassed = log.count(kAllPassed);
        const int starts = log.count(kInitGame);
        passBoxClicked(game);
        EXPECT_EQ(log.count(kMilestone) - milestones, row.milestones);
        EXPECT_EQ(log.count(kAllPassed) - allPassed, row.allPassed);
        EXPECT_EQ(log.count(kInitGame) - starts, row.goesOn ? 1 : 0);
        EXPECT_EQ(game->getStageIndex(), row.goesOn ? row.stage + 1 : row.stage);
        // The milestone is pushed over the game screen; the all-passed screen takes its place.
        screen->stepFrames(1);
        engine::Scene* running = engine::Director::shared().runningScene();
        ASSERT_FALSE(running->children().empty());
        EXPECT_NE(dynamic_cast<AchivementScene*>(running->children().front()), nullptr);
        if (row.milestones > 0) {
            engine::Director::shared().pop();
            screen->stepFrames(1);
            EXPECT_EQ(engine::Director::shared().runningScene(), game->parent());
        }
        screen.reset();
    }
}

TEST_F(GameSceneTest, NoStageToPlayShowsAllPassedOnceTheScreenIsUp) {
    struct Row {
        const char* name;
        int stages;
        int playingPastEnd;  // added to the count as the playing stage; -1 keeps it
    } rows[] = {
        {"an empty stage list", 0, -1},
        {"a list shrunk below the playing stage", 3, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.stages);
        if (row.playingPastEnd >= 0) store()->m_playing_stage_index = store()->m_total_stage_index + row.playingPastEnd;
        const int before = log.count(kAllPassed);
        engine::Scene* scene = GameScene::scene(-1);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(log.contains("error stage data"));
        EXPECT_EQ(log.count(kAllPassed) - before, 0);
        screen->enter(scene);
        EXPECT_EQ(log.count(kAllPassed) - before, 1);
        screen->step(1);
        EXPECT_EQ(log.count(kAllPassed) - before, 1);
        engine::Scene* running = engine::Director::shared().runningScene();
        EXPECT_NE(dynamic_cast<AchivementScene*>(running->children().front()), nullptr);
        screen.reset();
    }
}

TEST_F(GameSceneTest, StageWithoutItsPictureIsSkippedAndAnEmptyFrameDoesNotCrash) {
    launch(3);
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
    screen->step(0.5);
}

TEST_F(GameSceneTest, LayoutPlacesFrameBoardAndButtons) {
    launch(3);
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    const engine::Point leftTop = VisibleArea::leftTop();
    const engine::Point leftBottom = VisibleArea::leftBottom();
    EXPECT_EQ(game->childByTag(GameScene::kContainerTag)->childByTag(GameScene::kFrameTag)->position(),
              leftTop + engine::Point(768, -650));
    EXPECT_EQ(game->board()->position(), leftBottom + engine::Point(0, 250));
    EXPECT_EQ(menuChild(game, GameScene::kBackTag)->position(), leftTop + engine::Point(26, -100));
    EXPECT_EQ(menuChild(game, GameScene::kCoinButtonTag)->position(),
              VisibleArea::rightTop() + engine::Point(-26, -100));
    EXPECT_EQ(game->childByTag(GameScene::kCoinLabelTag)->position(),
              VisibleArea::rightTop() + engine::Point(-66, -100));
    // No shop task: no free-gold button, and the show-one button 400 above the middle.
    engine::Node* price = game->childByTag(GameScene::kPriceLabelTag);
    ASSERT_NE(price, nullptr);
    EXPECT_FLOAT_EQ(price->position().y, leftBottom.y + 1024 + 400 - 126 + 52);
    EXPECT_EQ(menuChild(game, GameScene::kShareTag), nullptr);  // WeChat is not installed
}

TEST_F(GameSceneTest, ShareModesHideTheCoinsAndMoveTheStageLabel) {
    launch(3);
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    struct Row {
        WEIXIN_SCREENMODE mode;
        bool sharing;
    } rows[] = {{WEIXIN_SCREENMODE_HELP, true}, {WEIXIN_SCREENMODE_NORMAL, false}, {WEIXIN_SCREENMODE_PASS, true},
                {WEIXIN_SCREENMODE_PASS, true}, {WEIXIN_SCREENMODE_NORMAL, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        game->GoToWeixinMode(row.mode);
        EXPECT_EQ(menuChild(game, GameScene::kBackTag)->isVisible(), !row.sharing);
        EXPECT_EQ(menuChild(game, GameScene::kCoinButtonTag)->isVisible(), !row.sharing);
        EXPECT_EQ(game->childByTag(GameScene::kCoinLabelTag)->isVisible(), !row.sharing);
        int captions = 0;
        for (engine::Node* child : game->children()) captions += child->tag() == GameScene::kCaptionTag ? 1 : 0;
        EXPECT_EQ(captions, row.sharing ? 1 : 0);
        EXPECT_EQ(game->childByTag(GameScene::kShareBannerTag) != nullptr, row.sharing);
        engine::Node* stage = game->childByTag(GameScene::kStageLabelTag);
        EXPECT_EQ(stage->anchorPoint(), row.sharing ? engine::Point(0, 0.5f) : engine::Point(0.5f, 0.5f));
        EXPECT_EQ(stage->position(), VisibleArea::leftTop() + engine::Point(row.sharing ? 60 : 768, -100));
    }
}

TEST_F(GameSceneTest, DailyRewardDayIsStoredWhenItsCoinsArePaid) {
    launch(3);
    GameScene* game = play(0, /*rewardDrawn=*/false);
    ASSERT_NE(game, nullptr);
    int panels = 0;
    for (engine::Node* child : game->children())
        if (dynamic_cast<LoeLayer*>(child) != nullptr) {
            ++panels;
            EXPECT_EQ(child->zOrder(), GameScene::kLoeZOrder);
        }
    EXPECT_EQ(panels, 1);
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    EXPECT_TRUE(game->needOpenLoe());
    EXPECT_TRUE(game->needOpenLoe());  // asking does not use up the day
    EXPECT_EQ(cache->get("last_login_formoney", std::string("0-")), "0-");
    const int before = coins();
    game->drawLoeMoney(20);
    EXPECT_EQ(coins(), before + 20);
    EXPECT_EQ(cache->get("last_login_formoney", std::string("0-")), LoeReward::today());
    EXPECT_FALSE(game->needOpenLoe());
    game->drawLoeMoney(-20);
    EXPECT_EQ(coins(), before + 20);
}

// A stage's reward and its being passed, and the daily reward and its day, are each one write:
// a kill at the step's write leaves none of it stored, a kill after it all of it. One kill a test:
// the settings cache lives for the process, as the game's does.
class RewardSteps : public GameSceneTest {
protected:
    // Coins, opened stage and whether today is stored as drawn, as a restart reads them.
    static std::string restarted() {
        engine::StoredSettings::shared().reload();
        testsupport::FreshCache cache;
        return std::to_string(cache.get("stage.coinnum", -1)) + " open " +
               std::to_string(cache.get("maxopen.stage_0", -1)) + " drawn " +
               (cache.get(LoeReward::kDrawnDayKey, std::string()) == LoeReward::today() ? "yes" : "no");
    }
    // The step on stage 0 of a new player, killed at the write of its reward or just after it;
    // what a restart reads, with the coins counted from the player's. A passed stage first
    // stores the count of finished levels, a write of its own.
    std::string killedStep(bool dailyReward, bool afterTheReward) {
        launch(3);
        GameScene* game = play(0, /*rewardDrawn=*/!dailyReward);
        if (game == nullptr) return "no game screen";
        const int before = coins();
        screen->app()->getShopManager()->set_coin_num(before);  // stored as a player's coins are
        testsupport::killAfterWrites((dailyReward ? 0 : 1) + (afterTheReward ? 1 : 0));
        if (dailyReward)
            game->drawLoeMoney(20);
        else
            solve(game);
        engine::failNextSaves(engine::WriteFault::None);
        const std::string after = restarted();
        const int paid = std::stoi(after) - before;
        return "paid " + std::to_string(paid) + after.substr(after.find(' '));
    }
};

TEST_F(RewardSteps, APassedStageKilledAtItsWriteStoresNeitherTheStageNorItsReward) {
    EXPECT_EQ(killedStep(false, false), "paid 0 open 0 drawn yes");
}

TEST_F(RewardSteps, APassedStageKilledAfterItsWriteStoresTheStageWithItsReward) {
    EXPECT_EQ(killedStep(false, true), "paid 10 open 1 drawn yes");
}

TEST_F(RewardSteps, TheDailyRewardKilledAtItsWriteStoresNeitherTheDayNorItsCoins) {
    EXPECT_EQ(killedStep(true, false), "paid 0 open 0 drawn no");
}

TEST_F(RewardSteps, TheDailyRewardKilledAfterItsWriteStoresTheDayWithItsCoins) {
    EXPECT_EQ(killedStep(true, true), "paid 20 open 0 drawn yes");
}

TEST_F(GameSceneTest, NoDailyRewardWhenItsAmountIsNotPositive) {
    launch(3, {{"loe_per_day_money", -5}});
    GameScene* game = play(0, /*rewardDrawn=*/false);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->needOpenLoe());
}

TEST_F(GameSceneTest, StageAtTheConfiguredMaximumShowsTheVersionBoxAndPlaysStageZero) {
    launch(5, {{"maxlevel", 3}});
    GameScene* game = play(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageIndex(), 0);
    EXPECT_NE(game->childByTag(GameScene::kVersionBoxTag), nullptr);
    EXPECT_EQ(game->currentStage(), store()->getStageData(0));
}

TEST_F(GameSceneTest, AfterWinAdDialogOpensOverTheScreen) {
    launch(3);
    GameScene* game = play(0);
    ASSERT_NE(game, nullptr);
    game->GameFinshShowAd();
    int dialogs = 0;
    for (engine::Node* child : game->children())
        if (dynamic_cast<WinAdLayer*>(child) != nullptr) {
            ++dialogs;
            EXPECT_EQ(child->zOrder(), GameScene::kDialogZOrder);
        }
    EXPECT_EQ(dialogs, 1);
    screen->step(0.5);
}

TEST_F(GameSceneTest, StartGameReplacesOrPushesTheGameScreen) {
    launch(5);
    engine::Director& director = engine::Director::shared();
    screen->app()->StartGame(3, true);
    screen->stepFrames(1);
    auto* replaced = dynamic_cast<GameScene*>(director.runningScene()->children().front());
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getStageIndex(), 3);
    EXPECT_EQ(store()->m_playing_stage_index, 3);

    screen->app()->StartGame(1, false);
    screen->stepFrames(1);
    auto* pushed = dynamic_cast<GameScene*>(director.runningScene()->children().front());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->getStageIndex(), 1);
    director.pop();
    screen->stepFrames(1);
    EXPECT_EQ(director.runningScene(), replaced->parent());

    engine::Scene* main = screen->app()->StartGameByMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(dynamic_cast<GameScene*>(main->children().front())->getStageIndex(), 1);  // the playing stage
}

}  // namespace
}  // namespace gametest
