#pragma once
// Text measurement for labels. PangoTextMetrics (the default) measures with pango and one pinned
// font, WenQuanYi Micro Hei, which every font name maps to, so the machine's fonts never change
// a layout. FixedTextMetrics gives round numbers for layout arithmetic in tests: wide characters
// advance 1.0 x size, the others 0.5 x size, and a line is 1.25 x size high.

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ImageIO.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _cairo cairo_t;

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextExtent {
    float width = 0;   // the widest line
    float height = 0;  // lines x line height
    int lines = 0;
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Lines break at "\n" and, when wrapWidth > 0, after spaces and between CJK characters; a run
    // without break chances breaks at the character that overflows.
    virtual TextExtent measure(const std::string& text, const std::string& font, float size,
                               float wrapWidth) const = 0;
    virtual const char* name() const = 0;
};

class PangoTextMetrics : public TextMetrics {
public:
    TextExtent measure(const std::string& text, const std::string& font, float size, float wrapWidth) const override;
    const char* name() const override { return "pango"; }
};

class FixedTextMetrics : public TextMetrics {
public:
    TextExtent measure(const std::string& text, const std::string& font, float size, float wrapWidth) const override;
    const char* name() const override { return "fixed"; }
    static bool isWide(unsigned codePoint);
};

PangoTextMetrics& pangoTextMetrics();
FixedTextMetrics& fixedTextMetrics();

// The pinned text stack shared by the metrics and the renderer (main thread only).
namespace text {

// Code points of UTF-8 text; a broken sequence counts as one U+FFFD.
std::vector<unsigned> codePoints(const std::string& utf8);
const char* pinnedFontFile();  // "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
bool available();              // false when the font file is missing (logged once)
PangoFontMap* fontMap();       // a private fontconfig set holding the pinned font alone
PangoContext* measureContext();

// A layout of the text, in points (1 pango pixel = 1 point): absolute size, wrapped at
// wrapWidth when > 0, aligned horizontally. The caller unrefs it.
PangoLayout* createLayout(PangoContext* context, const std::string& text, const std::string& font, float size,
                          float wrapWidth, TextHAlign align);
// A layout for drawing with cr's current transformation.
PangoLayout* createLayoutFor(cairo_t* cr, const std::string& text, const std::string& font, float size,
                             float wrapWidth, TextHAlign align);
// Draws the text in white (alpha = coverage) into a pixelW x pixelH image that stands for a box of
// `box` points, aligned inside it and clipped to it. wrapWidth as for createLayout.
Image renderText(const std::string& text, const std::string& font, float size, float wrapWidth, const Size& box,
                 TextHAlign hAlign, TextVAlign vAlign, int pixelW, int pixelH);
// Draws the text with cr's current source, transformation and clip into a box of `box` points
// whose top-left corner is at the user-space origin (y down).
void drawText(cairo_t* cr, const std::string& text, const std::string& font, float size, float wrapWidth,
              const Size& box, TextHAlign hAlign, TextVAlign vAlign);
// The family the pinned font reports for a layout in any font name (for tests).
std::string resolvedFamily(const std::string& font);

}  // namespace text
}  // namespace engine
