#pragma once
// Paints a picture description: its scene, its items in the order written, and the wooden frame
// round the edge that every question picture has.

#include <cairo.h>

#include <string>

#include "PictureDescription.h"

namespace qpics {

class EmojiFont;

class PicturePainter {
public:
    PicturePainter(EmojiFont& font, int width, int height) : font_(font), width_(width), height_(height) {}

    // Checks that every emoji of the description is one glyph of the font; false with why otherwise.
    bool check(const PictureDescription& picture, std::string& why);
    // A new ARGB surface holding the picture (the caller destroys it); null with why on an emoji the font lacks.
    cairo_surface_t* paint(const PictureDescription& picture, std::string& why);

private:
    EmojiFont& font_;
    int width_, height_;
};

}  // namespace qpics
