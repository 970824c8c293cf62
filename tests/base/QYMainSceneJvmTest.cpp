// The main menu as the game launches it, against the Java-host stand-in: the host's sound switch
// stored at the menu's build; the settings column's music and sound switches (what is stored,
// which clicks sound); the help switch; the routing of touches to the start button, the shop
// board, the mole and empty spots; the start debounce (also with the clock set back); the start
// item's shrink while pressed; the back key; the click counts the host hears on leaving and on
// the move to the background; the clouds' drift over ticks and their wrap.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameApp.h"
#include "base/JvmLaunch.h"
#include "base/QYCloudIconLayer.h"
#include "base/QYMainScene.h"
#include "base/QYStageScene.h"
#include "base/VisibleArea.h"
#include "engine/Application.h"
#include "engine/AudioPlayer.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"
#include "data/QYPushAppManager.h"
#include "engine/ImageIO.h"
#include "engine/ImageMenuItem.h"
#include "support/TempDir.h"
#include "util/QYAudioManager.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"

namespace basetest {
namespace {

using jvm::HostKit;
using testsupport::ScreenFixture;
using Counts = std::map<std::string, int>;

// Keys name a host method as class, method and JNI descriptor, the form in which HostKit takes
// answers and lists calls. S is the descriptor of a Java string, and "[" in front of it makes an
// array of them.
const std::string S = "Ljava/lang/String;";
// The descriptor ends in I, so the host answers with an int, given here as the text "1" or "0".
const std::string kNeedMusic = "AndroidAdManager.Notify_need_open_music()I";
const std::string kBackKey = "AndroidAdManager.Notify_onBackKeyDown()V";
// Takes one string and two string arrays. The logged calls show the arrays running in parallel:
// names in the first, their counts as text in the second.
const std::string kEventArray = "QYAndroidDevice.onEventArray(" + S + "[" + S + "[" + S + ")V";

// The game's application object with the start and the shop recorded; the start gives a scene
// only when asked to.
class MenuApp : public GameApp {
public:
    // Counted even when it gives no scene. With the default null the menu stays the running scene,
    // so a test can touch the start button again and again and still find it through menu().
    engine::Scene* StartGameByMain() override {
        ++starts;
        return startGives ? engine::Scene::create() : nullptr;
    }
    // The table is kept as an int so that rows can compare it with plain numbers; both ways into
    // the shop from the menu are expected to pass -1.
    void GoShopScene(engine::Node* /*node*/, TABLE_TYPE table, QYShopSceneInterface* /*listener*/) override {
        shops.push_back(static_cast<int>(table));
        if (shopCovers) engine::Director::shared().push(engine::Scene::create());
    }
    bool isOpenHelp() override { return help; }
    // Off during the launch, so the first menu shows its tree. A test that wants the recommended
    // app turns this on and then builds a second menu.
    bool showRecommendAppInMain() override { return recommend; }
    // Asked early in the launch, after the engine's reset: the platform the test wants, if any.
    void addSearchPaths() override {
        // 0 leaves the target platform alone. It is set ahead of the base call, so the rest of the
        // launch, the menu's layout included, already runs with it.
        if (platform) engine::Application::setTargetPlatform(platform);
        GameApp::addSearchPaths();
    }

