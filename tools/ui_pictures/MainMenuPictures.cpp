// The main menu: a landscape seen from a meadow. The sky (stretched over the visible area), the
// sun (fitted into 558 units, the app's icon of 365 units on its middle) and its rays (2190
// units, turning), five clouds (368 units wide), the meadow (fitted to the visible width from
// the bottom), the earth hole (fitted to the width, 107 high), the mole over it that opens the
// level select, the tree (203 x 376) with the shop board hanging from it (216 x 141), the mill
// (150 high, its sails' hub at 85 % of that), the title (215 high), the start button (778 wide),
// and the settings column: the settings button (141 x 147), its gear (half its width), the
// sound, music, help, feedback and more-games switches (about 120 wide) and its panel.

#include <cairo.h>

#include <cmath>
#include <utility>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

constexpr double kPi = 3.14159265358979;

// The sky is stretched over the visible area and the rays filled into 2190 units whatever their
// pixels: the vertical gradient keeps its look at an eighth of the pixels a side, the soft rays at
// a quarter.
constexpr double kSkyDensity = 0.125;
constexpr double kSunshineDensity = 0.25;

using paint::ellipse;

// Fills the current path with a gradient from inner at (cx, cy) to outer at distance r; beyond r
// the outer colour goes on. The centre need not be the shape's own, and callers move it up and
// left to place a highlight. The path is kept so that outline() can follow; a caller that does not
// stroke it must clear it before starting another shape.
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Colour& inner, const Colour& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this only
    // gives up the one made here.
    cairo_pattern_destroy(p);
}

// Strokes the current path and uses it up, so it comes last for a shape. Half of the width falls
// inside the path and covers the edge of the fill, the other half falls outside.
void outline(cairo_t* cr, const Colour& c, double width) {
    paint::setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Sky: deep blue at the top fading to a pale haze at the horizon.
void drawSky(cairo_t* cr, double width, double height, Language) {
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
    // The middle stop sits at 60 % of the height, so the deep blue changes over the larger upper
    // part and the haze gathers in the lower 40 %, in the upright and the wide sky alike.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.47, 0.86);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.45, 0.74, 0.96);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.95, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The sun: a warm disc with a glow; the app's icon covers its middle.
void drawSun(cairo_t* cr, double width, double height, Language) {
    const double cx = width / 2, cy = height / 2, r = width / 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The outer colour has alpha 0 at the full radius, so the glow dies out just at the picture's
    // edge and no rim shows.
    fillRadial(cr, cx, cy, r, Colour::hex(0xffe36b, 1), Colour::hex(0xffb300, 0));
    // fillRadial kept the glow's circle. Left in place, it would be filled again with the disc's
    // colours and get an outline of its own.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    // The gradient's centre lies a fifth of the radius up and left of the disc's, 56 pixels at 560
    // x 560, which makes the disc look lit from that side.
    fillRadial(cr, cx - r * 0.2, cy - r * 0.2, r, Colour::hex(0xfff59d), Colour::hex(0xffa000));
    outline(cr, Colour::hex(0xff8f00), r * 0.03);
}

// Sun rays: sixteen soft wedges fading out from the middle.
void drawSunshine(cairo_t* cr, double width, double height, Language) {
    const double cx = width / 2, cy = height / 2, r = width / 2;
    for (int i = 0; i < 16; ++i) {
        // Rays start every 22.5 degrees and are 0.18 radians wide, about 10 degrees, so the gaps
        // are a little wider than the rays. Sixteen equal steps also make the picture repeat
        // itself every 22.5 degrees of turning.
        const double a = i * 2 * kPi / 16;
        cairo_move_to(cr, cx, cy);
        // With a current point set, cairo_arc first draws a line from it to the arc's start; this
        // is the wedge's first side and cairo_close_path adds the second.
        cairo_arc(cr, cx, cy, r, a - 0.09, a + 0.09);
        cairo_close_path(cr);
    }
    // All wedges are one path filled once. Filling them one by one would add up the
    // half-transparent colour where their edges meet at the middle.
    fillRadial(cr, cx, cy, r, Colour::hex(0xfff8c4, 0.55), Colour::hex(0xfff8c4, 0));
    cairo_new_path(cr);
}

// The app's icon: a red-rimmed gold badge with a framed landscape and the word "成语".
void drawBigIcon(cairo_t* cr, double width, double height, Language) {
    const double cx = width / 2, cy = height / 2, r = width / 2 - 6;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.3, Colour::hex(0xfff3b0), Colour::hex(0xf9a825));
    outline(cr, Colour::hex(0xc62828), 14);
    // The frame is centred across the badge but reaches from 0.62 r above the middle to only 0.1 r
    // below it, which leaves the lower part free for the word at 0.48 r.
    const Box frame{cx - r * 0.5, cy - r * 0.62, r, r * 0.72};
    paint::roundedBox(cr, frame, 14);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x8d5524), 8);
    paint::emoji(cr, "🏞", frame.cx(), frame.cy(), frame.h * 0.8);
    paint::TextStyle style;
    style.size = r * 0.42;
    style.colour = Colour::hex(0xc62828);
    style.outline = 6;
    style.outlineColour = Colour::hex(0xffffff);
    // The word does not go through pick(): the badge looks the same in every language, and its
    // entry in the list below is not marked as depending on one.
    paint::text(cr, "成语", cx, cy + r * 0.48, style);
}

