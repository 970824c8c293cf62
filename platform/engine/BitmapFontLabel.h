#pragma once
// A label drawn from a bitmap font (.fnt text format). Width is the pen position after the last
// character of the widest line (advances plus kerning), height is lines x lineHeight, both in
// points (page pixels divided by the content scale factor), so that
// width("word ") - width(" ") == width("word"). Glyphs are multiplied by the label's colour.

#include <memory>
#include <string>

#include "engine/BitmapFont.h"
#include "engine/Node.h"

namespace engine {

class BitmapFontLabel : public Node {
public:
    // Null (and a log line) when the font file or its page does not load.
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile);
    bool initWithText(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontFile() const { return fntFile_; }

    void draw(DrawContext* context, const Transform& nodeToWorld) override;

private:
    void relayout();

    std::string text_;
    std::string fntFile_;
    std::shared_ptr<BitmapFont> font_;
    BitmapTextLayout layout_;
};

}  // namespace engine