    bool startGives = false;
    bool shopCovers = false;  // the shop pushes a scene over the menu
    bool help = false;
    bool recommend = false;
    int platform = 0;
    int starts = 0;
    std::vector<int> shops;
};

// Fixture that launches the whole game on its main menu. The screen owns the game and app only
// borrows it, so app is valid from launch() until screen is reset. Tests with rows launch once per
// row and reset the screen at the row's end.
class MainMenu : public jvm::JvmTest {
protected:
    void SetUp() override {
        keepWorkerWaiting();
        jvm::JvmTest::SetUp();
    }
    void TearDown() override {
        // Lets the game go while the base fixture is still set up; app must not be used after
        // this.
        screen.reset();
        jvm::JvmTest::TearDown();
    }
    // Launches the game with the host's sound switch answered as given.
    void launch(const std::string& hostSound = "1", bool help = false, bool startGives = false, int platform = 0) {
        // The answer has to be in place before the screen is built below, because the menu asks
        // for the switch while the launch builds it.
        HostKit::answer(kNeedMusic, hostSound);
        auto product = std::make_unique<MenuApp>();
        product->platform = platform;
        product->help = help;
        product->startGives = startGives;
        // Taken before the move; from the next line on the screen fixture owns the object.
        app = product.get();
        // The new fixture is built before the assignment destroys an old one, so a test that
        // launches twice resets screen in between to keep two games from living at once.
        screen = std::make_unique<ScreenFixture>(testsupport::FrameSize{1536, 2048}, std::move(product));
        ASSERT_NE(menu(), nullptr) << "the launch did not start on the main menu";
        // The launch itself may play sounds and call the host. Dropping both records here lets the
        // tests compare against exactly what their own touches cause.
        engine::AudioPlayer::shared().clear();
        HostKit::clearLog();
    }
    // Looks among the direct children of the running scene. The result is null while another scene
    // covers the menu, so tests that expect to be covered fetch the pointer first.
    static QYMainScene* menu() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (scene == nullptr) return nullptr;
        for (engine::Node* child : scene->children())
            if (auto* found = dynamic_cast<QYMainScene*>(child)) return found;
        return nullptr;
    }
    // Needs the menu on the running scene, since both lookups in front of the last are used
    // unchecked. A tag that is not found gives null, which tapAt reports.
    engine::Node* menuItem(int tag) { return menu()->childByTag(QYMainScene::kMenuTag)->childByTag(tag); }
    // A finger down and up at the centre of the node's box, shown or not.
    void tapAt(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        // The box is read from the node itself, hidden or not, which lets a test aim at the spot
        // of a switch whose column is closed.
        engine::Rect box = QYImageView::getNodeRect(node);
        tapAt(engine::Point(box.getMidX(), box.getMidY()));
    }
    // Finger 0 goes down and up at the same point with a frame after each, so the press and the
    // lift are handled in separate frames and their effects have run when this returns.
    void tapAt(const engine::Point& at) {
        engine::TouchDispatcher::shared().injectBegan({{0, at}});
        screen->stepFrames(1);
        engine::TouchDispatcher::shared().injectEnded({{0, at}});
        screen->stepFrames(1);
    }
    // The click sounds that played (effects switched off play none).
    static int clicks() {
        int n = 0;
        // Matched by a part of the path, so the folder in front of the file name does not matter.
        for (const engine::AudioCall& call : engine::AudioPlayer::shared().calls())
            if (call.op == "playEffect" && call.path.find("mainclick.mp3") != std::string::npos) ++n;
        return n;
    }
    // The "-" comes back for a key that was never stored, which keeps a missing entry apart from a
    // stored "0".
    static std::string stored(const char* key) { return QYConfigCachaManager::Instance()->get(key, std::string("-")); }