// Rolling hills: a far, pale ridge and a near, bright one with a few flowers.
void drawMeadow(cairo_t* cr, double width, double height, Language) {
    // Base heights of the two ridges, 86.4 and 302.4 in a picture 720 high. The curves take x as a
    // share of the width but add fixed pixels to these heights, so the wide picture gets longer
    // hills, not taller ones.
    const double far = height * 0.12, near = height * 0.42;
    cairo_move_to(cr, 0, far + 60);
    cairo_curve_to(cr, width * 0.25, far - 40, width * 0.45, far + 90, width * 0.7, far + 10);
    cairo_curve_to(cr, width * 0.85, far - 30, width * 0.95, far + 30, width, far + 20);
    // The path runs down to both bottom corners, so everything under the ridge is filled and the
    // near hill can simply be painted over the far one.
    cairo_line_to(cr, width, height);
    cairo_line_to(cr, 0, height);
    cairo_close_path(cr);
    paint::fillVertical(cr, far, height, Colour::hex(0x9ccc65), Colour::hex(0x689f38));
    // fillVertical leaves the path in place. Without this the far ridge would be painted again in
    // the near hill's colours.
    cairo_new_path(cr);

    cairo_move_to(cr, 0, near);
    cairo_curve_to(cr, width * 0.3, near - 120, width * 0.55, near + 60, width * 0.8, near - 70);
    cairo_curve_to(cr, width * 0.9, near - 110, width * 0.97, near - 40, width, near - 50);
    cairo_line_to(cr, width, height);
    cairo_line_to(cr, 0, height);
    cairo_close_path(cr);
    paint::fillVertical(cr, near - 100, height, Colour::hex(0x7cb342), Colour::hex(0x33691e));
    cairo_new_path(cr);

    // Flower positions as shares of the width and height, matched by index with the colours; the
    // loop's 6 must follow both tables. The highest one, at 0.72 of the height, is still well
    // below the near ridge, so none floats in the sky.
    const double flowers[][2] = {{0.08, 0.78}, {0.2, 0.9}, {0.52, 0.72}, {0.62, 0.88}, {0.9, 0.8}, {0.97, 0.93}};
    const unsigned colours[] = {0xffeb3b, 0xf06292, 0xffffff, 0xba68c8, 0xffeb3b, 0xf06292};
    for (int i = 0; i < 6; ++i) {
        const double x = flowers[i][0] * width, y = flowers[i][1] * height;
        for (int k = 0; k < 5; ++k) {
            // Five petals 72 degrees apart, each 12 from the middle with a radius of 9. Neighbours
            // are about 14 apart and so overlap, and the centre drawn afterwards covers the spot
            // where they meet.
            const double a = k * 2 * kPi / 5;
            cairo_arc(cr, x + std::cos(a) * 12, y + std::sin(a) * 12, 9, 0, 2 * kPi);
            paint::setColour(cr, Colour::hex(colours[i]));
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, 7, 0, 2 * kPi);
        paint::setColour(cr, Colour::hex(0xff8f00));
        cairo_fill(cr);
    }
}

