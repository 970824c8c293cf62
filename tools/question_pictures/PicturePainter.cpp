/*
 * Renders a parsed picture: the backdrop, then the items in order, each over the ones before, then
 * the wooden border on top. paint() first lets check() fetch every emoji, so a picture with an
 * unusable one fails before a surface exists. Each item has a painter that converts percent to
 * pixels through the Canvas and draws on the one shared cairo context. paint() saves and restores
 * the context's settings around each item, but cairo leaves the current path out of that, so every
 * painter must end its path with a fill or stroke.
 */
#include "PicturePainter.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "EmojiFont.h"
#include "SceneBackdrop.h"

namespace qpics {
namespace {

const Colour kOutline{0.25, 0.25, 0.28};

double radians(double degrees) { return degrees * M_PI / 180; }

// Runs draw once per copy of the item, each moved by its step (percent) from the one before.
template <typename Draw>
void forEachCopy(const Canvas& c, const Item& item, Draw draw) {
    for (int k = 0; k < item.times; ++k) {
        const Point& p = item.points[0];
        // With times 3 and step 10,0 a centre at 20,50 gives copies at 20, 30 and 40 percent
        // across.
        draw(c.x(p.x + k * item.step.x), c.y(p.y + k * item.step.y));
    }
}

// Moves the origin to (cx, cy) and turns the drawing clockwise by the item's turn.
void placeAt(cairo_t* cr, double cx, double cy, double turn) {
    // The order matters: with the origin moved first, the shape turns about its own centre and not
    // about the picture's corner. Since y runs downwards, a positive angle is clockwise.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, radians(turn));
}

void paintGlyph(const Canvas& c, const Item& item, cairo_surface_t* image) {
    cairo_t* cr = c.cr();
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // The longer side gets the asked size and the other keeps its proportion. In a picture 1000
    // pixels wide, size 20 is 200 pixels, so an image of 100 by 80 is scaled by 2 to 200 by 160.
    const double scale = c.x(item.extent.x) / std::max(w, h);
    forEachCopy(c, item, [&](double cx, double cy) {
        // Drawn before the emoji and outside its transform, so the shadow lies flat below the
        // emoji even when that is turned or mirrored.
        if (item.shadow) {
            c.colour({0, 0, 0}, 0.18 * item.alpha);
            c.ellipse(cx, cy + h * scale * 0.47, w * scale * 0.42, h * scale * 0.07);
        }
        cairo_save(cr);
        placeAt(cr, cx, cy, item.turn);
        // A negative factor mirrors about the centre, because the origin is already there.
        cairo_scale(cr, item.mirror ? -scale : scale, item.flip ? -scale : scale);
        const double* crop = item.crop;
        // The clip is in the image's own pixels, with the origin at its centre. For an image of
        // 100 by 100, crop 0,0,50,100 keeps x from -50 to 0. It refers to the image before
        // mirroring and turning, and the uncropped box keeps its place.
        cairo_rectangle(cr, -w / 2 + crop[0] * w / 100, -h / 2 + crop[1] * h / 100, (crop[2] - crop[0]) * w / 100,
                        (crop[3] - crop[1]) * h / 100);
        cairo_clip(cr);
        cairo_set_source_surface(cr, image, -w / 2, -h / 2);
        // The filter belongs to the source pattern, so it can only be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, item.alpha);
        cairo_restore(cr);
    });
}

void paintRectOrOval(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const double w = c.x(item.extent.x), h = c.y(item.extent.y);
    forEachCopy(c, item, [&](double cx, double cy) {
        cairo_save(cr);
        placeAt(cr, cx, cy, item.turn);
        c.colour(item.colour, item.alpha);
        if (item.shape == Shape::Rect) {
            cairo_rectangle(cr, -w / 2, -h / 2, w, h);
            cairo_fill(cr);
        } else {
            c.ellipse(0, 0, w / 2, h / 2);
        }
        cairo_restore(cr);
    });
}

void paintRing(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const Point& p = item.points[0];
    cairo_save(cr);
    cairo_translate(cr, c.x(p.x), c.y(p.y));
    cairo_scale(cr, c.x(item.extent.x) / 2, c.y(item.extent.y) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restored before the stroke: the path keeps its oval form, while the pen goes back to plain
    // pixels and draws an even width all round.
    cairo_restore(cr);
    const double dashes[] = {c.x(item.width) * 2, c.x(item.width) * 1.5};
    // A count of 0 switches dashing off. For a stroke of 10 pixels the pattern is 20 drawn and 15
    // left open.
    cairo_set_dash(cr, dashes, item.dash ? 2 : 0, 0);
    cairo_set_line_width(cr, c.x(item.width));
    c.colour(item.colour, item.alpha);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The middle control place of a line bent sideways by bend percent of the width.
void bentMiddle(const Canvas& c, double x0, double y0, double x1, double y1, double bend, double& mx, double& my) {
    // The floor of one pixel prevents a division by zero when both ends are the same place.
    const double dx = x1 - x0, dy = y1 - y0, length = std::max(1.0, std::hypot(dx, dy));
    // Moves the midpoint at right angles to the line. From (0,0) to (100,0) in a picture 1000
    // wide, bend 10 gives (50,100), so a positive bend on a line going right pushes it down. This
    // is a control point: the curve itself passes about half that far out.
    mx = (x0 + x1) / 2 - dy / length * c.x(bend);
    my = (y0 + y1) / 2 + dx / length * c.x(bend);
}

void paintLineOrArrow(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const double width = c.x(item.width);
    const double dashes[] = {width * 2.2, width * 1.6};
    const double x0 = c.x(item.points[0].x), y0 = c.y(item.points[0].y);
    const double x1 = c.x(item.points[1].x), y1 = c.y(item.points[1].y);
    double mx = 0, my = 0;
    bentMiddle(c, x0, y0, x1, y1, item.bend, mx, my);
    // The head is three strokes long but at least 2.5 percent of the width, so thin arrows keep a
    // visible head. In a picture 1000 wide, a stroke of 10 gives 30 and a stroke of 5 gives 25.
    const double head = item.shape == Shape::Arrow ? std::max(width * 3, c.x(2.5)) : 0;
    // The head follows the curve's direction at its tip, which runs from the control point to the
    // end and not from the start to the end.
    const double ax = x1 - mx, ay = y1 - my, along = std::max(1.0, std::hypot(ax, ay));
    const double ux = ax / along, uy = ay / along;
    // With a head of 30 the shaft ends 24 pixels before the tip; drawn to the end, its thick
    // stroke would blunt the point. For a line head is 0 and the stroke reaches the end.
    const double ex = x1 - ux * head * 0.8, ey = y1 - uy * head * 0.8;  // the shaft stops under the head
    for (int k = 0; k < item.times; ++k) {
        const double sx = c.x(k * item.step.x), sy = c.y(k * item.step.y);
        cairo_move_to(cr, x0 + sx, y0 + sy);
        // Cairo has only cubic curves. Control points two thirds of the way from each end to the
        // middle give exactly the quadratic curve through that one control point.
        cairo_curve_to(cr, x0 + sx + (mx - x0) * 2 / 3, y0 + sy + (my - y0) * 2 / 3, ex + sx + (mx - ex) * 2 / 3,
                       ey + sy + (my - ey) * 2 / 3, ex + sx, ey + sy);
        cairo_set_dash(cr, dashes, item.dash ? 2 : 0, 0);
        cairo_set_line_width(cr, width);
        // Round caps would lengthen each dash by a full stroke width and leave only 0.6 of the 1.6
        // widths between dashes.
        cairo_set_line_cap(cr, item.dash ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        c.colour(item.colour, item.alpha);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Drawn once at the unmoved end, in the colour left by the loop; this fits because the
    // notation gives arrows no times or step.
    if (head > 0) {
        cairo_move_to(cr, x1, y1);
        // The corners lie one head length behind the tip and 0.6 of it to either side: for an
        // arrow pointing right with a head of 30, at (-30, 18) and (-30, -18) from the tip.
        cairo_line_to(cr, x1 - ux * head - uy * head * 0.6, y1 - uy * head + ux * head * 0.6);
        cairo_line_to(cr, x1 - ux * head + uy * head * 0.6, y1 - uy * head - ux * head * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void paintCrack(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const double x0 = c.x(item.points[0].x), y0 = c.y(item.points[0].y);
    const double x1 = c.x(item.points[1].x), y1 = c.y(item.points[1].y);
    const double dx = x1 - x0, dy = y1 - y0, length = std::max(1.0, std::hypot(dx, dy));
    // About one corner per 3 percent of the picture's width: a crack of 300 pixels in a picture
    // 1000 wide has 10 segments. The minimum of three keeps a short one jagged.
    const int segments = std::max(3, static_cast<int>(length / c.x(3)));
    const double side = c.x(item.width) * 2.2;
    cairo_move_to(cr, x0, y0);
    for (int i = 1; i < segments; ++i) {
        // Odd corners go to one side and even ones to the other; the two ends stay exactly on
        // their places.
        const double t = static_cast<double>(i) / segments, s = (i % 2 ? 1 : -1) * side;
        cairo_line_to(cr, x0 + dx * t - dy / length * s, y0 + dy * t + dx / length * s);
    }
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, c.x(item.width));
    // Mitred joins keep the corners pointed.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    c.colour(item.colour, item.alpha);
    cairo_stroke(cr);
}

void paintPoly(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, c.x(item.points[0].x), c.y(item.points[0].y));
    for (size_t i = 1; i < item.points.size(); ++i) cairo_line_to(cr, c.x(item.points[i].x), c.y(item.points[i].y));
    cairo_close_path(cr);
    c.colour(item.colour, item.alpha);
    cairo_fill(cr);
}

// The white body of a bubble or a balloon, drawn twice: outline first (grown by the stroke), then fill.
void bubbleBody(const Canvas& c, const Item& item, double grow) {
    const Point& p = item.points[0];
    const double cx = c.x(p.x), cy = c.y(p.y), rx = c.x(item.extent.x) / 2, ry = c.y(item.extent.y) / 2;
    if (item.shape == Shape::Speech) {
        // grow widens each part by the outline's thickness. The colour must already be set, as
        // this function only fills.
        c.ellipse(cx, cy, rx + grow, ry + grow);
        if (item.hasTail) {
            cairo_t* cr = c.cr();
            const double tx = c.x(item.tail.x), ty = c.y(item.tail.y);
            // The floor keeps the direction finite when the tail points at the centre itself.
            const double dx = tx - cx, dy = ty - cy, d = std::max(1.0, std::hypot(dx, dy));
            const double base = std::min(rx, ry) * 0.35 + grow;
            // The tail is a triangle whose base crosses the centre, so the balloon covers its root
            // and no joint shows.
            cairo_move_to(cr, cx - dy / d * base, cy + dx / d * base);
            cairo_line_to(cr, tx + dx / d * grow, ty + dy / d * grow);
            cairo_line_to(cr, cx + dy / d * base, cy - dx / d * base);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        return;
    }
    // Puffs scale with the smaller radius. For radii of 100 and 50 a puff is 19, the body is an
    // oval of 90.5 by 40.5, and twelve puffs sit around it every 30 degrees, overlapping its rim.
    const double puff = std::min(rx, ry) * 0.38;
    c.ellipse(cx, cy, rx - puff * 0.5 + grow, ry - puff * 0.5 + grow);
    const int puffs = 12;
    for (int i = 0; i < puffs; ++i) {
        const double a = 2 * M_PI * i / puffs;
        c.ellipse(cx + std::cos(a) * (rx - puff * 0.7), cy + std::sin(a) * (ry - puff * 0.7), puff + grow, puff + grow);
    }
    if (item.hasTail) {  // ever smaller puffs on the way to whoever thinks it
        const double tx = c.x(item.tail.x), ty = c.y(item.tail.y);
        const double dx = tx - cx, dy = ty - cy, d = std::max(1.0, std::hypot(dx, dy));
        // Estimates how far the body reaches towards the tail, but no further than the tail
        // itself. With a tail inside the bubble, edge equals d and all three puffs land on the
        // tail's place.
        const double edge = std::min(d, std::hypot(dx / d * rx, dy / d * ry));
        for (int i = 0; i < 3; ++i) {
            // The puffs stand at 20, 50 and 80 percent of the way from the edge to the tail, with
            // radii of 0.55, 0.4 and 0.25 of a puff.
            const double t = edge + (d - edge) * (0.2 + 0.3 * i);
            const double r = puff * (0.55 - 0.15 * i);
            c.ellipse(cx + dx / d * t, cy + dy / d * t, r + grow, r + grow);
        }
    }
}

void paintBubble(const Canvas& c, const Item& item) {
    const double stroke = c.x(0.6);
    c.colour(kOutline, 0.85);
    // The whole body goes down in the outline colour before any white. Outlining part by part
    // would leave lines inside where the parts overlap.
    bubbleBody(c, item, stroke);
    c.colour({1, 1, 1});
    bubbleBody(c, item, 0);
}

// The rectangle of an item placed by its centre and extent, in pixels.
void box(const Canvas& c, const Item& item, double& left, double& top, double& w, double& h) {
    w = c.x(item.extent.x), h = c.y(item.extent.y);
    left = c.x(item.points[0].x) - w / 2, top = c.y(item.points[0].y) - h / 2;
}

void paintBricks(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    double left, top, w, h;
    box(c, item, left, top, w, h);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, w, h);
    cairo_clip(cr);
    c.colour({0.78, 0.74, 0.66});
    // Fills the clipped box with mortar; the bricks painted over it leave it visible in the
    // joints.
    cairo_paint(cr);
    const double rowHeight = c.y(4.2), brick = c.x(9);
    FixedSequence shade(static_cast<uint64_t>(left * 7 + top));
    for (int row = 0; top + row * rowHeight < top + h; ++row) {
        // Every second row starts half a brick further left, so the upright joints alternate; the
        // clip trims what sticks out on both sides.
        const double y = top + row * rowHeight, offset = (row % 2) * brick / 2;
        for (double x = left - offset; x < left + w; x += brick) {
            c.colour(mix({0.72, 0.36, 0.24}, {0.6, 0.28, 0.18}, shade.next()));
            // An inset of 1.5 pixels on each side leaves joints 3 pixels wide, whatever the size
            // of the picture.
            cairo_rectangle(cr, x + 1.5, y + 1.5, brick - 3, rowHeight - 3);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void paintFence(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    double left, top, w, h;
    box(c, item, left, top, w, h);
    const double plank = c.x(3.6), gap = c.x(1.2);
    const Colour wood{0.8, 0.6, 0.38}, dark{0.45, 0.3, 0.16};
    // The rails come first so that the planks cover them and they show only in the gaps.
    for (double rail : {0.3, 0.72}) {
        c.colour(dark);
        cairo_rectangle(cr, left, top + h * rail, w, c.y(2));
        cairo_fill(cr);
    }
    // Only whole planks are drawn; the half pixel forgives rounding when the last one fits
    // exactly. In a picture 1000 wide a plank is 36 and a gap 12, so a box of 200 holds four
    // planks, the last ending at 180, while the rails run on to 200.
    for (double x = left; x + plank <= left + w + 0.5; x += plank + gap) {
        cairo_move_to(cr, x, top + plank * 0.6);
        cairo_line_to(cr, x + plank / 2, top);
        cairo_line_to(cr, x + plank, top + plank * 0.6);
        cairo_line_to(cr, x + plank, top + h);
        cairo_line_to(cr, x, top + h);
        cairo_close_path(cr);
        c.colour(wood);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, c.x(0.35));
        c.colour(dark);
        cairo_stroke(cr);
    }
}

void paintNet(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    double left, top, w, h;
    box(c, item, left, top, w, h);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, w, h);
    cairo_clip(cr);
    const double mesh = c.x(3.5);
    cairo_set_line_width(cr, c.x(0.3));
    // Each step adds two diagonals that start at the top edge, one to each side. Starting h before
    // the left edge and ending h after the right one is needed to fill the bottom corners; the
    // clip removes the rest.
    for (double d = -h; d < w + h; d += mesh) {
        cairo_move_to(cr, left + d, top);
        cairo_line_to(cr, left + d + h, top + h);
        cairo_move_to(cr, left + d, top);
        cairo_line_to(cr, left + d - h, top + h);
    }
    c.colour({0.3, 0.25, 0.2}, item.alpha);
    // All the threads are one path and one stroke, so a translucent net does not darken at its
    // crossings.
    cairo_stroke(cr);
    // The clip has to go before the top rope is drawn: the rope is centred on the box's edge and
    // would lose its upper half.
    cairo_restore(cr);
    cairo_set_line_width(cr, c.x(0.9));
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left + w, top);
    c.colour({0.45, 0.3, 0.16}, item.alpha);
    cairo_stroke(cr);
}

void paintWaves(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const Point& p = item.points[0];
    cairo_save(cr);
    placeAt(cr, c.x(p.x), c.y(p.y), item.turn);
    const double size = c.x(item.extent.x);
    cairo_set_line_width(cr, size * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 1; i <= 3; ++i) {
        cairo_new_sub_path(cr);
        // Three arcs of 80 degrees open to the right until turned. A size of 90 gives radii of 30,
        // 60 and 90, so the size is the reach from the place and not the full width.
        cairo_arc(cr, 0, 0, size * i / 3, radians(-40), radians(40));
        // The arcs fade outwards, to 0.9, 0.7 and 0.5 of the item's alpha.
        c.colour(item.colour, item.alpha * (1.1 - i * 0.2));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void paintRays(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const double cx = c.x(item.points[0].x), cy = c.y(item.points[0].y), size = c.x(item.extent.x);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size);
    cairo_pattern_add_color_stop_rgba(glow, 0, item.colour.r, item.colour.g, item.colour.b, 0.7 * item.alpha);
    // The glow ends fully transparent at the rim of the circle filled below, so no edge shows.
    cairo_pattern_add_color_stop_rgba(glow, 1, item.colour.r, item.colour.g, item.colour.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, size, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_set_line_width(cr, size * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays, 22.5 degrees apart, start clear of the centre and alternate between full
        // and three-quarter length. For a size of 200 pixels they run from 70 to 200 or to 150.
        const double a = 2 * M_PI * i / 16, inner = size * 0.35, outer = size * (i % 2 ? 0.75 : 1.0);
        cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(cr, cx + std::cos(a) * outer, cy + std::sin(a) * outer);
    }
    c.colour(item.colour, item.alpha);
    cairo_stroke(cr);
}

void paintPaper(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    const double w = c.x(item.extent.x), h = c.y(item.extent.y);
    cairo_save(cr);
    placeAt(cr, c.x(item.points[0].x), c.y(item.points[0].y), item.turn);
    c.colour({0, 0, 0}, 0.2);
    // The shadow is offset within the turned coordinates, so it turns together with the sheet.
    cairo_rectangle(cr, -w / 2 + c.x(0.8), -h / 2 + c.x(1), w, h);
    cairo_fill(cr);
    c.colour({0.98, 0.95, 0.86});
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, c.x(0.35));
    c.colour({0.6, 0.5, 0.35});
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintFrame(const Canvas& c, const Item& item) {
    cairo_t* cr = c.cr();
    double left, top, w, h;
    box(c, item, left, top, w, h);
    const double rim = std::min(w, h) * 0.09;
    c.colour({0, 0, 0}, 0.2);
    cairo_rectangle(cr, left + c.x(0.8), top + c.x(1), w, h);
    cairo_fill(cr);
    c.colour({0.62, 0.4, 0.16});
    cairo_rectangle(cr, left, top, w, h);
    cairo_fill(cr);
    c.colour({0.93, 0.71, 0.13});
    cairo_set_line_width(cr, rim * 0.2);
    cairo_rectangle(cr, left + rim * 0.5, top + rim * 0.5, w - rim, h - rim);
    cairo_stroke(cr);
    c.colour({0.98, 0.95, 0.86});
    cairo_rectangle(cr, left + rim, top + rim, w - 2 * rim, h - 2 * rim);
    cairo_fill(cr);
}

// The wooden edge of every question picture.
void paintBorder(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double rim = c.x(2);
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    cairo_rectangle(cr, rim, rim, c.width() - 2 * rim, c.height() - 2 * rim);
    // Even-odd filling leaves the inner rectangle open. Both rectangles run the same way round, so
    // the usual winding rule would paint over the whole picture.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.colour({0.55, 0.36, 0.18});
    cairo_fill(cr);
    // The border is drawn outside any save and restore, so the rule is set back by hand.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_width(cr, c.x(0.35));
    cairo_rectangle(cr, rim, rim, c.width() - 2 * rim, c.height() - 2 * rim);
    c.colour({0.36, 0.22, 0.1});
    cairo_stroke(cr);
}

}  // namespace

// Fills the font's cache as a side effect and stops at the first emoji that fails. Only emoji need
// the font, so a picture made of drawn shapes alone passes even when the font did not load.
bool PicturePainter::check(const PictureDescription& picture, std::string& why) {
    for (const Item& item : picture.items)
        if (item.shape == Shape::Glyph && font_.glyph(item.glyph, why) == nullptr) return false;
    return true;
}

cairo_surface_t* PicturePainter::paint(const PictureDescription& picture, std::string& why) {
    if (!check(picture, why)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(surface);
    const Canvas c(cr, width_, height_);
    SceneBackdrop::paint(cr, picture.scene, width_, height_);
    for (const Item& item : picture.items) {
        cairo_save(cr);
        switch (item.shape) {
        // check() has already fetched this emoji, so the call returns the cached image and not
        // null.
        case Shape::Glyph: paintGlyph(c, item, font_.glyph(item.glyph, why)); break;
        case Shape::Rect:
        case Shape::Oval: paintRectOrOval(c, item); break;
        case Shape::Ring: paintRing(c, item); break;
        case Shape::Line:
        case Shape::Arrow: paintLineOrArrow(c, item); break;
        case Shape::Crack: paintCrack(c, item); break;
        case Shape::Poly: paintPoly(c, item); break;
        case Shape::Bubble:
        case Shape::Speech: paintBubble(c, item); break;
        case Shape::Bricks: paintBricks(c, item); break;
        case Shape::Fence: paintFence(c, item); break;
        case Shape::Net: paintNet(c, item); break;
        case Shape::Waves: paintWaves(c, item); break;
        case Shape::Rays: paintRays(c, item); break;
        case Shape::Paper: paintPaper(c, item); break;
        case Shape::Frame: paintFrame(c, item); break;
        }
        cairo_restore(cr);
    }
    // Painted last, so it also covers items that reach the picture's edge.
    paintBorder(c);
    // Only the context is released; the surface passes to the caller, who must destroy it.
    cairo_destroy(cr);
    return surface;
}

}  // namespace qpics
