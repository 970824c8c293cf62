#pragma once
// The colour emoji font, loaded from its file into a font set of its own, so that no other font
// on the machine can stand in for it and the same text draws the same pixels everywhere. Each
// emoji is drawn once, at the font's own pixel size, and cut to its ink.

#include <cairo.h>

#include <map>
#include <string>

typedef struct _FcConfig FcConfig;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace qpics {

class EmojiFont {
public:
    explicit EmojiFont(const std::string& file);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }  // why the font could not be loaded

    // The emoji's picture, owned by the font; null, with why, when the font does not draw text as one glyph.
    cairo_surface_t* glyph(const std::string& text, std::string& why);

private:
    cairo_surface_t* draw(const std::string& text, std::string& why) const;

    FcConfig* config_ = nullptr;
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    std::string error_;
    std::map<std::string, cairo_surface_t*> glyphs_;
};

}  // namespace qpics