// The earth hole under the mole (580 units from the left): a dark hole in a ring of soil.
void drawEarthHole(cairo_t* cr, double width, double height, Language) {
    (void)width;
    // The hole keeps its distance from the left whatever the width, so the 1536 and the 2048 pixel
    // pictures have it in the same place. Only the vertical measures follow the picture's size.
    const double cx = 580, cy = height * 0.45;
    ellipse(cr, cx, cy, 190, height * 0.42);
    paint::fillVertical(cr, 0, height, Colour::hex(0xa1887f), Colour::hex(0x5d4037));
    // The ring's ellipse has to go before the opening is added, or the dark fill would cover the
    // soil too.
    cairo_new_path(cr);
    // Raised by 4 pixels, so the ring shows wider in front than behind and the hole seems to be
    // seen from above.
    ellipse(cr, cx, cy - 4, 140, height * 0.26);
    paint::setColour(cr, Colour::hex(0x2e1b12));
    cairo_fill(cr);
}

// A mole peeking out of its hole, holding up a sign that reads "levels".
void drawMole(cairo_t* cr, double width, double height, Language language) {
    // The mole stands left of the middle to leave room for the sign. Parts are painted from back
    // to front: stick, sign, body, belly, face, paws. Moving one in this order changes what it
    // hides.
    const double cx = width * 0.42;
    // the sign on its stick
    cairo_rectangle(cr, width * 0.78, height * 0.2, 10, height * 0.6);
    paint::setColour(cr, Colour::hex(0x6d4c41));
    cairo_fill(cr);
    // Covers the top of the stick, which starts at 0.2 of the height while the sign ends at 0.28,
    // so no joint shows.
    const Box sign{width * 0.56, height * 0.06, width * 0.42, height * 0.22};
    paint::roundedBox(cr, sign, 10);
    paint::fillVertical(cr, sign.y, sign.y + sign.h, Colour::hex(0xffcc80), Colour::hex(0xe09a4a));
    outline(cr, Colour::hex(0x6d4c41), 5);
    paint::TextStyle style;
    // The English word has more letters than the two Chinese characters and needs a smaller size
    // to fit the same sign.
    style.size = language == Language::English ? 26 : 36;
    style.colour = Colour::hex(0x5d2e0c);
    paint::text(cr, pick(language, "关卡", "關卡", "Levels"), sign.cx(), sign.cy(), style);
    // the body, rising from the bottom edge
    cairo_move_to(cr, cx - 88, height);
    // The two curves mirror each other around cx. Their control points next to the top lie at the
    // top's own height, so the halves meet level and the head has no peak.
    cairo_curve_to(cr, cx - 100, height * 0.45, cx - 60, height * 0.28, cx, height * 0.28);
    cairo_curve_to(cr, cx + 60, height * 0.28, cx + 100, height * 0.45, cx + 88, height);
    cairo_close_path(cr);
    paint::fillVertical(cr, height * 0.28, height, Colour::hex(0x8d6e63), Colour::hex(0x4e342e));
    outline(cr, Colour::hex(0x3e2723), 5);
    // belly, eyes, nose, teeth, paws
    ellipse(cr, cx, height * 0.78, 52, 50);
    paint::setColour(cr, Colour::hex(0xd7ccc8));
    cairo_fill(cr);
    for (double dx : {-28.0, 28.0}) {
        cairo_arc(cr, cx + dx, height * 0.42, 11, 0, 2 * kPi);
        paint::setColour(cr, Colour::hex(0x111111));
        cairo_fill(cr);
        // The glint is shifted the same way in both eyes, right and up, instead of being mirrored,
        // so both seem to catch one light.
        cairo_arc(cr, cx + dx + 3, height * 0.42 - 4, 4, 0, 2 * kPi);
        paint::setColour(cr, Colour::hex(0xffffff));
        cairo_fill(cr);
    }
    ellipse(cr, cx, height * 0.52, 22, 15);
    paint::setColour(cr, Colour::hex(0xf48fb1));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x880e4f), 3);
    // Drawn after the nose and overlapping its lower edge by about 4 pixels at 280 x 280, so no
    // fur shows between nose and teeth.
    cairo_rectangle(cr, cx - 10, height * 0.56, 20, 16);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x9e9e9e), 2);
    for (double dx : {-62.0, 62.0}) {
        ellipse(cr, cx + dx, height * 0.66, 22, 16);
        paint::setColour(cr, Colour::hex(0xf8bbd0));
        cairo_fill_preserve(cr);
        outline(cr, Colour::hex(0x880e4f), 3);
    }
}

