/*
 * Checks rectangles and transforms against results worked out by hand. Rectangles are closed, so
 * touching an edge or a corner counts as contact. A positive rotation turns clockwise with y
 * pointing up: 90 degrees takes (1, 0) to (0, -1).
 */
#include "engine/Geometry.h"

#include <gtest/gtest.h>

namespace {

using engine::Point;
using engine::Rect;
using engine::Transform;

TEST(Geometry, ContainsPointIncludesEveryEdge) {
    struct Row {
        const char* name;
        Point p;
        bool inside;
    } rows[] = {
        {"inside", {15, 25}, true},        {"left edge", {10, 25}, true},
        {"right edge", {30, 25}, true},    {"bottom edge", {15, 20}, true},
        {"top edge", {15, 60}, true},      {"corner", {30, 60}, true},
        {"just right", {30.01f, 25}, false}, {"below", {15, 19.99f}, false},
    };
    // Origin (10, 20) and size 20 x 40 span x 10 to 30 and y 20 to 60; the two outside rows miss
    // by 0.01.
    Rect r(10, 20, 20, 40);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(r.containsPoint(row.p), row.inside);
    }
}

TEST(Geometry, RectEdgesAndIntersection) {
    Rect r(10, 20, 20, 40);
    EXPECT_EQ(r.getMinX(), 10);
    EXPECT_EQ(r.getMidX(), 20);
    EXPECT_EQ(r.getMaxX(), 30);
    EXPECT_EQ(r.getMinY(), 20);
    EXPECT_EQ(r.getMidY(), 40);
    EXPECT_EQ(r.getMaxY(), 60);
    EXPECT_TRUE(r.intersectsRect(Rect(30, 60, 5, 5)));   // touching corner
    EXPECT_FALSE(r.intersectsRect(Rect(31, 20, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(0, 0, 100, 100)));
    EXPECT_TRUE(Rect::zero.equals(Rect(0, 0, 0, 0)));
    EXPECT_FALSE(r.equals(Rect(10, 20, 20, 41)));
}

TEST(Geometry, TransformRotatesClockwiseAndInverts) {
    Point p = Transform::rotation(90).apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
    // Uneven scale, turn and shift must all be undone, so rounding adds up and the tolerance is
    // looser than for one rotation.
    Transform t = Transform::scaling(2, 3).then(Transform::rotation(30)).then(Transform::translation(5, -7));
    Point q = t.inverse().apply(t.apply({4, 9}));
    EXPECT_NEAR(q.x, 4, 1e-4);
    EXPECT_NEAR(q.y, 9, 1e-4);
    // The corner (2, 1) lands on (1, -2), so the upright box runs from (0, -2) to (1, 0).
    Rect box = Transform::rotation(90).applyToRect(Rect(0, 0, 2, 1));
    EXPECT_NEAR(box.origin.x, 0, 1e-6);
    EXPECT_NEAR(box.origin.y, -2, 1e-6);
    EXPECT_NEAR(box.size.width, 1, 1e-6);
    EXPECT_NEAR(box.size.height, 2, 1e-6);
}

}  // namespace
