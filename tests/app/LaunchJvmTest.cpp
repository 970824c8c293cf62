// The library's entry points as the host's renderer calls them. The gtest thread plays the
// host's GL thread: its first surface creation makes it the engine's main thread and launches
// the application object. A launch happens once per process, so CTest runs each test in a
// process of its own.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Threads.h"
#include "engine/View.h"
#include "util/JavaHost.h"
#include "app/ProbeNatives.h"
#include "app/SurfaceCalls.h"
#include "support/jvm/JvmTest.h"

namespace jvm {
namespace {

using engine::Director;

struct TouchSeen {
    std::string phase;
    int id;
    engine::Point at;
};

// Takes every touch one by one and the back key, and records them.
class RecordingLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool touchBegan(engine::Touch* t) override {
        seen.push_back({"began", t->id(), t->location()});
        failIfAsked();
        return true;
    }
    void touchMoved(engine::Touch* t) override {
        seen.push_back({"moved", t->id(), t->location()});
        failIfAsked();
    }
    void touchEnded(engine::Touch* t) override { seen.push_back({"ended", t->id(), t->location()}); }
    void touchCancelled(engine::Touch* t) override { seen.push_back({"cancelled", t->id(), t->location()}); }
    void onBackKey() override {
        ++backKeys;
        failIfAsked();
    }

    std::vector<TouchSeen> seen;
    int backKeys = 0;
    bool throws = false;  // the game's handlers fail with an exception

private:
    void failIfAsked() {
        if (throws) throw std::runtime_error("handler failed");
    }
};

class TestScene : public engine::Scene {};

// The small application the entry points launch: a design area twice the frame, one scene with
// a recording layer; background and foreground stop and start the loop.
class TestApp : public engine::Application {
public:
    bool onLaunch() override {
        ++launches;
        launchedOnMainThread = engine::isMainThread();
        launchThread = std::this_thread::get_id();
        Director& director = Director::shared();
        engine::View& view = engine::View::shared();
        director.setView(&view);
        frame = view.frameSize();
        view.setDesignSize(frame.width * 2, frame.height * 2);
        auto* scene = new TestScene;
        scene->init();
        scene->setTag(7);
        layer = new RecordingLayer;
        layer->init();
        scene->addChild(layer);
        layer->release();
        director.run(scene);
        scene->release();
        return true;
    }
    void onEnterBackground() override {
        ++backgrounds;
        Director::shared().stopLoop();
        if (layer && layer->throws) throw std::runtime_error("background hook failed");
    }
    void onEnterForeground() override {
        ++foregrounds;
        Director::shared().startLoop();
        if (layer && layer->throws) throw std::logic_error("foreground hook failed");
    }

    int launches = 0;
    bool launchedOnMainThread = false;
    std::thread::id launchThread;
    engine::Size frame;
    RecordingLayer* layer = nullptr;
    int backgrounds = 0;
    int foregrounds = 0;
};

constexpr long long kFrame = 16666667;

class LaunchTest : public JvmTest {
protected:
    void SetUp() override {
        static int testsInThisProcess = 0;
        ASSERT_EQ(++testsInThisProcess, 1) << "each launch test needs a process of its own (CTest runs them so)";
        JvmTest::SetUp();
    }

    // Registers the application (as the game's would be) and creates a 720x1280 surface.
    void launch() {
        app_ = new TestApp;
        Surface::created(720, 1280);
    }

