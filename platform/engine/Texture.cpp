/*
 * Holds pixels and produces other forms of them on demand. image() runs a deferred paint callback,
 * and surface() goes through image() and keeps the cairo copy until the texture is destroyed.
 * Deferred textures keep the size in points they were given, while others follow the current
 * content scale.
 */
#include "engine/Texture.h"

#include <cairo.h>

namespace engine {
namespace {
float g_contentScale = 1.0f;
}

Texture::Texture() = default;

Texture::~Texture() {
    if (surface_) cairo_surface_destroy(surface_);
}

Texture* Texture::createWithImage(Image image, const std::string& path) {
    if (image.empty()) return nullptr;
    Texture* t = new Texture;
    t->pixelWidth_ = image.width;
    t->pixelHeight_ = image.height;
    t->image_ = std::move(image);
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture* Texture::createDeferred(const Size& points, int pixelWidth, int pixelHeight, std::function<Image()> paint) {
    Texture* t = new Texture;
    t->fixedPoints_ = true;
    t->points_ = points;
    t->pixelWidth_ = pixelWidth > 0 ? pixelWidth : 0;
    t->pixelHeight_ = pixelHeight > 0 ? pixelHeight : 0;
    t->paint_ = std::move(paint);
    t->autorelease();
    return t;
}

Size Texture::contentSize() const {
    if (fixedPoints_) return points_;
    float scale = contentScale();
    return Size(pixelWidth_ / scale, pixelHeight_ / scale);
}

const Image& Texture::image() {
    if (paint_) {
        // Taken out before it runs, so painting happens at most once and the captured values are
        // released afterwards.
        auto paint = std::move(paint_);
        paint_ = nullptr;
        if (pixelWidth_ > 0 && pixelHeight_ > 0) image_ = paint();
    }
    return image_;
}

cairo_surface_t* Texture::surface() {
    if (!surface_) surface_ = imageToSurface(image());
    return surface_;
}

float Texture::contentScale() { return g_contentScale; }

void Texture::setContentScale(float scale) {
    // contentSize divides by this factor, so zero, negative and NaN values are ignored.
    if (scale > 0) g_contentScale = scale;
}

}  // namespace engine
