/*
 * Tests the design-size arithmetic of the view by itself, then drives the shared director tick by
 * tick and compares what happened with ordered lists of strings. Scenes, timers, the render sink
 * and tick hooks all append to the one list behind events(), so a single comparison checks both
 * what ran and in which order. Most scene tests follow one path: startWith settles a stack and
 * clears the logs, requests are made between ticks, and the next tick carries them out. Because
 * the director and the list are shared state, expected frame counts and events include whatever a
 * test's own setup ticks left behind.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StageFixture.h"
#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/PlatformMessageBox.h"
#include "engine/Texture.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace {

using enginetest::events;
using enginetest::NamedScene;
using Names = std::vector<std::string>;

// For the tall phone r is 1920 / 1080 * 3 / 4 = 1.3333, so the design size is 2048 x 2730.67.
// NoBorder takes the larger of the scales 1080 / 2048 = 0.527 and 1920 / 2730.67 = 0.703, which
// leaves 1080 / 0.703 = 1536 units visible across and an origin of (2048 - 1536) / 2 = 256. For
// the tablet r is 1, so frame, design and visible sizes coincide.
TEST(ViewTest, FrameToDesignSizeAndVisibleArea) {
    struct Row {
        const char* name;
        float frameW, frameH;
        float designW, designH;
        float originX, originY;
        float visibleW, visibleH;
    } rows[] = {
        {"tall phone", 1080, 1920, 2048, 2730.6667f, 256, 0, 1536, 2730.6667f},
        {"3:4 tablet", 1536, 2048, 1536, 2048, 0, 0, 1536, 2048},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::View& view = engine::View::shared();
        view.resetForTests();
        view.setFrameSize(row.frameW, row.frameH);
        // The design area keeps 1536 units of width on tall screens.
        float r = (row.frameH / row.frameW) * 3 / 4;
        view.setDesignSize(1536 * r, 2048 * r, engine::NoBorder);
        EXPECT_FLOAT_EQ(view.designSize().width, row.designW);
        EXPECT_FLOAT_EQ(view.designSize().height, row.designH);
        EXPECT_FLOAT_EQ(view.visibleOrigin().x, row.originX);
        EXPECT_FLOAT_EQ(view.visibleOrigin().y, row.originY);
        EXPECT_FLOAT_EQ(view.visibleSize().width, row.visibleW);
        EXPECT_FLOAT_EQ(view.visibleSize().height, row.visibleH);
    }
    // The view is shared by the whole process, so its sizes must not carry over into later tests.
    engine::View::shared().resetForTests();
}

TEST(ViewTest, ScreenPixelsToDesignPoints) {
    engine::View& view = engine::View::shared();
    view.resetForTests();
    view.setFrameSize(1080, 1920);
    // Gives the same 2048 x 2730.67 area as the tall phone above, so 256 units are cropped on the
    // left and on the right. Pixel y grows downwards and design y upwards: pixel (0, 0) becomes
    // (256, 2730.67), and pixel (1080, 1920) becomes (256 + 1536, 0).
    view.setDesignSize(2048, 2048 * 1920.0f / 1080.0f * 0.75f);
    struct Row {
        const char* name;
        float px, py;
        float x, y;
    } rows[] = {
        {"top left", 0, 0, 256, 2730.6667f},
        {"bottom right", 1080, 1920, 1792, 0},
        {"centre", 540, 960, 1024, 1365.3334f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Point p = view.screenToDesign(row.px, row.py);
        EXPECT_NEAR(p.x, row.x, 1e-3);
        EXPECT_NEAR(p.y, row.y, 1e-3);
    }
    engine::LogCapture capture;
    // A zero width is refused with a log line, and the earlier size of 2048 stays in force.
    view.setDesignSize(0, 100);
    EXPECT_TRUE(capture.contains("invalid design size"));
    EXPECT_FLOAT_EQ(view.designSize().width, 2048);
    view.resetForTests();
}

// The director, scene(), stackNames() and traceNames() come from the base fixture; this class adds
// only the way to reach a settled starting stack.
class DirectorTest : public enginetest::StageTest {
public:
    // Runs `names` as the stack (bottom first) with the top one running, then clears the logs.
    void startWith(const Names& names) {
        // Reads names[0] unchecked, so the list must not be empty. The ticks made here count as
        // frames: a start with one scene leaves frameCount() at 1, which later tests build on.
        director.run(scene(names[0]));
        director.tick(0.1f);
        // One tick per push lets every scene really enter. Pushed together in one frame, the
        // scenes in the middle would be covered before they ever ran.
        for (size_t i = 1; i < names.size(); ++i) {
            director.push(scene(names[i]));
            director.tick(0.1f);
        }
        events().clear();
        director.clearTrace();
    }
};

TEST_F(DirectorTest, WindowSizeContentScaleAndInterval) {
    EXPECT_EQ(director.windowSize(), engine::Size(1536, 2048));
    director.setContentScale(0.5f);
    EXPECT_FLOAT_EQ(director.contentScale(), 0.5f);
    // The director passes its scale on to Texture, so the two must agree.
    EXPECT_FLOAT_EQ(engine::Texture::contentScale(), 0.5f);
    director.setContentScale(0);  // ignored
    EXPECT_FLOAT_EQ(director.contentScale(), 0.5f);
    director.setFrameInterval(0.25);
    // A tick without an argument advances by the frame interval, here 0.25, and this is the first
    // tick of the test, so the total is 0.25 too.
    director.tick();
    EXPECT_DOUBLE_EQ(director.totalTime(), 0.25);
    director.setView(nullptr);
    EXPECT_EQ(director.windowSize(), engine::Size(0, 0));
}

// Requests made in one frame change the stack in the order they are made, but only the scene on
// top at the next tick enters. Scenes that were on top merely between two requests get no enter
// event.
TEST_F(DirectorTest, SceneRequestsInOneFrame) {
    struct Row {
        const char* name;
        Names start;                                     // the stack before; the top is running
        std::function<void(DirectorTest&)> requests;     // made between two ticks
        Names events;                                    // from the requests through the next tick
        Names stack;
    } rows[] = {
        {"push covers the running scene without cleanup", {"A"},
         [](DirectorTest& t) { t.director.push(t.scene("B")); }, {"exit A", "enter B"}, {"A", "B"}},
        {"pop returns to the covered scene", {"A", "B"}, [](DirectorTest& t) { t.director.pop(); },
         {"exit B", "cleanup B", "deleted B", "enter A"}, {"A"}},
        {"replace swaps the running scene", {"A"}, [](DirectorTest& t) { t.director.replace(t.scene("B")); },
         {"exit A", "cleanup A", "deleted A", "enter B"}, {"B"}},
        {"push then replace: the pushed scene never enters", {"Main", "Game"},
         [](DirectorTest& t) {
             // Replace acts on the newest top, which is the pending Milestone and not the running
             // Game. Milestone never entered, so it gets a cleanup without an exit, while Game is
             // covered and stays in the stack.
             t.director.push(t.scene("Milestone"));
             t.director.replace(t.scene("AllPassed"));
         },
         {"cleanup Milestone", "exit Game", "enter AllPassed", "deleted Milestone"}, {"Main", "Game", "AllPassed"}},
        {"two pops pop two scenes", {"A", "B", "C"},
         [](DirectorTest& t) {
             // The second pop takes B, which was covered and is not running, so B is cleaned up
             // with no enter or exit. Only C, which was on the stage, exits.
             t.director.pop();
             t.director.pop();
         },
         {"cleanup B", "deleted B", "exit C", "cleanup C", "deleted C", "enter A"}, {"A"}},
        {"push then pop: nothing changes on the stage", {"A"},
         [](DirectorTest& t) {
             // The two requests cancel out, so A sees neither exit nor enter; B is still cleaned
             // up and deleted.
             t.director.push(t.scene("B"));
             t.director.pop();
         },
         {"cleanup B", "deleted B"}, {"A"}},
        {"pop then push", {"A", "B"},
         [](DirectorTest& t) {
             // A is the top for a moment between the requests, yet no "enter A" is expected,
             // because C covers it before the tick.
             t.director.pop();
             t.director.push(t.scene("C"));
         },
         {"exit B", "cleanup B", "deleted B", "enter C"}, {"A", "C"}},
        {"a replace before the new screen is pushed replaces the current one", {"A"},
         [](DirectorTest& t) {
             // C takes the place of A and is covered by B at once, so it stays in the stack
             // without a single event of its own.
             t.director.replace(t.scene("C"));
             t.director.push(t.scene("B"));
         },
         {"exit A", "cleanup A", "deleted A", "enter B"}, {"C", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows run inside one fixture object, so each needs a full reset, and the view is
        // attached again before any scene runs.
        engine::testing::resetAll();
        director.setView(&engine::View::shared());
        startWith(row.start);
        row.requests(*this);
        // A change must be pending whenever the top scene differs. In the push-then-pop row the
        // top is A before and after, so nothing needs to be pending there.
        EXPECT_TRUE(director.hasPendingSceneChange() || row.stack.back() == row.start.back());
        EXPECT_TRUE(director.tick(0.1f));
        EXPECT_EQ(events(), row.events);
        EXPECT_EQ(stackNames(), row.stack);
        EXPECT_EQ(static_cast<NamedScene*>(director.runningScene())->name, row.stack.back());
        EXPECT_FALSE(director.hasPendingSceneChange());
        // The director's own trace says the same, less the deletions.
        Names expected;
        // rfind with position 0 matches only at the start of the string, so this drops "deleted B"
        // and keeps "cleanup B".
        for (const std::string& e : row.events)
            if (e.rfind("deleted", 0) != 0) expected.push_back(e);
        EXPECT_EQ(traceNames(), expected);
    }
}

TEST_F(DirectorTest, RunEntersAtTheFirstTick) {
    director.run(scene("A"));
    // run() only queues the scene; nothing is running and nothing has entered until the tick.
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_TRUE(director.hasPendingSceneChange());
    EXPECT_TRUE(events().empty());
    director.tick(0.1f);
    EXPECT_EQ(events(), Names({"enter A"}));
    EXPECT_TRUE(director.runningScene()->isRunning());
    director.run(scene("B"));  // a second run is refused
    engine::testing::expectAssertions(1);
    // A further tick shows that the refused scene was not queued for later either.
    director.tick(0.1f);
    EXPECT_EQ(stackNames(), Names({"A"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds) {
    startWith({"A"});
    director.pop();
    EXPECT_TRUE(director.hasPendingSceneChange());
    // The tick that empties the stack still takes the last scene through exit, cleanup and
    // deletion, and returns false to tell the caller to stop.
    EXPECT_FALSE(director.tick(0.1f));
    EXPECT_EQ(events(), Names({"exit A", "cleanup A", "deleted A"}));
    EXPECT_TRUE(director.hasEnded());
    EXPECT_TRUE(director.sceneStack().empty());
    EXPECT_FALSE(director.tick(0.1f));
}

TEST_F(DirectorTest, EndFromAnotherThreadIsCarriedOutAtTheNextTick) {
    startWith({"A", "B"});
    // Joining at once means the two threads never use the director together. The test is about
    // where the work happens: end() leaves the scenes alone, and the next tick on the main thread
    // takes them down.
    std::thread([this] { director.end(); }).join();
    EXPECT_FALSE(director.hasEnded());
    EXPECT_EQ(director.runningScene()->isRunning(), true);
    uint64_t frames = director.frameCount();
    EXPECT_FALSE(director.tick(0.1f));
    // The tick that ends the director is not counted as a frame.
    EXPECT_EQ(director.frameCount(), frames);
    // Scenes go from the top down. B was running and exits first; A was covered, so it is cleaned
    // up without an exit.
    EXPECT_EQ(events(), Names({"exit B", "cleanup B", "deleted B", "cleanup A", "deleted A"}));
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_FALSE(director.isLoopRunning());
    EXPECT_FALSE(director.tick(0.1f));
}

// A layer that pops its own scene from its touch handler and checks that it is still alive
// and on the stage when the handler goes on.
class PoppingLayer : public engine::Layer {
public:
    // The pop must only be queued here. If it took effect at once, the scene and this layer could
    // be destroyed while the handler is still using them. The layer is a direct child of its
    // scene, so parent() can be compared with the running scene.
    void touchEnded(engine::Touch*) override {
        engine::Director::shared().pop();
        stillRunning = isRunning() && engine::Director::shared().runningScene() == parent();
    }
    // Accepts every touch wherever it lands, so the tap in the test needs no particular position.
    bool touchBegan(engine::Touch*) override { return true; }
    bool stillRunning = false;
};

TEST_F(DirectorTest, PopInsideTouchHandlerAppliesAfterItReturns) {
    startWith({"Main"});
    NamedScene* dialogScene = scene("Dialog");
    auto* layer = new PoppingLayer;
    layer->init();
    layer->setTouchMode(engine::Layer::OneByOne);
    layer->setTouchEnabled(true);
    dialogScene->addChild(layer);
    // Gives up the reference from new; the scene now keeps the layer alive. The raw pointer may be
    // used until the tick that deletes the scene, which is why stillRunning is read before it.
    layer->release();
    director.push(dialogScene);
    director.tick(0.1f);
    events().clear();

    engine::TouchDispatcher::shared().tap(engine::Point(10, 10));
    EXPECT_TRUE(layer->stillRunning);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(director.hasPendingSceneChange());
    director.tick(0.1f);
    EXPECT_EQ(events(), Names({"exit Dialog", "cleanup Dialog", "deleted Dialog", "enter Main"}));
    // The layer had no other owner, so it must be gone together with its scene.
    EXPECT_EQ(engine::RefCounted::liveObjectCount("PoppingLayer"), 0);
}

// A node whose timer makes requests, so the order inside one tick can be seen.
class Ticker : public engine::Node {
public:
    // Each call leaves up to three traces: the "timer" entry, a scene change if one was stored,
    // and an object whose destructor shows when the release pool is drained.
    void onTimer(float) {
        events().push_back("timer");
        if (pushOnTimer) {
            engine::Director::shared().push(pushOnTimer.get());
            // Clearing the pointer makes the push happen once, and doing so after the push keeps
            // the scene owned until the director has been given it.
            pushOnTimer = engine::RefPtr<NamedScene>();
        }
        auto* temp = new Dropped;
        temp->autorelease();
    }
    struct Dropped : engine::RefCounted {
        ~Dropped() override { events().push_back("drained"); }
    };
    engine::RefPtr<NamedScene> pushOnTimer;
};

TEST_F(DirectorTest, TickOrder) {
    NamedScene* a = scene("A");
    auto* ticker = new Ticker;
    a->addChild(ticker);
    ticker->release();
    // With an interval of 0 the timer fires once per tick.
    ticker->schedule(engine::handler(&Ticker::onTimer), 0);
    ticker->pushOnTimer = engine::RefPtr<NamedScene>(scene("B"));
    director.run(a);
    director.tick(0.1f);  // A enters; its timer waits for the next tick
    events().clear();

    director.setRenderSink([](engine::Scene* running) {
        events().push_back("render " + static_cast<NamedScene*>(running)->name);
    });
    // to_string gives "0.100000" for this dt, and its first three characters make the entry "hook
    // 0.1".
    int hook = director.addTickHook([](float dt) { events().push_back("hook " + std::to_string(dt).substr(0, 3)); });
    director.tick(0.1f);
    // The push made by the timer takes effect in the same tick, after the timers and before
    // rendering, so the sink already gets B. The pool is drained last, so objects autoreleased by
    // a timer live through rendering and the hooks.
    EXPECT_EQ(events(), Names({"timer", "exit A", "enter B", "render B", "hook 0.1", "drained"}));
    director.removeTickHook(hook);
}

TEST_F(DirectorTest, PauseStopsTimersButNotSceneChangesOrTheDrain) {
    NamedScene* a = scene("A");
    auto* ticker = new Ticker;
    a->addChild(ticker);
    ticker->release();
    ticker->schedule(engine::handler(&Ticker::onTimer), 0);
    director.run(a);
    director.tick(0.1f);
    events().clear();

    director.pause();
    EXPECT_TRUE(director.isPaused());
    director.push(scene("B"));
    // The paused timer drops no objects, so the test adds one itself to show that the pool is
    // still drained.
    auto* dropped = new Ticker::Dropped;
    dropped->autorelease();
    director.tick(0.1f);
    // A was still running when this tick began, so the missing "timer" entry is due to the pause
    // and not to A leaving the stage.
    EXPECT_EQ(events(), Names({"exit A", "enter B", "drained"}));
    director.pop();
    director.resume();
    // Two ticks are needed: the first brings A back after the timers have had their turn, and the
    // second fires its timer.
    director.tick(0.1f);
    director.tick(0.1f);
    EXPECT_EQ(std::count(events().begin(), events().end(), "timer"), 1);  // only after A re-entered
}

TEST_F(DirectorTest, StoppedLoopDoesNothing) {
    startWith({"A"});
    director.stopLoop();
    director.push(scene("B"));
    // A stopped loop counts no frame and applies no change, but it keeps the push, which the first
    // tick after startLoop() carries out.
    EXPECT_FALSE(director.tick(0.1f));
    EXPECT_EQ(director.frameCount(), 1u);
    EXPECT_EQ(static_cast<NamedScene*>(director.runningScene())->name, "A");
    director.startLoop();
    EXPECT_TRUE(director.tick(0.1f));
    EXPECT_EQ(static_cast<NamedScene*>(director.runningScene())->name, "B");
    EXPECT_EQ(director.frameCount(), 2u);
}

TEST_F(DirectorTest, RunForSumsTheDts) {
    startWith({"A"});
    // As a double, 0.7f is about 0.699999988, so two steps add up to slightly less than 1.4. That
    // tiny shortfall must not cause a third tick.
    EXPECT_TRUE(director.runFor(1.4, 0.7f));
    EXPECT_EQ(director.frameCount(), 3u);  // 1 from the start, then exactly 2
    EXPECT_TRUE(director.runFor(1.0, 1.0f / 60));
    EXPECT_EQ(director.frameCount(), 63u);
    // The total is 0.1 from the start plus 1.4 plus 1.0.
    EXPECT_NEAR(director.totalTime(), 2.5, 1e-5);
}

TEST_F(DirectorTest, CoveredSceneLayersUnregisterAndReturn) {
    NamedScene* a = scene("A");
    auto* layer = engine::Layer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    a->addChild(layer);
    director.run(a);
    director.tick(0.1f);
    auto& touches = engine::TouchDispatcher::shared();
    auto& back = engine::BackKeyDispatcher::shared();
    EXPECT_TRUE(touches.isRegistered(layer));
    EXPECT_TRUE(back.isRegistered(layer));
    director.push(scene("B"));
    director.tick(0.1f);
    // Covering A unregisters its layer though the layer is not destroyed. When A returns, the
    // layer registers again by itself, with no second call to the enable methods.
    EXPECT_FALSE(touches.isRegistered(layer));
    EXPECT_FALSE(back.isRegistered(layer));
    director.pop();
    director.tick(0.1f);
    EXPECT_TRUE(touches.isRegistered(layer));
    EXPECT_TRUE(back.isRegistered(layer));
}

TEST_F(DirectorTest, TickDrivesClockAudioAndMessageBoxFrames) {
    startWith({"A"});
    engine::Clock::set(1000);
    engine::Clock::linkToFrames(true);
    engine::AudioPlayer::shared().playMusic("bg.mp3", true);
    director.tick(0.5f);
    // 1000 s is 1,000,000,000 microseconds, and the linked clock adds the 0.5 s of the tick. The
    // same dt moves the music position.
    EXPECT_EQ(engine::Clock::nowMicros(), 1000500000);
    EXPECT_DOUBLE_EQ(engine::AudioPlayer::shared().track().position, 0.5);
    engine::PlatformMessageBox::show("hello", "title");
    ASSERT_EQ(engine::PlatformMessageBox::shown().size(), 1u);
    // Frame 1 was the tick in startWith and frame 2 the one above.
    EXPECT_EQ(engine::PlatformMessageBox::shown()[0].frame, 2);
}

TEST_F(DirectorTest, BadRequestsAreLoggedAndIgnored) {
    director.push(nullptr);
    director.replace(nullptr);
    // The two null scenes raise one assertion each, while the pop on an empty stack is checked
    // through the log.
    engine::testing::expectAssertions(2);
    director.pop();
    EXPECT_TRUE(log_.contains("pop with an empty scene stack"));
    EXPECT_TRUE(director.sceneStack().empty());
    // An empty stack does not by itself end the director; the tick still returns true.
    EXPECT_TRUE(director.tick(0.1f));
}

}  // namespace
