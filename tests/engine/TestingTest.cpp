/*
 * Checks the test support itself. The reset test first fills the shared services (a running scene,
 * touch and key handlers, a timer, an observer, changed director flags), then calls resetAll() and
 * looks at each of them for leftovers. A second test shows what a reset leaves alone, the tick
 * hooks. The strict mode test drives the assertion counter by hand and reads the failure text that
 * it would give.
 */
#include "engine/Testing.h"

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

namespace {

class Observer : public engine::Layer {
public:
    void onNote(engine::RefCounted*) { ++heard; }
    void onTimer(float) { ++fired; }
    int heard = 0;
    int fired = 0;
};

using TestingTest = enginetest::StageTest;

TEST_F(TestingTest, ResetAllClearsTheStageAndItsServices) {
    // This observer lives on the stack, so it outlives the reset and still counts as a live object
    // at the end.
    Observer observer;
    observer.init();
    auto* scene = engine::Scene::create();
    auto* layer = new Observer;
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    layer->schedule(engine::handler(&Observer::onTimer), 1.0f);
    director.run(scene);
    director.tick(0.1f);
    engine::NotificationCenter::shared().addObserver(&observer, engine::handler(&Observer::onNote), "note");
    director.setPVRAlphaPremultiplied(true);
    director.pause();
    // Proves that the stage was really populated; otherwise the checks after the reset could pass
    // on a layer that never registered.
    ASSERT_TRUE(engine::TouchDispatcher::shared().isRegistered(layer));

    engine::testing::resetAll();
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_TRUE(director.sceneStack().empty());
    EXPECT_FALSE(director.isPaused());
    EXPECT_FALSE(director.isPVRAlphaPremultiplied());
    EXPECT_EQ(director.frameCount(), 0u);
    EXPECT_EQ(director.view(), nullptr);
    EXPECT_EQ(engine::View::shared().frameSize(), engine::Size(0, 0));
    EXPECT_EQ(engine::BackKeyDispatcher::shared().handlerCount(), 0);
    EXPECT_EQ(engine::Scheduler::shared().timerCount(), 0);
    EXPECT_TRUE(engine::NotificationCenter::shared().observers("note").empty());
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::Scene"), 0);
    // The heap layer was autoreleased and held by the scene, so it has to go with the scene; a
    // leak would make this 2.
    EXPECT_EQ(engine::RefCounted::liveObjectCount("Observer"), 1);  // only the one on this stack
}

TEST_F(TestingTest, TickHooksSurviveReset) {
    int calls = 0;
    // The hook holds a reference to a local, so it must be removed before the test returns.
    int id = director.addTickHook([&](float) { ++calls; });
    engine::testing::resetAll();
    director.tick(0.1f);
    EXPECT_EQ(calls, 1);
    director.removeTickHook(id);
    director.tick(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(StrictMode, CountsOnlyUnannouncedAssertions) {
    engine::LogCapture capture;
    engine::testing::beginStrictTest();
    EXPECT_EQ(engine::testing::strictModeFailure(), "");
    engine::assertLog(false, "a null child");
    EXPECT_EQ(engine::testing::strictModeFailure(),
              "strict mode: the test left 1 engine assertion entry, 0 announced");
    engine::testing::expectAssertions(1);
    EXPECT_EQ(engine::testing::strictModeFailure(), "");
    // Announcements add up: 1 + 1 makes 2 against one logged entry. Announcing too many fails just
    // as announcing too few does.
    engine::testing::expectAssertions(1);
    EXPECT_EQ(engine::testing::strictModeFailure(),
              "strict mode: the test left 1 engine assertion entry, 2 announced");
    engine::testing::beginStrictTest();  // leave this test clean for the listener
}

}  // namespace
