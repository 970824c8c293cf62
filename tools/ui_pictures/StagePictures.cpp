// The level select's stage map: the map itself ("stage_bg_total.jpg", 1536 units wide: the ground
// band in its top 530 units, then four bands of earth 350 units high that the stage rows use in
// turn), the holes (fitted into 380 x 380; the down and up holes carry the tunnel to the row
// below and from the row above, whose holes are 350 units away), the tunnel piece between two
// holes of a row (at its own size, centred on the slot's left edge, 360 units from hole to hole),
// the stars of a passed stage (fitted into 244 x 77), the ground sign, the back button, and the two
// digit atlases (the characters 0 to 9 in cells of 94 x 146: the plain one and the passed one).
// The mole on the open stage is the main menu's ("mole.png", MainMenuPictures.cpp).

#include <cairo.h>

#include <cmath>
#include <string>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

constexpr double kGround = 530;
constexpr double kBand = 350;

using paint::ellipse;

void fillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Colour& colour) {
    ellipse(cr, cx, cy, rx, ry);
    paint::setColour(cr, colour);
    cairo_fill(cr);
}

// A pseudo-random but fixed scatter, so that every build draws the same map.
double scatter(int i, int salt) { return std::fmod(std::sin(i * 12.9898 + salt * 78.233) * 43758.5453, 1.0); }

void drawStageMap(cairo_t* cr, double width, double height, Language) {
    // The ground: sky, a far hill, the meadow and its grass edge over the first earth.
    cairo_rectangle(cr, 0, 0, width, kGround);
    paint::fillVertical(cr, 0, kGround, Colour::hex(0x8fd3ff), Colour::hex(0xd8f1ff));
    cairo_new_path(cr);
    fillEllipse(cr, width * 0.78, 420, 520, 170, Colour::hex(0x9ccc65));
    fillEllipse(cr, width * 0.18, 440, 460, 130, Colour::hex(0xaed581));
    paint::emoji(cr, "☁️", 1180, 110, 130);
    paint::emoji(cr, "☁️", 520, 70, 90);
    paint::emoji(cr, "🌳", 1320, 330, 190);
    paint::emoji(cr, "🌷", 1040, 440, 70);
    paint::emoji(cr, "🌼", 180, 455, 60);
    cairo_rectangle(cr, 0, 430, width, kGround - 430);
    paint::fillVertical(cr, 430, kGround, Colour::hex(0x7cb342), Colour::hex(0x558b2f));
    cairo_new_path(cr);

    // Four bands of earth, each a little darker, with stones and roots.
    const unsigned tones[4] = {0xa1693b, 0x94602f, 0x875628, 0x7b4d22};
    for (int band = 0; band < 4; ++band) {
        const double top = kGround + band * kBand;
        const Colour tone = Colour::hex(tones[band]);
        cairo_rectangle(cr, 0, top, width, band == 3 ? height - top : kBand);
        paint::fillVertical(cr, top, top + kBand, tone.lighter(0.06), tone.darker(0.06));
        cairo_new_path(cr);
        for (int i = 0; i < 26; ++i) {
            const double x = std::fabs(scatter(i, band)) * width;
            const double y = top + 12 + std::fabs(scatter(i, band + 7)) * (kBand - 24);
            const double r = 6 + std::fabs(scatter(i, band + 3)) * 16;
            fillEllipse(cr, x, y, r * 1.4, r, tone.darker(0.25).withAlpha(0.7));
            fillEllipse(cr, x - r * 0.3, y - r * 0.3, r * 0.5, r * 0.3, tone.lighter(0.3).withAlpha(0.5));
        }
    }
    // The meadow ends in a band of turned earth; every stage band starts clean, as they repeat.
    cairo_rectangle(cr, 0, kGround - 16, width, 16);
    paint::fillVertical(cr, kGround - 16, kGround, Colour::hex(0x6b8e23), Colour::hex(0x8d5a2b));
    cairo_new_path(cr);
}

// The hole: a dark pit in a ring of loose, lighter earth; the tunnel joins it from below or above.
void drawHoleWith(cairo_t* cr, double width, double height, int tunnel) {
    const double cx = width / 2, cy = height / 2;
    const Colour tunnelColour = Colour::hex(0x3e2410);
    if (tunnel != 0) {
        const double y0 = tunnel > 0 ? cy : 0;
        const double y1 = tunnel > 0 ? height : cy;
        cairo_rectangle(cr, cx - 34, y0, 68, y1 - y0);
        paint::setColour(cr, tunnelColour);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 34, y0, 8, y1 - y0);
        paint::setColour(cr, Colour::hex(0x2a1808));
        cairo_fill(cr);
    }
    // The pit is wide enough for a three-digit stage number.
    fillEllipse(cr, cx, cy + 6, 152, 118, Colour::hex(0xc08a55));
    fillEllipse(cr, cx, cy, 144, 110, Colour::hex(0xd7a56e));
    ellipse(cr, cx, cy + 4, 122, 88);
    paint::fillVertical(cr, cy - 88, cy + 92, Colour::hex(0x1c0f05), Colour::hex(0x4a2c12));
    cairo_new_path(cr);
    fillEllipse(cr, cx, cy - 52, 88, 18, Colour::hex(0x000000, 0.35));
}

