/*
 * Paints the background of a picture by laying opaque and half-clear shapes over each other, back
 * to front, so the order of calls inside a scene decides what stays visible. The entry point
 * whitens the surface and hands a canvas to one scene painter, which builds its view from shared
 * helpers for sky, grass, ridges, ripples, stars and flakes. Places are percentages of the
 * picture, converted by the canvas. All painters share one cairo context, so the colour, line
 * width and line cap set by one step stay in force for the next.
 */
#include "SceneBackdrop.h"

#include <cmath>
#include <iterator>

#include "Canvas.h"

namespace qpics {
namespace {

const Colour kSkyTop{0.55, 0.78, 0.96}, kSkyLow{0.87, 0.94, 0.99};
const Colour kGrassHigh{0.55, 0.79, 0.42}, kGrassLow{0.33, 0.6, 0.27};

// The clouds keep their places whatever the horizon is. The highest horizon passed in is 40, in
// the river scene, well below the cloud centres at 12 and 20.
void sky(const Canvas& c, double horizon) {
    c.band(0, horizon, kSkyTop, kSkyLow);
    c.cloud(18, 12, 20, 0.85);
    c.cloud(80, 20, 16, 0.75);
}

void grass(const Canvas& c, double horizon) { c.band(horizon, 100, kGrassHigh, kGrassLow); }

// A filled outline through (x, y) places in percent, closed along the bottom edge.
template <size_t N>
void ridge(const Canvas& c, const double (&points)[N], const Colour& colour, double bottom = 100) {
    // N comes from the array itself, so the point count cannot drift from the data. An odd number
    // of values would silently lose the last one in the division below.
    static_assert(N % 2 == 0 && N >= 4, "x, y pairs");
    const size_t count = N / 2;
    cairo_t* cr = c.cr();
    // The outline starts straight below the first point and ends straight below the last. The
    // meadow hills have 14 numbers, so 7 points: the path goes from (0, 100) up to (0, 62), along
    // to (100, 58), then down to (100, 100), the last x being at index 12.
    cairo_move_to(cr, c.x(points[0]), c.y(bottom));
    for (size_t i = 0; i < count; ++i) cairo_line_to(cr, c.x(points[2 * i]), c.y(points[2 * i + 1]));
    cairo_line_to(cr, c.x(points[2 * count - 2]), c.y(bottom));
    cairo_close_path(cr);
    c.colour(colour);
    cairo_fill(cr);
}

// Light strokes over water: short flat arcs scattered below the surface line.
void ripples(const Canvas& c, double top, double bottom, uint64_t seed) {
    FixedSequence seq(seed);
    cairo_t* cr = c.cr();
    cairo_set_line_width(cr, c.x(0.5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 16; ++i) {
        // Each stroke takes its numbers from the sequence in the order y, x, w; swapping them
        // moves every ripple. The surface must be more than 4 percent deep, or the y range turns
        // over: 42 to 60 gives 44 to 58.
        const double y = seq.range(top + 2, bottom - 2), x = seq.range(4, 92), w = seq.range(4, 9);
        cairo_move_to(cr, c.x(x), c.y(y));
        // Both control points sit 1 percent above the ends, so the arc rises by three quarters of
        // that, 0.75 percent.
        cairo_curve_to(cr, c.x(x + w / 3), c.y(y - 1), c.x(x + 2 * w / 3), c.y(y - 1), c.x(x + w), c.y(y));
        c.colour({1, 1, 1}, 0.45);
        cairo_stroke(cr);
    }
}

void meadow(const Canvas& c) {
    sky(c, 64);
    const double hills[] = {0, 62, 15, 57, 32, 60, 50, 55, 70, 59, 86, 54, 100, 58};
    ridge(c, hills, {0.66, 0.84, 0.55});
    // Comes after the hills, because their fill runs down to 100 and would cover the grass.
    grass(c, 64);
}

void field(const Canvas& c) {
    sky(c, 56);
    c.band(56, 100, {0.72, 0.6, 0.36}, {0.55, 0.38, 0.2});
    cairo_t* cr = c.cr();
    cairo_set_line_width(cr, c.x(0.7));
    // Neighbouring furrows are 4 percent apart at the horizon and 24 at the bottom edge. The
    // outermost goes from x = 74 to x = 194, so it leaves the picture at the side.
    for (int i = -6; i <= 6; ++i) {  // furrows running to a far point on the horizon
        cairo_move_to(cr, c.x(50 + i * 4), c.y(56));
        cairo_line_to(cr, c.x(50 + i * 24), c.y(100));
        c.colour({0.42, 0.28, 0.14}, 0.45);
        cairo_stroke(cr);
    }
    // Drawn last to cover the upper ends of the furrows and the seam between sky and soil.
    c.band(55, 58, {0.55, 0.72, 0.4}, {0.6, 0.62, 0.38});
}

void sea(const Canvas& c) {
    sky(c, 50);
    c.band(50, 100, {0.36, 0.65, 0.88}, {0.1, 0.36, 0.64});
    ripples(c, 50, 100, 11);
}

void beach(const Canvas& c) {
    sky(c, 44);
    c.band(44, 66, {0.36, 0.65, 0.88}, {0.2, 0.5, 0.78});
    ripples(c, 44, 64, 12);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, c.y(66));
    // The control points at 62 and 69 only pull the curve, which itself stays between 64 and 66.
    // The water above reaches down to 66, so no white shows along the shore; a deeper curve would
    // need a deeper band.
    cairo_curve_to(cr, c.x(30), c.y(62), c.x(60), c.y(69), c.x(100), c.y(64));
    cairo_line_to(cr, c.x(100), c.y(100));
    cairo_line_to(cr, 0, c.y(100));
    cairo_close_path(cr);
    cairo_pattern_t* sand = cairo_pattern_create_linear(0, c.y(62), 0, c.y(100));
    cairo_pattern_add_color_stop_rgb(sand, 0, 0.96, 0.88, 0.66);
    cairo_pattern_add_color_stop_rgb(sand, 1, 0.88, 0.74, 0.48);
    cairo_set_source(cr, sand);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this only
    // gives up ours.
    cairo_pattern_destroy(sand);
}

void river(const Canvas& c) {
    sky(c, 40);
    const double shore[] = {0, 37, 20, 35, 45, 37, 70, 34, 100, 36};
    // The sky stops at 40 and the water starts at 42. This strip, closed at 42 instead of the
    // bottom edge, fills the gap across the full width.
    ridge(c, shore, {0.45, 0.7, 0.38}, 42);
    c.band(42, 100, {0.45, 0.72, 0.9}, {0.12, 0.34, 0.58});
    ripples(c, 42, 60, 13);
    const double bed[] = {0, 93, 25, 91, 50, 94, 75, 92, 100, 93};
    ridge(c, bed, {0.62, 0.55, 0.4});
}

void stars(const Canvas& c, double bottom, uint64_t seed) {
    FixedSequence seq(seed);
    for (int i = 0; i < 40; ++i) {
        // The radius is passed on without conversion, unlike the place, so stars keep their size
        // when the picture size changes. The flakes of the snow scene do the same.
        const double x = seq.range(3, 97), y = seq.range(3, bottom - 4), r = seq.range(0.7, 1.8);
        c.colour({1, 1, 0.9}, seq.range(0.5, 1));
        c.ellipse(c.x(x), c.y(y), r, r);
    }
}

void night(const Canvas& c) {
    c.band(0, 70, {0.04, 0.08, 0.22}, {0.16, 0.24, 0.45});
    stars(c, 70, 21);
    const double hills[] = {0, 68, 20, 64, 45, 67, 70, 63, 100, 67};
    // Follows the stars so that the hills hide those that fall low; stars can reach down to 66
    // while the hills rise to 63.
    ridge(c, hills, {0.1, 0.2, 0.16});
    c.band(70, 100, {0.14, 0.28, 0.18}, {0.07, 0.16, 0.1});
}

void room(const Canvas& c) {
    c.band(0, 72, {0.96, 0.9, 0.78}, {0.9, 0.8, 0.63});
    c.band(72, 100, {0.72, 0.5, 0.3}, {0.56, 0.36, 0.2});
    cairo_t* cr = c.cr();
    c.colour({0.45, 0.28, 0.15});
    // Spans 70.5 to 72.5 and so covers the seam between wall and floor at 72.
    cairo_rectangle(cr, 0, c.y(70.5), c.width(), c.y(2));
    cairo_fill(cr);
    cairo_set_line_width(cr, c.x(0.35));
    for (int i = 1; i < 5; ++i) {  // floorboards
        const double y = 72 + i * 6.5;
        cairo_move_to(cr, 0, c.y(y));
        cairo_line_to(cr, c.width(), c.y(y));
        c.colour({0.35, 0.2, 0.1}, 0.35);
        cairo_stroke(cr);
    }
}

void palace(const Canvas& c) {
    c.band(0, 74, {0.72, 0.18, 0.16}, {0.55, 0.12, 0.1});
    cairo_t* cr = c.cr();
    c.colour({0.93, 0.71, 0.13});
    cairo_rectangle(cr, 0, c.y(4), c.width(), c.y(3));
    cairo_fill(cr);
    // Each shaft is 8 wide around its centre, from 4 to 12 for the left one, and its 67 percent
    // height ends at 74, where the floor begins. The gold top is 1 percent wider on both sides.
    for (double px : {8.0, 92.0}) {  // pillars
        c.colour({0.45, 0.08, 0.07});
        cairo_rectangle(cr, c.x(px - 4), c.y(7), c.x(8), c.y(67));
        cairo_fill(cr);
        c.colour({0.93, 0.71, 0.13});
        cairo_rectangle(cr, c.x(px - 5), c.y(7), c.x(10), c.y(2.5));
        cairo_fill(cr);
    }
    c.band(74, 100, {0.78, 0.76, 0.72}, {0.6, 0.58, 0.55});
    cairo_set_line_width(cr, c.x(0.3));
    c.colour({0.4, 0.38, 0.36}, 0.5);
    for (int i = 0; i <= 10; ++i) {  // floor tiles
        cairo_move_to(cr, c.x(50 + (i - 5) * 6), c.y(74));
        cairo_line_to(cr, c.x(50 + (i - 5) * 22), c.y(100));
    }
    for (double y : {79.0, 86.0, 94.0}) {
        cairo_move_to(cr, 0, c.y(y));
        cairo_line_to(cr, c.width(), c.y(y));
    }
    // The whole grid is stroked as one path, so the half-clear colour is laid down once and the
    // crossings do not come out darker.
    cairo_stroke(cr);
}

void flakes(const Canvas& c, double bottom, uint64_t seed) {
    FixedSequence seq(seed);
    for (int i = 0; i < 60; ++i) {
        const double x = seq.range(2, 98), y = seq.range(2, bottom), r = seq.range(1.2, 3);
        c.colour({1, 1, 1}, 0.9);
        c.ellipse(c.x(x), c.y(y), r, r);
    }
}

void snow(const Canvas& c) {
    c.band(0, 62, {0.66, 0.73, 0.82}, {0.88, 0.91, 0.95});
    const double hills[] = {0, 60, 25, 55, 50, 59, 78, 54, 100, 58};
    ridge(c, hills, {0.93, 0.95, 0.98});
    c.band(62, 100, {0.97, 0.98, 1.0}, {0.86, 0.9, 0.96});
    // Last, so that snow falls in front of the hills and the ground too.
    flakes(c, 98, 31);
}

void mountain(const Canvas& c) {
    sky(c, 64);
    const double far[] = {0, 44, 14, 30, 26, 40, 40, 20, 56, 38, 70, 26, 86, 40, 100, 32};
    ridge(c, far, {0.55, 0.62, 0.74});
    // Sits on the peak at (40, 20). At height 27 the slopes of that peak are at about x = 35 and x
    // = 46, so a cap from 36 to 44 stays on the rock. Moving the peak means moving the cap.
    const double snowcaps[] = {36, 27, 40, 20, 44, 27};
    ridge(c, snowcaps, {0.95, 0.97, 1.0}, 27);
    const double near[] = {0, 60, 20, 52, 42, 58, 64, 50, 84, 57, 100, 52};
    ridge(c, near, {0.47, 0.68, 0.4});
    grass(c, 64);
}

void desert(const Canvas& c) {
    c.band(0, 58, {0.98, 0.78, 0.42}, {0.99, 0.93, 0.72});
    const double dunes[] = {0, 58, 30, 52, 60, 57, 85, 50, 100, 54};
    // The lowest dune point is 58, exactly where the sky band ends, so no gap opens between them.
    ridge(c, dunes, {0.92, 0.75, 0.45});
    c.band(62, 100, {0.93, 0.77, 0.47}, {0.8, 0.58, 0.3});
    const double near[] = {0, 66, 35, 61, 70, 66, 100, 62};
    ridge(c, near, {0.9, 0.72, 0.42}, 64);
}

void openSky(const Canvas& c) {
    c.band(0, 100, {0.42, 0.68, 0.94}, {0.85, 0.93, 0.99});
    c.cloud(15, 22, 22, 0.9);
    c.cloud(78, 12, 18, 0.85);
    c.cloud(62, 78, 26, 0.9);
    c.cloud(14, 88, 18, 0.8);
}

void well(const Canvas& c) {
    cairo_t* cr = c.cr();
    c.band(0, 100, {0.36, 0.33, 0.3}, {0.16, 0.15, 0.14});
    cairo_set_line_width(cr, c.x(0.4));
    for (int row = 0; row < 14; ++row) {  // stones of the shaft
        const double y = 4 + row * 6.5;
        // Odd rows shift by half the 14 percent spacing, which makes the brick pattern. They start
        // at x = -7, so a cut stone fills the left edge.
        const double offset = (row % 2) * 7;
        for (double x = -offset; x < 100; x += 14) {
            cairo_rectangle(cr, c.x(x + 0.6), c.y(y + 0.6), c.x(12.8), c.y(5.3));
            // Stones fade with depth, from 0.35 in the first row to 0.155 in the last.
            c.colour({0.5, 0.46, 0.4}, 0.35 - row * 0.015);
            cairo_fill_preserve(cr);
            c.colour({0.1, 0.1, 0.1}, 0.5);
            cairo_stroke(cr);
        }
    }
    // The mouth of the well far above: a small disc of daylight.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c.x(50), c.y(11), 0, c.x(50), c.y(11), c.x(30));
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.45);
    // The outer stop keeps the same colour with no opacity. Cairo extends it beyond the radius, so
    // painting the whole surface leaves the rest of the shaft unchanged.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    c.colour({0.2, 0.18, 0.16});
    c.ellipse(c.x(50), c.y(11), c.x(17), c.y(7.5));
    c.colour(kSkyTop);
    // Smaller than the dark ellipse before it, which leaves a rim 2 percent wide at the sides and
    // 1.3 above and below.
    c.ellipse(c.x(50), c.y(11), c.x(15), c.y(6.2));
    c.band(84, 100, {0.2, 0.3, 0.24}, {0.1, 0.16, 0.12});
}

void street(const Canvas& c) {
    sky(c, 58);
    cairo_t* cr = c.cr();
    struct House {
        double x, w, top;
        Colour wall;
    };
    // Each house starts where the one before ends (0 + 18 = 18, 18 + 16 = 34) and the last ends at
    // 100. A changed width must be made up for in its neighbours, or sky shows through.
    const House houses[] = {{0, 18, 34, {0.86, 0.74, 0.6}}, {18, 16, 40, {0.78, 0.66, 0.55}},
                            {34, 20, 30, {0.9, 0.8, 0.66}}, {54, 15, 38, {0.8, 0.7, 0.58}},
                            {69, 16, 33, {0.88, 0.76, 0.62}}, {85, 15, 39, {0.76, 0.64, 0.52}}};
    for (const House& h : houses) {
        c.colour(h.wall);
        cairo_rectangle(cr, c.x(h.x), c.y(h.top), c.x(h.w), c.y(58 - h.top));
        cairo_fill(cr);
        c.colour({0.35, 0.3, 0.32});  // a roof that overhangs
        cairo_move_to(cr, c.x(h.x - 1.5), c.y(h.top + 1));
        cairo_line_to(cr, c.x(h.x + h.w / 2), c.y(h.top - 5));
        cairo_line_to(cr, c.x(h.x + h.w + 1.5), c.y(h.top + 1));
        cairo_close_path(cr);
        cairo_fill(cr);
        c.colour({0.45, 0.32, 0.2}, 0.8);
        // Windows start 3 percent in and repeat every 6 while 4 percent still fit before the wall
        // ends. The house at 0 with width 18 gets two, at 3 and 9; the one at 34 with width 20
        // gets three.
        for (double wx = h.x + 3; wx + 4 < h.x + h.w; wx += 6) {
            cairo_rectangle(cr, c.x(wx), c.y(h.top + 6), c.x(3.2), c.y(5));
            cairo_fill(cr);
        }
    }
    c.band(58, 100, {0.72, 0.7, 0.66}, {0.55, 0.53, 0.5});
    cairo_set_line_width(cr, c.x(0.3));
    c.colour({0.35, 0.33, 0.3}, 0.5);
    for (double y : {64.0, 72.0, 82.0, 94.0}) {
        cairo_move_to(cr, 0, c.y(y));
        cairo_line_to(cr, c.width(), c.y(y));
    }
    cairo_stroke(cr);
}

void dusk(const Canvas& c) {
    c.band(0, 66, {0.45, 0.3, 0.55}, {0.99, 0.66, 0.4});
    const double hills[] = {0, 63, 25, 58, 50, 62, 75, 57, 100, 61};
    ridge(c, hills, {0.42, 0.3, 0.36});
    c.band(66, 100, {0.36, 0.3, 0.24}, {0.22, 0.18, 0.14});
}

void chaos(const Canvas& c) {
    cairo_t* cr = c.cr();
    c.band(0, 100, {0.18, 0.12, 0.26}, {0.12, 0.08, 0.16});
    FixedSequence seq(61);
    for (int i = 0; i < 18; ++i) {  // swirls of the dark before the world
        const double x = seq.range(0, 100), y = seq.range(30, 70), r = seq.range(4, 12);
        cairo_set_line_width(cr, c.x(0.8));
        c.colour({0.5, 0.35, 0.6}, 0.35);
        // The start angle is at most 3 and the end at least 3.5, so every swirl is an open arc of
        // 0.5 to 6 radians, short of a full circle.
        cairo_arc(cr, c.x(x), c.y(y), c.x(r), seq.range(0, 3), seq.range(3.5, 6));
        cairo_stroke(cr);
    }
    // Heaven above, earth below, torn apart along jagged edges.
    const double up[] = {0, 0, 100, 0, 100, 38, 88, 42, 76, 36, 62, 41, 50, 35, 38, 42, 24, 37, 12, 43, 0, 38};
    const double down[] = {0, 100, 100, 100, 100, 64, 86, 60, 72, 66, 58, 59, 44, 65, 30, 60, 16, 66, 8, 62, 0, 64};
    for (int half = 0; half < 2; ++half) {
        const double* p = half == 0 ? up : down;
        // The length has to come from the arrays, since the pointer no longer carries it. Each
        // holds 22 numbers, so 11 points.
        const size_t count = (half == 0 ? std::size(up) : std::size(down)) / 2;
        cairo_move_to(cr, c.x(p[0]), c.y(p[1]));
        for (size_t i = 1; i < count; ++i) cairo_line_to(cr, c.x(p[2 * i]), c.y(p[2 * i + 1]));
        cairo_close_path(cr);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, c.y(half == 0 ? 0 : 60), 0, c.y(half == 0 ? 42 : 100));
        if (half == 0) {
            cairo_pattern_add_color_stop_rgb(fill, 0, 0.45, 0.7, 0.95);
            cairo_pattern_add_color_stop_rgb(fill, 1, 0.9, 0.96, 1.0);
        } else {
            cairo_pattern_add_color_stop_rgb(fill, 0, 0.62, 0.45, 0.26);
            cairo_pattern_add_color_stop_rgb(fill, 1, 0.4, 0.28, 0.15);
        }
        cairo_set_source(cr, fill);
        // Keeps the path so that the light edge below can be stroked along the same outline. The
        // swirls drawn earlier now show only in the rift between the halves.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_line_width(cr, c.x(0.8));
        c.colour({1, 0.9, 0.55}, 0.9);
        cairo_stroke(cr);
    }
}

}  // namespace

void SceneBackdrop::paint(cairo_t* cr, Scene scene, double width, double height) {
    const Canvas c(cr, width, height);
    // Keeps the line settings and source of a scene from reaching the caller's later drawing. The
    // current path is not part of the saved state, so a scene must use up its own path by filling
    // or stroking it.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);  // under everything, so that no pixel of the picture is left see-through
    cairo_paint(cr);
    // There is no default case: a scene without an entry here gets the plain white ground.
    switch (scene) {
    case Scene::Meadow: meadow(c); break;
    case Scene::Field: field(c); break;
    case Scene::Sea: sea(c); break;
    case Scene::Beach: beach(c); break;
    case Scene::River: river(c); break;
    case Scene::Night: night(c); break;
    case Scene::Room: room(c); break;
    case Scene::Palace: palace(c); break;
    case Scene::Snow: snow(c); break;
    case Scene::Mountain: mountain(c); break;
    case Scene::Desert: desert(c); break;
    case Scene::Sky: openSky(c); break;
    case Scene::Well: well(c); break;
    case Scene::Street: street(c); break;
    case Scene::Dusk: dusk(c); break;
    case Scene::Chaos: chaos(c); break;
    }
    cairo_restore(cr);
}

}  // namespace qpics
