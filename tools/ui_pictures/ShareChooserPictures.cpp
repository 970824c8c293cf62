// The share chooser: its two WeChat targets (each shown 438 units wide), the friends' circle as
// a camera shutter of six coloured blades and one friend as two chat bubbles on WeChat's green,
// each with its pressed state, and the cancel button (fitted into 500 x 320) with a white cross on
// grey. The captions under the targets are the chooser's own labels, so no picture shows words.

#include <cairo.h>

#include <cmath>

#include "Paint.h"
#include "UiPicture.h"

namespace uipictures {
namespace {

using paint::Box;
using paint::Colour;

// A rounded tile with a soft shadow, shaded from upper to lower; pressed, it sits lower.
Box tile(cairo_t* cr, double width, double height, bool pressed, const Colour& upper, const Colour& lower) {
    // The height stays height - 40 in both states, so a press moves the tile without shrinking it:
    // at 440 x 440 it spans y 12 to 412 when up and 20 to 420 when pressed. Callers place their
    // drawing from the returned box, so it sinks along with the tile.
    const Box face{16, 12.0 + (pressed ? 8.0 : 0.0), width - 32, height - 40};
    paint::softShadow(cr, face, 70, 14, 0.35);
    paint::roundedBox(cr, face, 70);
    paint::fillVertical(cr, face.y, face.y + face.h, upper, lower);
    // fillVertical keeps its path; left in place, the tile's outline would be filled again with
    // the first blade's colour.
    cairo_new_path(cr);
    return face;
}

void drawCircle(cairo_t* cr, double width, double height, bool pressed) {
    const Box face = tile(cr, width, height, pressed, Colour::hex(pressed ? 0xd6d6d6 : 0xffffff),
                          Colour::hex(pressed ? 0xb8b8b8 : 0xe8e8e8));
    const double cx = face.cx(), cy = face.cy(), r = face.w * 0.34;
    const unsigned colours[] = {0xf44336, 0xffc107, 0x8bc34a, 0x00bcd4, 0x3f51b5, 0x9c27b0};
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        cairo_move_to(cr, cx, cy);
        // Each blade runs 0.25 rad (about 14 degrees) past its 60, under the next one, so no gap
        // shows between neighbours. The last blade also laps over the first, which leaves about 46
        // degrees of the first visible and 74 of the last.
        cairo_arc(cr, cx, cy, r, a, a + M_PI / 3 + 0.25);
        cairo_close_path(cr);
        paint::setColour(cr, Colour::hex(colours[i]).darker(pressed ? 0.2 : 0));
        cairo_fill(cr);
    }
    // The hub covers the point where the blades meet. cairo_fill has emptied the path, so the arc
    // starts without a line leading to it.
    cairo_arc(cr, cx, cy, r * 0.36, 0, 2 * M_PI);
    paint::setColour(cr, Colour::hex(pressed ? 0xd6d6d6 : 0xffffff));
    cairo_fill(cr);
}

void bubble(cairo_t* cr, double cx, double cy, double rx, double ry, const Colour& colour, bool tailLeft) {
    paint::ellipse(cr, cx, cy, rx, ry);
    paint::setColour(cr, colour);
    cairo_fill(cr);
    const double side = tailLeft ? -1 : 1;
    // The tail's first and third corners lie inside the ellipse and only the tip reaches out, at
    // 1.25 ry, so the two fills join without a seam. The colour set for the ellipse still applies.
    cairo_move_to(cr, cx + side * rx * 0.35, cy + ry * 0.7);
    cairo_line_to(cr, cx + side * rx * 0.75, cy + ry * 1.25);
    cairo_line_to(cr, cx + side * rx * 0.8, cy + ry * 0.45);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void eyes(cairo_t* cr, double cx, double cy, double gap, double r, const Colour& colour) {
    for (double x : {cx - gap, cx + gap}) {
        cairo_arc(cr, x, cy, r, 0, 2 * M_PI);
        paint::setColour(cr, colour);
        cairo_fill(cr);
    }
}

void drawFriend(cairo_t* cr, double width, double height, bool pressed) {
    // The eyes take this same green, so they darken with the tile and look like holes in the
    // bubbles.
    const Colour green = Colour::hex(0x07c160).darker(pressed ? 0.25 : 0);
    const Box face = tile(cr, width, height, pressed, green.lighter(0.1), green.darker(0.1));
    const Colour white = Colour::hex(pressed ? 0xdddddd : 0xffffff);
    // One unit is a hundredth of the face's width (4.08 at 440) and serves both axes, so the
    // bubbles keep their proportions.
    const double u = face.w / 100;
    bubble(cr, face.x + 40 * u, face.y + 42 * u, 26 * u, 21 * u, white, true);
    eyes(cr, face.x + 40 * u, face.y + 38 * u, 9 * u, 3.2 * u, green);
    // Drawn second, it overlaps the first bubble; the slightly darker white keeps the two apart.
    bubble(cr, face.x + 62 * u, face.y + 60 * u, 21 * u, 17 * u, white.darker(0.06), false);
    eyes(cr, face.x + 62 * u, face.y + 57 * u, 7 * u, 2.6 * u, green);
}

void drawCircleUp(cairo_t* cr, double width, double height, Language) { drawCircle(cr, width, height, false); }
void drawCircleDown(cairo_t* cr, double width, double height, Language) { drawCircle(cr, width, height, true); }
void drawFriendUp(cairo_t* cr, double width, double height, Language) { drawFriend(cr, width, height, false); }
void drawFriendDown(cairo_t* cr, double width, double height, Language) { drawFriend(cr, width, height, true); }

void drawCancel(cairo_t* cr, double width, double height, bool pressed) {
    const Box face{24, 8, width - 48, height - 18};
    paint::button(cr, face, Colour::hex(0x8d8d8d), pressed);
    // button() gets the same box in both states, so the cross needs its own 6 unit drop. It sits
    // at 0.44 of the height, above the middle, as the button's lip takes up the lower edge.
    paint::cross(cr, face.cx(), face.y + face.h * 0.44 + (pressed ? 6 : 0), face.h * 0.42, face.h * 0.12,
                 Colour::hex(0xffffff));
}

void drawCancelUp(cairo_t* cr, double width, double height, Language) { drawCancel(cr, width, height, false); }
void drawCancelDown(cairo_t* cr, double width, double height, Language) { drawCancel(cr, width, height, true); }

}  // namespace

Screen shareChooserPictures() {
    return {"share chooser",
            {
                {"friendnet.png", Lookup::SearchPath, 440, 440, false, drawCircleUp},
                {"friendnet_press.png", Lookup::SearchPath, 440, 440, false, drawCircleDown},
                {"friend.png", Lookup::SearchPath, 440, 440, false, drawFriendUp},
                {"friend_press.png", Lookup::SearchPath, 440, 440, false, drawFriendDown},
                {"weixin_cancel.png", Lookup::SearchPath, 480, 160, false, drawCancelUp},
                {"weixin_cancel_press.png", Lookup::SearchPath, 480, 160, false, drawCancelDown},
            }};
}

}  // namespace uipictures
