#pragma once
// A question picture as the idiom master's "picture" column describes it: a scene behind, then
// emoji and drawn shapes painted in the order written. The notation is in README.md beside this
// file; parse() turns one column's text into these values or says which item is wrong.

#include <string>
#include <vector>

namespace qpics {

// Places and extents are in percent of the picture: x of its width, y of its height, top left 0,0.
// Sizes, widths and steps of a glyph are in percent of the width.
struct Point {
    double x = 0, y = 0;
};

struct Colour {
    double r = 0, g = 0, b = 0;
};

enum class Scene { Meadow, Field, Sea, Beach, River, Night, Room, Palace, Snow, Mountain, Desert, Sky, Well, Street,
                   Dusk, Chaos };

enum class Shape { Glyph, Rect, Oval, Ring, Line, Arrow, Crack, Poly, Bubble, Speech, Bricks, Fence, Net, Waves,
                   Rays, Paper, Frame };

struct Item {
    Shape shape = Shape::Glyph;
    std::string glyph;          // the emoji, joiners included
    std::vector<Point> points;  // the centre; a line's two ends; a polygon's corners
    Point extent;               // width and height; a glyph's size (its longer side) in extent.x
    double width = 0;           // a stroke's width
    Colour colour;
    double turn = 0;  // degrees, clockwise
    bool mirror = false, flip = false, dash = false, shadow = false;
    double alpha = 1;  // 0..1
    int times = 1;     // copies, each moved by step from the one before
    Point step;
    double bend = 0;                   // a line's or an arrow's middle pushed sideways, percent of the width
    double crop[4] = {0, 0, 100, 100};  // a glyph's part kept: left, top, right, bottom in percent of its box
    bool hasTail = false;
    Point tail;  // where a bubble's or a balloon's tail points
};

struct PictureDescription {
    Scene scene = Scene::Meadow;
    std::vector<Item> items;

    // False, with the item and what is wrong with it in error, when text is not a description.
    static bool parse(const std::string& text, PictureDescription& out, std::string& error);
};

}  // namespace qpics
