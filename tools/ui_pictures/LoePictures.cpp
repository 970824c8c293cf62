// The daily login reward panel: its background (1200 units wide as shown; the title, the two rows
// of day boxes and the draw button are placed at fractions of its height), the title banner
// (704 wide), the lit and the grey day box (300 wide; the day's name is written in its top band,
// the coins below it), and the draw button with its pressed state.

#include <cairo.h>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

// A warm red panel in a gold rim, with a paler field where the day boxes sit.
void drawLoeBackground(cairo_t* cr, double width, double height, Language) {
    paint::PanelStyle style;
    style.faceTop = Colour::hex(0xd84315);
    style.faceBottom = Colour::hex(0x8e1b0a);
    style.rim = Colour::hex(0x6d1b00);
    style.radius = 60;
    style.rimWidth = 20;
    paint::panel(cr, Box{10, 90, width - 20, height - 110}, style);
    paint::roundedBox(cr, Box{70, 300, width - 140, height - 580}, 40);
    paint::setColour(cr, Colour::hex(0xfff3e0, 0.18));
    cairo_fill(cr);
}

// A ribbon banner with the title.
void drawLoeTitle(cairo_t* cr, double width, double height, Language language) {
    const Box ribbon{20, 16, width - 40, height - 40};
    paint::roundedBox(cr, ribbon, 30);
    paint::fillVertical(cr, ribbon.y, ribbon.y + ribbon.h, Colour::hex(0xffe082), Colour::hex(0xffa000));
    paint::setColour(cr, Colour::hex(0x8d4a00));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    paint::TextStyle style;
    style.size = 84;
    style.colour = Colour::hex(0xb71c1c);
    style.outline = 4;
    style.outlineColour = Colour::hex(0xffffff, 0.8);
    paint::text(cr, pick(language, "每日登录奖励", "每日登錄獎勵", "Daily Reward"), ribbon.cx(), ribbon.cy(), style);
}

// A day box: a band on top for the day's name, a coin pile in the middle.
void drawDayBox(cairo_t* cr, double width, double height, bool reached) {
    paint::PanelStyle style;
    style.faceTop = reached ? Colour::hex(0xffca28) : Colour::hex(0x9e9e9e);
    style.faceBottom = reached ? Colour::hex(0xef6c00) : Colour::hex(0x616161);
    style.rim = reached ? Colour::hex(0x7a3e00) : Colour::hex(0x424242);
    style.line = reached ? Colour::hex(0xfff59d) : Colour::hex(0xbdbdbd);
    style.radius = 30;
    style.rimWidth = 10;
    style.header = 70;
    style.studs = false;
    paint::panel(cr, Box{6, 4, width - 12, height - 12}, style);
    paint::coin(cr, width / 2 - 40, height * 0.66, 50, "", true);
    paint::coin(cr, width / 2 + 40, height * 0.66, 50, "", true);
    paint::coin(cr, width / 2, height * 0.58, 56, "", true);
    if (!reached) {
        paint::roundedBox(cr, Box{16, 80, width - 32, height - 100}, 20);
        paint::setColour(cr, Colour::hex(0x424242, 0.45));
        cairo_fill(cr);
    }
}

void drawDayOn(cairo_t* cr, double width, double height, Language) { drawDayBox(cr, width, height, true); }
void drawDayOff(cairo_t* cr, double width, double height, Language) { drawDayBox(cr, width, height, false); }

void drawDrawButtonIn(cairo_t* cr, double width, double height, Language language, bool pressed) {
    const Box face{8, 6, width - 16, height - 14};
    paint::button(cr, face, Colour::hex(0x43a047), pressed);
    paint::TextStyle style;
    style.size = 70;
    style.outline = 4;
    paint::text(cr, pick(language, "领取", "領取", "Claim"), face.cx(), face.y + face.h * (pressed ? 0.5 : 0.44), style);
}

void drawDrawButton(cairo_t* cr, double width, double height, Language language) {
    drawDrawButtonIn(cr, width, height, language, false);
}
void drawDrawButtonPressed(cairo_t* cr, double width, double height, Language language) {
    drawDrawButtonIn(cr, width, height, language, true);
}

}  // namespace

Screen loePictures() {
    return {"daily login reward",
            {
                {"loe_bg.png", Lookup::SearchPath, 1200, 1652, false, drawLoeBackground},
                {"loe_title.png", Lookup::SearchPath, 704, 200, true, drawLoeTitle},
                {"loe_dayon.png", Lookup::SearchPath, 300, 252, false, drawDayOn},
                {"loe_dayoff.png", Lookup::SearchPath, 300, 252, false, drawDayOff},
                {"loe_draw.png", Lookup::SearchPath, 440, 160, true, drawDrawButton},
                {"loe_draw_press.png", Lookup::SearchPath, 440, 160, true, drawDrawButtonPressed},
            }};
}

}  // namespace uipictures