    TestApp* app_ = nullptr;  // lives for the process, as the game's application does
};

TEST_F(LaunchTest, ConfigureSetsTheRootsAndTheLanguageBeforeTheSurface) {
    std::string res = HostKit::baseDir() + "res";
    std::string writable = HostKit::baseDir() + "writable";
    mkdir(res.c_str(), 0755);
    mkdir(writable.c_str(), 0755);
    Surface::configure(res, writable, "en");
    EXPECT_EQ(engine::FileUtils::shared().packageRoot(), res + "/");
    EXPECT_EQ(engine::FileUtils::shared().writablePath(), writable + "/");
    EXPECT_EQ(engine::Application::currentLanguageCode(), "en");

    launch();
    Surface::configure("/elsewhere", "/elsewhere", "de");
    EXPECT_EQ(engine::FileUtils::shared().packageRoot(), res + "/");
    EXPECT_EQ(engine::Application::currentLanguageCode(), "en");
    EXPECT_TRUE(log_.contains("GameSurface.nativeConfigure after the surface exists: ignored"));
}

TEST_F(LaunchTest, FirstSurfaceLaunchesTheApplicationOnceOnTheGlThread) {
    launch();
    EXPECT_EQ(app_->launches, 1);
    EXPECT_TRUE(app_->launchedOnMainThread);
    EXPECT_EQ(app_->launchThread, std::this_thread::get_id());
    EXPECT_EQ(app_->frame, engine::Size(720, 1280));
    EXPECT_TRUE(app_->hasLaunched());

    Surface::created(1080, 1920);  // a new GL context
    EXPECT_EQ(app_->launches, 1);
    EXPECT_TRUE(log_.contains("new GL context 1080x1920; no second launch"));
}

TEST_F(LaunchTest, FramesAdvanceByTheHostsFrameTimes) {
    launch();
    Director& director = Director::shared();
    struct Row {
        long long nanos;
        double dt;
    };
    const Row rows[] = {
        {1000 * kFrame, 1.0 / 60},        // the first frame after creation
        {1001 * kFrame, 0.016666667},     // one frame later
        {1001 * kFrame + 50000000, 0.05}, // a slow frame
        {1001 * kFrame, 1.0 / 60},        // time going backwards: one frame's worth
    };
    double total = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nanos);
        EXPECT_TRUE(Surface::step(row.nanos));
        total += row.dt;
        EXPECT_NEAR(director.totalTime(), total, 1e-6);
    }
    EXPECT_EQ(director.frameCount(), 4u);
    EXPECT_TRUE(log_.contains("not after"));
    EXPECT_EQ(log_.count("GameSurface: scene entered: jvm::(anonymous namespace)::TestScene (tag 7)"), 1);
}

TEST_F(LaunchTest, TouchesArriveInDesignCoordinates) {
    launch();
    Surface::step(0);  // the scene enters and its layer registers
    Surface::down(3, 100, 200);
    Surface::move({3, 4}, {110, 0}, {210, 1280});
    Surface::move({3}, {1}, {});  // malformed: ignored
    Surface::up(3, 120, 220);
    Surface::cancel({4}, {5, 6}, {7});  // malformed: ignored
    Surface::down(5, 720, 0);
    Surface::cancel({5}, {720}, {0});
    // Design = 2 x frame, y up: (px, py) -> (2 px, 2 (1280 - py)).
    const std::vector<std::tuple<std::string, int, float, float>> expected = {
        {"began", 3, 200, 2160}, {"moved", 3, 220, 2140}, {"ended", 3, 240, 2120},
        {"began", 5, 1440, 2560}, {"cancelled", 5, 1440, 2560},
    };
    ASSERT_EQ(app_->layer->seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TouchSeen& t = app_->layer->seen[i];
        EXPECT_EQ(t.phase, std::get<0>(expected[i]));
        EXPECT_EQ(t.id, std::get<1>(expected[i]));
        EXPECT_FLOAT_EQ(t.at.x, std::get<2>(expected[i]));
        EXPECT_FLOAT_EQ(t.at.y, std::get<3>(expected[i]));
    }
    EXPECT_EQ(log_.count("xs and"), 2) << "the two malformed pointer lists";
}

TEST_F(LaunchTest, BackKeyGoesToTheLayersThatTakeIt) {
    launch();
    EXPECT_FALSE(Surface::back()) << "nobody takes it before the scene enters";
    Surface::step(0);
    EXPECT_TRUE(Surface::back());
    EXPECT_EQ(app_->layer->backKeys, 1);
}

TEST_F(LaunchTest, BackgroundHoldsTheFramesUntilTheForeground) {
    Surface::foreground();  // Android resumes before the surface exists
    launch();
    Director& director = Director::shared();
    Surface::foreground();  // no background before it
    EXPECT_EQ(app_->foregrounds, 0);

    EXPECT_TRUE(Surface::step(0));
    Surface::background();
    Surface::background();  // already there
    EXPECT_EQ(app_->backgrounds, 1);
    EXPECT_TRUE(Surface::step(kFrame));
    EXPECT_TRUE(Surface::step(2 * kFrame));
    EXPECT_EQ(director.frameCount(), 1u) << "frames in the background are ignored";
    Surface::down(0, 10, 10);
    EXPECT_TRUE(app_->layer->seen.empty());

    Surface::foreground();
    EXPECT_EQ(app_->foregrounds, 1);
    EXPECT_TRUE(Surface::step(2000000000LL));  // two seconds later: still one frame's dt
    EXPECT_EQ(director.frameCount(), 2u);
    EXPECT_NEAR(director.totalTime(), 2.0 / 60, 1e-6);
}