    std::unique_ptr<ScreenFixture> screen;
    MenuApp* app = nullptr;
};

// One answer from the host decides both switches: "1" must turn music and sound effects on and
// store "1" under both keys, "0" the reverse.
TEST_F(MainMenu, TakesTheHostsSoundSwitchAndStoresItForBoth) {
    struct Row {
        const char* host;
        bool on;
        const char* stored;
    } rows[] = {{"1", true, "1"}, {"0", false, "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host);
        // Drops the previous row's answer and log before launch() sets the new one.
        HostKit::reset();
        launch(row.host);
        EXPECT_EQ(QYAudioManager::Instance()->is_music_open(), row.on);
        EXPECT_EQ(QYAudioManager::Instance()->is_voice_open(), row.on);
        EXPECT_EQ(stored(QYAudioManager::kMusicKey), row.stored);
        EXPECT_EQ(stored(QYAudioManager::kVoiceKey), row.stored);
        screen.reset();
    }
}

// Each row starts from the host's switch, taps its way through the column and then checks the live
// switches, the stored values, the audible clicks and the counts reported for the touches.
TEST_F(MainMenu, SettingsColumnSwitchesStoreAndSoundTheirClicks) {
    enum Tap { Settings, Voice, Music };
    struct Row {
        const char* name;
        const char* host;  // the host's sound switch at launch
        std::vector<Tap> taps;
        bool voice, music;
        const char* storedVoice;
        const char* storedMusic;
        // A click sounds by the state before the touch takes effect. In "both off, then sound on"
        // the settings, music and first voice touches sound, since effects are still on; the
        // fourth finds them off and is silent, which makes 3. Switching effects off therefore
        // clicks, and switching them on does not.
        int clicks;  // audible clicks
        // Counted whether or not the click was audible. A touch on a switch's spot in a closed
        // column falls through to "invalidclick".
        Counts counts;
    } rows[] = {
        {"sound effects off", "1", {Settings, Voice}, false, true, "0", "1", 2, {{"setting", 1}, {"voice", 1}}},
        {"sound effects on again: that touch plays no click", "0", {Settings, Voice}, true, false, "1", "0", 0,
         {{"setting", 1}, {"voice", 1}}},
        {"music off", "1", {Settings, Music}, true, false, "1", "0", 2, {{"setting", 1}, {"music", 1}}},
        {"closed column: the switch's spot does nothing", "1", {Voice}, true, true, "1", "1", 0, {{"invalidclick", 1}}},
        {"opened and closed again", "1", {Settings, Settings, Voice}, true, true, "1", "1", 2,
         {{"setting", 2}, {"invalidclick", 1}}},
        {"both off, then sound on", "1", {Settings, Music, Voice, Voice}, true, false, "1", "0", 3,
         {{"setting", 1}, {"music", 1}, {"voice", 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.host);
        for (Tap tap : row.taps) {
            const int tag = tap == Settings ? QYMainScene::kSettingsTag
                            : tap == Voice  ? QYMainScene::kVoiceTag
                                            : QYMainScene::kMusicTag;
            // The box is looked up anew for each tap, because the touch before may have opened or
            // closed the column.
            tapAt(menuItem(tag));
        }
        EXPECT_EQ(QYAudioManager::Instance()->is_voice_open(), row.voice);
        EXPECT_EQ(QYAudioManager::Instance()->is_music_open(), row.music);
        EXPECT_EQ(stored(QYAudioManager::kVoiceKey), row.storedVoice);
        EXPECT_EQ(stored(QYAudioManager::kMusicKey), row.storedMusic);
        EXPECT_EQ(clicks(), row.clicks);
        // Counts is an ordered map, so the order in which the touches came does not matter to the
        // comparison.
        EXPECT_EQ(menu()->clickCounts(), row.counts);
        screen.reset();
    }
}

// Two touches flip the guide off and on again. Each must be stored at once and show its own text,
// with the second label replacing the first.
TEST_F(MainMenu, HelpSwitchFlipsTheStoredGuideAndShowsOneLabel) {
    launch("1", /*help=*/true);
    engine::StoredSettings& settings = engine::StoredSettings::shared();
    // Taken as a base, since the launch may have flushed already.
    const int flushes = settings.flushCount();
    // In the order of the touches: the first turns the guide off, the second on again.
    const char* expected[] = {"teachoff", "teachon"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        tapAt(menuItem(QYMainScene::kHelpTag));
        // The fallback is true, so on the first touch a value that was never written reads as true
        // and fails the check.
        EXPECT_EQ(settings.getBool("NeedPlayGuide", true), i == 1);
        EXPECT_EQ(settings.flushCount(), flushes + i + 1) << "flushed at once";
        int labels = 0;
        // The second touch comes a few frames after the first, while the first label would still
        // be showing; a label that was added and not replaced would make this 2.
        for (engine::Node* child : menu()->children())
            if (child->tag() == QYMainScene::kHelpLabelTag) ++labels;
        EXPECT_EQ(labels, 1);
        auto* label = dynamic_cast<engine::TextLabel*>(menu()->childByTag(QYMainScene::kHelpLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), interior::QYLocalizationFileManager::Instance()->localizedStringForKey(
                                       expected[i], "", "main"));
    }
    // Long enough for the label's show to run out after the second touch.
    screen->step(3.2);
    EXPECT_EQ(menu()->childByTag(QYMainScene::kHelpLabelTag), nullptr) << "the label goes after its show";
    EXPECT_EQ(menu()->clickCounts(), (Counts{{"teach", 2}}));
}

// Each row touches one place and checks all four outcomes, so a touch that reaches a second target
// as well fails its row.
TEST_F(MainMenu, TouchesReachTheStartTheShopAndTheMole) {
    struct Row {
        const char* name;
        int tag;  // the node touched; 0 for an empty spot of sky
        Counts counts;
        int starts;
        // The table passed on each request for the shop; an empty list means that the shop was not
        // asked for.
        std::vector<int> shops;
        bool levelSelect;  // the level select is pushed over the menu
    } rows[] = {
        {"start", QYMainScene::kStartTag, {{"start1", 1}}, 1, {}, false},
        {"shop board", QYMainScene::kBoardTag, {{"shop", 1}}, 0, {-1}, false},
        {"tree under the board", QYMainScene::kTreeTag, {{"shop", 1}}, 0, {-1}, false},
        // The level select covers the menu, which reports its counts as it leaves.
        {"mole", QYMainScene::kMoleTag, {}, 0, {}, true},
        {"empty sky", 0, {{"invalidclick", 1}}, 0, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch();
        HostKit::clearLog();
        // Fetched before the touch: after the mole's, the level select is the running scene and
        // menu() would give null.
        QYMainScene* scene = menu();
        if (row.tag == 0) {
            // Y grows upwards, so this is 60 right of and 60 below the visible top-left corner.
            tapAt(VisibleArea::leftTop() + engine::Point(60, -60));
        } else if (row.tag == QYMainScene::kStartTag) {
            // The start button is an item inside the menu node, while the board, the tree and the
            // mole are direct children of the main scene.
            tapAt(menuItem(row.tag));
        } else {
            tapAt(scene->childByTag(row.tag));
        }
        EXPECT_EQ(scene->clickCounts(), row.counts);
        EXPECT_EQ(app->starts, row.starts);
        EXPECT_EQ(app->shops, row.shops);
        // Gives a pushed scene a further frame to be in place before the running scene is
        // searched.
        screen->stepFrames(1);
        bool levels = false;
        for (engine::Node* child : screen->runningScene()->children())
            levels = levels || dynamic_cast<QYStageScene*>(child) != nullptr;
        EXPECT_EQ(levels, row.levelSelect);
        if (row.levelSelect) {
            // The mole's touch was counted as "stage" and reported as the menu left, which is why
            // the row expects the menu's own counts to be empty.
            EXPECT_EQ(HostKit::calls(kEventArray),
                      std::vector<std::string>{kEventArray + " [\"mainoe\",[\"stage\"],[\"1\"]] -> void"});
        }
        screen.reset();
    }
}

// The start acts again once the clock differs from the last accepted touch by more than one second
// in either direction: 0 to 1 is refused, 0 to 2 passes, and 0 to -3600 passes too. Comparing
// without regard to direction keeps a clock set back by an hour from blocking the button for that
// hour.
TEST_F(MainMenu, StartActsOncePerSecondEvenWithTheClockSetBack) {
    struct Row {
        const char* name;
        // In the last row the third touch is measured against the second, which was accepted at
        // -3600, so it is refused.
        std::vector<int> at;  // clock seconds of each start touch, from a base
        int starts;
    } rows[] = {
        {"same second", {0, 0}, 1},
        {"next second", {0, 1}, 1},
        {"two seconds apart", {0, 2}, 2},
        {"clock set back", {0, -3600}, 2},
        {"set back, then the same second", {0, -3600, -3600}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch();
        const std::int64_t base = engine::Clock::nowSeconds();
        for (int offset : row.at) {
            engine::Clock::set(base + offset);
            // The application gives no scene here, so the menu is still running for the next
            // touch.
            tapAt(menuItem(QYMainScene::kStartTag));
        }
        EXPECT_EQ(app->starts, row.starts);
        // A refused touch is left out of the counts too, not just kept from starting the game.
        EXPECT_EQ(menu()->clickCounts().at("start1"), row.starts);
        screen.reset();
    }
}

TEST_F(MainMenu, StartItemShrinksWhilePressedAndComesBackOnEndOrCancel) {
    launch();
    engine::Node* start = menuItem(QYMainScene::kStartTag);
    // The button may carry a scale of its own, so the pressed size is checked as a share of this
    // one.
    const float scale = start->scaleX();
    const engine::Rect box = QYImageView::getNodeRect(start);
    // Fixed before the press, so the lift lands on the same point although the box has shrunk by
    // then.
    const engine::Point at(box.getMidX(), box.getMidY());
    // Both ways run on the same menu, so the second press also shows that the first one left the
    // button ready.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "ended");
        engine::TouchDispatcher::shared().injectBegan({{0, at}});
        screen->stepFrames(1);
        EXPECT_FLOAT_EQ(start->scaleX(), scale * 0.95f);
        if (cancel)
            engine::TouchDispatcher::shared().injectCancelled({{0, at}});
        else
            engine::TouchDispatcher::shared().injectEnded({{0, at}});
        screen->stepFrames(1);
        EXPECT_FLOAT_EQ(start->scaleX(), scale);
    }
}

TEST_F(MainMenu, HeldGameSceneIsPushedAndLetGoOnReturn) {
    launch("1", false, /*startGives=*/true);
    QYMainScene* scene = menu();
    // Keeps the menu alive for the questions below, whatever the scene stack does with it; the
    // release at the end balances it.
    scene->retain();
    tapAt(menuItem(QYMainScene::kStartTag));
    engine::Scene* game = scene->heldStartScene();
    ASSERT_NE(game, nullptr);
    // The scene that the menu holds must be the very one that was pushed, not a second scene.
    EXPECT_EQ(engine::Director::shared().runningScene(), game);
    engine::Director::shared().pop();
    screen->stepFrames(1);
    EXPECT_EQ(menu(), scene);
    EXPECT_EQ(scene->heldStartScene(), nullptr) << "the game is let go once the menu is back";
    scene->release();
}

TEST_F(MainMenu, BackKeyGoesToTheHost) {
    launch();
    engine::Scene* before = engine::Director::shared().runningScene();
    // True means that the menu took the key, so it goes no further.
    EXPECT_TRUE(engine::BackKeyDispatcher::shared().injectBack());
    screen->stepFrames(1);
    EXPECT_EQ(HostKit::count(kBackKey), 1);
    EXPECT_EQ(engine::Director::shared().runningScene(), before) << "the host decides, the menu stays";
}

// Counts are sent on two occasions, under two event names: "mainoe" when the menu leaves the
// screen, "mainoae" when the application goes to the background. Sending empties them, so no touch
// is reported twice.
TEST_F(MainMenu, HostHearsTheCountsOnLeavingAndInTheBackground) {
    launch();
    app->shopCovers = true;
    tapAt(menuItem(QYMainScene::kSettingsTag));
    tapAt(VisibleArea::leftTop() + engine::Point(60, -60));
    // The third counted touch also pushes a scene, so the report has been sent by the time this
    // returns. Its names come in alphabetical order, not in the order of the touches.
    tapAt(menu()->childByTag(QYMainScene::kBoardTag));  // the shop covers the menu
    EXPECT_EQ(HostKit::calls(kEventArray),
              std::vector<std::string>{kEventArray +
                                       " [\"mainoe\",[\"invalidclick\",\"setting\",\"shop\"],[\"1\",\"1\",\"1\"]] -> void"});
    HostKit::clearLog();

    engine::Director::shared().pop();
    screen->stepFrames(1);
    ASSERT_NE(menu(), nullptr);
    // The settings button was touched before the shop as well; a count of 2 in the next report
    // would mean that the first report had not cleared it.
    tapAt(menuItem(QYMainScene::kSettingsTag));
    app->onEnterBackground();
    EXPECT_EQ(HostKit::calls(kEventArray),
              std::vector<std::string>{kEventArray + " [\"mainoae\",[\"setting\"],[\"1\"]] -> void"})
        << "the next report starts from zero";
    // Pairs with the move to the background, so the application is in the foreground again when it
    // is torn down.
    app->onEnterForeground();
}

TEST_F(MainMenu, CloudsDriftByTheirStepsAndWrapAtTheSameHeight) {
    launch();
    QYMainScene* scene = menu();
    // Units per tick, in the order of the cloud tags. Over 50 ticks a step of 3 makes 150 units
    // and a step of 1.5 makes 75.
    const float steps[QYMainScene::kCloudCount] = {3, 3, 3, 3, 2, 1.5f};
    std::vector<engine::Point> before;
    for (int i = 0; i < QYMainScene::kCloudCount; ++i)
        before.push_back(scene->childByTag(QYMainScene::kFirstCloudTag + i)->position());
    const int ticks = 50;
    for (int i = 0; i < ticks; ++i) engine::Director::shared().tick(QYMainScene::kCloudInterval);
    const float W = static_cast<float>(VisibleArea::getWidth());
    for (int i = 0; i < QYMainScene::kCloudCount; ++i) {
        SCOPED_TRACE(QYMainScene::kFirstCloudTag + i);
        engine::Point now = scene->childByTag(QYMainScene::kFirstCloudTag + i)->position();
        float moved = now.x - before[i].x;
        // A cloud travels from -10 % to 110 % of the width, so one wrap takes 1.2 widths off its
        // x. A negative move can only come from a wrap, as the steps are positive.
        if (moved < 0) moved += W * 1.2f;  // wrapped on the way
        // The slack of one step is needed because a wrap puts the cloud exactly at -10 % and drops
        // the overshoot: from 2 units before the limit, a step of 3 counts as 2.
        EXPECT_NEAR(moved, steps[i] * ticks, steps[i]) << "one step per tick of 0.02 s";
        EXPECT_FLOAT_EQ(now.y, before[i].y);
    }

    struct Wrap {
        float x, dx, after;
    } wraps[] = {
        {W * 1.1f - 3, 3, W * 1.1f},      // reaching 110 % stays
        {W * 1.1f - 2, 3, -(W * 0.1f)},   // passing it reappears at -10 %
        {-(W * 0.1f), 1.5f, -(W * 0.1f) + 1.5f},
    };
    auto* cloud = dynamic_cast<QYCloudIconLayer*>(scene->childByTag(QYMainScene::kFirstCloudTag));
    for (const Wrap& w : wraps) {
        SCOPED_TRACE(w.x);
        // The height is arbitrary; it only has to come back unchanged.
        cloud->setPosition(w.x, 1234);
        scene->updateCloud(cloud, w.dx, false);
        EXPECT_NEAR(cloud->position().x, w.after, 0.01);
        EXPECT_FLOAT_EQ(cloud->position().y, 1234);
    }
}

TEST_F(MainMenu, SettingsButtonBoxFollowsThePlatform) {
    struct Row {
        int platform;  // 3 Android, 4 iPhone
        // The second width is 1.3 times the first: 141 * 1.3 = 183.3.
        float width;
    } rows[] = {{3, 141}, {4, 183.3f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.platform);
        // The platform goes in through the launch because the menu is laid out while it starts;
        // setting it afterwards would be too late.
        launch("1", false, false, row.platform);
        EXPECT_NEAR(QYImageView::getNodeRect(menuItem(QYMainScene::kSettingsTag)).size.width, row.width, 0.01);
        screen.reset();
    }
}

// With a usable icon the recommended app replaces the tree, the board and the mole together.
// Without one the landscape must stay whole, so a failed download costs the player nothing.
TEST_F(MainMenu, RecommendedAppTakesTheTreesPlaceOnlyWithAnIconThatLoads) {
    // The three strings are the address, the title and the app id, as the expected call further
    // down shows.
    const std::string kDownFile = "AndroidAdManager.Notify_downFile(" + S + S + S + ")I";
    const std::string kList =
        "{\"v\":1,\"apps\":[{\"appid\":\"com.tovarine.riddles\",\"title\":\"riddles\","
        "\"image\":\"http://h/icons/riddles.png\",\"appurl\":\"http://h/apps/riddles.apk\",\"isre\":1}]}";
    enum Icon { Loads, Broken, None };
    struct Row {
        const char* name;
        Icon icon;
        bool replaces;
    } rows[] = {{"an icon that loads", Loads, true}, {"an icon that does not decode", Broken, false},
                {"no icon", None, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One folder per row, so no icon is left over from the row before. Each row resets the
        // screen before the folder goes.
        testsupport::TempDir down;
        HostKit::answer("QYAndroidDevice.getUserDownDirectory()Ljava/lang/String;", down.path() + "/");
        launch();
        // Set after the launch, whose own menu is built without the recommendation; the menu under
        // test is the one entered below, once the icon and the list are there.
        app->recommend = true;
        if (row.icon == Loads) {
            engine::Image image;
            image.width = image.height = 60;
            image.rgba.assign(60 * 60 * 4, 180);
            // The file has the last part of the image address in the list as its name; that is how
            // the menu finds the icon in the download folder.
            ASSERT_TRUE(engine::writeImageFile(down.path() + "/riddles.png", image, engine::ImageFormat::Png));
        } else if (row.icon == Broken) {
            // The temporary stream closes at the end of this statement, so the whole text is on
            // disk before the menu tries to decode it.
            std::ofstream(down.path() + "/riddles.png") << "<html>not found</html>";
        }
        ASSERT_TRUE(QYPushAppManager::Instance()->parsePushAppList(kList));
        screen->enter(QYMainScene::scene(app));
        QYMainScene* scene = menu();
        ASSERT_NE(scene, nullptr);

        engine::Node* tree = scene->childByTag(QYMainScene::kTreeTag);
        for (int tag : {QYMainScene::kTreeTag, QYMainScene::kBoardTag, QYMainScene::kMoleTag})
            EXPECT_EQ(scene->childByTag(tag)->isVisible(), !row.replaces) << tag;
        engine::Node* icon = nullptr;
        // The icon carries no tag, so it is recognised by that together with its type.
        for (engine::Node* child : scene->childByTag(QYMainScene::kMenuTag)->children())
            if (child->tag() == engine::Node::kInvalidTag && dynamic_cast<engine::ImageMenuItem*>(child)) icon = child;
        if (!row.replaces) {
            EXPECT_EQ(icon, nullptr);
            screen.reset();
            continue;
        }
        ASSERT_NE(icon, nullptr);
        // The picture is 60 pixels wide, so the item is enlarged to a fixed width.
        EXPECT_FLOAT_EQ(QYImageView::getNodeRect(icon).size.width, 300);
        // The hidden tree keeps its position and still serves as the reference.
        EXPECT_EQ(icon->position(), tree->position() - engine::Point(100, 0));

        // The list changes under the menu: the tap takes the shown app as the list has it now.
        ASSERT_TRUE(QYPushAppManager::Instance()->parsePushAppList(
            "{\"v\":2,\"apps\":[{\"appid\":\"com.tovarine.other\",\"title\":\"other\",\"image\":\"http://h/o.png\","
            "\"appurl\":\"http://h/o.apk\",\"isre\":1},{\"appid\":\"com.tovarine.riddles\",\"title\":\"riddles 2\","
            "\"image\":\"http://h/icons/riddles.png\",\"appurl\":\"https://h/apps/riddles2.apk\",\"isre\":1}]}"));
        HostKit::clearLog();
        tapAt(icon);
        // In the new list another app stands first, so taking the app by its place would give the
        // wrong one. The shown app is found by its id, and the new address and title are used.
        EXPECT_EQ(HostKit::calls(kDownFile),
                  std::vector<std::string>{kDownFile +
                                           " [\"https://h/apps/riddles2.apk\",\"riddles 2\",\"com.tovarine.riddles\"] -> 0"});
        EXPECT_EQ(menu()->clickCounts(), (Counts{{"reco", 1}}));
        screen.reset();
    }
}

}  // namespace
}  // namespace basetest