// A leafy tree: a brown trunk under three overlapping crowns.
void drawTree(cairo_t* cr, double width, double height, Language) {
    // The trunk narrows from 44 pixels at the ground to 28 at 0.45 of the height. Its upper end is
    // hidden by the crowns painted afterwards, the lower two of which reach further down than
    // that.
    const double cx = width / 2;
    cairo_move_to(cr, cx - 22, height);
    cairo_line_to(cr, cx - 14, height * 0.45);
    cairo_line_to(cr, cx + 14, height * 0.45);
    cairo_line_to(cr, cx + 22, height);
    cairo_close_path(cr);
    paint::setColour(cr, Colour::hex(0x795548));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x4e342e), 4);
    // Each row is x as a share of the width, y as a share of the height, and the radius as a share
    // of the width. The largest crown is last and so lies in front of the other two.
    const double crowns[][3] = {{0.3, 0.36, 0.3}, {0.7, 0.34, 0.3}, {0.5, 0.2, 0.42}};
    for (const auto& c : crowns) {
        cairo_arc(cr, c[0] * width, c[1] * height, c[2] * width, 0, 2 * kPi);
        fillRadial(cr, c[0] * width - 20, c[1] * height - 20, c[2] * width * 1.3, Colour::hex(0x9ccc65),
                   Colour::hex(0x2e7d32));
        outline(cr, Colour::hex(0x1b5e20), 4);
    }
    // Positions as shares of width and height. The apples wait until all crowns are done, since a
    // later crown would paint over them.
    for (const auto& apple : {std::make_pair(0.3, 0.3), std::make_pair(0.62, 0.22), std::make_pair(0.72, 0.4)}) {
        cairo_arc(cr, apple.first * width, apple.second * height, 10, 0, 2 * kPi);
        paint::setColour(cr, Colour::hex(0xe53935));
        cairo_fill(cr);
    }
}

// The shop board: a wooden sign on two ropes with a coin and the word "shop".
void drawBoard(cairo_t* cr, double width, double height, Language language) {
    // The ropes end at 0.3 of the height, a little below the plank's top edge at 0.26, and the
    // plank painted next hides their ends.
    for (double x : {width * 0.25, width * 0.75}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, height * 0.3);
        outline(cr, Colour::hex(0x5d4037), 5);
    }
    const Box plank{6, height * 0.26, width - 12, height * 0.7};
    paint::roundedBox(cr, plank, 14);
    paint::fillVertical(cr, plank.y, plank.y + plank.h, Colour::hex(0xd7a15c), Colour::hex(0x9c6a33));
    outline(cr, Colour::hex(0x5d3a17), 6);
    // The coin takes the left end of the plank, from x = 18 to 62, and the word is centred 20
    // pixels right of the plank's middle to make room for it.
    paint::coin(cr, plank.x + 34, plank.cy(), 22, "¥", false);
    paint::TextStyle style;
    style.size = language == Language::English ? 40 : 46;
    style.colour = Colour::hex(0xfff8e1);
    style.outline = 4;
    style.outlineColour = Colour::hex(0x4e2a0a);
    paint::text(cr, pick(language, "商店", "商店", "Shop"), plank.cx() + 20, plank.cy(), style);
}

