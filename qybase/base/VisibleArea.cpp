/*
 * Reads the view's visible rectangle once and derives the edge, corner and centre points from it.
 * The accessors go through rect(), which fills the shared rectangle on demand. y grows upwards, so
 * the top edge is the origin plus the height: an origin of (0, 60) with a size of 640 by 840 gives
 * top (320, 900) and centre (320, 480).
 */
#include "base/VisibleArea.h"

#include "engine/View.h"

namespace {

engine::Rect g_visible;  // main thread only

}  // namespace

const engine::Rect& VisibleArea::rect() {
    // A zero size stands for "not read yet". If the view still reports no size, the result is
    // asked for again at the next call instead of being kept.
    if (g_visible.size.width == 0 && g_visible.size.height == 0) {
        const engine::View& view = engine::View::shared();
        g_visible = engine::Rect(view.visibleOrigin(), view.visibleSize());
    }
    return g_visible;
}

engine::Rect VisibleArea::getVisibleRect() { return rect(); }

engine::Point VisibleArea::left() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x, r.origin.y + r.size.height / 2);
}

engine::Point VisibleArea::right() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width, r.origin.y + r.size.height / 2);
}

engine::Point VisibleArea::top() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height);
}

engine::Point VisibleArea::bottom() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width / 2, r.origin.y);
}

engine::Point VisibleArea::center() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

engine::Point VisibleArea::leftTop() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x, r.origin.y + r.size.height);
}

engine::Point VisibleArea::rightTop() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width, r.origin.y + r.size.height);
}

engine::Point VisibleArea::leftBottom() { return rect().origin; }

engine::Point VisibleArea::rightBottom() {
    const engine::Rect& r = rect();
    return engine::Point(r.origin.x + r.size.width, r.origin.y);
}

double VisibleArea::getWidth() { return rect().size.width; }

double VisibleArea::getHeight() { return rect().size.height; }

void VisibleArea::resetForTests() { g_visible = engine::Rect(); }
