#pragma once
// A bitmap font read from the text .fnt format (info, common, page, char and kerning lines),
// with its page pictures from the texture cache, and the layout of a text in it. All numbers
// are in page pixels; labels divide them by the content scale factor.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/RefCounted.h"
#include "engine/Texture.h"

namespace engine {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // the glyph's rectangle in its page
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// One placed glyph: its page rectangle and where its top-left corner goes, measured from the
// top-left corner of the text (y down), in page pixels.
struct PlacedGlyph {
    const BitmapGlyph* glyph;
    float x, y;
};

struct BitmapTextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;   // the pen after the last character of the widest line
    float height = 0;  // lines x lineHeight
    int lines = 0;
};

class BitmapFont {
public:
    // Parses the file (resolved through FileUtils) and loads its pages; null and a log line when
    // the file is missing or malformed or a page does not load. Fonts are cached by full path.
    static std::shared_ptr<BitmapFont> load(const std::string& fntName);
    static void resetForTests();  // forgets the cached fonts

    BitmapTextLayout layout(const std::string& text) const;

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const BitmapGlyph* glyph(unsigned codePoint) const;
    int kerning(unsigned first, unsigned second) const;
    Texture* page(int id) const;
    const std::string& path() const { return path_; }

private:
    bool parse(const std::string& text, const std::string& dir);

    std::string path_;
    int lineHeight_ = 0;
    int base_ = 0;
    std::map<unsigned, BitmapGlyph> glyphs_;
    std::map<std::pair<unsigned, unsigned>, int> kernings_;
    std::map<int, RefPtr<Texture>> pages_;
};

}  // namespace engine
