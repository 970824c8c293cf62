// The application object: the launch's order and what each step leaves behind, the design size
// and picture class for a table of frames, the background and foreground hooks, the product
// answers and the manager and shop-screen pointers.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/LaunchApp.h"
#include "data/QYNotifyManager.h"
#include "engine/Layer.h"
#include "engine/PlatformMessageBox.h"
#include "engine/ReleasePool.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYMainFileManager.h"

namespace basetest {
namespace {

// Expected sizes in the tables are rounded to two decimals, for example 2730.67 for 1536 x 1280 /
// 720 = 2730.666..., so an exact comparison would fail.
constexpr float kNear = 0.01f;

// The launch's own lines and the trace of the questions it asked, in log order.
std::vector<std::string> launchLines(const engine::LogCapture& log) {
    // These lines must match in full; the loop below also takes every line that begins with one of
    // two prefixes. Other log output is dropped, so an unrelated new message does not upset the
    // order checks, but rewording one of these texts does.
    static const std::set<std::string> fixed = {
        "开始设置 opengl view 了，注意注意", "registerWXApp fail", "getAndroindInitGold fail",
        "game have been inited", "OSUtils::GameInitFinished", "GameInitFinished can't find",
    };
    std::vector<std::string> lines;
    for (const std::string& text : log.texts()) {
        if (fixed.count(text) || text.rfind("trace: ", 0) == 0 || text.rfind("GameAppBase: ", 0) == 0)
            lines.push_back(text);
    }
    return lines;
}

using GameAppBaseTest = LaunchTest;

// Checks the order twice: first through the log lines, then through the state snapshot taken as
// the product was asked each question. A step that moves can keep its log line in place and still
// fail here, because the snapshot shows what had or had not been done by then.
TEST_F(GameAppBaseTest, LaunchRunsItsStepsInOrder) {
    TraceApp app;
    ASSERT_TRUE(engine::Application::startApplication(&app, 1080, 1920));

    EXPECT_EQ(launchLines(log_), (std::vector<std::string>{
                                     "开始设置 opengl view 了，注意注意",
                                     "trace: addSearchPaths",
                                     "GameAppBase: frame 1080x1920, design 2048x2730.67, ipad pictures",
                                     "trace: getWeixinKey",
                                     "registerWXApp fail",  // no Java host in this process
                                     "trace: getUmengKey",
                                     "trace: getUmengChannel",
                                     "trace: defaultOpenMusic",
                                     "trace: createShopManager",
                                     "trace: createStageManager",
                                     "trace: store load",
                                     "trace: StartupScene",
                                     "getAndroindInitGold fail",
                                     "GameAppBase: launch gift -1000",
                                     "game have been inited",
                                     "OSUtils::GameInitFinished",
                                     "GameInitFinished can't find",
                                 }));

    // What each step had done by the time the next one asked its question.
    const StepState* paths = app.stepNamed("addSearchPaths");
    ASSERT_NE(paths, nullptr);
    EXPECT_NEAR(paths->design.width, 2048, kNear) << "the design size comes before the search paths";
    EXPECT_NEAR(paths->design.height, 2730.67, kNear);
    EXPECT_EQ(paths->searchPaths, std::vector<std::string>{resourcesDir()}) << "only the package root yet";

    const StepState* weixin = app.stepNamed("getWeixinKey");
    ASSERT_NE(weixin, nullptr);
    // The 1080 wide frame takes the ipad pictures, whose content scale is 0.5. The scale is
    // already set when the WeChat id is asked for.
    EXPECT_FLOAT_EQ(weixin->contentScale, 0.5f);
    EXPECT_EQ(weixin->searchPaths, (std::vector<std::string>{resourcesDir(), resourcesDir() + "res/",
                                                             resourcesDir() + "ipad/"}))
        << "the picture folder comes after the product's own paths";
    EXPECT_DOUBLE_EQ(weixin->frameInterval, 1.0 / 60) << "unchanged default until step 7";
    // False here and true at the next question, getUmengKey, which pins the switch to
    // premultiplied PVR pictures between those two steps.
    EXPECT_FALSE(weixin->pvrPremultiplied);

    const StepState* umeng = app.stepNamed("getUmengKey");
    ASSERT_NE(umeng, nullptr);
    EXPECT_TRUE(umeng->pvrPremultiplied);

    const StepState* music = app.stepNamed("defaultOpenMusic");
    ASSERT_NE(music, nullptr);
    // Together with the single playMusic call seen at StartupScene, this brackets the start of the
    // music: after the product has given its default and before the startup scene is made.
    EXPECT_TRUE(music->audioCalls.empty()) << "no sound before the product's default is known";

    const StepState* startup = app.stepNamed("StartupScene");
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->audioCalls,
              (std::vector<engine::AudioCall>{{"playMusic", QYAudioManager::kBackgroundTrack, true}}));
    // The scene stack is still empty while the product is building its startup scene; the scene is
    // put on it afterwards.
    EXPECT_EQ(startup->scenes, 0u);

