/*
 * Draws single emoji with Pango and cairo and hands them out as images trimmed to their visible
 * pixels. The constructor builds the font set, the font map and the context in that order and
 * stops with a message at the first step that fails. glyph() looks in the cache and calls draw()
 * on a miss, which refuses text that the font lacks or splits into several glyphs. The images stay
 * in the cache until the destructor frees them, so a caller must neither destroy one nor keep it
 * longer than the font.
 */
#include "EmojiFont.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <filesystem>

namespace qpics {
namespace {

const char* const kFamily = "Noto Color Emoji";
const int kPixelSize = 109;  // the size of the font's bitmaps: drawn there, they are not resampled
const int kCanvas = 3 * kPixelSize;

// The smallest box holding every pixel that is not fully transparent; false when there is none.
bool inkBox(cairo_surface_t* surface, int& left, int& top, int& right, int& bottom) {
    // Cairo may still hold unfinished drawing, so it must be flushed before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // The bounds start inside out, so the first inked pixel sets all four; right stays -1 when
    // there is none.
    left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // ARGB32 keeps alpha in the top eight bits of each native 32-bit word.
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right >= 0;
}

}  // namespace

EmojiFont::EmojiFont(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error_ = "no font file " + file;
        return;
    }
    // A new configuration starts without fonts, so the file added here is the only one Pango can
    // choose from.
    config_ = FcConfigCreate();
    if (config_ == nullptr || !FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()))) {
        error_ = "fontconfig cannot load " + file;
        return;
    }
    map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (map_ == nullptr) {
        error_ = "pango has no FreeType font map";
        return;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config_);
    // Created last on purpose: ok() looks only at this pointer, so every early return above leaves
    // the font not ok.
    context_ = pango_font_map_create_context(map_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

EmojiFont::~EmojiFont() {
    for (auto& [text, surface] : glyphs_) cairo_surface_destroy(surface);
    if (context_ != nullptr) g_object_unref(context_);
    if (map_ != nullptr) g_object_unref(map_);
    if (config_ != nullptr) FcConfigDestroy(config_);
}

cairo_surface_t* EmojiFont::glyph(const std::string& text, std::string& why) {
    if (!ok()) {
        why = error_;
        return nullptr;
    }
    auto found = glyphs_.find(text);
    if (found != glyphs_.end()) return found->second;
    cairo_surface_t* surface = draw(text, why);
    // Only successes are kept; a failing text is drawn and explained again on each call.
    if (surface != nullptr) glyphs_[text] = surface;
    return surface;
}

cairo_surface_t* EmojiFont::draw(const std::string& text, std::string& why) const {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* font = pango_font_description_from_string(kFamily);
    // Pango counts 1024 units to a pixel, so this passes 109 * 1024 = 111616.
    pango_font_description_set_absolute_size(font, kPixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);

    int glyphs = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter);
        // A null run marks the end of a line; continue still evaluates the loop condition and so
        // moves on.
        if (run == nullptr) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
            if (run->glyphs->glyphs[i].glyph != PANGO_GLYPH_EMPTY) ++glyphs;
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    const int unknown = pango_layout_get_unknown_glyphs_count(layout);

    cairo_surface_t* canvas = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Tested before the count, because a missing character gets a placeholder glyph that could
    // pass as the one expected.
    if (unknown > 0) {
        why = "the emoji font has no \"" + text + "\"";
    } else if (glyphs != 1) {
        why = "\"" + text + "\" is " + std::to_string(glyphs) + " glyphs of the emoji font, not one";
    } else {
        canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvas, kCanvas);
        cairo_t* cr = cairo_create(canvas);
        // A margin of one emoji size on the left and top keeps ink that reaches outside the
        // layout's box.
        cairo_move_to(cr, kPixelSize, kPixelSize);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        if (!inkBox(canvas, left, top, right, bottom)) why = "\"" + text + "\" draws nothing";
    }
    g_object_unref(layout);
    // why doubles as the failure flag, so it must arrive empty: an old message would make a good
    // emoji fail.
    if (!why.empty()) {
        if (canvas != nullptr) cairo_surface_destroy(canvas);
        return nullptr;
    }
    // The bounds are inclusive: ink from column 120 to 239 is 120 pixels wide.
    cairo_surface_t* cut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left + 1, bottom - top + 1);
    cairo_t* cr = cairo_create(cut);
    cairo_set_source_surface(cr, canvas, -left, -top);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    return cut;
}

}  // namespace qpics