void drawHole(cairo_t* cr, double width, double height, Language) { drawHoleWith(cr, width, height, 0); }
void drawHoleDown(cairo_t* cr, double width, double height, Language) { drawHoleWith(cr, width, height, 1); }
void drawHoleUp(cairo_t* cr, double width, double height, Language) { drawHoleWith(cr, width, height, -1); }

// The tunnel between two holes: a dark passage with a shaded upper wall.
void drawRoad(cairo_t* cr, double width, double height, Language) {
    paint::roundedBox(cr, Box{0, height * 0.2, width, height * 0.6}, height * 0.2);
    paint::fillVertical(cr, height * 0.2, height * 0.8, Colour::hex(0x2a1808), Colour::hex(0x4a2c12));
    cairo_new_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
        else
            cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Three stars in a row, the earned ones gold and the others dim.
void drawStars(cairo_t* cr, double width, double height, int earned) {
    const double r = height * 0.48;
    for (int i = 0; i < 3; ++i) {
        const double cx = width / 2 + (i - 1) * width * 0.33;
        const double cy = height / 2 + 1;
        starPath(cr, cx, cy, r, r * 0.45);
        if (i < earned)
            paint::fillVertical(cr, cy - r, cy + r, Colour::hex(0xfff176), Colour::hex(0xf9a825));
        else
            paint::fillVertical(cr, cy - r, cy + r, Colour::hex(0x9e9e9e, 0.8), Colour::hex(0x616161, 0.8));
        paint::setColour(cr, Colour::hex(0x5d4037));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void drawStar1(cairo_t* cr, double width, double height, Language) { drawStars(cr, width, height, 1); }
void drawStar2(cairo_t* cr, double width, double height, Language) { drawStars(cr, width, height, 2); }
void drawStar3(cairo_t* cr, double width, double height, Language) { drawStars(cr, width, height, 3); }

// A wooden sign on a post, its big arrow pointing up to the sun: back to the ground.
void drawGroundSign(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, width * 0.12, height * 0.5, 16, height * 0.5);
    paint::setColour(cr, Colour::hex(0x5d4037));
    cairo_fill(cr);
    const Box plank{4, 6, width - 8, height * 0.62};
    paint::roundedBox(cr, plank, 14);
    paint::fillVertical(cr, plank.y, plank.y + plank.h, Colour::hex(0xd7a15e), Colour::hex(0xa66f35));
    paint::setColour(cr, Colour::hex(0x5d3a1a));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    const double ax = plank.x + plank.w * 0.32, top = plank.y + 10, bottom = plank.y + plank.h - 10;
    cairo_move_to(cr, ax, top);
    cairo_line_to(cr, ax + 30, top + 30);
    cairo_line_to(cr, ax + 12, top + 30);
    cairo_line_to(cr, ax + 12, bottom);
    cairo_line_to(cr, ax - 12, bottom);
    cairo_line_to(cr, ax - 12, top + 30);
    cairo_line_to(cr, ax - 30, top + 30);
    cairo_close_path(cr);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_fill(cr);
    paint::emoji(cr, "🌞", plank.x + plank.w * 0.68, plank.cy(), plank.h * 0.7);
}

// A round orange button with a white arrow pointing back.
void drawStageBack(cairo_t* cr, double width, double height, Language) {
    paint::backButton(cr, Box{6, 4, width - 12, height - 10}, Colour::hex(0xfb8c00), false);
}

// The digits 0 to 9, one to a cell of 94 x 146.
void drawDigits(cairo_t* cr, double, double, const Colour& colour, const Colour& outline) {
    for (int digit = 0; digit < 10; ++digit) {
        paint::TextStyle style;
        style.size = 128;
        style.colour = colour;
        style.outline = 8;
        style.outlineColour = outline;
        paint::text(cr, std::string(1, static_cast<char>('0' + digit)), 47 + digit * 94, 73, style);
    }
}

void drawPlainDigits(cairo_t* cr, double width, double height, Language) {
    drawDigits(cr, width, height, Colour::hex(0xeeeeee), Colour::hex(0x4e342e, 0.9));
}

void drawPassedDigits(cairo_t* cr, double width, double height, Language) {
    drawDigits(cr, width, height, Colour::hex(0xffd54f), Colour::hex(0x8d3b00, 0.9));
}

}  // namespace

Screen stagePictures() {
    return {"level select",
            {
                {"stage_bg_total.jpg", Lookup::ResourcePath, 1536, 1932, false, drawStageMap},
                {"stage_hole.png", Lookup::ResourcePath, 380, 380, false, drawHole},
                {"stage_hole_down.png", Lookup::ResourcePath, 380, 380, false, drawHoleDown},
                {"stage_hole_up.png", Lookup::ResourcePath, 380, 380, false, drawHoleUp},
                {"stage_road.png", Lookup::ResourcePath, 112, 64, false, drawRoad},
                {"stage_star1.png", Lookup::ResourcePath, 244, 76, false, drawStar1},
                {"stage_star2.png", Lookup::ResourcePath, 244, 76, false, drawStar2},
                {"stage_star3.png", Lookup::ResourcePath, 244, 76, false, drawStar3},
                {"toground_bg.png", Lookup::ResourcePath, 360, 140, false, drawGroundSign},
                {"stage_back.png", Lookup::ResourcePath, 160, 160, false, drawStageBack},
                {"stage_shuzi.png", Lookup::ResourcePath, 940, 148, false, drawPlainDigits},
                {"stage_shuzi_high.png", Lookup::ResourcePath, 940, 148, false, drawPassedDigits},
            }};
}

}  // namespace uipictures