// A windmill's tower: white walls, a red cone roof and a door.
void drawMill(cairo_t* cr, double width, double height, Language) {
    cairo_move_to(cr, width * 0.18, height);
    cairo_line_to(cr, width * 0.32, height * 0.22);
    cairo_line_to(cr, width * 0.68, height * 0.22);
    cairo_line_to(cr, width * 0.82, height);
    cairo_close_path(cr);
    paint::fillVertical(cr, 0, height, Colour::hex(0xfafafa), Colour::hex(0xbdbdbd));
    outline(cr, Colour::hex(0x616161), 3);
    // The roof starts slightly below the tower's top, at 0.24 against 0.22 of the height, and is
    // wider than it there. That hides the upper outline of the walls and gives the roof its eaves.
    cairo_move_to(cr, width * 0.22, height * 0.24);
    cairo_line_to(cr, width * 0.5, 0);
    cairo_line_to(cr, width * 0.78, height * 0.24);
    cairo_close_path(cr);
    paint::setColour(cr, Colour::hex(0xd32f2f));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x7f0000), 3);
    paint::roundedBox(cr, Box{width * 0.41, height * 0.78, width * 0.18, height * 0.22}, 8);
    paint::setColour(cr, Colour::hex(0x6d4c41));
    cairo_fill(cr);
    cairo_arc(cr, width * 0.5, height * 0.5, width * 0.07, 0, 2 * kPi);
    paint::setColour(cr, Colour::hex(0x64b5f6));
    cairo_fill(cr);
}

// The mill's four latticed sails around a hub.
void drawFan(cairo_t* cr, double width, double height, Language) {
    const double cx = width / 2, cy = height / 2, r = width / 2 - 2;
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Quarter turns with an extra 45 degrees put the sails in an X. The save and restore
        // around each pass keep the turns from adding up.
        cairo_rotate(cr, i * kPi / 2 + kPi / 4);
        cairo_rectangle(cr, 6, -2, r - 6, 4);
        paint::setColour(cr, Colour::hex(0x5d4037));
        cairo_fill(cr);
        // The sail hangs on one side of its beam only, the same side for all four, as on a
        // pinwheel. Its far corner stays inside the picture: with r = 74 it is about 75.6 from the
        // hub, and the middle is 76 from each edge.
        cairo_rectangle(cr, r * 0.22, 2, r * 0.76, r * 0.26);
        paint::setColour(cr, Colour::hex(0xfff3e0, 0.95));
        cairo_fill_preserve(cr);
        outline(cr, Colour::hex(0x5d4037), 3);
        // The sail is 0.76 r long, so bars at steps of 0.19 r split it into four equal fields. The
        // bars are gathered into one path and stroked together after the loop.
        for (int k = 1; k < 4; ++k) {
            cairo_move_to(cr, r * 0.22 + k * r * 0.19, 2);
            cairo_line_to(cr, r * 0.22 + k * r * 0.19, 2 + r * 0.26);
        }
        outline(cr, Colour::hex(0x8d6e63), 2);
        cairo_restore(cr);
    }
    // Painted last, since the hub's radius of 10 covers the beams' inner ends, which start 6 from
    // the middle.
    cairo_arc(cr, cx, cy, 10, 0, 2 * kPi);
    paint::setColour(cr, Colour::hex(0x3e2723));
    cairo_fill(cr);
}

