#pragma once
// The action base. An action is started on a node, then stepped once per tick by the action
// manager until it is done; the kinds are in ActionsInstant.h, ActionsInterval.h and
// ActionsComposite.h.
//
// Timing: step(dt) adds dt to the elapsed time (the first step included), then calls
// update(t) with t = elapsed / duration; t is exactly 1 once elapsed >= duration - 1e-6, which
// is also isDone(). A duration of 0 completes at the first step. Composite actions drive their
// children only through update(t).

#include <cstdint>

#include "engine/RefCounted.h"

namespace engine {

class Node;

class Action : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTimeTolerance = 1e-6;

    Action() = default;
    ~Action() override;
    Action(const Action&) = delete;              // copies are made with copy()
    Action& operator=(const Action&) = delete;

    virtual Action* copy() const;            // an independent, autoreleased copy; null for the base
    virtual void update(float) {}            // t in [0, 1]
    virtual void start(Node* target);        // resets the elapsed time
    virtual void stop();                     // clears the target
    virtual Action* reverse() const;         // autoreleased; null (and a log line) when not reversible
    virtual void step(float dt);
    virtual bool isDone() const;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    float duration() const { return duration_; }
    double elapsed() const { return elapsed_; }

    // Changes at every start and stop, so composites can tell that a call stopped them.
    uint32_t runId() const { return runId_; }

protected:
    void setDuration(float d) { duration_ = d; }
    Action* finishCopy(Action* fresh) const;   // gives `fresh` this tag and autoreleases it

private:
    friend class ActionManager;   // steps the built-in kinds without the virtual calls

    // The timing of step() and isDone() of this base: advance() adds the time of a step (dt
    // when it is positive, else 0) and gives the t to update with, and whether isDone() holds
    // (unless the update changes the timing).
    static double stepTime(float dt) { return dt > 0 ? static_cast<double>(dt) : 0.0; }
    float advance(double time, bool& done) {
        elapsed_ += time;
        stepped_ = true;
        const double end = duration_ - kTimeTolerance;
        if (__builtin_expect(elapsed_ < end, 1)) {
            done = false;
            return static_cast<float>(elapsed_ / duration_);
        }
        done = elapsed_ >= end;
        return 1.0f;
    }
    float advance(float dt) {
        bool done;
        return advance(stepTime(dt), done);
    }
    bool reachedEnd() const { return stepped_ && elapsed_ >= duration_ - kTimeTolerance; }

    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    float duration_ = 0;
    double elapsed_ = 0;
    bool stepped_ = false;
    uint32_t runId_ = 0;
    bool managed_ = false;   // held by the action manager
};

// An action with a duration; custom actions derive from it.
class IntervalAction : public Action {
public:
    bool initWithDuration(float duration);   // false for a negative duration
};

// An action of duration 0 that does its work in update(1).
class InstantAction : public Action {};

}  // namespace engine
