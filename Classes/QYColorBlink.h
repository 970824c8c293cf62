#pragma once
// An interval action that makes a text label alternate between two colours: over its duration it
// runs `times` periods, each showing colour B in its first half and colour A in its second. The
// answer board blinks a wrong answer with it. Stopping it puts back the target's visibility as it
// was at the start; the colour stays as the last frame left it.

#include "engine/Action.h"
#include "engine/Geometry.h"

class QYColorBlink : public engine::IntervalAction {
public:
    // Autoreleased; null when the duration is refused.
    static QYColorBlink* create(float duration, unsigned int times, const engine::Color3& colorA,
                                const engine::Color3& colorB);
    bool initWithDuration(float duration, unsigned int times, const engine::Color3& colorA,
                          const engine::Color3& colorB);

    engine::Action* copy() const override;
    ~QYColorBlink() override;
    void update(float t) override;
    void start(engine::Node* target) override;
    void stop() override;
    engine::Action* reverse() const override;  // the two colours exchanged

    unsigned int times() const { return m_times; }
    const engine::Color3& colorA() const { return m_color_a; }
    const engine::Color3& colorB() const { return m_color_b; }

private:
    unsigned int m_times = 0;
    bool m_original_visible = true;
    engine::Color3 m_color_a;
    engine::Color3 m_color_b;
};