    // Every recorded question is checked, so setting the flag earlier in the launch fails with the
    // name of the first step that saw it.
    for (const StepState& s : app.steps) {
        SCOPED_TRACE(s.step);
        EXPECT_FALSE(s.inited) << "the launch flag stays false until the last step";
    }
    EXPECT_TRUE(app.m_game_inited.load());
    EXPECT_DOUBLE_EQ(engine::Director::shared().frameInterval(), 1.0 / 60);
    EXPECT_EQ(engine::Director::shared().view(), &engine::View::shared());
    // The resource directory is "main_" followed by the picture folder, so it must change along
    // with the picture class.
    EXPECT_EQ(QYMainFileManager::Instance()->getResourceDirectory(), "main_ipad/");
    EXPECT_TRUE(engine::PlatformMessageBox::shown().empty()) << "no gift without a Java host";

    // The startup scene is a plain scene that becomes the running one at the next frame.
    ASSERT_NE(app.startupScene, nullptr);
    // After the launch the scene is on the stack, but it takes one tick to become the running
    // scene. Code that needs a running scene has to tick first, as the background test does.
    EXPECT_EQ(engine::Director::shared().sceneStack(), std::vector<engine::Scene*>{app.startupScene});
    engine::Director::shared().tick(1.0f / 60);
    EXPECT_EQ(engine::Director::shared().runningScene(), app.startupScene);
}

// Launches once per frame size and compares the design area, the visible part of it, the picture
// folder and the content scale. The shared objects are read after the application object is gone,
// so the values must outlive it.
TEST_F(GameAppBaseTest, DesignSizeAndPictureClassFollowTheFrame) {
    struct Row {
        const char* name;
        int frameW, frameH;
        // What the product answers for its orientation. In landscape the roles of width and height
        // swap: 1920x1080 expects the 1080x1920 design with its two sides exchanged.
        bool portrait;
        // For a portrait frame narrower than 3:4, the height is 1536 x frameH / frameW and the
        // width is three quarters of that. With 320x480 this gives 1536 x 480 / 320 = 2304 and
        // 2304 x 0.75 = 1728.
        float designW, designH;
        // The visible part has the frame's own shape and sits centred in the design area. For
        // 320x480 it is 1536 wide inside 1728, so x is (1728 - 1536) / 2 = 96. For the square
        // frame the width of 1152 is the limit, so the height is cut instead and y is (1536 -
        // 1152) / 2 = 192.
        float visibleX, visibleY, visibleW, visibleH;
        const char* folder;  // the picture folder, also "main_<folder>" for the resource directory
        // Goes with the folder: 0.25 for iphone and 0.5 for ipad. The rows at 384 and 385 fix the
        // border, with 384 still on the small side; in landscape the height is what counts, so
        // 480x320 gets the small pictures.
        float contentScale;
    } rows[] = {
        {"720x1280 phone", 720, 1280, true, 2048, 2730.67f, 256, 0, 1536, 2730.67f, "ipad", 0.5f},
        {"1080x1920 phone", 1080, 1920, true, 2048, 2730.67f, 256, 0, 1536, 2730.67f, "ipad", 0.5f},
        {"1536x2048 tablet", 1536, 2048, true, 1536, 2048, 0, 0, 1536, 2048, "ipad", 0.5f},
        {"320x480 phone", 320, 480, true, 1728, 2304, 96, 0, 1536, 2304, "iphone", 0.25f},
        {"exactly 384 wide", 384, 512, true, 1536, 2048, 0, 0, 1536, 2048, "iphone", 0.25f},
        {"385 wide", 385, 1000, true, 2992.21f, 3989.61f, 728.10f, 0, 1536, 3989.61f, "ipad", 0.5f},
        // A squat frame: the whole design height shows, the sides are cut.
        {"1:1 square", 1000, 1000, true, 1152, 1536, 0, 192, 1152, 1152, "ipad", 0.5f},
        {"landscape 1920x1080", 1920, 1080, false, 2730.67f, 2048, 0, 256, 2730.67f, 1536, "ipad", 0.5f},
        {"landscape 480x320 by its height", 480, 320, false, 2304, 1728, 0, 96, 2304, 1536, "iphone", 0.25f},
        // No shape to design for: a 3:4 design area and the small pictures.
        {"zero frame", 0, 0, true, 1536, 2048, 0, 0, 1536, 2048, "iphone", 0.25f},
        {"zero width", 0, 1280, true, 1536, 2048, 0, 0, 1536, 2048, "iphone", 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row launches afresh, and the log is emptied so that the message count at the end of
        // the loop covers this row alone.
        resetForLaunch(dir.path());
        log_.clear();
        {
            TraceApp app;
            app.portrait = row.portrait;
            ASSERT_TRUE(engine::Application::startApplication(&app, row.frameW, row.frameH));
            QYAudioManager::Instance()->appExist();
        }
        engine::View& view = engine::View::shared();
        EXPECT_NEAR(view.designSize().width, row.designW, kNear);
        EXPECT_NEAR(view.designSize().height, row.designH, kNear);
        engine::Rect visible = VisibleArea::getVisibleRect();
        EXPECT_NEAR(visible.origin.x, row.visibleX, kNear);
        EXPECT_NEAR(visible.origin.y, row.visibleY, kNear);
        EXPECT_NEAR(visible.size.width, row.visibleW, kNear);
        EXPECT_NEAR(visible.size.height, row.visibleH, kNear);

        std::vector<std::string> paths = engine::FileUtils::shared().searchPaths();
        // back() on an empty list is undefined, so the row must stop here if there are no paths.
        // The picture folder is expected last, behind the product's own paths.
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.back(), resourcesDir() + row.folder + "/");
        EXPECT_FLOAT_EQ(engine::Director::shared().contentScale(), row.contentScale);
        EXPECT_EQ(QYMainFileManager::Instance()->getResourceDirectory(), std::string("main_") + row.folder + "/");

        // One zero side is enough to leave the frame without a ratio. Such a launch still
        // succeeds, with the fixed 1536x2048 design, and says so exactly once; a normal frame must
        // not print the message.
        bool shapeless = row.frameW <= 0 || row.frameH <= 0;
        EXPECT_EQ(log_.count("has no shape; designing for a 3:4 frame"), shapeless ? 1 : 0);
    }
}

TEST_F(GameAppBaseTest, LaunchGiftWithoutTheJavaHostCreditsNothing) {
    // Read before the launch, with 100 standing in when no amount is stored yet, so the test holds
    // for either starting state. The -1000 logged below must not be added to it.
    int coins = QYConfigCachaManager::Instance()->get("stage.coinnum", 100);
    TraceApp app;
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    EXPECT_TRUE(log_.contains("GameAppBase: launch gift -1000"));
    ASSERT_NE(app.getShopManager(), nullptr);
    EXPECT_EQ(app.getShopManager()->get_coin_num(), coins);
    EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());
}

