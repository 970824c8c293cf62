#pragma once
// The scenes behind the question pictures: sky, ground, water, walls, drawn over the whole canvas
// so that the emoji on top read as a scene. Each scene is fixed: the same name paints the same pixels.

#include <cairo.h>

#include "PictureDescription.h"

namespace qpics {

class SceneBackdrop {
public:
    static void paint(cairo_t* cr, Scene scene, double width, double height);
};

}  // namespace qpics
