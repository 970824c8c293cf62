#pragma once
// The window onto the design area. The host sets the frame size in pixels; the game chooses a
// design size, which is scaled uniformly to cover the whole frame (no border) so that whatever
// does not fit is cut off equally on both sides. Main thread only.

#include "engine/Geometry.h"

namespace engine {

enum ResolutionPolicy { NoBorder = 0 };  // the only policy

class View {
public:
    static View& shared();  // never destroyed

    void setFrameSize(float width, float height);  // pixels
    Size frameSize() const { return frame_; }

    // scale = max(frameW/designW, frameH/designH); visible size = frame/scale;
    // visible origin = (design - visible)/2. A non-positive size is logged and ignored.
    void setDesignSize(float width, float height, ResolutionPolicy policy = NoBorder);
    Size designSize() const;  // the frame size until a design size is set
    float scale() const;      // design units to pixels; 1 until both sizes are set
    Point visibleOrigin() const;
    Size visibleSize() const;

    // Pixel coordinates from the frame's top left (y down) into design coordinates (y up).
    Point screenToDesign(float px, float py) const;
    // The inverse: design coordinates into pixels from the frame's top left.
    Point designToScreen(const Point& design) const;

    void resetForTests();  // no frame, no design size

private:
    View() = default;
    bool hasDesign() const { return design_.width > 0 && design_.height > 0; }
    bool hasFrame() const { return frame_.width > 0 && frame_.height > 0; }

    Size frame_;
    Size design_;
};

}  // namespace engine
