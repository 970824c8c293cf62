/*
 * Drives a label's colour as a square wave computed from the action's progress alone, so skipped
 * frames do no harm. start notes the target's visibility and stop puts it back, which is why
 * update never needs to remember anything between frames.
 */
#include "QYColorBlink.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

QYColorBlink* QYColorBlink::create(float duration, unsigned int times, const engine::Color3& colorA,
                                   const engine::Color3& colorB) {
    auto* blink = new QYColorBlink();
    if (!blink->initWithDuration(duration, times, colorA, colorB)) {
        delete blink;
        return nullptr;
    }
    blink->autorelease();
    return blink;
}

bool QYColorBlink::initWithDuration(float duration, unsigned int times, const engine::Color3& colorA,
                                    const engine::Color3& colorB) {
    if (!engine::IntervalAction::initWithDuration(duration)) return false;
    m_times = times;
    m_color_a = colorA;
    m_color_b = colorB;
    return true;
}

QYColorBlink::~QYColorBlink() = default;

engine::Action* QYColorBlink::copy() const {
    auto* fresh = new QYColorBlink();
    fresh->initWithDuration(duration(), m_times, m_color_a, m_color_b);
    return finishCopy(fresh);
}

void QYColorBlink::start(engine::Node* target) {
    engine::IntervalAction::start(target);
    if (target != nullptr) m_original_visible = target->isVisible();
}

void QYColorBlink::update(float t) {
    engine::Node* node = target();
    if (node == nullptr || isDone()) return;
    if (!engine::assertLog(dynamic_cast<engine::Sprite*>(node) != nullptr, "QYColorBlink: the target is not a sprite"))
        return;
    // In float: no periods gives an endless slice, which shows colour B throughout.
    const float slice = 1.0f / static_cast<float>(m_times);
    // The remainder is the position within the current period. With 3 times a slice is about
    // 0.333: t = 0.4 leaves 0.067, below half a slice, and shows B; t = 0.6 leaves 0.267 and shows
    // A.
    const float m = std::fmod(t, slice);
    if (auto* label = dynamic_cast<engine::TextLabel*>(node)) label->setColor(m > slice / 2 ? m_color_a : m_color_b);
}

void QYColorBlink::stop() {
    // Done before the base class's stop, because the node is reached through target().
    if (engine::Node* node = target()) node->setVisible(m_original_visible);
    engine::IntervalAction::stop();
}

engine::Action* QYColorBlink::reverse() const {
    // Forward the label shows B, A, B, A; exchanging the colours gives A, B, A, B, the same
    // sequence backwards.
    return QYColorBlink::create(duration(), m_times, m_color_b, m_color_a);
}
