#pragma once
// The drawing surface of one question picture, with the few painting steps that the scenes and
// the shapes share. Places are in percent of the picture (x of its width, y of its height).

#include <cairo.h>

#include <cstdint>

#include "PictureDescription.h"

namespace qpics {

class Canvas {
public:
    Canvas(cairo_t* cr, double width, double height) : cr_(cr), width_(width), height_(height) {}

    cairo_t* cr() const { return cr_; }
    double width() const { return width_; }
    double height() const { return height_; }
    double x(double percent) const { return percent * width_ / 100; }
    double y(double percent) const { return percent * height_ / 100; }

    void colour(const Colour& c, double alpha = 1) const;
    // Fills the band from top to bottom (percent) with a gradient from one colour to the other.
    void band(double top, double bottom, const Colour& from, const Colour& to) const;
    // A soft white cloud centred on (cx, cy), w wide, all in percent.
    void cloud(double cx, double cy, double w, double alpha = 0.95) const;
    // Fills the ellipse centred on (cx, cy) with radii (rx, ry), in pixels.
    void ellipse(double cx, double cy, double rx, double ry) const;

private:
    cairo_t* cr_;
    double width_, height_;
};

// A fixed sequence of numbers in 0..1 (splitmix64): scattered stars and flakes land in the same places every run.
class FixedSequence {
public:
    explicit FixedSequence(uint64_t seed) : state_(seed) {}
    double next();
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    uint64_t state_;
};

Colour mix(const Colour& a, const Colour& b, double t);

}  // namespace qpics