// The game's name in big outlined letters on a red ribbon.
void drawTitle(cairo_t* cr, double width, double height, Language language) {
    const Box ribbon{40, height * 0.16, width - 80, height * 0.68};
    // The ribbon's two tails are mirrored shapes in one path, set 20 pixels lower than the ribbon.
    // Each runs 30 pixels under it, to x = 70 and 1130 in a picture 1200 wide, and the ribbon
    // painted over them hides those ends. The points 30 pixels in from the picture's sides cut the
    // notches.
    cairo_move_to(cr, 0, ribbon.y + 20);
    cairo_line_to(cr, ribbon.x + 30, ribbon.y + 20);
    cairo_line_to(cr, ribbon.x + 30, ribbon.y + ribbon.h + 20);
    cairo_line_to(cr, 0, ribbon.y + ribbon.h + 20);
    cairo_line_to(cr, 30, ribbon.cy() + 20);
    cairo_close_path(cr);
    cairo_move_to(cr, width, ribbon.y + 20);
    cairo_line_to(cr, width - ribbon.x - 30, ribbon.y + 20);
    cairo_line_to(cr, width - ribbon.x - 30, ribbon.y + ribbon.h + 20);
    cairo_line_to(cr, width, ribbon.y + ribbon.h + 20);
    cairo_line_to(cr, width - 30, ribbon.cy() + 20);
    cairo_close_path(cr);
    paint::setColour(cr, Colour::hex(0xb71c1c));
    cairo_fill(cr);
    paint::roundedBox(cr, ribbon, 24);
    paint::fillVertical(cr, ribbon.y, ribbon.y + ribbon.h, Colour::hex(0xef5350), Colour::hex(0xc62828));
    outline(cr, Colour::hex(0xffd54f), 8);
    paint::TextStyle style;
    style.size = language == Language::English ? 120 : 150;
    style.colour = Colour::hex(0xffeb3b);
    style.outline = 10;
    style.outlineColour = Colour::hex(0x7f0000);
    paint::text(cr, pick(language, "看图猜成语", "看圖猜成語", "Picture Idioms"), width / 2, height / 2, style);
}

// The start button: a big glossy orange pill with the word "start".
void drawStart(cairo_t* cr, double width, double height, Language language) {
    paint::button(cr, Box{10, 8, width - 20, height - 20}, Colour::hex(0xff9800), false);
    paint::TextStyle style;
    style.size = language == Language::English ? 120 : 130;
    style.outline = 8;
    style.outlineColour = Colour::hex(0x8a3c00);
    // The label sits above the middle of the button's box: at 260 high it is centred on 114.4,
    // while the box is centred on 128.
    paint::text(cr, pick(language, "开始游戏", "開始遊戲", "Start"), width / 2, height * 0.44, style);
}

// A round blue button: the settings button's face and the help switch's.
void roundButton(cairo_t* cr, double width, double height, const Colour& face) {
    // drawSwitch uses this face as well, so a change of the margins here shows on the settings
    // button and on every switch.
    paint::button(cr, Box{4, 4, width - 8, height - 8}, face, false);
}

void drawSettingsButton(cairo_t* cr, double width, double height, Language) {
    roundButton(cr, width, height, Colour::hex(0x1e88e5));
}

// A white gear with eight teeth.
void drawGear(cairo_t* cr, double width, double height, Language) {
    const double cx = width / 2, cy = height / 2, r = width / 2 - 2;
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        // Even steps lie on the tooth tips and odd ones in the gaps, each covering 11.25 degrees
        // to either side of its angle. A step ends at the angle where the next begins, so the line
        // between them is a straight tooth side. At 72 pixels the tips are 34 from the middle and
        // the gaps about 25.
        const double rr = (i % 2 == 0) ? r : r * 0.74;
        const double a0 = a - kPi / 16, a1 = a + kPi / 16;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
        else
            cairo_line_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
        cairo_line_to(cr, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
    }
    cairo_close_path(cr);
    // Starts the hole as a separate outline. Otherwise a line would join it to the gear's first
    // tooth.
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the teeth, so under cairo's default winding rule the
    // two cancel out inside it and it stays empty. With cairo_arc the hole would be filled white.
    cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * kPi, 0);
    paint::setColour(cr, Colour::hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0x0d47a1), 3);
}

void drawSettingPanel(cairo_t* cr, double width, double height, Language) {
    // The inset of 2 is half the outline's width, so the stroke reaches the picture's edge without
    // being cut.
    paint::roundedBox(cr, Box{2, 2, width - 4, height - 4}, 30);
    paint::setColour(cr, Colour::hex(0x0d47a1, 0.6));
    cairo_fill_preserve(cr);
    outline(cr, Colour::hex(0xffffff, 0.8), 4);
}

