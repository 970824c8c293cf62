/*
 * Turns places in percent into cairo drawing, and supplies repeatable scatter numbers and colour
 * blends. band() and cloud() leave their own source set on the shared context, so a caller sets
 * its colour again before it paints on. ellipse() fills with whatever source is current.
 */
#include "Canvas.h"

#include <cmath>

namespace qpics {

void Canvas::colour(const Colour& c, double alpha) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

void Canvas::band(double top, double bottom, const Colour& from, const Colour& to) const {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y(top), 0, y(bottom));
    cairo_pattern_add_color_stop_rgb(gradient, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, to.r, to.g, to.b);
    cairo_set_source(cr_, gradient);
    // Whole pixel rows, so that two bands meeting at a fraction leave no half-covered seam.
    const double first = std::floor(y(top)), last = std::ceil(y(bottom));
    cairo_rectangle(cr_, 0, first, width_, last - first);
    cairo_fill(cr_);
    cairo_pattern_destroy(gradient);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) const {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    // Without a new sub-path, cairo would join the arc to any current point with a straight line.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    cairo_fill(cr_);
}

void Canvas::cloud(double cx, double cy, double w, double alpha) const {
    const double u = x(w) / 4;
    struct Puff {
        double dx, dy, r;
    };
    const Puff puffs[] = {{-1.3, 0.25, 0.75}, {-0.45, -0.25, 1.0}, {0.55, -0.1, 0.9}, {1.35, 0.3, 0.65}};
    // The puffs overlap, so they are painted opaque into a group and alpha is applied once to the
    // whole. Painted one by one, the overlaps would show.
    cairo_push_group(cr_);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    for (const Puff& p : puffs) ellipse(x(cx) + p.dx * u, y(cy) + p.dy * u, p.r * u, p.r * u);
    cairo_rectangle(cr_, x(cx) - 1.3 * u, y(cy), 2.6 * u, 0.95 * u);
    cairo_fill(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

double FixedSequence::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; divided by 2^53 they can give 0 but not 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace qpics
