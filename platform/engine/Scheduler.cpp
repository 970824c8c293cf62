/*
 * Runs timed handlers and per-frame updates for reference-counted targets. Two lists own the
 * entries, while a map from target to state holds the paused flag and bare pointers back to those
 * entries for lookup. Removal has two steps: an entry is marked and unlinked from its target's
 * state at once, then destroyed by purge, which waits until a running update has finished. That
 * lets handlers schedule and unschedule freely while the lists are being walked.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {
// Absorbs rounding in summed ticks: with an interval of 0.5, an elapsed time of 0.4999995 already
// fires, and the tiny shortfall carries over into the next wait.
constexpr double kTolerance = 1e-6;
}

// The target's state (its paused flag) is kept beside each entry: the state lives as long as the
// target has a timer or a frame update, so it is valid while the entry is not removed.
struct Scheduler::Timer {
    TimerHandler handler;
    RefPtr<RefCounted> target;
    // Points into targets_. An unordered_map keeps its elements in place when it grows, so adding
    // other targets does not move the state; erasing this one ends it.
    TargetState* state = nullptr;
    double interval;
    unsigned repeat;
    // Zero means no separate delay: the first firing then waits for the interval.
    double delay;
    double elapsed = 0;     // toward the next firing
    // Kept apart from elapsed, which carries a remainder. With interval 1 and a single tick of
    // 1.25 the handler gets 1.25, then elapsed is 0.25 and this is 0.
    double sinceLast = 0;   // given to the handler
    unsigned long long fired = 0;
    bool removed = false;
};

struct Scheduler::FrameUpdate {
    RefPtr<Node> target;
    TargetState* state = nullptr;
    int priority;
    uint64_t arrival;
    bool removed = false;
};

Scheduler& Scheduler::shared() {
    static Scheduler* scheduler = new Scheduler;
    return *scheduler;
}

// The caller has to attach a timer or frame update to the state straight away, since an empty
// state is erased only when an entry of its target is removed.
Scheduler::TargetState& Scheduler::stateFor(RefCounted* target, bool paused) {
    auto it = targets_.find(target);
    if (it != targets_.end()) return it->second;
    TargetState& state = targets_[target];
    state.paused = paused;
    return state;
}

// Erasing the state also drops the paused flag, so a target that loses its last entry and is
// scheduled again starts from the flag passed then.
void Scheduler::forgetIfUnused(RefCounted* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.timers.empty() && !it->second.frameUpdate) targets_.erase(it);
}

// Finds live timers only, because removeTimer unlinks an entry from this list even while the entry
// itself waits for purge.
Scheduler::Timer* Scheduler::findTimer(TimerHandler h, RefCounted* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Timer* t : it->second.timers)
        if (t->handler == h) return t;
    return nullptr;
}

void Scheduler::schedule(TimerHandler h, RefCounted* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!assertLog(h && target, "Scheduler::schedule: null handler or target")) return;
    if (Timer* existing = findTimer(h, target)) {
        // The elapsed time is kept: a timer without a delay that stands at 0.8 of 1 and is changed
        // to 0.5 fires on its next tick. A negative interval becomes 0, which fires every tick.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->handler = h;
    timer->target = target;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    TargetState& state = stateFor(target, paused);
    timer->state = &state;
    // The bare pointer must be taken before the move below empties the unique_ptr. The timer
    // itself stays at the same address.
    state.timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
}

// Outside an update the timer is destroyed before this returns, so callers must not touch it
// afterwards.
void Scheduler::removeTimer(Timer* timer) {
    if (timer->removed) return;
    timer->removed = true;
    purgePending_ = true;
    RefCounted* target = timer->target.get();
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        auto& list = it->second.timers;
        list.erase(std::remove(list.begin(), list.end(), timer), list.end());
        forgetIfUnused(target);
    }
    if (!inUpdate_) purge();
}

void Scheduler::unschedule(TimerHandler h, RefCounted* target) {
    if (Timer* t = findTimer(h, target)) removeTimer(t);
}

void Scheduler::unscheduleAllOf(RefCounted* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Outside an update, removing an entry can drop the scheduler's last reference, so this one
    // keeps the target alive through the loop.
    RefPtr<RefCounted> keep(target);
    // A copy, because removeTimer erases from the original list and may erase the whole state with
    // it.
    std::vector<Timer*> timers = it->second.timers;
    FrameUpdate* update = it->second.frameUpdate;
    for (Timer* t : timers) removeTimer(t);
    if (update) removeFrameUpdate(update);
}

bool Scheduler::isScheduled(TimerHandler h, RefCounted* target) const { return findTimer(h, target) != nullptr; }

// Does nothing for a target that has no entry. While paused a timer gathers no time: one at 0.4 of
// 1 still has 0.6 to go after resuming.
void Scheduler::pauseTarget(RefCounted* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(RefCounted* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(RefCounted* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::scheduleFrameUpdate(Node* target, int priority, bool paused) {
    if (!assertLog(target != nullptr, "Scheduler::scheduleFrameUpdate: null target")) return;
    TargetState& state = stateFor(target, paused);
    if (state.frameUpdate) {
        if (state.frameUpdate->priority == priority) return;
        // The removal may erase the state that the reference above refers to, so the call starts
        // over with a fresh lookup instead of going on with it.
        removeFrameUpdate(state.frameUpdate);
        scheduleFrameUpdate(target, priority, paused);
        return;
    }
    auto update = std::make_unique<FrameUpdate>();
    update->target = target;
    update->priority = priority;
    update->arrival = ++updateArrival_;
    update->state = &state;
    state.frameUpdate = update.get();
    // The position after the last equal priority keeps scheduling order: adding 0 to 0, 0, 5
    // inserts at index 2. The list has to stay sorted for this search.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::unique_ptr<FrameUpdate>& u) { return p < u->priority; });
    updates_.insert(pos, std::move(update));
}

void Scheduler::removeFrameUpdate(FrameUpdate* update) {
    if (update->removed) return;
    update->removed = true;
    purgePending_ = true;
    RefCounted* target = update->target.get();
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.frameUpdate == update) {
        it->second.frameUpdate = nullptr;
        forgetIfUnused(target);
    }
    if (!inUpdate_) purge();
}

void Scheduler::unscheduleFrameUpdate(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.frameUpdate) removeFrameUpdate(it->second.frameUpdate);
}

void Scheduler::runTimer(Timer& timer, float dt) {
    // A tick of zero or less adds no time, yet a timer with interval 0 still fires on it.
    if (dt > 0) {
        timer.elapsed += dt;
        timer.sinceLast += dt;
    }
    bool first = timer.fired == 0;
    double due = (first && timer.delay > 0) ? timer.delay : timer.interval;
    if (timer.elapsed < due - kTolerance) return;

    float since = static_cast<float>(timer.sinceLast);
    timer.sinceLast = 0;
    timer.elapsed -= due;
    // With interval 1 and a tick of 3.25, subtracting the due time leaves 2.25 and fmod leaves
    // 0.25, so the next firing is 0.75 away. Interval 0 is handled apart because fmod by zero
    // gives NaN.
    if (timer.interval <= 0)
        timer.elapsed = 0;
    else if (timer.elapsed >= timer.interval)
        timer.elapsed = std::fmod(timer.elapsed, timer.interval);   // a long tick fires once
    ++timer.fired;

    // The handler may unschedule or reschedule itself. A removed timer stays allocated, with its
    // reference to the target, until the end of the update, so the target outlives the call.
    RefCounted* target = timer.target.get();
    TimerHandler handler = timer.handler;
    // repeat = 2 removes the timer at its third firing. It goes before the call, so during the
    // last call the pair no longer counts as scheduled and the handler can schedule it afresh.
    if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) removeTimer(&timer);
    if (logFirings_) firingLog_.push_back({handler, target, since, tick_});
    (target->*handler)(since);
}

void Scheduler::update(float dt) {
    // A nested run would rebuild the snapshot that the outer loop is walking and purge entries it
    // still uses.
    if (inUpdate_) {
        assertLog(false, "Scheduler::update called inside its own update");
        return;
    }
    ++tick_;
    inUpdate_ = true;

    // Taken before anything runs: frame updates and timers added during this update, by an
    // action as much as by a timer, wait for the next one. Removed entries stay allocated (and
    // keep their targets) until purge(), so the snapshot and the timer indices stay valid.
    updateSnapshot_.clear();
    for (auto& u : updates_) updateSnapshot_.push_back(u.get());
    const size_t timerCount = timers_.size();

    ActionManager::shared().update(dt);

    for (FrameUpdate* u : updateSnapshot_) {
        // removed has to be tested first, because the state of a removed entry may already be
        // erased.
        if (u->removed || u->state->paused) continue;
        u->target->update(dt);
    }

    // Goes by index because a handler may append to timers_ and move its storage. The Timer
    // objects are held by pointer, so the reference below stays good.
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& timer = *timers_[i];
        if (timer.removed || timer.state->paused) continue;
        runTimer(timer, dt);
    }

    // Cleared before purge, so that destructors run by it can remove further entries and have them
    // purged at once.
    inUpdate_ = false;
    purge();
}

void Scheduler::purge() {
    if (!purgePending_) return;
    // Cleared first, so a removal made by a dying target sets it again and is not lost.
    purgePending_ = false;
    // Released outside the containers: a dying target's destructor may call back in.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<FrameUpdate>> deadUpdates;
    auto splitOut = [](auto& list, auto& dead) {
        // The stable form keeps the survivors in order, which both the firing order and the sorted
        // insert of frame updates rely on.
        auto keep = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->removed; });
        for (auto it = keep; it != list.end(); ++it) dead.push_back(std::move(*it));
        list.erase(keep, list.end());
    };
    splitOut(timers_, deadTimers);
    splitOut(updates_, deadUpdates);
}

void Scheduler::setFiringLogEnabled(bool enabled) {
    logFirings_ = enabled;
    if (!enabled) firingLog_.clear();
}

int Scheduler::timerCount() const {
    int n = 0;
    for (auto& t : timers_)
        if (!t->removed) ++n;
    return n;
}

void Scheduler::resetForTests() {
    // The entries move into locals that die at the closing brace, after the members are reset, so
    // a target's destructor that calls back in finds an empty scheduler.
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<std::unique_ptr<FrameUpdate>> updates;
    timers.swap(timers_);
    updates.swap(updates_);
    targets_.clear();
    updateSnapshot_.clear();
    firingLog_.clear();
    logFirings_ = false;
    tick_ = 0;
    inUpdate_ = false;
    purgePending_ = false;
}

}  // namespace engine
