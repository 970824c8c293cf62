/*
 * Draws node subtrees into a cairo image surface and writes the result to an image file. Creation
 * fixes the size in points and in pixels; the node's position then decides which part of the world
 * is shown. begin and end only switch a flag that draw checks, and they neither clear nor flush
 * the surface. Most operations also append a line to the call record.
 */
#include "engine/RenderTarget.h"

#include <cairo.h>

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget() {
    if (surface_) cairo_surface_destroy(surface_);
}

RenderTarget* RenderTarget::create(int width, int height) {
    RenderTarget* target = new RenderTarget;
    // On failure finishCreate deletes the target, so the destructor also releases a surface that
    // cairo made in an error state.
    return finishCreate(target, target->initWithSize(width, height));
}

bool RenderTarget::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    float scale = Texture::contentScale();
    int pw = static_cast<int>(std::lround(width * scale)), ph = static_cast<int>(std::lround(height * scale));
    // The pixel size is checked too, since a small positive size can round to nothing: 1 point at
    // scale 0.25 gives 0 pixels.
    if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) {
        log("RenderTarget: cannot make a target of %d x %d points", width, height);
        return false;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        log("RenderTarget: cannot make a %d x %d pixel image", pw, ph);
        return false;
    }
    pixelWidth_ = pw;
    pixelHeight_ = ph;
    calls_.push_back(format("create %dx%d", width, height));
    return true;
}

Rect RenderTarget::worldRect() const {
    // Position is taken as the centre: a 100 x 60 target at (50, 30) covers the rectangle from (0,
    // 0) to (100, 60).
    Size size = contentSize();
    return Rect(position().x - size.width / 2, position().y - size.height / 2, size.width, size.height);
}

void RenderTarget::begin() {
    calls_.push_back("begin");
    drawing_ = true;
}

void RenderTarget::draw(Node* node) {
    // Recorded before the flag is checked, so ignored draws appear in the record as well.
    calls_.push_back(node ? "draw" : "draw null");
    if (!drawing_) {
        log("RenderTarget: draw outside begin/end is ignored");
        return;
    }
    renderer::drawNodeInto(surface_, node, worldRect());
}

Image RenderTarget::image() const { return surfaceToImage(surface_); }

void RenderTarget::end() {
    calls_.push_back("end");
    drawing_ = false;
}

void RenderTarget::clear(const Color4& color) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces the pixels, alpha included; the default operator would blend, and a
    // transparent colour would change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

bool RenderTarget::save(const std::string& name, Format format) {
    std::string path = FileUtils::shared().writablePath() + name;
    const char* kind = format == JPEG ? "jpeg" : "png";
    if (failNextSave_) {
        // The injected failure works once and returns before any file is touched.
        failNextSave_ = false;
        // Qualified because the parameter named format hides the function.
        calls_.push_back(engine::format("save %s %s failed", name.c_str(), kind));
        log("RenderTarget: cannot save %s (failure injected)", path.c_str());
        return false;
    }
    std::string error;
    // An empty name stops here, as the path would be just the writable folder; error then stays
    // empty and the log line gives its own reason.
    bool ok = !name.empty() &&
              writeImageFile(path, image(), format == JPEG ? ImageFormat::Jpeg : ImageFormat::Png, 90, &error);
    calls_.push_back(engine::format("save %s %s %s", name.c_str(), kind, ok ? "ok" : "failed"));
    if (!ok) log("RenderTarget: cannot save %s (%s)", path.c_str(), name.empty() ? "no file name" : error.c_str());
    return ok;
}

}  // namespace engine
