#pragma once
// The part of the design area that the no-border scaling leaves on screen, in design units.
// Every screen and dialog places its nodes against its corners, its centre and its size. The
// rectangle is read from the engine's view on first use, after the launch has set the design
// size, and is kept for the rest of the run. Main thread only.

#include "engine/Geometry.h"

class VisibleArea {
public:
    static engine::Rect getVisibleRect();
    static engine::Point left();         // middle of the left edge
    static engine::Point right();        // middle of the right edge
    static engine::Point top();          // middle of the top edge
    static engine::Point bottom();       // middle of the bottom edge
    static engine::Point center();
    static engine::Point leftTop();
    static engine::Point rightTop();
    static engine::Point leftBottom();   // the visible origin
    static engine::Point rightBottom();
    static double getWidth();
    static double getHeight();

    // Test control: forget the rectangle, so the next accessor reads the view again.
    static void resetForTests();

private:
    static const engine::Rect& rect();  // filled while its width and height are both 0
};
