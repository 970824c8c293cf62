/*
 * Draws the shapes, labels and emoji that the picture files compose, straight onto the caller's
 * cairo context. The outline helpers only add to the current path, and the fill helper keeps that
 * path, so drawing code must stroke or drop it before starting the next shape. Larger pieces stack
 * such fills from back to front: shadow, body, shading, then outline. All text goes through one
 * layout builder and one private font map, so measuring and drawing use the same fonts and
 * metrics. Colours are plain values from 0 to 1, and derived shades are new values.
 */
#include "Paint.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>

#include "engine/TextMetrics.h"

namespace paint {
namespace {

// The only fonts the private map is given; a glyph found in neither cannot be borrowed from the
// fonts installed on the machine.
const char* const kFontFiles[] = {engine::text::pinnedFontFile(), UI_PICTURE_EMOJI_FONT};
// The order matters: a glyph is looked for in the first family, and the emoji font fills in for
// what that one lacks.
const char* const kTextFamilies = "WenQuanYi Micro Hei, Noto Color Emoji";
const char* const kEmojiFamily = "Noto Color Emoji";

// The private font map, made once; it lives until the process ends.
PangoFontMap* fontMap() {
    static PangoFontMap* map = [] {
        // FcConfigCreate starts empty, without the system's configuration or fonts, so the
        // pictures come out with the same fonts on every machine.
        FcConfig* config = FcConfigCreate();
        for (const char* file : kFontFiles) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
        // The FreeType kind is asked for by name because the cast on the next line holds only for
        // a fontconfig-based map.
        PangoFontMap* made = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made), config);
        FcConfigDestroy(config);  // the font map holds its own reference
        return made;
    }();
    return map;
}

// A layout of the text in the given family and size, without hinting, for the context's space.
PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const char* family, double size, bool bold) {
    // The caller owns the returned layout and must unref it. The context can be released here
    // because the layout keeps its own reference.
    PangoContext* context = pango_font_map_create_context(fontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off for both shapes and metrics, glyph widths grow in proportion to the size
    // instead of snapping to whole pixels, so measured widths stay true when the text is drawn
    // scaled.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* font = pango_font_description_from_string(family);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in the context's units, not in points, and Pango counts in 1/1024 of a
    // unit: 136 becomes 139264.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // The length -1 means the text runs to its terminating zero byte.
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// Adds to the path without painting. The new sub-path keeps cairo from joining the arc to an
// earlier point with a straight line.
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

}  // namespace

// Takes 0xRRGGBB and ignores higher bits: 0xf6c431 gives 246, 196 and 49, each over 255, or about
// 0.96, 0.77 and 0.19. Alpha is passed through unclamped.
Colour Colour::hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Moves each channel the given share of its way to white: 0.4 lightened by 0.5 gives 0.7. Alpha
// stays, and amounts outside 0 to 1 are clamped.
Colour Colour::lighter(double amount) const {
    amount = clamp01(amount);
    return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
}

// Scales each channel towards black: 0.8 darkened by 0.25 gives 0.6. Alpha stays as it was.
Colour Colour::darker(double amount) const {
    amount = clamp01(amount);
    return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a};
}

