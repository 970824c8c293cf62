/*
 * Animates a node's position, scale, rotation, opacity or visibility over a duration. Init stores
 * the fixed parameters, start() reads from the node whatever the motion begins from, and update(t)
 * computes the value for t from those two, so start() must come before the first update. Because
 * the starting state is read again on each start, one instance can be run repeatedly. Copies are
 * built from the parameters alone and carry no progress.
 */
#include "engine/ActionsInterval.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

uint8_t opacityAt(float t) {
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The clamp is needed because the
    // cast would wrap: t = 1.2 gives 306, which would become 50 instead of 255.
    long v = std::lround(255.0 * static_cast<double>(t));
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

// DeltaMotion

void DeltaMotion::begin(const Node* node) {
    // Both points start equal, so the first moveTo() sees only motion made by others since the
    // start. For example, from x = 100 with delta 50, t = 0.5 puts the node at 125. If another
    // action then adds 10, the next update finds 135, shifts start_ to 110 and ends at 160.
    if (node) start_ = previous_ = node->position();
}

// Delay

Delay* Delay::create(float duration) {
    Delay* a = new Delay;
    return finishCreate(a, a->initWithDuration(duration));
}

Action* Delay::copy() const {
    Delay* a = new Delay;
    a->initWithDuration(duration());
    return finishCopy(a);
}

Action* Delay::reverse() const { return Delay::create(duration()); }

// MoveBy

MoveBy* MoveBy::create(float duration, const Point& delta) {
    MoveBy* a = new MoveBy;
    return finishCreate(a, a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    delta_ = delta;
    return true;
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    // Must run on every start; otherwise a second run would treat all movement since the last
    // update as motion by others and continue from the old origin.
    motion_.begin(target);
}

Action* MoveBy::copy() const {
    MoveBy* a = new MoveBy;
    a->initWithDuration(duration(), delta_);
    return finishCopy(a);
}

// Only the delta is negated, so the reverse moves back from wherever the node is when it starts,
// not from a remembered position.
Action* MoveBy::reverse() const { return MoveBy::create(duration(), -delta_); }

// JumpBy

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned jumps) {
    JumpBy* a = new JumpBy;
    return finishCreate(a, a->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, unsigned jumps) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return true;
}

void JumpBy::start(Node* target) {
    IntervalAction::start(target);
    motion_.begin(target);
}

void JumpBy::update(float t) {
    Node* node = target();
    if (!node) return;
    // The fraction restarts for each jump, and 4f(1 - f) peaks at 1 when f is 0.5. With height 40
    // and 2 jumps, t = 0.25 gives f = 0.5 and a hop of 40. At t = 1, f is 0, so the hop vanishes
    // and the node lands exactly on delta_.
    double f = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    float y = static_cast<float>(height_ * 4 * f * (1 - f)) + delta_.y * t;
    motion_.moveTo(node, Point(delta_.x * t, y));
}

Action* JumpBy::copy() const {
    JumpBy* a = new JumpBy;
    a->initWithDuration(duration(), delta_, height_, jumps_);
    return finishCopy(a);
}

Action* JumpBy::reverse() const { return JumpBy::create(duration(), -delta_, height_, jumps_); }

// JumpTo

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned jumps) {
    JumpTo* a = new JumpTo;
    // The delta is a placeholder, since the distance is unknown until start() sees the node.
    bool ok = a->initWithDuration(duration, Point::zero, height, jumps);
    a->end_ = position;
    return finishCreate(a, ok);
}

void JumpTo::start(Node* target) {
    JumpBy::start(target);
    // Measured again on each start, so a second run from the end position has a zero delta and
    // jumps in place.
    if (target) delta_ = end_ - target->position();
}

Action* JumpTo::copy() const {
    JumpTo* a = new JumpTo;
    a->initWithDuration(duration(), Point::zero, height_, jumps_);
    a->end_ = end_;
    return finishCopy(a);
}

// Skips JumpBy::reverse(), which would build a jump from a delta that is zero before the first
// start and afterwards depends on where the node was.
Action* JumpTo::reverse() const { return Action::reverse(); }

// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = new ScaleTo;
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    if (!target) return;
    // The current scale is the base for interpolation; the end values are absolute, so a repeated
    // run starting at the end scale changes nothing.
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

Action* ScaleTo::copy() const {
    ScaleTo* a = new ScaleTo;
    a->initWithDuration(duration(), endX_, endY_);
    return finishCopy(a);
}

// RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
    RotateBy* a = new RotateBy;
    return finishCreate(a, a->initWithDuration(duration, degrees));
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    angle_ = degrees;
    return true;
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    // The angle is taken as it is, without reducing it to one turn, so a rotation by 720 really
    // makes two turns.
    if (target) start_ = target->rotation();
}

Action* RotateBy::copy() const {
    RotateBy* a = new RotateBy;
    a->initWithDuration(duration(), angle_);
    return finishCopy(a);
}

Action* RotateBy::reverse() const { return RotateBy::create(duration(), -angle_); }

// RotateTo

RotateTo* RotateTo::create(float duration, float degrees) {
    RotateTo* a = new RotateTo;
    return finishCreate(a, a->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    end_ = degrees;
    return true;
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    if (!target) return;
    // Both fmod results lie strictly between -360 and 360, so one correction by 360 is enough to
    // bring diff into -180 to 180. From 350 to 10, diff is -340 and becomes 20, so the node turns
    // on to 370 rather than back to 10. A difference of exactly 180 keeps its sign.
    start_ = std::fmod(target->rotation(), 360.0f);
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    diff_ = diff;
}

Action* RotateTo::copy() const {
    RotateTo* a = new RotateTo;
    a->initWithDuration(duration(), end_);
    return finishCopy(a);
}

// FadeIn, FadeOut

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = new FadeIn;
    return finishCreate(a, a->initWithDuration(duration));
}

void FadeIn::update(float t) {
    // The opacity depends on t alone. The node's opacity at start is ignored, so a
    // half-transparent node jumps to near 0 at the first small t.
    if (Node* node = target()) node->setOpacity(opacityAt(t));
}

Action* FadeIn::copy() const {
    FadeIn* a = new FadeIn;
    a->initWithDuration(duration());
    return finishCopy(a);
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = new FadeOut;
    return finishCreate(a, a->initWithDuration(duration));
}

void FadeOut::update(float t) {
    // Mirrors FadeIn by feeding it the remaining share: t = 0.25 gives 0.75, which is 191.25 and
    // rounds to 191.
    if (Node* node = target()) node->setOpacity(opacityAt(1 - t));
}

Action* FadeOut::copy() const {
    FadeOut* a = new FadeOut;
    a->initWithDuration(duration());
    return finishCopy(a);
}

// Blink

Blink* Blink::create(float duration, unsigned blinks) {
    Blink* a = new Blink;
    return finishCreate(a, a->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, unsigned blinks) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    // Zero has to be refused because update() divides by the count.
    if (blinks == 0) {
        log("Blink::initWithDuration: zero blinks");
        return false;
    }
    blinks_ = blinks;
    return true;
}

void Blink::start(Node* target) {
    IntervalAction::start(target);
    // Saved before any update changes it, for stop() to put back.
    if (target) wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    Node* node = target();
    if (!node) return;
    // Each blink is one slice, hidden in its first half and visible in its second. With 2 blinks
    // the slice is 0.5: t = 0.1 is hidden, t = 0.3 is visible, and t = 1 leaves a remainder of 0,
    // which is hidden again.
    float slice = 1.0f / static_cast<float>(blinks_);
    float m = std::fmod(t, slice);
    node->setVisible(m > slice / 2);
}

void Blink::stop() {
    // Needed even after a full run, since the last update can leave the node hidden. It comes
    // before the base stop(), while target() still gives this run's node.
    if (Node* node = target()) node->setVisible(wasVisible_);
    IntervalAction::stop();
}

Action* Blink::copy() const {
    Blink* a = new Blink;
    // The saved visibility is not copied; the copy reads its own when it starts.
    a->initWithDuration(duration(), blinks_);
    return finishCopy(a);
}

}  // namespace engine
