/*
 * Drives child actions from a parent: one class loops a single inner action by stepping it with
 * elapsed time, the other turns its own 0-to-1 progress into local progress for one child after
 * another. Children are retained by the parent and get its target when they start. A child may run
 * a handler that stops or restarts the parent, so step() and update() compare runId() before they
 * go on and give up if it changed.
 */
#include "engine/ActionsComposite.h"

#include <cmath>

#include "engine/ActionKind.h"
#include "engine/ActionManager.h"
#include "engine/Log.h"

namespace engine {

// RepeatForever

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::create(Action* inner) {
    RepeatForever* a = new RepeatForever;
    return finishCreate(a, a->initWithAction(inner));
}

bool RepeatForever::initWithAction(Action* inner) {
    if (!inner) {
        log("RepeatForever: null inner action");
        return false;
    }
    // Retained before the old action is released, so that passing the current inner action again
    // cannot destroy it.
    inner->retain();
    Action* previous = inner_;
    inner_ = inner;
    setDuration(inner->duration());
    if (previous) {
        // Called only on a replacement, once inner_ and the duration are the new ones and while
        // the old action is still alive.
        ActionManager::shared().innerReplaced(this);
        previous->release();
    }
    return true;
}

void RepeatForever::start(Node* target) {
    IntervalAction::start(target);
    inner_->start(target);
}

void RepeatForever::step(float dt) {
    uint32_t run = runId();
    inner_->step(dt);
    if (runId() == run && inner_->isDone()) restartInner();
}

void RepeatForever::restartInner() {
    // One restart per step; an overrun of more than a whole period is dropped.
    double length = inner_->duration();
    // The overrun is taken before start() begins the next run. With length 2 and elapsed 5, over
    // is 3, fmod cuts it to 1, and the new run is stepped by 1. A zero length skips both the fmod
    // and the extra step.
    double over = inner_->elapsed() - length;
    if (length > 0 && over > length) over = std::fmod(over, length);
    inner_->start(target());
    if (length > 0 && over > 0) inner_->step(static_cast<float>(over));
}

void RepeatForever::stop() {
    if (inner_->target()) inner_->stop();
    IntervalAction::stop();
}

Action* RepeatForever::copy() const {
    Action* inner = inner_->copy();
    if (!inner) return nullptr;
    RepeatForever* a = new RepeatForever;
    a->initWithAction(inner);
    return finishCopy(a);
}

// Sequence

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

Sequence* Sequence::createWithVector(const std::vector<Action*>& actions) {
    Sequence* s = new Sequence;
    return finishCreate(s, s->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<Action*>& actions) {
    for (Action* a : actions)
        if (a) a->retain();
    for (Action* a : actions_) a->release();
    actions_.clear();
    spans_.clear();
    total_ = 0;
    for (Action* a : actions) {
        if (!a) continue;
        actions_.push_back(a);
        // Ends are running sums: durations 1, 0 and 2 give 1, 1 and 3. At t = 0.5, update() has
        // now = 1.5, completes the first two children and gives the third (1.5 - 1) / 2 = 0.25.
        total_ += a->duration();
        spans_.push_back({total_, actionKindOf(*a)});
    }
    setDuration(static_cast<float>(total_));
    return true;
}

void Sequence::start(Node* target) {
    IntervalAction::start(target);
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::update(float t) {
    const uint32_t run = runId();
    const double now = t >= 1 ? total_ : static_cast<double>(t) * total_;
    while (next_ < actions_.size()) {
        Action* child = actions_[next_];
        const Span span = spans_[next_];
        if (!nextStarted_) {
            // Set before the call, so that a stop() made from inside the child's start() sees the
            // child as started and stops it.
            nextStarted_ = true;
            child->start(target());
            if (runId() != run) return;
        }
        if (span.end > now + kTimeTolerance) {
            // The child whose span holds the current time (a delay's update does nothing).
            if (span.kind == ActionKind::Delay) return;
            const double begin = span.end - child->duration();
            // The clamp matters because the previous child may complete up to kTimeTolerance
            // early, which puts begin slightly after now and makes local negative.
            double local = child->duration() > 0 ? (now - begin) / child->duration() : 1.0;
            updateAs(child, span.kind, static_cast<float>(local < 0 ? 0 : (local > 1 ? 1 : local)));
            return;
        }
        updateAs(child, span.kind, 1.0f);
        if (runId() != run) return;
        child->stop();
        if (runId() != run) return;
        ++next_;
        nextStarted_ = false;
    }
}

void Sequence::stop() {
    if (next_ < actions_.size() && nextStarted_) {
        // Cleared first, so a nested stop() does not stop the same child twice.
        nextStarted_ = false;
        actions_[next_]->stop();
    }
    IntervalAction::stop();
}

Action* Sequence::copy() const {
    std::vector<Action*> copies;
    for (Action* a : actions_) {
        Action* c = a->copy();
        // One child that cannot be copied makes the whole copy null, rather than a shorter
        // sequence.
        if (!c) return nullptr;
        copies.push_back(c);
    }
    Sequence* s = new Sequence;
    s->initWithActions(copies);
    return finishCopy(s);
}

Action* Sequence::reverse() const {
    std::vector<Action*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        Action* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

}  // namespace engine
