// The recommended-apps screen: its background (stretched to the whole visible area), its top bar
// (stretched to the visible width and 200 units high) and the back button with its pressed
// state (shown at its own size, its left edge 60 units in from the left, centred on the bar).

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

// A calm sky-blue wash with soft light bands, so that anything laid on it stays readable.
void drawMoreBackground(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, 0, 0, width, height);
    paint::fillVertical(cr, 0, height, Colour::hex(0xd6ecfa), Colour::hex(0x8cc4ea));
    cairo_new_path(cr);
    for (int band = 0; band < 6; ++band) {
        const double y = height * (0.12 + band * 0.16);
        cairo_rectangle(cr, 0, y, width, height * 0.05);
        paint::setColour(cr, Colour::hex(0xffffff, 0.12));
        cairo_fill(cr);
    }
}

// A deep blue bar with a light edge along its bottom; the title is written on it in the game.
void drawMoreTop(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, 0, 0, width, height - 12);
    paint::fillVertical(cr, 0, height - 12, Colour::hex(0x3a7fc4), Colour::hex(0x1f5a98));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, height - 12, width, 12);
    paint::setColour(cr, Colour::hex(0xf2c14e));
    cairo_fill(cr);
}

// An orange round button with a white arrow pointing left.
void drawBack(cairo_t* cr, double width, double height, bool pressed) {
    const Box face{6, 4, width - 12, height - 10};
    paint::button(cr, face, Colour::hex(0xf08a24), pressed);
    const double cx = face.cx();
    const double cy = face.y + face.h * (pressed ? 0.52 : 0.46);
    const double s = face.h * 0.22;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx + s * 1.3, cy);
        cairo_line_to(cr, cx - s * 1.1, cy);
        cairo_move_to(cr, cx - s * 0.1, cy - s);
        cairo_line_to(cr, cx - s * 1.1, cy);
        cairo_line_to(cr, cx - s * 0.1, cy + s);
        cairo_set_line_width(cr, pass == 0 ? s * 0.62 : s * 0.4);
        paint::setColour(cr, pass == 0 ? Colour::hex(0x000000, 0.35) : Colour::hex(0xffffff));
        cairo_stroke(cr);
    }
}

void drawMoreBack(cairo_t* cr, double width, double height, Language) { drawBack(cr, width, height, false); }
void drawMoreBackPressed(cairo_t* cr, double width, double height, Language) { drawBack(cr, width, height, true); }

}  // namespace

Screen moreScenePictures() {
    return {"recommended-apps screen",
            {
                {"more_bg.png", Lookup::ResourcePath, 768, 1024, false, drawMoreBackground},
                {"more_top.png", Lookup::ResourcePath, 768, 200, false, drawMoreTop},
                {"more_back.png", Lookup::ResourcePath, 160, 128, false, drawMoreBack},
                {"more_back_press.png", Lookup::ResourcePath, 160, 128, false, drawMoreBackPressed},
            }};
}

}  // namespace uipictures
