/*
 * Implements the rectangle tests and the affine maps. Each Transform function returns a new value
 * and leaves its operands alone, so maps are chained with then, undone with inverse and used
 * through apply, on which applyToRect relies for its corners.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Point Point::zero{};
const Size Size::zero{};
const Rect Rect::zero{};

bool Rect::containsPoint(const Point& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // True unless one rectangle lies wholly beyond the other on some axis. Spans 0..10 and 10..20
    // meet, since 10 < 10 is false.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

Transform Transform::translation(float x, float y) {
    Transform t;
    t.tx = x;
    t.ty = y;
    return t;
}

Transform Transform::scaling(float sx, float sy) {
    Transform t;
    t.a = sx;
    t.d = sy;
    return t;
}

Transform Transform::rotation(float degreesClockwise) {
    double r = -degreesClockwise * M_PI / 180.0;  // clockwise on a y-up screen is a negative angle
    float cs = static_cast<float>(std::cos(r));
    float sn = static_cast<float>(std::sin(r));
    Transform t;
    // For 90 degrees cs is about 0 and sn is -1, so apply sends (0, 1), straight up, to (1, 0),
    // the right.
    t.a = cs;
    t.b = sn;
    t.c = -sn;
    t.d = cs;
    return t;
}

Point Transform::apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Rect Transform::applyToRect(const Rect& r) const {
    Point corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                        apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Rotation or a negative scale can make any corner the lowest, so all four are compared; the
    // resulting size is never negative.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Transform Transform::then(const Transform& o) const {
    Transform t;
    // Translation by (10, 0) then scaling by 2 gives tx = 2 * 10 = 20, so (1, 0) lands on (22, 0);
    // in the opposite order it lands on (12, 0).
    t.a = o.a * a + o.c * b;
    t.b = o.b * a + o.d * b;
    t.c = o.a * c + o.c * d;
    t.d = o.b * c + o.d * d;
    t.tx = o.a * tx + o.c * ty + o.tx;
    t.ty = o.b * tx + o.d * ty + o.ty;
    return t;
}

Transform Transform::inverse() const {
    // Doubles limit the rounding lost in the subtraction. With a = 2, d = 4, tx = 6, ty = 8 the
    // determinant is 8 and the inverse offset is (-3, -2).
    double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0) return identity();
    Transform t;
    t.a = static_cast<float>(d / det);
    t.b = static_cast<float>(-b / det);
    t.c = static_cast<float>(-c / det);
    t.d = static_cast<float>(a / det);
    t.tx = static_cast<float>((c * static_cast<double>(ty) - d * static_cast<double>(tx)) / det);
    t.ty = static_cast<float>((b * static_cast<double>(tx) - a * static_cast<double>(ty)) / det);
    return t;
}

bool Transform::equals(const Transform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

}  // namespace engine
