/*
 * Draws each character as one fixed-size cell cut from a grid picture. The content size follows
 * from the number of characters alone, while the grid's columns and rows are worked out from the
 * picture at each draw. Both walk the same code points, so the drawn cells fill exactly the
 * measured width.
 */
#include "engine/CharMapLabel.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextMetrics.h"
#include "engine/TextureCache.h"

namespace engine {

CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& picture, float itemWidth,
                                   float itemHeight, unsigned startChar) {
    CharMapLabel* label = new CharMapLabel;
    return finishCreate(label, label->initWithText(text, picture, itemWidth, itemHeight, startChar));
}

bool CharMapLabel::initWithText(const std::string& text, const std::string& picture, float itemWidth,
                                float itemHeight, unsigned startChar) {
    if (!Node::init()) return false;
    // draw divides by both sizes, so zero or less is refused before anything is loaded.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("CharMapLabel: item size %g x %g is not positive", itemWidth, itemHeight);
        return false;
    }
    texture_ = TextureCache::shared().load(picture);
    if (!texture_) {
        log("CharMapLabel: picture %s does not load", picture.c_str());
        return false;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    setAnchorPoint(Point(0.5f, 0.5f));
    // Must follow the item sizes, which setString multiplies into the content size.
    setString(text);
    return true;
}

void CharMapLabel::setString(const std::string& text) {
    text_ = text;
    // Counts code points, not bytes, so a multi-byte UTF-8 character takes one cell.
    setContentSize(Size(static_cast<float>(text::codePoints(text).size()) * itemWidth_, itemHeight_));
}

void CharMapLabel::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (!context || !texture_) return;
    Size picture = texture_->contentSize();
    // The small addition absorbs float error: a quotient of 9.99999 still counts as 10 columns. A
    // partial cell at the edge is dropped.
    int columns = static_cast<int>(std::floor(picture.width / itemWidth_ + 1e-4f));
    int rows = static_cast<int>(std::floor(picture.height / itemHeight_ + 1e-4f));
    if (columns <= 0 || rows <= 0) return;
    float x = 0;
    for (unsigned c : text::codePoints(text_)) {
        // The lower bound is tested first because the unsigned subtraction would wrap for a
        // smaller character.
        if (c >= startChar_ && c - startChar_ < static_cast<unsigned>(columns * rows)) {
            int index = static_cast<int>(c - startChar_);
            // With startChar 48 and 4 columns, '7' (55) has index 7, which is column 3 of row 1,
            // counted from 0.
            Rect source((index % columns) * itemWidth_, (index / columns) * itemHeight_, itemWidth_, itemHeight_);
            context->drawTintedTexture(texture_.get(), source, Rect(x, 0, itemWidth_, itemHeight_), nodeToWorld,
                                       color(), opacity());
        }
        x += itemWidth_;
    }
}

}  // namespace engine
