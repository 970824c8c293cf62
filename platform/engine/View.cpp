/*
 * Maps points between a pixel frame and a design area scaled to cover it. Only the two sizes are
 * stored; scale, visible size and origin are worked out at each call, so a new size counts from
 * the next conversion on.
 */
#include "engine/View.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

View& View::shared() {
    static View* view = new View;
    return *view;
}

void View::setFrameSize(float width, float height) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(width > 0) || !(height > 0)) {
        log("View::setFrameSize: invalid frame %gx%g ignored", width, height);
        return;
    }
    frame_ = Size(width, height);
}

void View::setDesignSize(float width, float height, ResolutionPolicy policy) {
    (void)policy;
    if (!(width > 0) || !(height > 0)) {
        log("View::setDesignSize: invalid design size %gx%g ignored", width, height);
        return;
    }
    design_ = Size(width, height);
}

Size View::designSize() const { return hasDesign() ? design_ : frame_; }

float View::scale() const {
    if (!hasDesign() || !hasFrame()) return 1.0f;
    // The larger ratio covers the frame. A 400x400 design in a 1000x800 frame gives max(2.5, 2) =
    // 2.5, a visible size of 400x320 and an origin of (0, 40).
    return std::max(frame_.width / design_.width, frame_.height / design_.height);
}

Size View::visibleSize() const {
    if (!hasDesign() || !hasFrame()) return designSize();
    float s = scale();
    return Size(frame_.width / s, frame_.height / s);
}

Point View::visibleOrigin() const {
    if (!hasDesign() || !hasFrame()) return Point(0, 0);
    Size visible = visibleSize();
    return Point((design_.width - visible.width) / 2, (design_.height - visible.height) / 2);
}

Point View::screenToDesign(float px, float py) const {
    // The frame shows the visible part of the design area, starting at the visible origin.
    float s = scale();
    Point origin = visibleOrigin();
    // Subtracting from the frame height turns y upwards: in that example pixel (0, 800) is design
    // point (0, 40).
    return Point(origin.x + px / s, origin.y + (frame_.height - py) / s);
}

Point View::designToScreen(const Point& design) const {
    float s = scale();
    Point origin = visibleOrigin();
    return Point((design.x - origin.x) * s, frame_.height - (design.y - origin.y) * s);
}

void View::resetForTests() {
    frame_ = Size();
    design_ = Size();
}

}  // namespace engine