Colour Colour::withAlpha(double alpha) const { return {r, g, b, alpha}; }

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A unit circle under a scaled matrix. The matrix is restored before anything is painted, so a
// later stroke has an even width all round; the path itself survives the restore. Both radii must
// be non-zero, or cairo puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void roundedBox(cairo_t* cr, const Box& box, double radius) {
    // The radius is held to half the shorter side, so an oversized one gives a pill: 50 on a box
    // 91 high becomes 45.5. A negative one gives square corners.
    const double r = std::max(0.0, std::min(radius, std::min(box.w, box.h) / 2));
    cairo_new_sub_path(cr);
    // The four corners run clockwise from the top right; cairo_arc draws the straight sides itself
    // by joining each arc to the end of the last.
    cairo_arc(cr, box.x + box.w - r, box.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, box.x + box.w - r, box.y + box.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, box.x + r, box.y + box.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills the current path and keeps it, so the caller can stroke the same shape. A caller that
// doesn't must call cairo_new_path, or the next shape is added to this one and both are painted.
// Beyond top and bottom the end colours simply continue.
void fillVertical(cairo_t* cr, double top, double bottom, const Colour& upper, const Colour& lower) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(gradient, 0, upper.r, upper.g, upper.b, upper.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, lower.r, lower.g, lower.b, lower.a);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

void softShadow(cairo_t* cr, const Box& box, double radius, double spread, double alpha) {
    const int rings = 6;
    // Six faint boxes, each painted over the last, make the edge fade: the outermost strip gets
    // one layer, the middle all six. With alpha 0.45 each layer is 0.075, which builds up to about
    // 0.37 in the middle, not 0.45.
    for (int i = rings; i >= 1; --i) {
        const double grow = spread * i / rings;
        // The shadow is moved down by 0.35 of the spread and grows by half of it on each side, so
        // it reaches 0.85 of the spread below the box but only 0.15 above. Callers need the larger
        // margin at the bottom.
        Box ring{box.x - grow / 2, box.y + spread * 0.35 - grow / 2, box.w + grow, box.h + grow};
        roundedBox(cr, ring, radius + grow / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / rings);
        cairo_fill(cr);
    }
}

void panel(cairo_t* cr, const Box& box, const PanelStyle& style) {
    cairo_save(cr);
    const double rim = style.rimWidth;
    softShadow(cr, box, style.radius, rim * 0.9, 0.45);

    // The rim, with a darker outline.
    roundedBox(cr, box, style.radius);
    // The kept path is stroked next. That line is centred on the box's edge, so half of its width
    // falls outside the box.
    fillVertical(cr, box.y, box.y + box.h, style.rim.lighter(0.18), style.rim.darker(0.25));
    setColour(cr, style.rim.darker(0.55));
    cairo_set_line_width(cr, rim * 0.18);
    cairo_stroke(cr);

    // The gold line along the middle of the rim.
    roundedBox(cr, box.inset(rim * 0.5), style.radius - rim * 0.5);
    setColour(cr, style.line);
    cairo_set_line_width(cr, rim * 0.22);
    cairo_stroke(cr);

    // The face.
    const Box face = box.inset(rim);
    // Taking the rim's width off the radius keeps the inner corner parallel to the outer one: 56
    // with a rim of 14 gives 42. The floor of 4 keeps a thick rim from making it square or
    // negative.
    const double faceRadius = std::max(4.0, style.radius - rim);
    roundedBox(cr, face, faceRadius);
    fillVertical(cr, face.y, face.y + face.h, style.faceTop, style.faceBottom);
    // The bands below are plain rectangles; the clip cuts them to the face's rounded corners. It
    // also uses up the path that the fill kept.
    cairo_save(cr);
    cairo_clip(cr);
    if (style.header > 0 && style.headerLine) {
        cairo_rectangle(cr, face.x, face.y, face.w, style.header);
        fillVertical(cr, face.y, face.y + style.header, style.faceTop.darker(0.35), style.faceTop.darker(0.2));
        cairo_new_path(cr);
        cairo_rectangle(cr, face.x, face.y + style.header, face.w, rim * 0.2);
        setColour(cr, style.line.withAlpha(0.85));
        cairo_fill(cr);
    } else if (style.header > 0) {
        // The band is even over its first 60 % and fades over the rest: a header of 136 is solid
        // for 81.6 and fades for 54.4. Both parts have the same colour where they meet, so no seam
        // shows.
        const double solid = style.header * 0.6;
        const Colour dark = style.faceTop.darker(0.35);
        cairo_rectangle(cr, face.x, face.y, face.w, solid);
        fillVertical(cr, face.y, face.y + solid, dark, style.faceTop.darker(0.28));
        cairo_new_path(cr);
        cairo_rectangle(cr, face.x, face.y + solid, face.w, style.header - solid);
        fillVertical(cr, face.y + solid, face.y + style.header, style.faceTop.darker(0.28), dark.withAlpha(0));
        cairo_new_path(cr);
    }
    // A shine under the top edge and a shade over the bottom one.
    cairo_rectangle(cr, face.x, face.y, face.w, rim * 2.2);
    fillVertical(cr, face.y, face.y + rim * 2.2, Colour{1, 1, 1, 0.28}, Colour{1, 1, 1, 0});
    cairo_new_path(cr);
    cairo_rectangle(cr, face.x, face.y + face.h - rim * 1.5, face.w, rim * 1.5);
    fillVertical(cr, face.y + face.h - rim * 1.5, face.y + face.h, Colour{0, 0, 0, 0}, Colour{0, 0, 0, 0.25});
    cairo_new_path(cr);
    // The clip ends here; otherwise the outer half of the inner edge line, and the studs on the
    // rim, would be cut away.
    cairo_restore(cr);
    // An inner edge where the face meets the rim.
    roundedBox(cr, face, faceRadius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, rim * 0.14);
    cairo_stroke(cr);

    if (style.studs) {
        // The studs move further in as the corners get rounder, so they don't hang over the curve:
        // a rim of 20 and a radius of 50 put their centres 19 in from each side.
        const double inset = rim * 0.5 + style.radius * 0.18;
        const double studRadius = rim * 0.42;
        const double xs[] = {box.x + inset, box.x + box.w - inset};
        const double ys[] = {box.y + inset, box.y + box.h - inset};
        for (double x : xs) {
            for (double y : ys) {
                circle(cr, x, y + studRadius * 0.25, studRadius);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
                cairo_fill(cr);
                circle(cr, x, y, studRadius);
                fillVertical(cr, y - studRadius, y + studRadius, style.line.lighter(0.5), style.line.darker(0.35));
                // Drops the stud's own circle; otherwise the white glint below would be filled
                // over the whole stud.
                cairo_new_path(cr);
                circle(cr, x - studRadius * 0.3, y - studRadius * 0.3, studRadius * 0.3);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
}

void button(cairo_t* cr, const Box& box, const Colour& face, bool pressed) {
    cairo_save(cr);
    const double h = box.h;
    // Sink and lip add up to 0.09 of the height in both states, so the foot of the button stays
    // put while its face moves. At height 100 the released face spans 0 to 91 above a lip ending
    // at 100; pressed, it spans 6 to 97 and the lip still ends at 100. Symbols on the face must
    // follow its centre, from 45.5 to 51.5.
    const double lip = h * (pressed ? 0.03 : 0.09);
    const double sink = pressed ? h * 0.06 : 0;
    const double radius = h / 2;
    const Box top{box.x, box.y + sink, box.w, h - h * 0.09};
    const Box under{top.x, top.y + lip, top.w, top.h};

    // Shadow and lip: the button stands up from what it sits on; pressed, it sits down.
    softShadow(cr, under, radius, h * (pressed ? 0.05 : 0.1), pressed ? 0.25 : 0.35);
    roundedBox(cr, under, radius);
    setColour(cr, face.darker(0.5));
    cairo_fill(cr);

    roundedBox(cr, top, radius);
    if (pressed)
        fillVertical(cr, top.y, top.y + top.h, face.darker(0.22), face.darker(0.05));
    else
        fillVertical(cr, top.y, top.y + top.h, face.lighter(0.3), face.darker(0.08));
    cairo_save(cr);
    cairo_clip(cr);
    if (pressed) {
        // The top edge in shadow: the face is pushed in.
        roundedBox(cr, Box{top.x - h * 0.05, top.y - h * 0.12, top.w + h * 0.1, top.h}, radius);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_set_line_width(cr, h * 0.16);
        cairo_stroke(cr);
    }
    // The shine: a soft band over the upper half.
    const Box shine{top.x + h * 0.22, top.y + h * 0.07, top.w - h * 0.44, top.h * 0.4};
    roundedBox(cr, shine, shine.h / 2);
    fillVertical(cr, shine.y, shine.y + shine.h, Colour{1, 1, 1, pressed ? 0.12 : 0.5}, Colour{1, 1, 1, 0.04});
    cairo_new_path(cr);
    cairo_restore(cr);

    // The outline comes last and outside the clip, so its full width shows and it covers the seam
    // between face and lip.
    roundedBox(cr, top, radius);
    setColour(cr, face.darker(0.6));
    cairo_set_line_width(cr, h * 0.04);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Layers run from the edge inwards, all sized from the radius. A square hole takes precedence: the
// mark is drawn only without one, and an empty mark leaves the face bare.
void coin(cairo_t* cr, double cx, double cy, double radius, const std::string& mark, bool squareHole) {
    cairo_save(cr);
    const Colour edge = Colour::hex(0xb07a12);
    const Colour gold = Colour::hex(0xf6c431);
    const Colour deep = Colour::hex(0x9a6408);

    // Shadow, then the milled edge.
    circle(cr, cx + radius * 0.04, cy + radius * 0.08, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    circle(cr, cx, cy, radius);
    fillVertical(cr, cy - radius, cy + radius, edge.lighter(0.3), edge.darker(0.2));
    cairo_new_path(cr);
    const int ridges = 48;
    cairo_set_line_width(cr, radius * 0.025);
    setColour(cr, edge.darker(0.35).withAlpha(0.7));
    for (int i = 0; i < ridges; ++i) {
        const double angle = 2 * M_PI * i / ridges;
        // The 48 ridges, 7.5 degrees apart, gather in one path and are stroked together. They lie
        // between 0.9 and 0.99 of the radius, just outside the rim disc painted next.
        cairo_move_to(cr, cx + std::cos(angle) * radius * 0.9, cy + std::sin(angle) * radius * 0.9);
        cairo_line_to(cr, cx + std::cos(angle) * radius * 0.99, cy + std::sin(angle) * radius * 0.99);
    }
    cairo_stroke(cr);

    // The raised rim, lit from the upper left.
    circle(cr, cx, cy, radius * 0.88);
    // The gradient spans the corners of the coin's bounding square, so the disc at 0.88 of the
    // radius shows only its part from about 0.19 to 0.81, never the pure end colours.
    cairo_pattern_t* rim = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(rim, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, gold.r, gold.g, gold.b);
    cairo_pattern_add_color_stop_rgb(rim, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);

    // The face, sunk into the rim: lit from the lower right.
    circle(cr, cx, cy, radius * 0.7);
    cairo_pattern_t* face = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.86, 0.6, 0.1);
    cairo_pattern_add_color_stop_rgb(face, 1, 1.0, 0.86, 0.35);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColour(cr, deep.withAlpha(0.8));
    cairo_set_line_width(cr, radius * 0.04);
    cairo_stroke(cr);

    if (squareHole) {
        const double half = radius * 0.2;
        // A raised square around the hole, then the hole itself.
        cairo_rectangle(cr, cx - half * 1.7, cy - half * 1.7, half * 3.4, half * 3.4);
        setColour(cr, gold.lighter(0.15));
        cairo_fill_preserve(cr);
        setColour(cr, deep);
        cairo_set_line_width(cr, radius * 0.035);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - half, cy - half, half * 2, half * 2);
        // CLEAR makes the square fully transparent, wiping out whatever lay there before the coin
        // as well. The operator must go back to OVER, or the outline below would erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_rectangle(cr, cx - half, cy - half, half * 2, half * 2);
        setColour(cr, deep.darker(0.3));
        cairo_set_line_width(cr, radius * 0.04);
        cairo_stroke(cr);
        // Four dots between the square and the rim, as on old coins.
        for (int i = 0; i < 4; ++i) {
            const double angle = M_PI / 2 * i;
            circle(cr, cx + std::cos(angle) * radius * 0.53, cy + std::sin(angle) * radius * 0.53, radius * 0.07);
            setColour(cr, deep);
            cairo_fill(cr);
        }
    } else if (!mark.empty()) {
        // The mark embossed: a light edge below right, the mark in the deep gold.
        TextStyle style;
        style.size = radius * 0.85;
        style.colour = Colour{1, 0.95, 0.7, 0.9};
        text(cr, mark, cx + radius * 0.035, cy + radius * 0.035, style);
        style.colour = deep;
        text(cr, mark, cx, cy, style);
    }

    // A sheen over the upper left.
    cairo_save(cr);
    circle(cr, cx, cy, radius * 0.88);
    cairo_clip(cr);
    // A unit circle, tilted by 36 degrees and flattened to 0.55 by 0.22 of the radius. It passes
    // just clear of the square hole, so it doesn't tint it.
    cairo_translate(cr, cx - radius * 0.32, cy - radius * 0.42);
    cairo_rotate(cr, -M_PI / 5);
    cairo_scale(cr, radius * 0.55, radius * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.38);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The size is measured between the ends of the strokes; the round caps add half the thickness
// beyond them.
void cross(cairo_t* cr, double cx, double cy, double size, double thickness, const Colour& colour) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double half = size / 2;
    // Stroking uses up the path, so the bars are laid twice, for the dark edge and for the colour.
    // Both bars share one stroke, which keeps the translucent edge from doubling where they cross.
    auto bars = [&] {
        cairo_move_to(cr, cx - half, cy - half);
        cairo_line_to(cr, cx + half, cy + half);
        cairo_move_to(cr, cx + half, cy - half);
        cairo_line_to(cr, cx - half, cy + half);
    };
    bars();
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, thickness * 1.45);
    cairo_stroke(cr);
    bars();
    setColour(cr, colour);
    cairo_set_line_width(cr, thickness);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void backButton(cairo_t* cr, const Box& box, const Colour& face, bool pressed) {
    button(cr, box, face, pressed);
    // The arrow's centre follows the face as it sinks. Its reach is a quarter of the box's width:
    // a box 148 wide gives 37, so the arrow is 74 long and its head 74 high.
    const double cx = box.cx(), cy = box.y + box.h * (pressed ? 0.5 : 0.45), s = box.w * 0.25;
    // The outline starts at the tip on the left and runs over the top of the head, around the
    // shaft and back.
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx, cy - s);
    cairo_line_to(cr, cx, cy - s * 0.45);
    cairo_line_to(cr, cx + s, cy - s * 0.45);
    cairo_line_to(cr, cx + s, cy + s * 0.45);
    cairo_line_to(cr, cx, cy + s * 0.45);
    cairo_line_to(cr, cx, cy + s);
    cairo_close_path(cr);
    setColour(cr, Colour::hex(0xffffff));
    cairo_fill_preserve(cr);
    setColour(cr, face.darker(0.45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// With 12 spokes they stand 30 degrees apart, so turning the picture by that step puts each spoke
// where its neighbour was. Zero spokes draw nothing.
void spinner(cairo_t* cr, double cx, double cy, double radius, int spokes, const Colour& colour) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double width = radius * 0.2;
    for (int i = 0; i < spokes; ++i) {
        // The head points straight up; the tail fades out behind it, counter-clockwise.
        const double angle = -M_PI / 2 - 2 * M_PI * i / spokes;
        // Falls from 1 at the head to about 0.22 at the last of 12 spokes, so the tail never
        // vanishes entirely.
        const double alpha = 1.0 - 0.85 * i / spokes;
        // Pulling the end in by half the width makes the round cap finish exactly at the radius.
        // The wider dark edge still reaches 1.04 of the radius, which needs room in the picture.
        const double inner = radius * 0.48, outer = radius - width / 2;
        const double c = std::cos(angle), s = std::sin(angle);
        cairo_move_to(cr, cx + c * inner, cy + s * inner);
        cairo_line_to(cr, cx + c * outer, cy + s * outer);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5 * alpha);
        cairo_set_line_width(cr, width * 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + c * inner, cy + s * inner);
        cairo_line_to(cr, cx + c * outer, cy + s * outer);
        setColour(cr, colour.withAlpha(colour.a * alpha));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Draws the layout with its top left at (x, y): the outline first when the style has one, then
// the text; the layout is released.
static void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y, const TextStyle& style) {
    if (style.outline > 0) {
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        setColour(cr, style.outlineColour);
        // The stroke is centred on the glyph's edge and the text then covers its inner half, so it
        // is twice as wide as the outline that shows.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The stroke cleared the current point, so the position is set again.
    cairo_move_to(cr, x, y);
    setColour(cr, style.colour);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Centres the visible ink rather than the line box, so a word without descenders doesn't sit too
// high. Alignment matters only when the text has several lines.
void text(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, utf8, kTextFamilies, style.size, style.bold);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    // Extents are in Pango units, hence the division. With ink starting at 2 and 40 wide, a centre
    // of 100 gives x = 78, and the ink covers 80 to 120.
    const double x = cx - (ink.x + ink.width / 2.0) / PANGO_SCALE;
    const double y = cy - (ink.y + ink.height / 2.0) / PANGO_SCALE;
    showLayout(cr, layout, x, y, style);
    cairo_restore(cr);
}

// Uses the logical box, which includes the space around the glyphs, so runs can be set side by
// side by adding up advances. The outline is not counted. The tiny surface exists only to provide
// a context to lay out in.
TextRun measureText(const std::string& utf8, const TextStyle& style) {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(probe);
    PangoLayout* layout = makeLayout(measure, utf8, kTextFamilies, style.size, style.bold);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextRun run;
    run.advance = static_cast<double>(logical.width) / PANGO_SCALE;
    // The baseline is that of the first line, and the descent is all the height left below it: a
    // height of 30 with the baseline at 23 gives 23 and 7.
    run.ascent = static_cast<double>(pango_layout_get_baseline(layout) - logical.y) / PANGO_SCALE;
    run.descent = static_cast<double>(logical.height) / PANGO_SCALE - run.ascent;
    g_object_unref(layout);
    cairo_destroy(measure);
    cairo_surface_destroy(probe);
    return run;
}

// Here x is the layout's left edge, not its centre, and the line box is hung so that its first
// baseline lands on the given height. Runs of different sizes therefore line up.
void textOnBaseline(cairo_t* cr, const std::string& utf8, double x, double baseline, const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, utf8, kTextFamilies, style.size, style.bold);
    const double y = baseline - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    showLayout(cr, layout, x, y, style);
    cairo_restore(cr);
}

void emoji(cairo_t* cr, const std::string& utf8, double cx, double cy, double size, double degrees, bool mirrored) {
    // The colour glyphs are bitmaps that do not follow the context's scale: the emoji is drawn
    // at the font's own size into a picture of its own, which is then placed, turned, mirrored
    // and scaled like any picture.
    const double drawn = 136;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(probe);
    PangoLayout* layout = makeLayout(measure, utf8, kEmojiFamily, drawn, false);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    cairo_destroy(measure);
    cairo_surface_destroy(probe);
    // Empty text, or text without visible ink, draws nothing; the layout is still owned here and
    // must be released.
    if (ink.width <= 0 || ink.height <= 0) {
        g_object_unref(layout);
        return;
    }
    cairo_surface_t* glyph = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ink.width, ink.height);
    cairo_t* g = cairo_create(glyph);
    // The layout was made for the measuring context, so it is brought into line with the new one
    // before drawing.
    pango_cairo_update_layout(g, layout);
    // Shifts the ink's top left corner to the picture's origin, since the picture is exactly as
    // large as the ink.
    cairo_move_to(g, -ink.x, -ink.y);
    pango_cairo_show_layout(g, layout);
    cairo_destroy(g);
    g_object_unref(layout);

    cairo_save(cr);
    // The longer side becomes the requested size and the proportions stay: ink of 160 x 120 at
    // size 240 is scaled by 1.5 to 240 x 180.
    const double scale = size / std::max(ink.width, ink.height);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    // The picture is mirrored and scaled first, then turned, then moved, as cairo applies the
    // latest transform first. Mirroring therefore doesn't reverse the turn: positive degrees are
    // clockwise either way.
    cairo_scale(cr, mirrored ? -scale : scale, scale);
    cairo_set_source_surface(cr, glyph, -ink.width / 2.0, -ink.height / 2.0);
    // The filter belongs to the pattern that the line above creates, so it can only be set after
    // it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(glyph);
}

}  // namespace paint