// Hears the registry's exit and enter notices and notes the engine's state then.
class MoveListener : public QYNotifyInterface {
public:
    void onAppExit() override { seen.push_back(snapshot("exit")); }
    void onAppEnter() override { seen.push_back(snapshot("enter")); }

    // snapshot() fills this by position, and the two bools are neighbours: swapping them here
    // without swapping them there would still compile and would mix up the results.
    struct Seen {
        std::string what;
        bool paused;
        bool loopRunning;
        std::vector<engine::AudioCall> audio;
        engine::AudioTrack track;
    };
    std::vector<Seen> seen;

private:
    static Seen snapshot(const std::string& what) {
        // The trace prefix gets this line through launchLines, which is how the tests place the
        // listener's notice between the application's line and the managers' lines.
        engine::log("trace: listener hears %s", what.c_str());
        engine::Director& d = engine::Director::shared();
        engine::AudioPlayer& player = engine::AudioPlayer::shared();
        // The call list is copied into the record, so the test can clear the player afterwards and
        // still check what had been played or stopped at the moment of the notice.
        return {what, d.isPaused(), d.isLoopRunning(), player.calls(), player.track()};
    }
};

// Follows one trip to the background and back. The listener's snapshots show what was finished
// before the notice went out, and the checks after each call show what came later.
TEST_F(GameAppBaseTest, BackgroundThenForegroundInTheirOrder) {
    TraceApp app;
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    engine::Director& director = engine::Director::shared();
    // Runs one frame first, so that the startup scene is the running scene before the app leaves
    // the foreground.
    ASSERT_TRUE(director.tick(1.0f / 60));
    MoveListener listener;
    QYNotifyManager::Instance()->registerNotify(&listener);

    engine::AudioPlayer& player = engine::AudioPlayer::shared();
    QYAudioManager::Instance()->playEffect("mainclick.mp3");
    // Moves the track off its beginning; without this the later check for position 0 could not
    // tell a restart from a resume.
    player.advance(3.0);  // three seconds into the track
    // Drops the launch's own sounds and log lines, because the comparisons below expect the
    // complete list and would otherwise include them.
    player.clear();
    log_.clear();

    app.sendToBackground();
    // Exactly one notice per move, and the guard must come before the element is read.
    ASSERT_EQ(listener.seen.size(), 1u);
    const MoveListener::Seen& exit = listener.seen[0];
    // Paused but with the loop still running: the director is paused and the sound stopped before
    // the listeners hear the exit, and the loop stops only after they have returned.
    EXPECT_TRUE(exit.paused);
    EXPECT_TRUE(exit.loopRunning) << "the loop stops last";
    EXPECT_EQ(exit.audio, (std::vector<engine::AudioCall>{{"stopEffects", "", false}, {"stopMusic", "", false}}))
        << "effects stop, then the track stops keeping its data";
    EXPECT_FALSE(director.isLoopRunning());
    EXPECT_FALSE(director.tick(1.0f / 60)) << "no frames in the background";
    // Listeners hear the exit before the shop manager does. On the way back the same holds for the
    // stage store, whose appEnter line follows the listener's.
    EXPECT_EQ(launchLines(log_), (std::vector<std::string>{
                                     "GameAppBase: the app goes to the background",
                                     "trace: listener hears exit",
                                     "trace: shop appExit",
                                 }));

    player.clear();
    log_.clear();
    app.sendToForeground();
    ASSERT_EQ(listener.seen.size(), 2u);
    const MoveListener::Seen& enter = listener.seen[1];
    // By the time listeners hear the return, the director has resumed, the loop is running and the
    // music has been started, so a listener may rely on all three.
    EXPECT_FALSE(enter.paused);
    EXPECT_TRUE(enter.loopRunning);
    EXPECT_EQ(enter.audio,
              (std::vector<engine::AudioCall>{{"playMusic", QYAudioManager::kBackgroundTrack, true}}))
        << "the track starts again from its beginning";
    // The three seconds played before the exit are not carried over.
    EXPECT_EQ(enter.track.position, 0.0);
    EXPECT_EQ(enter.track.state, engine::PlayState::Playing);
    EXPECT_TRUE(director.tick(1.0f / 60));
    EXPECT_EQ(launchLines(log_), (std::vector<std::string>{
                                     "GameAppBase: the app comes back to the foreground",
                                     "trace: listener hears enter",
                                     "trace: store appEnter",
                                 }));
    EXPECT_EQ(QYConfigCachaManager::Instance()->get(QYAudioManager::kMusicKey, std::string()), "1")
        << "the return stores the music switch";

    // The listener was registered by its address and lives on this test's stack, so it has to be
    // taken out before the test returns.
    QYNotifyManager::Instance()->unregisterNotify(&listener);
}

