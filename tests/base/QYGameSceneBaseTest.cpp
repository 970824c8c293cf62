// The game-scene base on a launched application: the stage a screen takes, the step to the next
// stage, the tick and the game states, the way back to the menu, and the video reward's amount
// and text for a table of server values, every localized format text filled only when its
// conversions fit.

#include <string>
#include <vector>

#include "base/BoxesFixture.h"
#include "base/TestGameScene.h"
#include "data/QYRegisterManager.h"
#include "base/QYStagePassInfo.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/PlatformMessageBox.h"
#include "util/QYConfigCachaManager.h"

namespace basetest {
namespace {

// Adds to the launched application a shortcut to the stage store, a look at the stored playing
// stage, and a way to feed in server values that are withdrawn after each test.
class QYGameSceneBaseTest : public BoxesTest {
protected:
    // The register manager is a shared instance that outlives a test, so it is given an empty list
    // before the base class takes the application down.
    void TearDown() override {
        QYRegisterManager::Instance()->parseServerConfig("[]");
        BoxesTest::TearDown();
    }
    QYStageManagerBase* store() { return app().getStageManager(); }
    // The fallback is -99 because -1 and 0 both have a meaning as stages; a value that was never
    // stored cannot be mistaken for either.
    static int storedPlayingStage() { return QYConfigCachaManager::Instance()->get("playing.stage.index_0", -99); }
    static void configure(const std::string& pairs) {
        // The argument is one or more JSON objects separated by commas, without the outer
        // brackets. A refused configuration fails the test, but the assertion returns from this
        // helper only.
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig("[" + pairs + "]"));
    }
};

TEST_F(QYGameSceneBaseTest, ScreenTakesItsStageOrTheStoredOne) {
    launch(1536, 2048, false);
    // The rows rest on this count: with 100 stages the valid indexes run from 0 to 99, which makes
    // 100 the first one out of range.
    ASSERT_EQ(store()->m_total_stage_index, 100);
    struct Row {
        const char* name;
        int stage;
        int screenStage;
        int stored;  // the stored playing stage afterwards
    } rows[] = {
        {"the last stage", 99, 99, 99},
        {"the first stage", 0, 0, 0},
        {"the stage count falls back", 100, 7, 3},
        {"-1 means the playing stage", -1, 7, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store()->playingStage(3);
        // Storage holds 3 and memory holds 7, so the result tells which one was used. For -1 and
        // 100 the screen takes 7 and the stored 3 stays untouched, while a valid index such as 99
        // is also written to storage.
        store()->m_playing_stage_index = 7;  // in memory only
        TestGameScene* scene = TestGameScene::create(row.stage);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getStageIndex(), row.screenStage);
        EXPECT_EQ(storedPlayingStage(), row.stored);
    }
}

TEST_F(QYGameSceneBaseTest, StageUpClearsTheStageUntilTheLast) {
    launch(1536, 2048, false);
    // Starting at 98 leaves exactly one step to take before the last stage.
    TestGameScene* scene = TestGameScene::create(98);
    EXPECT_TRUE(scene->game_stageup());
    EXPECT_EQ(scene->getStageIndex(), 99);
    EXPECT_EQ(store()->m_playing_stage_index, 99);
    // The highest open stage is only bounded from below, since it may not fall behind the stage
    // just reached.
    EXPECT_GE(store()->m_max_open_stage, 99);
    EXPECT_EQ(storedPlayingStage(), 99);
    EXPECT_EQ(scene->allFinished, 0);

    // At index 99 of 100 there is no next stage: the call returns false, the stage stays where it
    // is, and the screen is told once that everything is finished.
    EXPECT_FALSE(scene->game_stageup());
    EXPECT_EQ(scene->getStageIndex(), 99);
    EXPECT_EQ(scene->allFinished, 1);
    EXPECT_EQ(store()->m_playing_stage_index, 99);
}

TEST_F(QYGameSceneBaseTest, TickCountsOnlyWhileTheGameRuns) {
    launch(1536, 2048, false);
    // The second argument is the tick's interval, so three seconds on the stage give three ticks.
    TestGameScene* scene = TestGameScene::create(-1, 1.0);
    stepFor(3);
    EXPECT_EQ(scene->timerCalls, 0) << "the tick waits off the stage";
    stage()->addChild(scene);

    // The rows are one continuous story on a single scene and cannot be reordered. Tick counts add
    // up over them: three seconds of play give 3, the pause holds that number, resuming brings it
    // to 6, and ending keeps it there.
    struct Row {
        const char* name;
        std::function<bool()> change;  // null: none
        bool changed;
        int state;
        int ticksAfterThreeSeconds;
    } rows[] = {
        {"created: pause refused", [&] { return scene->game_pause(); }, false, 0, 0},
        {"created: resume refused", [&] { return scene->game_resume(); }, false, 0, 0},
        {"started", [&] { scene->game_start(); return true; }, true, 1, 3},
        {"paused", [&] { return scene->game_pause(); }, true, 2, 3},
        {"paused again refused", [&] { return scene->game_pause(); }, false, 2, 3},
        {"resumed", [&] { return scene->game_resume(); }, true, 1, 6},
        {"ended", [&] { return scene->game_end(); }, true, 3, 6},
    };
    // The baseline is moved on after every row, so each one must add exactly three timer calls,
    // even while the counted ticks stand still.
    int calls = scene->timerCalls;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.change(), row.changed);
        EXPECT_EQ(scene->gameState(), row.state);
        EXPECT_EQ(scene->game_playing(), row.state == 1);
        stepFor(3);
        EXPECT_EQ(scene->tickCount(), row.ticksAfterThreeSeconds);
        EXPECT_EQ(scene->timerCalls, calls + 3) << "onTimer hears every tick in every state";
        calls = scene->timerCalls;
    }
    clearStage();
}

