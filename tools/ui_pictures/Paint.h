#pragma once
// The drawing kit of the interface pictures: colours, rounded shapes, shading, and the parts a
// designer's first pass is made of (framed panels, glossy buttons with a pressed state, coins, a
// close cross, a spinner, text and colour emoji). Every function draws in the cairo context's
// current user space, in design units; the caller scales the context to the picture's pixels.
// Text uses a private font set (WenQuanYi Micro Hei and Noto Color Emoji), so the pictures do not
// depend on the machine's other fonts.

#include <string>

typedef struct _cairo cairo_t;

namespace paint {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    static Colour hex(unsigned rgb, double alpha = 1);  // 0xRRGGBB
    Colour lighter(double amount) const;                // towards white by amount (0..1)
    Colour darker(double amount) const;                 // towards black by amount (0..1)
    Colour withAlpha(double alpha) const;
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;  // y grows downwards, as in the picture
    Box inset(double by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

void setColour(cairo_t* cr, const Colour& c);
void roundedBox(cairo_t* cr, const Box& box, double radius);  // a path; radius clamped to fit
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);  // a path of its own
// Fills the current path with a top-to-bottom gradient over [top, bottom] and keeps the path.
void fillVertical(cairo_t* cr, double top, double bottom, const Colour& upper, const Colour& lower);
// A soft shadow of a rounded box, offset downwards, built from a few widening translucent rings.
void softShadow(cairo_t* cr, const Box& box, double radius, double spread, double alpha);

// A framed panel: a dark rim, a thin gold line inside it, a face shaded from light to dark, a
// shine along the upper edge and gold studs in the corners. A header band of `header` units
// (0: none) darker than the face runs under the top rim and ends in a gold line, or, without
// headerLine, fades into the face (for a panel whose text may start inside the band).
struct PanelStyle {
    Colour rim = Colour::hex(0x5b3417);
    Colour line = Colour::hex(0xf2c14e);
    Colour faceTop = Colour::hex(0x3f78b5);
    Colour faceBottom = Colour::hex(0x24507f);
    double radius = 44;
    double rimWidth = 16;
    double header = 0;
    bool headerLine = true;
    bool studs = true;
};
void panel(cairo_t* cr, const Box& box, const PanelStyle& style);

// A glossy pill-shaped (or, with radius = h / 2 and w = h, round) button: dark outline, a lip
// under it that makes it stand up, a face with a shine. Pressed, it sits down on its lip, darker,
// with the shine dimmed and an inner shadow along its top edge.
void button(cairo_t* cr, const Box& box, const Colour& face, bool pressed);

// A gold coin seen from the front: milled edge, raised rim, a face with a sheen and `mark`
// (a character) embossed in the middle; with `squareHole`, an old round coin with a square hole.
void coin(cairo_t* cr, double cx, double cy, double radius, const std::string& mark, bool squareHole);

// A cross of two rounded bars, drawn with a dark outline under it.
void cross(cairo_t* cr, double cx, double cy, double size, double thickness, const Colour& colour);

// A round glossy button (button()) with a white arrow pointing left: the way back.
void backButton(cairo_t* cr, const Box& box, const Colour& face, bool pressed);

// A ring of `spokes` rounded bars fading out clockwise: a waiting indicator.
void spinner(cairo_t* cr, double cx, double cy, double radius, int spokes, const Colour& colour);

struct TextStyle {
    double size = 40;  // pixel size in design units
    bool bold = true;
    Colour colour = Colour::hex(0xffffff);
    double outline = 0;  // width of a dark outline around the glyphs; 0: none
    Colour outlineColour = Colour::hex(0x000000, 0.6);
};
// Text (CJK, Latin, colour emoji) centred on (cx, cy) by its ink.
void text(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
// The advance of a text on its line and its height above and below the baseline, in units.
struct TextRun {
    double advance = 0;
    double ascent = 0;
    double descent = 0;
};
TextRun measureText(const std::string& utf8, const TextStyle& style);
// Text whose pen starts at x on the baseline y (the way a bitmap font's glyphs are placed).
void textOnBaseline(cairo_t* cr, const std::string& utf8, double x, double baseline, const TextStyle& style);
// One colour emoji `size` units tall centred on (cx, cy), turned by `degrees`, mirrored if asked.
void emoji(cairo_t* cr, const std::string& utf8, double cx, double cy, double size, double degrees = 0,
           bool mirrored = false);

}  // namespace paint
