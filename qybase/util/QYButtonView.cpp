/*
 * Builds a button from an image view, two picture names and a caption child. Every create() ends
 * in initButton(), which loads the normal picture, records both names, sizes the view and then
 * adds the caption. Size comes before caption because the caption's scale is worked out once, at
 * its creation, from the view's scale. The caption has no field of its own: label() finds it by
 * tag each time, and the setters do nothing when there is none.
 */
#include "util/QYButtonView.h"

#include <algorithm>

#include "engine/TextLabel.h"

QYButtonView::~QYButtonView() = default;

QYButtonView* QYButtonView::create(const std::string& file, const std::string& text, const char* font,
                                   float fontSize) {
    return makeView<QYButtonView>([&](QYButtonView* b) {
        // The same name serves twice, so pressing swaps nothing; with a null target setImageSize()
        // is not called and the mode goes unused.
        return b->initButton(file, file, nullptr, QYImageViewContentModeFit, text, font, fontSize);
    });
}

QYButtonView* QYButtonView::create(const std::string& file, const engine::Size& target, const std::string& text,
                                   const char* font, float fontSize, QYImageViewContentMode mode) {
    return makeView<QYButtonView>([&](QYButtonView* b) { return b->initButton(file, file, &target, mode, text, font, fontSize); });
}

QYButtonView* QYButtonView::create(const std::string& file, const engine::Size& target, const engine::Rect&,
                                   const std::string& text, const char* font, float fontSize,
                                   QYImageViewContentMode mode) {
    return makeView<QYButtonView>([&](QYButtonView* b) { return b->initButton(file, file, &target, mode, text, font, fontSize); });
}

QYButtonView* QYButtonView::create(const std::string& file, const std::string& selectedFile,
                                   const engine::Size& target, const engine::Rect&, const std::string& text,
                                   const char* font, float fontSize, QYImageViewContentMode mode) {
    const std::string& selected = selectedFile.empty() ? file : selectedFile;
    return makeView<QYButtonView>([&](QYButtonView* b) { return b->initButton(file, selected, &target, mode, text, font, fontSize); });
}

bool QYButtonView::initButton(const std::string& file, const std::string& selectedFile, const engine::Size* target,
                              QYImageViewContentMode mode, const std::string& text, const char* font,
                              float fontSize) {
    // On failure both names stay empty and no caption is made.
    if (!initView(file)) return false;
    m_normal_image = file;
    m_selected_image = selectedFile;
    if (target) setImageSize(*target, mode);
    setLabelInfo(text, font, fontSize);
    return true;
}

engine::TextLabel* QYButtonView::label() const { return dynamic_cast<engine::TextLabel*>(childByTag(kLabelTag)); }

void QYButtonView::setLabelInfo(const std::string& text, const char* font, float fontSize) {
    engine::TextLabel* caption = label();
    if (!caption) {
        // Sizes below 1, zero and negative ones included, become 1.
        caption = engine::TextLabel::create(text, font ? font : kDefaultFont, fontSize < 1 ? 1 : fontSize);
        if (!caption) return;
        caption->setAnchorPoint(engine::Point(0.5f, 0.5f));
        caption->setPosition(contentSize().width / 2, contentSize().height / 2);
        caption->setTag(kLabelTag);
        // Cancels the larger of the view's two scales: at 0.5 both ways the caption gets 1 / 0.5 =
        // 2 and is drawn at 0.5 * 2 = 1. The test below avoids dividing by zero.
        float scale = std::max(scaleX(), scaleY());
        if (scale > 0) caption->setScale(1 / scale);
        addChild(caption, 1000);
    }
    caption->setString(text);
}

void QYButtonView::goSelImg() {
    // Equal names mean there is no second picture, so the reload is skipped.
    if (m_selected_image != m_normal_image) resetImage(m_selected_image);
}

void QYButtonView::goNormalImg() {
    if (m_selected_image != m_normal_image) resetImage(m_normal_image);
}

void QYButtonView::setTextVisible(bool visible) {
    if (engine::TextLabel* caption = label()) caption->setVisible(visible);
}

void QYButtonView::setLabelColor(const engine::Color3& color) {
    if (engine::TextLabel* caption = label()) caption->setColor(color);
}

void QYButtonView::setTextMsg(const std::string& text) {
    if (engine::TextLabel* caption = label()) caption->setString(text);
}

void QYButtonView::setTextOffsetPosition(const engine::Point& offset) {
    engine::TextLabel* caption = label();
    if (!caption) return;
    // The position is in the view's own units, which its scale then multiplies: an offset of 10 at
    // scale 0.5 is stored as 20 and appears as 10.
    caption->setPosition(contentSize().width / 2 + offset.x / scaleX(), contentSize().height / 2 + offset.y / scaleY());
}
