#pragma once
// Timers and per-frame updates, driven by update(dt), which the director calls once per tick.
//
// Firing rule: a timer adds each tick's dt to its elapsed time (in double) and fires when the
// elapsed time reaches its interval (its delay, for the first firing, when one is given), with
// a tolerance of 1e-6. It fires at most once per tick, is given the time since its last firing,
// then subtracts the interval; any backlog beyond one interval is dropped, so a long tick fires
// once, not in a burst. repeat = r means r + 1 firings; kRepeatForever never stops.
//
// Order of update(dt): the action manager, then the frame updates by priority (lower first,
// then in scheduling order), then the timers in scheduling order. Timers and frame updates
// added during an update, by an action as much as by a timer, start at the next one; removed
// ones, including the running one, do not run again. Targets are retained while they have timers and during their callbacks.

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Handlers.h"
#include "engine/RefCounted.h"

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    static Scheduler& shared();   // never destroyed

    // Scheduling an already scheduled (handler, target) pair only updates its interval. A
    // target's paused state is fixed when it gets its first timer or frame update, and then
    // changes only through pauseTarget/resumeTarget.
    void schedule(TimerHandler h, RefCounted* target, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(TimerHandler h, RefCounted* target);
    void unscheduleAllOf(RefCounted* target);   // its timers and its frame update
    bool isScheduled(TimerHandler h, RefCounted* target) const;
    void pauseTarget(RefCounted* target);
    void resumeTarget(RefCounted* target);
    bool isTargetPaused(RefCounted* target) const;

    // target->update(dt) every tick; scheduling again changes the priority.
    void scheduleFrameUpdate(Node* target, int priority, bool paused);
    void unscheduleFrameUpdate(Node* target);

    void update(float dt);   // one tick

    // Test controls
    struct Firing {
        TimerHandler handler;
        RefCounted* target;
        float dt;
        uint64_t tick;
    };
    void setFiringLogEnabled(bool enabled);   // off by default
    const std::vector<Firing>& firingLog() const { return firingLog_; }
    void clearFiringLog() { firingLog_.clear(); }
    uint64_t tickCount() const { return tick_; }
    int timerCount() const;   // live timers
    void resetForTests();     // drops every timer and frame update, the log and the tick count

private:
    struct Timer;
    struct FrameUpdate;
    struct TargetState {
        bool paused = false;
        std::vector<Timer*> timers;
        FrameUpdate* frameUpdate = nullptr;
    };

    Scheduler() = default;
    TargetState& stateFor(RefCounted* target, bool paused);
    void forgetIfUnused(RefCounted* target);
    Timer* findTimer(TimerHandler h, RefCounted* target) const;
    void removeTimer(Timer* timer);
    void removeFrameUpdate(FrameUpdate* update);
    void runTimer(Timer& timer, float dt);
    void purge();   // destroys removed entries once no update is running

    std::vector<std::unique_ptr<Timer>> timers_;          // scheduling order
    std::vector<std::unique_ptr<FrameUpdate>> updates_;   // priority order
    std::unordered_map<RefCounted*, TargetState> targets_;
    std::vector<FrameUpdate*> updateSnapshot_;
    uint64_t tick_ = 0;
    uint64_t updateArrival_ = 0;
    bool inUpdate_ = false;
    bool purgePending_ = false;   // an entry was removed since the last purge
    bool logFirings_ = false;
    std::vector<Firing> firingLog_;
};

}  // namespace engine
