/*
 * Plain value types, copied freely: points, sizes, rectangles, colours with 8-bit channels and 2D
 * affine maps. A Rect is built from a Point and a Size, and a Transform maps points and rectangles
 * to new ones. Equality is member by member and exact, with no tolerance for float rounding.
 */
#pragma once
// Value geometry in float (y up) and colours.

#include <cstdint>

namespace engine {

struct Point {
    float x = 0;
    float y = 0;

    Point() = default;
    Point(float px, float py) : x(px), y(py) {}

    // Two results of different arithmetic may differ in the last bit and compare unequal; a NaN
    // coordinate makes a point unequal even to itself.
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Point& o) const { return equals(o); }
    bool operator!=(const Point& o) const { return !equals(o); }

    // The type is still incomplete here, so the constant can only be declared; Geometry.cpp
    // defines it.
    static const Point zero;
};

struct Size {
    float width = 0;
    float height = 0;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}

    bool equals(const Size& o) const { return width == o.width && height == o.height; }
    bool operator==(const Size& o) const { return equals(o); }
    bool operator!=(const Size& o) const { return !equals(o); }

    static const Size zero;
};

struct Rect {
    // The origin is the corner with the lowest x and y as long as the size is not negative, which
    // no constructor enforces. With a negative width getMaxX is below getMinX and containsPoint is
    // false for every point.
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    // Edges are computed from origin and size at each call, so moving the origin moves the whole
    // rectangle: x = 10 and width = 4 give 10, 12 and 14.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    bool containsPoint(const Point& p) const;        // every edge included
    bool intersectsRect(const Rect& other) const;    // touching edges count
    bool equals(const Rect& o) const { return origin.equals(o.origin) && size.equals(o.size); }
    bool operator==(const Rect& o) const { return equals(o); }
    bool operator!=(const Rect& o) const { return !equals(o); }

    static const Rect zero;
};

struct Color3 {
    // White unless set. An int passed to the constructor is reduced to 8 bits, so 256 becomes 0
    // rather than 255.
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    Color3() = default;
    Color3(uint8_t cr, uint8_t cg, uint8_t cb) : r(cr), g(cg), b(cb) {}
    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3& o) const { return !(*this == o); }
};

struct Color4 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    Color4() = default;
    Color4(uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) : r(cr), g(cg), b(cb), a(ca) {}
    bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4& o) const { return !(*this == o); }
};

// Affine map  p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Transform {
    // The defaults form the identity. (a, b) is where the unit x vector goes, (c, d) where the
    // unit y vector goes, and (tx, ty) is the image of the origin.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform translation(float x, float y);
    static Transform scaling(float sx, float sy);
    static Transform rotation(float degreesClockwise);  // clockwise on screen, y up

    Point apply(const Point& p) const;
    Rect applyToRect(const Rect& r) const;        // the bounding box of the mapped corners
    Transform then(const Transform& outer) const; // this map first, then `outer`
    Transform inverse() const;                    // identity when not invertible
    bool equals(const Transform& o) const;
};

}  // namespace engine
