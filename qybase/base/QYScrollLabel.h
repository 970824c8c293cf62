#pragma once
// A multi-line text in a vertically scrolling window of a fixed size. The text is wrapped at the
// window's width; a text taller than the window starts with its top showing and scrolls within
// it, a text that fits never scrolls. Main thread only.

#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/TextMetrics.h"

namespace engine {
class TextLabel;
}

class QYScrollLabel : public engine::Node, public engine::ScrollViewListener {
public:
    QYScrollLabel();
    ~QYScrollLabel() override;

    // Autoreleased; null when the initialisation fails.
    static QYScrollLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 engine::TextHAlign alignment, const engine::Size& viewSize);
    // Fails, changing nothing, when the widget already has its window or its text.
    bool initWithText(const std::string& text, const std::string& fontName, float fontSize,
                      engine::TextHAlign alignment, const engine::Size& viewSize);

    // Scrolls the text by dy, kept inside the window, animated.
    void moveVertical(double dy);

    void onScrolled(engine::ScrollView* view) override;  // nothing
    void onZoomed(engine::ScrollView* view) override;    // nothing

    engine::ScrollView* scrollView() const { return m_scroll_view; }
    engine::TextLabel* label() const { return m_label; }
    const engine::Size& viewSize() const { return m_view_size; }

private:
    engine::ScrollView* m_scroll_view;  // held
    engine::TextLabel* m_label;         // held
    engine::Size m_view_size;
};