// A switch: a round button with an emoji; switched off, the face is grey with a red slash.
void drawSwitch(cairo_t* cr, double width, double height, const char* mark, bool on) {
    roundButton(cr, width, height, on ? Colour::hex(0x43a047) : Colour::hex(0x9e9e9e));
    paint::emoji(cr, mark, width / 2, height * 0.45, height * 0.5);
    if (!on) {
        // The slash is centred on 0.45 of the height like the emoji, and is drawn after it so that
        // it crosses the sign.
        cairo_move_to(cr, width * 0.25, height * 0.22);
        cairo_line_to(cr, width * 0.75, height * 0.68);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        outline(cr, Colour::hex(0xe53935), width * 0.09);
    }
}

void drawVoiceOn(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "🔊", true); }
void drawVoiceOff(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "🔈", false); }
void drawMusicOn(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "🎵", true); }
void drawMusicOff(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "🎵", false); }
void drawTeachOn(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "❓", true); }
void drawTeachOff(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "❓", false); }
// This button and the next have no second state, so they always use the lit face.
void drawFeedback(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "✉", true); }
void drawMoreGames(cairo_t* cr, double w, double h, Language) { drawSwitch(cr, w, h, "💬", true); }

// A fluffy cloud of overlapping puffs, one of five shapes.
void drawCloud(cairo_t* cr, double width, double height, int shape) {
    // One row for each shape; a puff is x as a share of the width, y as a share of the height, and
    // a radius as a share of the width, which keeps it round. The first puff of the first shape,
    // at 368 x 220, is centred on (110.4, 132) with a radius of about 81. The shape is used as an
    // index unchecked and must be 0 to 4.
    const double puffs[5][4][3] = {
        {{0.3, 0.6, 0.22}, {0.5, 0.42, 0.28}, {0.72, 0.6, 0.2}, {0.5, 0.7, 0.2}},
        {{0.25, 0.62, 0.18}, {0.45, 0.45, 0.25}, {0.68, 0.5, 0.24}, {0.82, 0.68, 0.14}},
        {{0.32, 0.55, 0.24}, {0.6, 0.45, 0.26}, {0.8, 0.65, 0.16}, {0.18, 0.7, 0.14}},
        {{0.28, 0.6, 0.2}, {0.48, 0.45, 0.26}, {0.7, 0.55, 0.22}, {0.86, 0.7, 0.12}},
        {{0.22, 0.66, 0.16}, {0.4, 0.5, 0.24}, {0.62, 0.44, 0.25}, {0.8, 0.64, 0.17}},
    };
    // Fills the spaces between the lower puffs, so the cloud has a closed body.
    cairo_rectangle(cr, width * 0.15, height * 0.62, width * 0.7, height * 0.24);
    for (const auto& p : puffs[shape]) {
        // Keeps cairo from drawing a line from the end of one puff to the start of the next.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0] * width, p[1] * height, p[2] * width, 0, 2 * kPi);
    }
    // The puffs and the rectangle all run in the same direction, so with the winding rule their
    // overlaps stay filled; the even-odd rule would leave holes there. One fill for the whole path
    // also gives one gradient without seams between the puffs.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paint::fillVertical(cr, height * 0.1, height, Colour::hex(0xffffff), Colour::hex(0xdce9f5));
    cairo_new_path(cr);
}

void drawCloud1(cairo_t* cr, double w, double h, Language) { drawCloud(cr, w, h, 0); }
void drawCloud2(cairo_t* cr, double w, double h, Language) { drawCloud(cr, w, h, 1); }
void drawCloud3(cairo_t* cr, double w, double h, Language) { drawCloud(cr, w, h, 2); }
void drawCloud4(cairo_t* cr, double w, double h, Language) { drawCloud(cr, w, h, 3); }
void drawCloud5(cairo_t* cr, double w, double h, Language) { drawCloud(cr, w, h, 4); }

