/*
 * Measures and paints text through one lazily built pango stack that sees a single font file.
 * createLayout turns text, font, size and wrap width into a layout for both measuring and drawing,
 * so the two share their line breaking rules. renderText makes a pixel surface scaled to points
 * and lets drawText align, clip and show the layout there. The fixed metrics bypass pango and
 * break lines themselves over decoded code points.
 */
#include "engine/TextMetrics.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

const char* const kPinnedFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TextStack {
    PangoFontMap* map = nullptr;
    PangoContext* measure = nullptr;
    cairo_font_options_t* options = nullptr;
    bool fontLoaded = false;
};

TextStack& stack() {
    // Built on the first call and then reused. If the font file cannot be added, the map and
    // contexts are still created, so callers get a stack either way and can ask available().
    static TextStack* s = [] {
        auto* st = new TextStack;  // never destroyed, like the other engine singletons
        FcConfig* config = FcConfigCreate();
        st->fontLoaded = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(kPinnedFont)) == FcTrue;
        if (!st->fontLoaded) log("text: the pinned font %s is missing; labels draw without glyphs", kPinnedFont);
        st->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // Replaces the default fontconfig setup for this map, which is what keeps the machine's
        // installed fonts out of font matching.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(st->map), config);
        FcConfigDestroy(config);  // the font map holds its own reference
        // Unhinted outlines: the layout is the same at every content scale.
        st->options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(st->options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(st->options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(st->options, CAIRO_ANTIALIAS_GRAY);
        st->measure = pango_font_map_create_context(st->map);
        pango_cairo_context_set_font_options(st->measure, st->options);
        return st;
    }();
    return *s;
}

}  // namespace

// Both ends of each range are included. U+4E2D lies in 0x2e80-0xa4cf and is wide; U+FF61 lies just
// past 0xff60 and is narrow.
bool FixedTextMetrics::isWide(unsigned c) {
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
           (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1f64f) || (c >= 0x1f900 && c <= 0x1f9ff) ||
           (c >= 0x20000 && c <= 0x3fffd);
}

// Greedy line filling. With size 20 and wrap 40, "ab cd" reaches 40 at "c" and would reach 50 at
// "d", so the line ends at the break before "c". Its trailing space is dropped, leaving 20. "cd"
// forms the second line, also 20 wide, so the result is 20 x 50 with 2 lines.
TextExtent FixedTextMetrics::measure(const std::string& text, const std::string&, float size, float wrapWidth) const {
    TextExtent extent;
    if (text.empty()) return extent;
    std::vector<unsigned> cps = text::codePoints(text);
    auto advance = [&](unsigned c) { return isWide(c) ? size : 0.5f * size; };
    auto isSpace = [](unsigned c) { return c == ' ' || c == '\t'; };
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    // The <= lets a final "\n" open one more, empty line: "a\n" has two code points, and the pass
    // with start == 2 counts the second line.
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        // One paragraph [start, end).
        float width = 0;
        // lastBreak equal to lineStart means that the current line has offered no break chance
        // yet.
        size_t lineStart = start, lastBreak = start;
        auto finish = [&](size_t from, size_t to) {
            float w = 0;
            size_t last = to;
            while (wrapWidth > 0 && last > from && isSpace(cps[last - 1])) --last;  // hanging spaces
            for (size_t k = from; k < last; ++k) w += advance(cps[k]);
            if (w > widest) widest = w;
            ++lines;
        };
        for (size_t i = start; i < end; ++i) {
            unsigned c = cps[i];
            if (i > lineStart && (isSpace(cps[i - 1]) || isWide(cps[i - 1]) || isWide(c))) lastBreak = i;
            // A space never starts a new line; it hangs past the edge instead. Requiring i >
            // lineStart puts at least one character on each wrapped line, so a wrap width narrower
            // than a character still makes progress.
            if (wrapWidth > 0 && i > lineStart && !isSpace(c) && width + advance(c) > wrapWidth) {
                size_t next = lastBreak > lineStart ? lastBreak : i;
                finish(lineStart, next);
                lineStart = lastBreak = next;
                width = 0;
                // The characters between the break and i have moved to the new line, so their
                // advances are counted again before c is added.
                for (size_t k = next; k < i; ++k) width += advance(cps[k]);
            }
            width += advance(c);
        }
        finish(lineStart, end);
        start = end + 1;
    }
    extent.width = widest;
    extent.lines = lines;
    extent.height = static_cast<float>(lines) * 1.25f * size;
    return extent;
}

TextExtent PangoTextMetrics::measure(const std::string& text, const std::string& font, float size,
                                     float wrapWidth) const {
    TextExtent extent;
    if (text.empty() || !(size > 0)) return extent;
    PangoLayout* layout = text::createLayout(text::measureContext(), text, font, size, wrapWidth, TextHAlign::Left);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Rounds up to whole points. The widths become the box of an unwrapped label, and drawText
    // wraps centred and right-aligned text at that box, so rounding down could split the widest
    // line.
    extent.width = static_cast<float>(std::ceil(pango_units_to_double(logical.width)));
    extent.height = static_cast<float>(std::ceil(pango_units_to_double(logical.height)));
    extent.lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return extent;
}

PangoTextMetrics& pangoTextMetrics() {
    static PangoTextMetrics* m = new PangoTextMetrics;
    return *m;
}