TEST_F(QYGameSceneBaseTest, BackToTheMenuPopsTheScreensScene) {
    launch(1536, 2048, false);
    engine::Scene* menu = stage();
    engine::Scene* game = engine::Scene::create();
    TestGameScene* scene = TestGameScene::create(-1);
    // The screen sits in a scene of its own because going back pops that whole scene, leaving the
    // menu's scene below it.
    game->addChild(scene);
    engine::Director::shared().push(game);
    step();
    ASSERT_EQ(stage(), game);
    scene->backmain(nullptr);
    EXPECT_EQ(stage(), game) << "the scene changes at the next frame";
    step();
    EXPECT_EQ(stage(), menu);
}

TEST_F(QYGameSceneBaseTest, VideoRewardIsNeverNegativeAndItsTextIsCheckedFormat) {
    struct Row {
        const char* name;
        const char* gold;   // "watchAdGold"
        const char* index;  // "watchAdDescIndex"
        int gained;
        const char* text;
        bool formatRefused;
    } rows[] = {
        {"the first text", "30", "1", 30, "看完一段视频，免费获得30金币。", false},
        {"the third text", "30", "3", 30, "看视频领金币：看完即得30金币。", false},
        {"no reward", "0", "2", 0, "每看完一段视频，奖励0金币！", false},
        {"a negative reward takes nothing", "-50", "1", 0, "看完一段视频，免费获得0金币。", false},
        {"an index naming a text with other conversions", "30", "_nofinish", 30, "视频没有看完，这次不能获得%s哦。",
         true},
        {"an index naming a text without conversions", "30", "_bt", 30, "看视频", false},
        {"an index naming no text", "30", "9", 30, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row launches again, so neither the reward nor the text choice of one row carries
        // over to the next.
        launch(1536, 2048, false);
        // Both values travel as quoted strings, also the numeric ones. The first row becomes
        // {"k":"watchAdGold","v":"30"} followed by {"k":"watchAdDescIndex","v":"1"}.
        configure(std::string("{\"k\":\"watchAdGold\",\"v\":\"") + row.gold + "\"},{\"k\":\"watchAdDescIndex\",\"v\":\"" +
                  row.index + "\"}");
        TestGameScene* scene = TestGameScene::create(-1);
        const int coins = app().getShopManager()->get_coin_num();
        // Boxes and log are emptied after the launch and the configuration, so what is found below
        // comes from the reward alone.
        engine::PlatformMessageBox::clear();
        log_.clear();
        scene->WatchedVideoFinished();
        // A reward of -50 counts as 0: the balance stays the same and the text says 0 as well.
        EXPECT_EQ(app().getShopManager()->get_coin_num(), coins + row.gained);
        std::vector<engine::ShownMessageBox> shown = engine::PlatformMessageBox::shown();
        // One box is shown in every case, even with an empty text for index 9. The size is
        // asserted because the next checks read the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, row.text);
        EXPECT_EQ(shown[0].title, "看图猜成语");
        // A refused format is logged and its text shown unfilled, so %s stays visible in the
        // _nofinish row. An index that names no text gives an empty string and no refusal.
        EXPECT_EQ(log_.contains("checkedFormat:"), row.formatRefused);
    }
}

TEST_F(QYGameSceneBaseTest, BackKeyPopsTheScreensSceneAndAWinIsRecorded) {
    launch(1536, 2048, false);
    engine::Scene* menu = stage();
    engine::Scene* game = engine::Scene::create();
    // An explicit stage is used so that the win has a known place to be recorded: index 41.
    TestGameScene* scene = TestGameScene::create(41);
    game->addChild(scene);
    engine::Director::shared().push(game);
    step();
    ASSERT_EQ(stage(), game);

    // The win comes first, while the screen is still on the stage; the record is read from the
    // store, not from the screen.
    scene->game_win(2);
    QYStagePassInfo* record = store()->getPassinfoByStageIndex(41);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_st, 2);

    // True means that the key was taken by a handler. The scene itself changes only with the step
    // that follows.
    EXPECT_TRUE(engine::BackKeyDispatcher::shared().injectBack());
    step();
    EXPECT_EQ(stage(), menu);
}

}  // namespace
}  // namespace basetest
