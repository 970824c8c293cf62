/*
 * Draws text as one tinted quad per glyph. Setting the text computes a layout once in page pixels
 * and derives the content size from it; draw only replays that layout, converting to points and
 * turning its y-down coordinates into the node's y-up ones.
 */
#include "engine/BitmapFontLabel.h"

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile) {
    BitmapFontLabel* label = new BitmapFontLabel;
    return finishCreate(label, label->initWithText(text, fntFile));
}

bool BitmapFontLabel::initWithText(const std::string& text, const std::string& fntFile) {
    if (!Node::init()) return false;
    font_ = BitmapFont::load(fntFile);
    if (!font_) {
        log("BitmapFontLabel: font %s does not load", fntFile.c_str());
        return false;
    }
    fntFile_ = fntFile;
    setAnchorPoint(Point(0.5f, 0.5f));
    text_ = text;
    relayout();
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    // Needs a label whose initWithText succeeded, since relayout uses the font without checking
    // it.
    text_ = text;
    relayout();
}

void BitmapFontLabel::relayout() {
    layout_ = font_->layout(text_);
    float scale = Texture::contentScale();
    setContentSize(Size(layout_.width / scale, layout_.height / scale));
}

void BitmapFontLabel::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (!context || !font_) return;
    float scale = Texture::contentScale();
    float height = contentSize().height;
    for (const PlacedGlyph& p : layout_.glyphs) {
        const BitmapGlyph& g = *p.glyph;
        // Glyphs without a picture, as a space often is, only move the pen.
        if (g.width <= 0 || g.height <= 0) continue;
        Rect source(g.x / scale, g.y / scale, g.width / scale, g.height / scale);
        // Example at scale 2 with a label 20 points high: a glyph 16 pixels high placed at y 4
        // gets its bottom at 20 - (4 + 16) / 2 = 10 and its top at 18, 2 points below the label's
        // top.
        Rect dest(p.x / scale, height - (p.y + g.height) / scale, g.width / scale, g.height / scale);
        context->drawTintedTexture(font_->page(g.page), source, dest, nodeToWorld, color(), opacity());
    }
}

}  // namespace engine