FixedTextMetrics& fixedTextMetrics() {
    static FixedTextMetrics* m = new FixedTextMetrics;
    return *m;
}

namespace text {

std::vector<unsigned> codePoints(const std::string& text) {
    std::vector<unsigned> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        // Keeps the payload bits of the lead byte: five, four or three of them for two-, three-
        // and four-byte forms. E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
        unsigned cp = extra <= 0 ? c : (c & (0x7fu >> (extra + 1)));
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = i + k < n && (p[i + k] & 0xc0) == 0x80;
            if (ok) cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Steps over one byte only, so that a good character right after a broken lead byte
            // survives: E4 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

const char* pinnedFontFile() { return kPinnedFont; }
bool available() { return stack().fontLoaded; }
PangoFontMap* fontMap() { return stack().map; }
PangoContext* measureContext() { return stack().measure; }

PangoLayout* createLayout(PangoContext* context, const std::string& text, const std::string& font, float size,
                          float wrapWidth, TextHAlign align) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_new();
    // The name is kept as the family; the private font set resolves every family to the pinned font.
    pango_font_description_set_family(desc, font.empty() ? "sans" : font.c_str());
    // An absolute size is in layout units and is not scaled by the font resolution, which keeps
    // one unit equal to one point. A size that is not positive falls back to 1.
    pango_font_description_set_absolute_size(desc, (size > 0 ? size : 1.0) * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (wrapWidth > 0) {
        pango_layout_set_width(layout, pango_units_from_double(wrapWidth));
        // Breaks between words where possible and inside a word when it does not fit on a line by
        // itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, align == TextHAlign::Left     ? PANGO_ALIGN_LEFT
                                       : align == TextHAlign::Center ? PANGO_ALIGN_CENTER
                                                                     : PANGO_ALIGN_RIGHT);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

PangoLayout* createLayoutFor(cairo_t* cr, const std::string& text, const std::string& font, float size,
                             float wrapWidth, TextHAlign align) {
    // Separate from the measuring context because pango_cairo_update_context writes the target's
    // transformation into it; sharing one context would let drawing influence later measurements.
    static PangoContext* drawContext = [] {
        PangoContext* c = pango_font_map_create_context(fontMap());
        pango_cairo_context_set_font_options(c, stack().options);
        return c;
    }();
    // The context is reused for different targets, so it has to be brought in line with cr before
    // each layout is made.
    pango_cairo_update_context(cr, drawContext);
    return createLayout(drawContext, text, font, size, wrapWidth, align);
}

void drawText(cairo_t* cr, const std::string& text, const std::string& font, float size, float wrapWidth,
              const Size& box, TextHAlign hAlign, TextVAlign vAlign) {
    if (text.empty() || !(size > 0) || !(box.width > 0) || !(box.height > 0)) return;
    // With no wrap width the lines are aligned within the widest one, which is the box width.
    PangoLayout* layout = createLayoutFor(cr, text, font, size, wrapWidth > 0 ? wrapWidth : 0, hAlign);
    // Pango needs a layout width to align against. In a box 60 wide, a centred line of 40 then
    // starts at 10.
    if (wrapWidth <= 0 && hAlign != TextHAlign::Left) {
        pango_layout_set_width(layout, pango_units_from_double(box.width));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double height = pango_units_to_double(logical.height);
    // For text 30 high in a box of 50, y is 0, 10 or 20. Text taller than the box gives a negative
    // y for centre and bottom, and the clip cuts what sticks out.
    double y = vAlign == TextVAlign::Top ? 0 : vAlign == TextVAlign::Center ? (box.height - height) / 2 : box.height - height;
    // The save and restore pair confines the clip to this call, leaving the caller's own clip as
    // it was.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, box.width, box.height);
    cairo_clip(cr);
    cairo_move_to(cr, 0, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

Image renderText(const std::string& text, const std::string& font, float size, float wrapWidth, const Size& box,
                 TextHAlign hAlign, TextVAlign vAlign, int pixelW, int pixelH) {
    Image out;
    if (pixelW <= 0 || pixelH <= 0 || box.width <= 0 || box.height <= 0) return out;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelW, pixelH);
    cairo_t* cr = cairo_create(surface);
    // Lets drawText work in points. The axes have separate factors because pixel counts are
    // rounded up: 10.5 points over 11 pixels scale by about 1.048.
    cairo_scale(cr, pixelW / box.width, pixelH / box.height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawText(cr, text, font, size, wrapWidth, box, hAlign, vAlign);
    cairo_destroy(cr);
    out = surfaceToImage(surface);
    cairo_surface_destroy(surface);
    return out;
}

std::string resolvedFamily(const std::string& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.c_str());
    pango_font_description_set_absolute_size(desc, 20 * PANGO_SCALE);
    PangoFont* loaded = pango_font_map_load_font(fontMap(), measureContext(), desc);
    pango_font_description_free(desc);
    if (!loaded) return "";
    PangoFontDescription* got = pango_font_describe(loaded);
    // The family string belongs to the description, so it is copied before the description is
    // freed.
    std::string family = pango_font_description_get_family(got) ? pango_font_description_get_family(got) : "";
    pango_font_description_free(got);
    g_object_unref(loaded);
    return family;
}

}  // namespace text
}  // namespace engine
