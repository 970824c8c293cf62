/*
 * Checks the order in which touches and back-key presses reach their handlers. Recording handlers
 * append each call to one shared list, and a test compares that list with the expected sequence,
 * so both order and absence of calls are covered. As the tests show, targeted handlers are asked
 * first, from the lowest priority number up, and group handlers get what was not swallowed.
 * Handlers are reference counted, and several tests remove or add them in the middle of a
 * dispatch.
 */
#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/BackKeyDispatcher.h"
#include "engine/Log.h"

namespace {

using engine::BackKeyDispatcher;
using engine::Point;
using engine::RefCounted;
using engine::Touch;
using engine::TouchDispatcher;
using engine::TouchSet;

// One list for all probes, so the order between different handlers is visible. SetUp clears it,
// and tests clear it again between two events.
std::vector<std::string> g_events;

// A handler of every kind that records what it hears as "name phase id[,id]".
class Probe : public RefCounted,
              public engine::TargetedTouchHandler,
              public engine::GroupTouchHandler,
              public engine::BackKeyHandler {
public:
    // A new probe starts with one reference, which belongs to whoever created it; `claims` is the
    // answer it gives to touchBegan.
    explicit Probe(std::string name, bool claims = true) : name(std::move(name)), claims(claims) {}

    // The event is noted before the hook runs, and `claims` is read after it, so a hook may remove
    // the probe or change its answer.
    bool touchBegan(Touch* t) override {
        note("began", t);
        if (onBegan) onBegan(this);
        return claims;
    }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override {
        note("ended", t);
        if (onEnded) onEnded(this);
    }
    void touchCancelled(Touch* t) override { note("cancelled", t); }
    void touchesBegan(const TouchSet& s) override { noteSet("began", s); }
    void touchesMoved(const TouchSet& s) override { noteSet("moved", s); }
    void touchesEnded(const TouchSet& s) override { noteSet("ended", s); }
    void touchesCancelled(const TouchSet& s) override { noteSet("cancelled", s); }
    void onBackKey() override {
        g_events.push_back(name + " back");
        if (onBack) onBack(this);
    }

    std::string name;
    bool claims;
    // Optional hooks through which a test acts from inside a callback; an empty one is skipped.
    std::function<void(Probe*)> onBegan, onEnded, onBack;

private:
    void note(const char* phase, Touch* t) { g_events.push_back(name + " " + phase + " " + std::to_string(t->id())); }
    void noteSet(const char* phase, const TouchSet& s) {
        std::string ids;
        // The parentheses choose the separator first, so ids 0 and 1 give "0,1" with no leading
        // comma.
        for (Touch* t : s) ids += (ids.empty() ? "" : ",") + std::to_string(t->id());
        g_events.push_back(name + " " + phase + " " + ids);
    }
};

using Events = std::vector<std::string>;

class TouchDispatcherTest : public ::testing::Test {
public:
    void SetUp() override {
        dispatcher.resetForTests();
        BackKeyDispatcher::shared().resetForTests();
        g_events.clear();
    }
    // The registrations are dropped first, then the fixture's own references. That order keeps the
    // dispatchers from holding handlers that a test has finished with.
    void TearDown() override {
        dispatcher.resetForTests();
        BackKeyDispatcher::shared().resetForTests();
        for (Probe* p : probes) p->release();
    }
    // The fixture keeps the creation reference and releases it in TearDown, so tests must not
    // release these probes themselves.
    Probe* probe(const std::string& name, bool claims = true) {
        probes.push_back(new Probe(name, claims));
        return probes.back();
    }
    TouchDispatcher& dispatcher = TouchDispatcher::shared();
    std::vector<Probe*> probes;
};

TEST_F(TouchDispatcherTest, OrderAndSwallowing) {
    // Each setup registers its handlers on an empty dispatcher, and `events` is the complete list
    // expected from a single tap.
    struct Row {
        const char* name;
        std::function<void(TouchDispatcherTest&)> setup;
        Events events;
    } rows[] = {
        {"two dialogs at -129: only the newest reacts",
         [](TouchDispatcherTest& t) {
             // With equal priorities the later registration is asked first. It claims and
             // swallows, so dialog1 hears nothing, not even the end.
             t.dispatcher.addTargeted(t.probe("dialog1"), -129, true);
             t.dispatcher.addTargeted(t.probe("dialog2"), -129, true);
         },
         {"dialog2 began 0", "dialog2 ended 0"}},
        {"a dialog over a menu and a screen: nothing below reacts",
         [](TouchDispatcherTest& t) {
             // Registered first and still reached last: group handlers come after the targeted
             // ones, and here the dialog has swallowed the touch.
             t.dispatcher.addGroup(t.probe("screen"), 0);
             t.dispatcher.addTargeted(t.probe("dialog"), -129, true);
             t.dispatcher.addTargeted(t.probe("menu"), -128, true);
         },
         {"dialog began 0", "dialog ended 0"}},
        {"the shop and a box added later: the box first",
         [](TouchDispatcherTest& t) {
             t.dispatcher.addTargeted(t.probe("shop", false), -129, true);
             t.dispatcher.addTargeted(t.probe("box"), -129, true);
         },
         {"box began 0", "box ended 0"}},
        {"a refusing box is not modal",
         [](TouchDispatcherTest& t) {
             // A refusal passes the touch on even though the box was registered as swallowing;
             // that flag counts only for a handler that claims. The box gets no "ended" either.
             t.dispatcher.addTargeted(t.probe("box", false), -129, true);
             t.dispatcher.addTargeted(t.probe("menu"), -128, true);
             t.dispatcher.addGroup(t.probe("screen"), 0);
         },
         {"box began 0", "menu began 0", "menu ended 0"}},
        {"a non-swallowing owner lets the touch go on",
         [](TouchDispatcherTest& t) {
             // Claiming and swallowing are separate. The scroll owns the touch but lets it
             // through, the cell owns it too and stops it there, and both owners hear the end.
             t.dispatcher.addTargeted(t.probe("scroll"), 0, false);
             t.dispatcher.addTargeted(t.probe("cell"), 1, true);
             t.dispatcher.addGroup(t.probe("screen"), 0);
         },
         {"scroll began 0", "cell began 0", "scroll ended 0", "cell ended 0"}},
        {"an unclaimed touch reaches the group handlers by priority",
         [](TouchDispatcherTest& t) {
             // Group handlers hear the whole touch whatever their `claims` value is; the early one
             // comes first by its priority of 0 against 5, not by registration.
             t.dispatcher.addGroup(t.probe("late", false), 5);
             t.dispatcher.addGroup(t.probe("early", false), 0);
             t.dispatcher.addTargeted(t.probe("button", false), -128, true);
         },
         {"button began 0", "early began 0", "late began 0", "early ended 0", "late ended 0"}},
        {"a lower priority beats a newer registration",
         [](TouchDispatcherTest& t) {
             t.dispatcher.addTargeted(t.probe("dialog"), -129, true);
             t.dispatcher.addTargeted(t.probe("menu"), -128, true);
         },
         {"dialog began 0", "dialog ended 0"}},
        {"a swallowing dialog that closes on its begin keeps the rest of the touch from the screen",
         [](TouchDispatcherTest& t) {
             t.dispatcher.addGroup(t.probe("screen"), 0);
             Probe* dialog = t.probe("dialog");
             // The swallow still stands after the dialog has removed itself. Otherwise the screen
             // would receive an end, or a whole touch, meant for the dialog.
             dialog->onBegan = [&t](Probe* self) { t.dispatcher.remove(self); };
             t.dispatcher.addTargeted(dialog, -129, true);
         },
         {"dialog began 0"}},
        {"a repeat registration is ignored",
         [](TouchDispatcherTest& t) {
             Probe* p = t.probe("once");
             t.dispatcher.addTargeted(p, 0, false);
             t.dispatcher.addTargeted(p, -200, false);
         },
         {"once began 0", "once ended 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows share one fixture, so the handlers of the row before must go. Their probes stay
        // alive in `probes` until TearDown.
        dispatcher.resetForTests();
        g_events.clear();
        row.setup(*this);
        dispatcher.tap(Point(10, 10));
        EXPECT_EQ(g_events, row.events);
        EXPECT_EQ(dispatcher.activeTouchCount(), 0);
    }
}

TEST_F(TouchDispatcherTest, SetPriorityReorders) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    dispatcher.addTargeted(a, -10, true);
    dispatcher.addTargeted(b, 0, true);
    // Moves b from behind a to in front of it: -20 comes before -10, and b then swallows the tap.
    dispatcher.setPriority(b, -20);
    EXPECT_EQ(dispatcher.priorityOf(b), -20);
    dispatcher.tap(Point(0, 0));
    EXPECT_EQ(g_events, Events({"b began 0", "b ended 0"}));
}

TEST_F(TouchDispatcherTest, HandlerRemovingItselfInEndedIsSafe) {
    // The box holds no reference of its own: the registration is its only owner.
    auto* box = new Probe("box");
    dispatcher.addTargeted(box, -129, true);
    Probe* below = probe("below");
    dispatcher.addTargeted(below, -128, true);
    // Creation gave one reference and registration a second. Giving up the first leaves the
    // dispatcher as the only owner, which the assertion below confirms. The probe is made with new
    // and not probe(), so TearDown does not release it again.
    box->release();
    ASSERT_EQ(box->retainCount(), 1);
    box->onEnded = [this](Probe* self) {
        dispatcher.remove(self);
        // Still alive until the dispatch ends.
        g_events.push_back("alive " + std::to_string(self->retainCount()));
    };
    // Counted by class name and compared as a difference, because `below` is a Probe as well.
    int before = RefCounted::liveObjectCount("Probe");
    dispatcher.tap(Point(1, 1));
    EXPECT_EQ(g_events, Events({"box began 0", "box ended 0", "alive 1"}));
    // The box outlives its own callback but is gone once tap returns.
    EXPECT_EQ(RefCounted::liveObjectCount("Probe"), before - 1);
    g_events.clear();
    dispatcher.tap(Point(1, 1));
    EXPECT_EQ(g_events, Events({"below began 0", "below ended 0"}));
}

TEST_F(TouchDispatcherTest, RemovedDuringDispatchHearsNoMoreAddedHearsNextEvent) {
    Probe* first = probe("first", false);
    Probe* second = probe("second");
    Probe* late = probe("late");
    // Changes the handler list while it is being walked. The removed handler must be skipped
    // although its turn was still to come, and the added one must wait for the next event,
    // although -100 would put it first.
    first->onBegan = [&](Probe*) {
        dispatcher.remove(second);
        dispatcher.addTargeted(late, -100, true);
    };
    dispatcher.addTargeted(first, -10, true);
    dispatcher.addTargeted(second, 0, true);
    dispatcher.tap(Point(0, 0));
    // `first` refuses, `second` is gone and `late` is not yet in play. Nobody owns the touch, so
    // there is no "ended" entry.
    EXPECT_EQ(g_events, Events({"first began 0"}));
    g_events.clear();
    first->onBegan = nullptr;
    dispatcher.tap(Point(0, 0));
    // `late` now comes first by priority and swallows the touch, so `first` is not asked.
    EXPECT_EQ(g_events, Events({"late began 0", "late ended 0"}));
}

TEST_F(TouchDispatcherTest, CancelReachesOwnersAndGroupsOnly) {
    Probe* button = probe("button");
    Probe* screen = probe("screen");
    // Registered as not swallowing, so the group handler hears the same touch and has something to
    // cancel.
    dispatcher.addTargeted(button, -128, false);
    dispatcher.addGroup(screen, 0);
    dispatcher.injectBegan({{3, Point(5, 5)}});
    dispatcher.systemCancel();
    dispatcher.injectEnded({{3, Point(5, 5)}});  // already gone: ignored
    EXPECT_EQ(g_events, Events({"button began 3", "screen began 3", "button cancelled 3", "screen cancelled 3"}));
    EXPECT_EQ(dispatcher.activeTouchCount(), 0);
}

TEST_F(TouchDispatcherTest, SecondFingerIsTrackedSeparately) {
    Probe* top = probe("top");
    Probe* screen = probe("screen");
    top->claims = true;
    dispatcher.addTargeted(top, -129, true);
    dispatcher.addGroup(screen, 0);
    dispatcher.injectBegan({{0, Point(1, 1)}});
    top->claims = false;  // the second finger is refused and goes on to the screen
    dispatcher.injectBegan({{1, Point(50, 50)}});
    // One call carries both fingers, and each handler gets only the one it is following: `top`
    // hears 0 as its owner, and the group handler hears 1.
    dispatcher.injectMoved({{0, Point(2, 3)}, {1, Point(60, 70)}});
    dispatcher.injectEnded({{1, Point(60, 70)}});
    dispatcher.injectEnded({{0, Point(2, 3)}});
    EXPECT_EQ(g_events, Events({"top began 0", "top began 1", "screen began 1", "top moved 0", "screen moved 1",
                                "screen ended 1", "top ended 0"}));
}

TEST_F(TouchDispatcherTest, TouchKeepsLocations) {
    // Keeps the values of the latest move only, and writes no "moved" entries because the override
    // replaces the one that notes them.
    struct Seen : Probe {
        using Probe::Probe;
        void touchMoved(Touch* t) override {
            start = t->startLocation();
            previous = t->previousLocation();
            delta = t->delta();
        }
        Point start, previous, delta;
    };
    auto* seen = new Seen("seen");
    dispatcher.addTargeted(seen, 0, true);
    // Four steps over (40, 20) are (10, 5) each, so the last move goes from (30, 15) to (40, 20).
    dispatcher.drag(Point(0, 0), Point(40, 20), 4, 7);
    EXPECT_EQ(seen->start, Point(0, 0));
    EXPECT_EQ(seen->previous, Point(30, 15));
    EXPECT_EQ(seen->delta, Point(10, 5));
    // Made with new and not listed in `probes`, so the test has to remove and release it itself.
    dispatcher.remove(seen);
    seen->release();
}

TEST_F(TouchDispatcherTest, BadInjectionIsLoggedAndIgnored) {
    engine::LogCapture capture;
    Probe* p = probe("p");
    dispatcher.addTargeted(p, 0, true);
    // Id 9 never began, so its move must reach no handler.
    dispatcher.injectMoved({{9, Point(0, 0)}});
    dispatcher.injectBegan({{1, Point(0, 0)}});
    // The second begin with the same id is dropped and the first touch goes on, which is why the
    // handler hears a single "began".
    dispatcher.injectBegan({{1, Point(0, 0)}});
    EXPECT_EQ(g_events, Events({"p began 1"}));
    EXPECT_TRUE(capture.contains("touch 9 moved without a begin"));
    EXPECT_TRUE(capture.contains("touch 1 began while it is down"));
}

TEST_F(TouchDispatcherTest, DeliveryLogRecordsClaims) {
    Probe* refuses = probe("refuses", false);
    Probe* claims = probe("claims");
    dispatcher.addTargeted(claims, 0, true);
    dispatcher.addTargeted(refuses, -1, true);
    dispatcher.tap(Point(0, 0), 4);
    const auto& log = dispatcher.deliveryLog();
    // Two begins, one for each handler asked, and one end for the handler that claimed. `refuses`
    // was registered later but comes first through its priority of -1.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].handler, refuses);
    EXPECT_FALSE(log[0].claimed);
    EXPECT_EQ(log[1].handler, claims);
    EXPECT_TRUE(log[1].claimed);
    EXPECT_EQ(log[2].phase, "ended");
    EXPECT_EQ(log[2].touchIds, std::vector<int>({4}));
}

// The log is a record of the most recent deliveries, not of the whole run: a long session of
// touches does not grow it without end.
TEST_F(TouchDispatcherTest, DeliveryLogKeepsTheMostRecentDeliveriesOnly) {
    Probe* claims = probe("claims");
    dispatcher.addTargeted(claims, 0, true);
    // Every tap logs a begin and an end, so the run makes six times kDeliveriesKept entries, well
    // over the upper bound checked below.
    const int taps = 3 * static_cast<int>(TouchDispatcher::kDeliveriesKept);
    for (int i = 0; i < taps; ++i) dispatcher.tap(Point(0, 0), i);
    const auto& log = dispatcher.deliveryLog();
    // The log may grow past the number kept before it is cut back, so the test asks for a range
    // and not an exact size.
    EXPECT_GE(log.size(), TouchDispatcher::kDeliveriesKept);
    EXPECT_LE(log.size(), 2 * TouchDispatcher::kDeliveriesKept + 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().phase, "ended");
    EXPECT_EQ(log.back().touchIds, std::vector<int>({taps - 1}));
    EXPECT_EQ(g_events.size(), static_cast<size_t>(2 * taps)) << "every touch still reaches its handler";
}

TEST_F(TouchDispatcherTest, BackKeyInRegistrationOrderOverSnapshot) {
    auto& back = BackKeyDispatcher::shared();
    // With no handler registered the key counts as not handled.
    EXPECT_FALSE(back.injectBack());
    Probe* screen = probe("screen");
    Probe* other = probe("other");
    Probe* late = probe("late");
    // The same rule as for touches: a handler removed during the event is not called, and one
    // added during it waits for the next.
    screen->onBack = [&](Probe*) {
        back.remove(other);
        back.add(late);
    };
    back.add(screen);
    back.add(other);
    back.add(screen);  // ignored
    EXPECT_TRUE(back.injectBack());
    EXPECT_EQ(g_events, Events({"screen back"}));
    g_events.clear();
    screen->onBack = nullptr;
    back.injectBack();
    EXPECT_EQ(g_events, Events({"screen back", "late back"}));
    // `screen` and `late` remain: `other` was removed, and the second add of `screen` made no
    // second entry.
    EXPECT_EQ(back.handlerCount(), 2);
}

}  // namespace
