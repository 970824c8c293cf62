#pragma once
// A picture in memory: RGBA8 pixels and their size. Loaded once through the texture cache and
// shared by the sprites that show it. Sizes in points are pixels divided by the content scale
// factor (a 768-pixel picture is 1536 points at 0.5). A label's rendered text is a texture too:
// its size in points is the label's, and its pixels are drawn when first asked for.

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ImageIO.h"
#include "engine/RefCounted.h"

namespace engine {

class Texture : public RefCounted {
public:
    // Autoreleased; null for an empty image.
    static Texture* createWithImage(Image image, const std::string& path = "");
    // A texture of `points` whose pixels (pixelWidth x pixelHeight) come from `paint` on first use.
    static Texture* createDeferred(const Size& points, int pixelWidth, int pixelHeight,
                                   std::function<Image()> paint);

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool isPremultiplied() const { return false; }  // pixels are always straight RGBA8
    Size contentSize() const;                        // in points
    const std::string& path() const { return path_; }  // the full path it was loaded from, or ""

    const Image& image();            // paints a deferred texture first
    cairo_surface_t* surface();      // a premultiplied cairo copy for drawing, made once; may be null

    // The content scale factor every texture divides by (the director's; 1 by default).
    static float contentScale();
    static void setContentScale(float scale);

    Texture();
    ~Texture() override;

private:
    Image image_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool fixedPoints_ = false;
    Size points_;
    std::string path_;
    std::function<Image()> paint_;
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace engine
