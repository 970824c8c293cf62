/*
 * Base behaviour shared by actions: start() rewinds the clock, step() turns elapsed time into
 * update(t), and copy() and reverse() return null unless overridden.
 */
#include "engine/Action.h"

#include "engine/Log.h"

namespace engine {

Action::~Action() = default;

Action* Action::copy() const {
    log("Action::copy: this action cannot be copied");
    return nullptr;
}

void Action::start(Node* target) {
    target_ = target;
    elapsed_ = 0;
    // Keeps isDone() false until a step has run; with duration 0, elapsed 0 is already past the
    // end.
    stepped_ = false;
    ++runId_;
}

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

Action* Action::reverse() const {
    log("Action::reverse: this action cannot be reversed");
    return nullptr;
}

void Action::step(float dt) { update(advance(dt)); }

bool Action::isDone() const { return reachedEnd(); }

Action* Action::finishCopy(Action* fresh) const {
    if (!fresh) return nullptr;
    fresh->setTag(tag_);
    fresh->autorelease();
    return fresh;
}

bool IntervalAction::initWithDuration(float duration) {
    // The negated test also refuses NaN, which duration < 0 would let through.
    if (!(duration >= 0)) {
        log("IntervalAction::initWithDuration: bad duration %f", static_cast<double>(duration));
        return false;
    }
    setDuration(duration);
    return true;
}

}  // namespace engine