TEST_F(LaunchTest, EntriesFromOtherThreadsAreIgnored) {
    launch();
    const std::string cls = "com.tovarine.engine.GameSurface.";
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", cls + "nativeStepFrame 0")), 1);
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", cls + "nativeSurfaceCreated 720 1280")), 0);
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", cls + "nativeTouchDown 0 1.0 2.0")), 0);
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", cls + "nativeBackPressed")), 0);
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", cls + "nativeEnterBackground")), 0);
    EXPECT_EQ(Director::shared().frameCount(), 0u);
    EXPECT_EQ(app_->launches, 1);
    EXPECT_EQ(app_->backgrounds, 0);
    for (const char* entry : {"nativeStepFrame", "nativeSurfaceCreated", "nativeTouchDown", "nativeBackPressed",
                              "nativeEnterBackground"})
        EXPECT_EQ(log_.count(std::string("GameSurface.") + entry + " off the GL thread"), 1) << entry;
    log_.clear();  // expected here; the fixture fails any other test that logs it
}

// The host's game-exit callback raises the end request on its own thread; the frame loop
// consumes it at the next frame.
TEST_F(LaunchTest, EndRequestFromAJavaThreadEndsTheFrameLoop) {
    ASSERT_TRUE(probe::registerNatives(env()));
    launch();
    EXPECT_TRUE(Surface::step(0));
    EXPECT_EQ(HostKit::await(HostKit::post("sdk-1", "com.tovarine.testhost.Probe.requestEnd")), 0);
    EXPECT_TRUE(Director::shared().runningScene() != nullptr) << "nothing happens before the next frame";
    EXPECT_FALSE(Surface::step(kFrame));
    EXPECT_TRUE(Director::shared().hasEnded());
    EXPECT_EQ(Director::shared().runningScene(), nullptr);
    EXPECT_FALSE(Surface::step(2 * kFrame));
    EXPECT_EQ(Director::shared().frameCount(), 1u);
}

TEST_F(LaunchTest, PictureOfTheScreenIsAPngFile) {
    launch();
    const std::string path = HostKit::baseDir() + "shots/first.png";
    mkdir((HostKit::baseDir() + "shots").c_str(), 0755);
    EXPECT_TRUE(Surface::step(0));
    ASSERT_TRUE(Surface::picture(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {0};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_FALSE(Surface::picture(""));
}

// Exceptions thrown by the game's code end at the entry point: logged, the neutral answer given,
// nothing left pending in the VM, and the next frame runs.
TEST_F(LaunchTest, ExceptionsFromTheGameStayOutOfTheVm) {
    launch();
    EXPECT_TRUE(Surface::step(0));
    Surface::down(1, 10, 10);
    app_->layer->throws = true;
    Surface::move({1}, {12}, {12});
    Surface::down(2, 20, 20);
    EXPECT_FALSE(Surface::back()) << "a handler that threw did not take the key";
    Surface::background();
    Surface::foreground();
    EXPECT_EQ(app_->layer->seen.size(), 3u);
    EXPECT_EQ(app_->backgrounds, 1);
    EXPECT_EQ(app_->foregrounds, 1);
    for (const char* entry : {"nativeTouchDown", "nativeTouchMove", "nativeBackPressed", "nativeEnterBackground",
                              "nativeEnterForeground"})
        EXPECT_EQ(log_.count(std::string("GameSurface.") + entry + ": exception from the game: "), 1) << entry;
    app_->layer->throws = false;
    EXPECT_TRUE(Surface::step(kFrame));
    EXPECT_EQ(Director::shared().frameCount(), 2u);
}

class ThrowingApp : public engine::Application {
public:
    bool onLaunch() override { throw std::runtime_error("launch failed"); }
};

TEST_F(LaunchTest, LaunchThatThrowsIsLoggedAsFailed) {
    new ThrowingApp;  // lives for the process, as the game's application does
    Surface::created(720, 1280);
    EXPECT_TRUE(log_.contains("GameSurface.nativeSurfaceCreated: exception from the game: launch failed"));
    EXPECT_TRUE(log_.contains("GameSurface: launch failed"));
    EXPECT_TRUE(Surface::step(0));
}

TEST_F(LaunchTest, WithoutAnApplicationFramesStillRun) {
    Surface::created(720, 1280);
    EXPECT_TRUE(log_.contains("no application object to launch"));
    EXPECT_TRUE(Surface::step(0));
    EXPECT_TRUE(Surface::step(kFrame));
    EXPECT_EQ(Director::shared().frameCount(), 2u);
    EXPECT_FALSE(Surface::back());
    Surface::background();
    EXPECT_TRUE(log_.contains("GameSurface.nativeEnterBackground ignored: not launched"));
}

}  // namespace
}  // namespace jvm
