/*
 * Builds a text window by wrapping a label to the window's width and placing it in a vertical
 * scroll view, then moves the view's offset on request. Creation runs through initWithText, which
 * measures the text, sizes the scrolling content and picks the opening offset. moveVertical relies
 * on the content size set there.
 */
#include "base/QYScrollLabel.h"

#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"

QYScrollLabel::QYScrollLabel() : m_scroll_view(nullptr), m_label(nullptr) {}

QYScrollLabel::~QYScrollLabel() {
    if (m_label) m_label->release();
    if (m_scroll_view) m_scroll_view->release();
}

QYScrollLabel* QYScrollLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                     engine::TextHAlign alignment, const engine::Size& viewSize) {
    auto* widget = new QYScrollLabel;
    return engine::finishCreate(widget, widget->initWithText(text, fontName, fontSize, alignment, viewSize));
}

bool QYScrollLabel::initWithText(const std::string& text, const std::string& fontName, float fontSize,
                                 engine::TextHAlign alignment, const engine::Size& viewSize) {
    if (m_scroll_view || m_label) {
        engine::log("QYScrollLabel: already initialised");
        return false;
    }
    if (!engine::Node::init()) return false;

    engine::TextLabel* label =
        engine::TextLabel::create(text, fontName, fontSize, engine::Size(viewSize.width, 0), alignment);
    if (label == nullptr) return false;
    const engine::Size textSize = label->texture() ? label->texture()->contentSize() : label->contentSize();

    engine::ScrollView* scroll = engine::ScrollView::create(viewSize);
    if (scroll == nullptr) return false;

    // Members are set only once both parts exist, so an earlier failure leaves them null and the
    // guard at the top still lets a later call through.
    m_view_size = viewSize;
    m_label = label;
    m_label->retain();
    m_scroll_view = scroll;
    m_scroll_view->retain();

    scroll->setDirection(engine::ScrollView::Vertical);
    scroll->setListener(this);
    if (textSize.height > viewSize.height) {
        scroll->setContentSize(textSize);
        // Offset 0 shows the bottom of the content, so the top needs a negative offset: a 250 high
        // text in a 100 high window starts at -150.
        scroll->setOffset(engine::Point(0, viewSize.height - textSize.height));
    } else {
        scroll->setContentSize(viewSize);
    }
    label->setAnchorPoint(engine::Point(0, 1));
    label->setPosition(engine::Point(0, scroll->contentSize().height));
    scroll->addChild(label);
    addChild(scroll);
    return true;
}

void QYScrollLabel::moveVertical(double dy) {
    if (m_scroll_view == nullptr) return;
    const engine::Point offset = m_scroll_view->offset();
    const double contentHeight = m_scroll_view->contentSize().height;
    const double minY = m_view_size.height - contentHeight;
    // The offset stays between minY and 0. With a 250 high text in a 100 high window, -150 plus a
    // dy of 200 gives 50, cut to 0. A text that fits has minY 0 and stays put.
    double y = offset.y + dy;
    if (y > 0) y = 0;
    if (y < minY) y = minY;
    engine::log("adjustPos.y:%f,height=%f,miny:%f", y, contentHeight, minY);
    m_scroll_view->setOffset(engine::Point(offset.x, static_cast<float>(y)), true);
}

void QYScrollLabel::onScrolled(engine::ScrollView* /*view*/) {}

void QYScrollLabel::onZoomed(engine::ScrollView* /*view*/) {}
