// The level-pass box: the gold divider between the explanation and the next button (stretched to
// 1116.8 x 4) and the next button (fitted into 500 x 320). The box loads them by plain name in
// every language, so the button carries a sign instead of words: two white arrows pointing on, on
// green, inset from the picture's sides so the reward beside it keeps its room.

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

void drawDivider(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.84, 0.31, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.15, 1, 0.84, 0.31, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.85, 1, 0.84, 0.31, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.84, 0.31, 0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

void arrow(cairo_t* cr, double x, double cy, double size) {
    cairo_move_to(cr, x - size * 0.45, cy - size * 0.6);
    cairo_line_to(cr, x + size * 0.45, cy);
    cairo_line_to(cr, x - size * 0.45, cy + size * 0.6);
    cairo_close_path(cr);
}

void drawNext(cairo_t* cr, double width, double height, bool pressed) {
    const Box face{44, 8, width - 88, height - 18};
    paint::button(cr, face, Colour::hex(0x43a047), pressed);
    const double cy = face.y + face.h * 0.44 + (pressed ? 6 : 0);
    const double size = face.h * 0.42;
    for (double x : {face.cx() - size * 0.5, face.cx() + size * 0.5}) arrow(cr, x, cy, size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint::setColour(cr, Colour::hex(0x1b5e20));
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_fill(cr);
}

void drawNextUp(cairo_t* cr, double width, double height, Language) { drawNext(cr, width, height, false); }
void drawNextDown(cairo_t* cr, double width, double height, Language) { drawNext(cr, width, height, true); }

}  // namespace

Screen levelPassPictures() {
    return {"level-pass box",
            {
                {"line.png", Lookup::SearchPath, 560, 4, false, drawDivider},
                {"bt_next.png", Lookup::SearchPath, 500, 200, false, drawNextUp},
                {"bt_next_press.png", Lookup::SearchPath, 500, 200, false, drawNextDown},
            }};
}

}  // namespace uipictures