TEST_F(GameAppBaseTest, ProductAnswersComeFromTheProductSettings) {
    TraceApp app;
    struct Row {
        const char* name;
        int platform;
        const char* setting;
    } rows[] = {
        {"Android", 3, "mediation.id.default"},
        {"iPhone", 4, "mediation.id.4"},
        {"iPad", 5, "mediation.id.5"},
    };
    // The same application object is asked again after each platform change, so the id has to be
    // looked up per call and not kept from the first answer. Android has no numbered setting and
    // uses the default one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Application::setTargetPlatform(row.platform);
        EXPECT_EQ(app.getMongoID(), ProductSettings::get(row.setting));
        EXPECT_EQ(app.getMongoID().size(), 32u);
    }
    // Puts Android back, since the remaining checks include a launch.
    engine::Application::setTargetPlatform(3);

    EXPECT_EQ(app.getShareSDKKey(), ProductSettings::get("sharesdk.key"));
    EXPECT_EQ(app.getShareSDKKey().size(), 11u);
    EXPECT_EQ(app.getweiboKey1(), ProductSettings::get("weibo.key"));
    EXPECT_EQ(app.getweiboKey1().size(), 10u);
    EXPECT_EQ(app.getweiboRedirectUri(), ProductSettings::get("weibo.redirect_uri"));
    EXPECT_EQ(app.getGameCenterboard(), ProductSettings::get("gamecenter.board"));

    // The Weibo secret: 32 lower-case hex digits, and never in the log, not even at launch.
    std::string secret = app.getweiboKey2();
    ASSERT_EQ(secret.size(), 32u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The launch comes before the scan so that the log holds its lines as well as those of the
    // getters above.
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    for (const std::string& line : log_.texts()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(GameAppBaseTest, SwitchesKeepTheBaseAnswers) {
    TraceApp app;
    // TraceApp replaces some of these answers. The calls written with GameAppBase:: skip virtual
    // dispatch and reach the base's version; the plain calls go through the object as usual. A
    // switch that TraceApp starts to override needs the qualified form here too.
    GameAppBase& base = app;
    struct Row {
        const char* name;
        bool got;
        bool expected;
    } rows[] = {
        {"needMainHighestScore", base.needMainHighestScore(), false},
        {"needOpenGameCenter", base.needOpenGameCenter(), false},
        {"isSupportPortrait", base.GameAppBase::isSupportPortrait(), true},
        {"isOpenHelp", base.isOpenHelp(), true},
        {"isOpenMailto", base.isOpenMailto(), true},
        {"isSupposeVungleVideo", base.isSupposeVungleVideo(), false},
        {"isOpenStage", base.isOpenStage(), false},
        {"isOpenShop", base.isOpenShop(), false},
        {"isSupportPurchase", base.isSupportPurchase(), false},
        {"isSupportComment", base.isSupportComment(), false},
        {"isSupportWallAd", base.isSupportWallAd(), true},
        {"defaultOpenMusic", base.GameAppBase::defaultOpenMusic(), true},
        {"isOpenMoreGame", base.isOpenMoreGame(), false},
        {"showShopItemInMain", base.showShopItemInMain(), true},
        {"showStageItemInMain", base.showStageItemInMain(), true},
        {"showRecommendAppInMain", base.showRecommendAppInMain(), false},
        {"isSupportPushNotification", base.isSupportPushNotification(), true},
        {"isSupportWeiboShared", base.isSupportWeiboShared(), false},
        {"isSupportLanguage", base.isSupportLanguage(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.expected);
    }
    EXPECT_EQ(base.StartGameByMain(), nullptr);
    EXPECT_EQ(base.GameAppBase::getWeixinKey(), "");
    EXPECT_EQ(base.GameAppBase::getUmengChannel(), "");
}

TEST_F(GameAppBaseTest, OneStageStoreIsMadeAndItIsTheOneSeenWhileItLoads) {
    // The counter is shared by all stores, so the test compares with its value beforehand instead
    // of expecting a fixed number.
    int destroyedBefore = TraceStore::destroyed();
    {
        TraceApp app;
        // Asking for the store is enough to create it, even before the launch. A store that asks
        // the application for the stage manager while loading must get itself, so the pointer has
        // to be in place before the load begins; otherwise that question could not return the
        // store being loaded.
        QYStageManagerBase* store = app.getStageManager();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(static_cast<TraceStore*>(store)->seenDuringLoad, store);
        EXPECT_EQ(app.getStageManager(), store);
        ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
        EXPECT_EQ(app.getStageManager(), store) << "the launch keeps the store made before it";
        EXPECT_EQ(app.storesMade, 1);
        // References waiting in the release pool would still be counted, so the pool is emptied
        // before the count is checked.
        engine::ReleasePool::shared().drain();
        EXPECT_EQ(store->retainCount(), 1) << "the application object holds the one reference";
    }
    EXPECT_EQ(TraceStore::destroyed(), destroyedBefore + 1) << "released with the application object";
}

// The base's own answers, with only the analytics key supplied.
class PlainApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "plain"; }
};

// No launch takes place here: both managers are made and loaded by the first call of their
// getters, and a second call returns the same object. The stage total of 100 and the stored coin
// number show that the load has run.
TEST_F(GameAppBaseTest, BaseFactoryMakesALoadedStageStore) {
    PlainApp app;
    QYStageManagerBase* store = app.getStageManager();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_total_stage_index, 100) << "loaded";
    EXPECT_EQ(app.getStageManager(), store);
    QYShopManagerBase* shop = app.getShopManager();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(app.getShopManager(), shop);
    EXPECT_EQ(shop->get_coin_num(), QYConfigCachaManager::Instance()->get("stage.coinnum", 100)) << "loaded";
    // Emptying the pool leaves just the application object's own reference to each manager.
    engine::ReleasePool::shared().drain();
    EXPECT_EQ(shop->retainCount(), 1);
    EXPECT_EQ(store->retainCount(), 1);
}

TEST_F(GameAppBaseTest, ShopScreenIsRememberedUntilCleared) {
    TraceApp app;
    EXPECT_EQ(app.getShopScene(), nullptr);
    // No screen is ever constructed in these bytes, so the test works only as long as the setter
    // and getter handle the bare pointer and do not call into it.
    alignas(16) static char screen[16];  // the pointer is only kept, never used
    auto* shop = reinterpret_cast<QYShopScene*>(screen);
    app.setShopScene(shop);
    EXPECT_EQ(app.getShopScene(), shop);
    app.setShopScene(nullptr);
    EXPECT_EQ(app.getShopScene(), nullptr);
}

TEST_F(GameAppBaseTest, SharedAppIsTheLiveApplicationObject) {
    {
        TraceApp app;
        EXPECT_EQ(GameAppBase::sharedApp(), &app);
    }
    // The application object died at the end of the block above. sharedApp() then gives null and
    // logs the fact, so a caller that may run that late has to check the result.
    EXPECT_EQ(GameAppBase::sharedApp(), nullptr);
    EXPECT_TRUE(log_.contains("GameAppBase::sharedApp: no application object"));
}

}  // namespace
}  // namespace basetest
