// The game's message box: its nine-patch frame (stretched to 996 units wide and to the height of
// its texts, its centre slice at 40-50 % across and 60-70 % down) and its two buttons (fitted
// into 300 x 182). The box loads the buttons by plain name in every language, so their pictures
// carry signs instead of words: a tick on green for "yes", a cross on orange for "no".

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

// A deep green board in a wooden rim, a darker band under the title.
void drawGuestFrame(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.rim = Colour::hex(0x6d4216);
    style.line = Colour::hex(0xffd54f);
    style.faceTop = Colour::hex(0x2e7d57);
    style.faceBottom = Colour::hex(0x1b4d36);
    style.header = 136;
    paint::panel(cr, Box{8, 6, width - 16, height - 22}, style);
}

void signButton(cairo_t* cr, double width, double height, const Colour& face) {
    paint::button(cr, Box{6, 6, width - 12, height - 14}, face, false);
}

void drawYes(cairo_t* cr, double width, double height, Language) {
    signButton(cr, width, height, Colour::hex(0x43a047));
    const double cx = width / 2, cy = height * 0.44, s = height * 0.26;
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.7);
    cairo_line_to(cr, cx + s * 1.1, cy - s * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint::setColour(cr, Colour::hex(0x1b5e20));
    cairo_set_line_width(cr, 30);
    cairo_stroke_preserve(cr);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
}

void drawNo(cairo_t* cr, double width, double height, Language) {
    signButton(cr, width, height, Colour::hex(0xfb8c00));
    paint::cross(cr, width / 2, height * 0.44, height * 0.42, height * 0.11, Colour::hex(0xffffff));
}

}  // namespace

Screen guestMessageBoxPictures() {
    return {"game message box",
            {
                {"guess_msgbox_bg.png", Lookup::SearchPath, 520, 380, false, drawGuestFrame},
                {"bt_yes.png", Lookup::SearchPath, 300, 180, false, drawYes},
                {"bt_no.png", Lookup::SearchPath, 300, 180, false, drawNo},
            }};
}

}  // namespace uipictures
