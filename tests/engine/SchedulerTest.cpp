/*
 * Checks when timers and frame updates fire by stepping the shared scheduler a fixed dt at a time
 * and comparing the tick numbers that test nodes note in their callbacks. Ticks are numbered from
 * 1 after a reset, so an expected list such as {12, 24, 36} names the steps that fired. A timer
 * holds a reference to its target, so release() alone would leave a scheduled object alive and
 * still firing; that is why so many tests call cleanup() before it.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "CoreFixture.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

namespace {

using namespace engine;
using enginetest::CoreTest;

// Counts its firings by tick and may act on itself from inside the callback.
class Ticker : public Node {
public:
    // The firing is noted before any flag acts, so a tick that stops or removes the node still
    // counts. After removeFromParent() the next line still reads a member, which works only
    // because something holds the node until this callback returns.
    void onTimer(float dt) {
        ticks.push_back(Scheduler::shared().tickCount());
        dts.push_back(dt);
        if (unscheduleInside) unschedule(handler(&Ticker::onTimer));
        if (removeInside) removeFromParent(true);
        if (scheduleOtherInside) schedule(handler(&Ticker::onOther), 0);
    }
    void onOther(float) { others.push_back(Scheduler::shared().tickCount()); }
    void update(float) override { frames.push_back(Scheduler::shared().tickCount()); }

    // What arm() starts, called from an action's callback.
    enum class Arm { OnceAtZero, HalfSecondTimer, FrameUpdate };
    // Takes a Node* because CallNode hands its callback a node. The switch reads `armed` when the
    // action runs, so a test has to set it before ticking.
    void arm(Node*) {
        switch (armed) {
            case Arm::OnceAtZero: scheduleOnce(handler(&Ticker::onTimer), 0); break;
            case Arm::HalfSecondTimer: schedule(handler(&Ticker::onTimer), 0.5f); break;
            case Arm::FrameUpdate: scheduleUpdate(); break;
        }
    }

    // Tick numbers, not times: two equal neighbours would mean that a handler ran twice in one
    // step.
    std::vector<uint64_t> ticks, others, frames;
    std::vector<float> dts;
    bool unscheduleInside = false;
    bool removeInside = false;
    bool scheduleOtherInside = false;
    Arm armed = Arm::OnceAtZero;
};

class SchedulerTest : public CoreTest {};

TEST_F(SchedulerTest, FiringTable) {
    struct Row {
        const char* name;
        float interval;
        // Counts the firings after the first, so 2 gives three firings and 0 gives a one-shot.
        unsigned repeat;
        // Replaces the interval for the first firing only: delay 5 at dt 0.5 fires at tick 10,
        // then interval 1 adds two ticks each time, giving 12 and 14.
        float delay;
        float dt;
        int ticks;
        std::vector<uint64_t> firings;
    } rows[] = {
        {"interval 0.2 at 1/60: every 12 ticks", 0.2f, Scheduler::kRepeatForever, 0, 1.0f / 60, 40, {12, 24, 36}},
        {"delay 5 at 0.5: first at tick 10", 1.0f, Scheduler::kRepeatForever, 5, 0.5f, 15, {10, 12, 14}},
        {"repeat 2: three firings", 0.1f, 2, 0, 0.1f, 10, {1, 2, 3}},
        {"interval 0: every tick", 0, 3, 0, 0.3f, 6, {1, 2, 3, 4}},
        {"one-shot after a delay", 0, 0, 0.25f, 0.1f, 10, {3}},
        {"long tick fires once", 0.2f, Scheduler::kRepeatForever, 0, 1.0f, 3, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restarts the tick count for each row; without it the second row would see its first
        // firing at tick 50, not 10.
        reset();
        Ticker* t = stageNode<Ticker>();
        t->schedule(handler(&Ticker::onTimer), row.interval, row.repeat, row.delay);
        tick(row.dt, row.ticks);
        EXPECT_EQ(t->ticks, row.firings);
        t->onExit();
        t->cleanup();
        t->release();
    }
}

// Six steps of 0.25 reach 1.5 s. The delay ends at tick 4, so the first dt is the whole 1.0 s
// waited, and the interval ends at tick 6 with a dt of 0.5.
TEST_F(SchedulerTest, HandlerGetsTheTimeSinceItsLastFiring) {
    Ticker* t = stageNode<Ticker>();
    t->schedule(handler(&Ticker::onTimer), 0.5f, Scheduler::kRepeatForever, 1.0f);
    tick(0.25f, 6);
    ASSERT_EQ(t->dts.size(), 2u);
    EXPECT_FLOAT_EQ(t->dts[0], 1.0f);
    EXPECT_FLOAT_EQ(t->dts[1], 0.5f);
    t->cleanup();
    t->release();
}

// A tick lasts about 0.0167 s, just short of the 0.02 s interval. If each firing threw away the
// time beyond the interval, the timer would fire every second tick, about 300 times; carrying it
// over gives 10 / 0.02 = 500. The loop checks that catching up does not take two firings in one
// tick.
TEST_F(SchedulerTest, AverageRateHoldsBelowTheInterval) {
    Ticker* t = stageNode<Ticker>();
    t->schedule(handler(&Ticker::onTimer), 0.02f);
    tick(1.0f / 60, 600);  // ten seconds
    EXPECT_NEAR(static_cast<double>(t->ticks.size()), 500.0, 1.0);
    for (size_t i = 1; i < t->ticks.size(); ++i) EXPECT_NE(t->ticks[i], t->ticks[i - 1]) << "two firings in a tick";
    t->cleanup();
    t->release();
}

// Pitfall: repeat = 4294967295 must mean for ever, not overflow into a short count.
TEST_F(SchedulerTest, RepeatUintMaxNeverStops) {
    Ticker* t = stageNode<Ticker>();
    t->schedule(handler(&Ticker::onTimer), 0, 4294967295u, 0);
    tick(0.01f, 20000);
    EXPECT_EQ(t->ticks.size(), 20000u);
    EXPECT_TRUE(t->isScheduled(handler(&Ticker::onTimer)));
    t->cleanup();
    t->release();
}

// A second schedule() with the same handler and target reuses the timer, so the count stays 1 and
// no tick fires twice. The new interval holds from the next tick: 0.25 at dt 0.25 fires at 5 and
// 6.
TEST_F(SchedulerTest, SchedulingTwiceUpdatesTheIntervalOnly) {
    Ticker* t = stageNode<Ticker>();
    t->schedule(handler(&Ticker::onTimer), 0.5f);
    t->schedule(handler(&Ticker::onTimer), 0.5f);
    EXPECT_EQ(Scheduler::shared().timerCount(), 1);
    tick(0.25f, 4);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{2, 4}));
    t->schedule(handler(&Ticker::onTimer), 0.25f);
    tick(0.25f, 2);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{2, 4, 5, 6}));
    EXPECT_EQ(Scheduler::shared().timerCount(), 1);
    t->cleanup();
    t->release();
}

TEST_F(SchedulerTest, UnscheduledInsideItsOwnCallbackStops) {
    Ticker* t = stageNode<Ticker>();
    t->unscheduleInside = true;
    t->schedule(handler(&Ticker::onTimer), 0);
    tick(0.1f, 5);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{1}));
    EXPECT_EQ(Scheduler::shared().timerCount(), 0);
    // No cleanup() is needed here, as the callback has already removed the only timer and with it
    // the scheduler's reference.
    t->release();
}

TEST_F(SchedulerTest, TimerAddedDuringATickStartsAtTheNext) {
    Ticker* t = stageNode<Ticker>();
    t->scheduleOtherInside = true;
    // A one-shot, so onTimer adds the other timer once, at tick 1. That timer has interval 0 and
    // would show a 1 in `others` if the running tick picked it up.
    t->scheduleOnce(handler(&Ticker::onTimer), 0);
    tick(0.1f, 3);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{1}));
    EXPECT_EQ(t->others, (std::vector<uint64_t>{2, 3}));
    t->cleanup();
    t->release();
}

// The action manager runs first in a tick: what an action's callback arms waits for the next tick.
TEST_F(SchedulerTest, WorkArmedFromAnActionStartsAtTheNextTick) {
    struct Row {
        const char* name;
        Ticker::Arm arm;
        std::vector<uint64_t> timerTicks, frameTicks;
    };
    // The action calls arm() in tick 1. The half-second timer therefore counts ticks 2 to 6, five
    // steps of 0.1, and fires at 6 and then at 11; had tick 1 counted, it would fire at 5 and 10.
    const Row rows[] = {
        {"scheduleOnce(h, 0)", Ticker::Arm::OnceAtZero, {2}, {}},
        {"a 0.5 s timer at dt 0.1", Ticker::Arm::HalfSecondTimer, {6, 11}, {}},
        {"a frame update", Ticker::Arm::FrameUpdate, {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        Ticker* t = stageNode<Ticker>();
        t->armed = row.arm;
        t->runAction(CallNode::create(t, handler(&Ticker::arm)));
        tick(0.1f, 11);
        EXPECT_EQ(t->ticks, row.timerTicks);
        EXPECT_EQ(t->frames, row.frameTicks);
        t->cleanup();
        t->release();
    }
}

// Pitfall: a target removed in its own callback lives until the callback returns.
TEST_F(SchedulerTest, TargetRemovedInItsOwnCallbackStaysAliveUntilItReturns) {
    Node* parent = stageNode();
    Ticker* t = new Ticker;
    parent->addChild(t);
    t->removeInside = true;  // removal with cleanup unschedules it and drops the parent's reference
    t->schedule(handler(&Ticker::onTimer), 0);
    t->release();            // the parent and the scheduler hold it now
    // Taken while the node is still alive, so the drop of one below proves that the last reference
    // went once the callback was over.
    int before = RefCounted::liveObjectCount("Ticker");
    tick(0.1f, 2);
    EXPECT_EQ(parent->childrenCount(), 0);
    EXPECT_EQ(RefCounted::liveObjectCount("Ticker"), before - 1);
    EXPECT_EQ(Scheduler::shared().timerCount(), 0);
    parent->onExit();
    parent->release();
}

TEST_F(SchedulerTest, TargetsAreRetainedWhileTheyHaveTimers) {
    Ticker* t = new Ticker;
    t->schedule(handler(&Ticker::onTimer), 1);
    // One reference from new and one from the scheduler, which unscheduleAll() gives back.
    EXPECT_EQ(t->retainCount(), 2);
    t->unscheduleAll();
    EXPECT_EQ(t->retainCount(), 1);
    t->release();
}

// Pitfall: timers scheduled off the stage wait for onEnter, and pause again on onExit.
TEST_F(SchedulerTest, PausedOffStageUntilEntered) {
    Ticker* t = new Ticker;
    t->schedule(handler(&Ticker::onTimer), 0);
    t->scheduleUpdate();
    // Ticks are counted while the node is paused, so its first firing after onEnter() is at tick
    // 4. In the same way ticks 6 and 7 pass off the stage and the timer resumes at 8.
    tick(0.1f, 3);
    EXPECT_TRUE(t->ticks.empty());
    EXPECT_TRUE(t->frames.empty());
    t->onEnter();
    tick(0.1f, 2);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{4, 5}));
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{4, 5}));
    t->onExit();
    tick(0.1f, 2);
    t->onEnter();
    tick(0.1f, 1);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{4, 5, 8}));
    t->cleanup();
    t->release();
}

class Prioritised : public Node {
public:
    Prioritised(std::vector<std::string>* trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void update(float) override { trace_->push_back(name_ + " at x=" + std::to_string(static_cast<int>(position().x))); }
    void onTimer(float) { trace_->push_back(name_ + " timer"); }

private:
    // Not owned: the nodes write to one vector in the test, so that the order between them shows.
    std::vector<std::string>* trace_;
    std::string name_;
};

// Frame updates go by rising priority, -3 before 5, and equal priorities keep the order of
// scheduling, so `late` comes before `same`. Timers ignore priority: `late` scheduled its timer
// first and fires first. The x of 5 is half of the 10-unit move after 0.5 s, which shows that the
// action ran before the update.
TEST_F(SchedulerTest, ActionsThenFrameUpdatesByPriorityThenTimers) {
    std::vector<std::string> trace;
    Prioritised* late = new Prioritised(&trace, "late");
    Prioritised* early = new Prioritised(&trace, "early");
    Prioritised* same = new Prioritised(&trace, "same");
    for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(same)}) n->onEnter();
    late->schedule(handler(&Prioritised::onTimer), 0);
    late->scheduleUpdate(5);
    early->scheduleUpdate(-3);
    same->scheduleUpdate(5);
    early->schedule(handler(&Prioritised::onTimer), 0);
    late->runAction(MoveBy::create(1, Point(10, 0)));  // the action manager runs first
    tick(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"early at x=0", "late at x=5", "same at x=0", "late timer",
                                               "early timer"}));
    for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(same)}) {
        n->cleanup();
        n->release();
    }
}

TEST_F(SchedulerTest, FiringLogRecordsHandlerTargetDtAndTick) {
    // Switched on before any tick, so both firings, at ticks 2 and 4, are in the log.
    Scheduler::shared().setFiringLogEnabled(true);
    Ticker* t = stageNode<Ticker>();
    t->schedule(handler(&Ticker::onTimer), 0.5f);
    tick(0.25f, 4);
    const auto& firings = Scheduler::shared().firingLog();
    ASSERT_EQ(firings.size(), 2u);
    EXPECT_TRUE(firings[0].handler == handler(&Ticker::onTimer));
    EXPECT_EQ(firings[0].target, t);
    EXPECT_FLOAT_EQ(firings[0].dt, 0.5f);
    EXPECT_EQ(firings[0].tick, 2u);
    EXPECT_EQ(firings[1].tick, 4u);
    t->cleanup();
    t->release();
}

TEST_F(SchedulerTest, AnyRefObjectCanBeATarget) {
    struct Manager : RefCounted {
        int runs = 0;
        void drain(float) { ++runs; }
    };
    Manager* m = new Manager;
    // The target is not a node, so the timer is made on the scheduler directly. Interval 0.2 at dt
    // 0.1 fires every second tick, five times in ten.
    Scheduler::shared().schedule(handler(&Manager::drain), m, 0.2f, Scheduler::kRepeatForever, 0, false);
    tick(0.1f, 10);
    EXPECT_EQ(m->runs, 5);
    EXPECT_TRUE(Scheduler::shared().isScheduled(handler(&Manager::drain), m));
    Scheduler::shared().unschedule(handler(&Manager::drain), m);
    EXPECT_FALSE(Scheduler::shared().isScheduled(handler(&Manager::drain), m));
    m->release();
}

}  // namespace