void drawHighScoreBackground(cairo_t* cr, double width, double height, Language) {
    paint::roundedBox(cr, Box{2, 2, width - 4, height - 4}, height / 2);
    paint::setColour(cr, Colour::hex(0x000000, 0.45));
    cairo_fill(cr);
}

}  // namespace

// Each entry gives the file name, how it is looked up, its width and height, whether it depends on
// the language, the function that draws it and, for sky and rays, a pixel density. The flag is
// true for the four pictures whose functions call pick(); one that starts to use the language
// needs it too. Sizes are the shown ones moved to a near multiple of four, such as 203 to 204. The
// sky, meadow and hole have a wide version drawn by the same function, which therefore must work
// at both sizes.
Screen mainMenuPictures() {
    return {"main menu",
            {
                {"sky.png", Lookup::ResourcePath, 1536, 2048, false, drawSky, kSkyDensity},
                {"sky_l.png", Lookup::ResourcePath, 2048, 1536, false, drawSky, kSkyDensity},
                {"sun.png", Lookup::ResourcePath, 560, 560, false, drawSun},
                {"sunshine.png", Lookup::ResourcePath, 2192, 2192, false, drawSunshine, kSunshineDensity},
                {"bigicon.png", Lookup::SearchPath, 364, 364, false, drawBigIcon},
                {"meadow.png", Lookup::ResourcePath, 1536, 720, false, drawMeadow},
                {"meadow_l.png", Lookup::ResourcePath, 2048, 640, false, drawMeadow},
                {"earch_hole.png", Lookup::ResourcePath, 1536, 108, false, drawEarthHole},
                {"earch_hole_l.png", Lookup::ResourcePath, 2048, 108, false, drawEarthHole},
                {"mole.png", Lookup::ResourcePath, 280, 280, true, drawMole},
                {"tree.png", Lookup::ResourcePath, 204, 376, false, drawTree},
                {"board.png", Lookup::ResourcePath, 216, 140, true, drawBoard},
                {"mill.png", Lookup::ResourcePath, 120, 152, false, drawMill},
                {"fan.png", Lookup::ResourcePath, 152, 152, false, drawFan},
                {"title.png", Lookup::SearchPath, 1200, 216, true, drawTitle},
                {"start.png", Lookup::ResourcePath, 780, 260, true, drawStart},
                {"btn_bg.png", Lookup::ResourcePath, 140, 148, false, drawSettingsButton},
                {"btn_gear.png", Lookup::ResourcePath, 72, 72, false, drawGear},
                {"btn_setting_pop.png", Lookup::ResourcePath, 140, 360, false, drawSettingPanel},
                {"btn_voice_on.png", Lookup::ResourcePath, 120, 124, false, drawVoiceOn},
                {"btn_voice_off.png", Lookup::ResourcePath, 120, 124, false, drawVoiceOff},
                {"btn_music_on.png", Lookup::ResourcePath, 120, 124, false, drawMusicOn},
                {"btn_music_off.png", Lookup::ResourcePath, 120, 124, false, drawMusicOff},
                {"btn_teach_on.png", Lookup::ResourcePath, 140, 148, false, drawTeachOn},
                {"btn_teach_off.png", Lookup::ResourcePath, 140, 148, false, drawTeachOff},
                {"main_more.png", Lookup::ResourcePath, 120, 124, false, drawFeedback},
                {"main_bbs.png", Lookup::ResourcePath, 120, 124, false, drawMoreGames},
                {"cloud1.png", Lookup::ResourcePath, 368, 220, false, drawCloud1},
                {"cloud2.png", Lookup::ResourcePath, 368, 220, false, drawCloud2},
                {"cloud3.png", Lookup::ResourcePath, 368, 220, false, drawCloud3},
                {"cloud4.png", Lookup::ResourcePath, 368, 220, false, drawCloud4},
                {"cloud5.png", Lookup::ResourcePath, 368, 220, false, drawCloud5},
                {"highestscore_bg.png", Lookup::ResourcePath, 400, 120, false, drawHighScoreBackground},
            }};
}

}  // namespace uipictures
