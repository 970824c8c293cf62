#pragma once
// A text label drawn with a font (the TTF label). It is a Sprite whose texture is its rendered
// text, so anything that takes a sprite takes a label too. Every font name draws in the pinned
// font (see TextMetrics.h); the name is kept as given.
//
// Content size:
//   no dimensions         (widest line, lines x line height); lines break only at "\n"
//   dimensions (w, 0)     (w, wrapped lines x line height)
//   dimensions (w, h)     (w, h), the text aligned inside and clipped
//   empty text            (0, 0), except (w, h) when both are > 0
// texture()->contentSize() is always the content size.

#include <string>

#include "engine/Sprite.h"
#include "engine/TextMetrics.h"

namespace engine {

class TextLabel : public Sprite {
public:
    static TextLabel* create(const std::string& text, const std::string& font, float size);
    static TextLabel* create(const std::string& text, const std::string& font, float size, const Size& dimensions,
                             TextHAlign hAlign, TextVAlign vAlign = TextVAlign::Top);
    bool initWithText(const std::string& text, const std::string& font, float size, const Size& dimensions,
                      TextHAlign hAlign, TextVAlign vAlign);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& fontName() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return size_; }
    void setDimensions(const Size& dimensions);
    const Size& dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign verticalAlignment() const { return vAlign_; }

    // The measurement every label uses (the pango metrics unless a test chose others).
    static void setMetrics(const TextMetrics* metrics);  // null restores the pango metrics
    static const TextMetrics& metrics();
    static void resetForTests();  // pango metrics, and unknown font names are logged again

    void draw(DrawContext* context, const Transform& nodeToWorld) override;

private:
    void relayout();

    std::string text_;
    std::string font_;
    float size_ = 0;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Center;
    TextVAlign vAlign_ = TextVAlign::Top;
    bool ready_ = false;
};

}  // namespace engine
