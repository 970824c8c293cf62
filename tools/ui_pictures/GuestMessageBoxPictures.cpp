// The game's message box: its nine-patch frame (stretched to 996 units wide and to the height of
// its texts, its centre slice at 40-50 % across and 60-70 % down) and its two buttons (fitted
// into 300 x 182), whose pictures carry their words: "yes" in green, "no" in orange.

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

void wordButton(cairo_t* cr, double width, double height, const Colour& face, const char* word) {
    paint::button(cr, Box{6, 6, width - 12, height - 14}, face, false);
    paint::TextStyle style;
    style.size = 64;
    style.outline = 5;
    style.outlineColour = face.darker(0.55);
    paint::text(cr, word, width / 2, height * 0.44, style);
}

void drawYes(cairo_t* cr, double width, double height, Language language) {
    wordButton(cr, width, height, Colour::hex(0x43a047), pick(language, "确定", "確定", "OK"));
}

void drawNo(cairo_t* cr, double width, double height, Language language) {
    wordButton(cr, width, height, Colour::hex(0xfb8c00), pick(language, "取消", "取消", "Cancel"));
}

}  // namespace

Screen guestMessageBoxPictures() {
    return {"game message box",
            {
                {"guess_msgbox_bg.png", Lookup::SearchPath, 520, 380, false, drawGuestFrame},
                {"bt_yes.png", Lookup::SearchPath, 300, 180, true, drawYes},
                {"bt_no.png", Lookup::SearchPath, 300, 180, true, drawNo},
            }};
}

}  // namespace uipictures
