#pragma once
// Interval actions: a duration and an update(t) for t from 0 to 1.
// MoveBy and JumpBy are delta-based: each update moves the node by what its own motion adds
// since the previous update, so concurrent moves add up and each ends with exactly its delta.
// The updates of the common kinds are inline, for the action manager's direct steps.

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

// The delta-based rule of MoveBy and JumpBy: the node goes to where the action started plus an
// offset, shifted by whatever other motion the node made since the previous update.
class DeltaMotion {
public:
    void begin(const Node* node);
    void moveTo(Node* node, const Point& offset) {
        start_ += node->position() - previous_;  // motion made by others since the last update
        previous_ = start_ + offset;
        node->setPosition(previous_);
    }

private:
    Point start_;
    Point previous_;  // where this motion last put the node
};

class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    Action* copy() const override;
    Action* reverse() const override;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    void start(Node* target) override;
    void update(float t) override {
        if (Node* node = target()) motion_.moveTo(node, delta_ * t);
    }
    Action* copy() const override;
    Action* reverse() const override;

private:
    Point delta_;
    DeltaMotion motion_;
};

// Jumps of height h·4f(1−f), f = (t·jumps) mod 1, while moving by delta.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned jumps);
    bool initWithDuration(float duration, const Point& delta, float height, unsigned jumps);
    void start(Node* target) override;
    void update(float t) override;
    Action* copy() const override;
    Action* reverse() const override;

protected:
    Point delta_;
    float height_ = 0;
    unsigned jumps_ = 1;

private:
    DeltaMotion motion_;
};

// A jump to a position: the delta is taken at start.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, unsigned jumps);
    void start(Node* target) override;
    Action* copy() const override;
    Action* reverse() const override;   // not reversible

private:
    Point end_;
};

// From the node's scale at start.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    void start(Node* target) override;
    void update(float t) override {
        Node* node = target();
        if (!node) return;
        if (t >= 1) {
            node->setScale(endX_, endY_);
            return;
        }
        node->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
    Action* copy() const override;

private:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override {   // start + degrees·t
        if (Node* node = target()) node->setRotation(start_ + angle_ * t);
    }
    Action* copy() const override;
    Action* reverse() const override;

private:
    float angle_ = 0;
    float start_ = 0;
};

// From the node's angle at start (mod 360), the shorter way round.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override {
        if (Node* node = target()) node->setRotation(start_ + diff_ * t);
    }
    Action* copy() const override;

private:
    float end_ = 0;
    float start_ = 0;
    float diff_ = 0;
};

class FadeIn : public IntervalAction {
public:
    static FadeIn* create(float duration);
    void update(float t) override;   // opacity 0 -> 255
    Action* copy() const override;
};

class FadeOut : public IntervalAction {
public:
    static FadeOut* create(float duration);
    void update(float t) override;   // opacity 255 -> 0
    Action* copy() const override;
};

// Visible iff fmod(t, 1/n) > 1/(2n); the visibility at start is restored at stop.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, unsigned blinks);
    bool initWithDuration(float duration, unsigned blinks);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* copy() const override;

private:
    unsigned blinks_ = 1;
    bool wasVisible_ = true;
};

}  // namespace engine
