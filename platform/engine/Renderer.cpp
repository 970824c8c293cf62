/*
 * Draws a node subtree with cairo by building a DrawContext over an image surface and passing it
 * to the node's visit. The paint calls share one cairo context: they save its state, set a matrix
 * from node space to image pixels, paint and restore, so no matrix or clip leaks into the next
 * call. A pushed clip is the exception, since its saved state stays open until popClip. A whole
 * frame goes from the view's visible area through a surface to a PNG, and a failure on the way
 * comes back as an empty image.
 */
#include "engine/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/View.h"

namespace engine {
namespace {

void toCairo(const Transform& t, cairo_matrix_t* m) {
    // cairo takes the matrix column by column (xx, yx, xy, yy, x0, y0), so x' = a*x + c*y + tx and
    // y' = b*x + d*y + ty.
    cairo_matrix_init(m, t.a, t.b, t.c, t.d, t.tx, t.ty);
}

// Texture points to pixels for this texture (text textures carry their own ratio).
void pixelRatio(Texture* texture, double& sx, double& sy) {
    Size points = texture->contentSize();
    // 200 pixels across 100 points give 2. An empty size falls back to 1, which avoids a division
    // by zero.
    sx = points.width > 0 ? texture->pixelWidth() / static_cast<double>(points.width) : 1.0;
    sy = points.height > 0 ? texture->pixelHeight() / static_cast<double>(points.height) : 1.0;
}

}  // namespace

// cairo_create takes its own reference to the target, so the caller still has to destroy the one
// it holds.
DrawContext::DrawContext(cairo_surface_t* target, const Transform& worldToImage)
    : cr_(cairo_create(target)), worldToImage_(worldToImage) {}

DrawContext::~DrawContext() {
    // The tinted copies belong to this context and go with it.
    for (auto& entry : tints_) cairo_surface_destroy(entry.second);
    cairo_destroy(cr_);
}

void DrawContext::setNodeMatrix(const Transform& nodeToWorld) {
    cairo_matrix_t m;
    // Node to world comes first, then world to image. cairo_set_matrix replaces the current
    // matrix, so nothing left from an earlier call is multiplied in.
    toCairo(nodeToWorld.then(worldToImage_), &m);
    cairo_set_matrix(cr_, &m);
}

void DrawContext::drawTexture(Texture* texture, const Rect& source, bool rotated, const Rect& dest,
                              const Transform& nodeToWorld, uint8_t opacity, bool pixelEdges) {
    if (!texture) return;
    paintRegion(texture->surface(), texture, source, rotated, dest, nodeToWorld, opacity, pixelEdges);
}

void DrawContext::drawTintedTexture(Texture* texture, const Rect& source, const Rect& dest,
                                    const Transform& nodeToWorld, const Color3& tint, uint8_t opacity) {
    if (!texture) return;
    // White would multiply each channel by 255/255, so the texture's own surface is used and no
    // copy is made.
    cairo_surface_t* surface = tint == Color3(255, 255, 255) ? texture->surface() : tinted(texture, tint);
    paintRegion(surface, texture, source, false, dest, nodeToWorld, opacity);
}

void DrawContext::paintRegion(cairo_surface_t* surface, Texture* texture, const Rect& source, bool rotated,
                              const Rect& shownAt, const Transform& nodeToWorld, uint8_t opacity, bool pixelEdges) {
    if (!surface || opacity == 0 || shownAt.size.width <= 0 || shownAt.size.height <= 0) return;
    if (source.size.width <= 0 || source.size.height <= 0) return;
    // Counts paint calls rather than distinct nodes: a node that draws nine slices adds nine.
    ++nodesDrawn_;
    double rx, ry;
    pixelRatio(texture, rx, ry);
    // The region in pixels, as shown (unrotated).
    double pw = source.size.width * rx, ph = source.size.height * ry;
    cairo_save(cr_);
    setNodeMatrix(nodeToWorld);
    Rect dest = shownAt;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Without turn or skew, a vertical edge has one x in the image and a horizontal edge one y, so
    // each can be rounded alone. The scales must not be zero because snap divides by them.
    if (pixelEdges && m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0) {
        // Each edge to the nearest pixel edge, back in node space.
        auto snap = [](double at, double scale, double offset) { return (std::round(at * scale + offset) - offset) / scale; };
        // With scale 2 and offset 0.5, an edge at 10.1 falls on 20.7, rounds to 21 and comes back
        // as 10.25. Two slices that share an edge round the same value and so still meet.
        const double left = snap(dest.getMinX(), m.xx, m.x0), right = snap(dest.getMaxX(), m.xx, m.x0);
        const double bottom = snap(dest.getMinY(), m.yy, m.y0), top = snap(dest.getMaxY(), m.yy, m.y0);
        // Both edges rounded to the same pixel line. A zero scale below would put the cairo
        // context into an error state, and the early return still has to undo the save.
        if (right == left || top == bottom) {
            cairo_restore(cr_);
            return;
        }
        dest = Rect(static_cast<float>(std::min(left, right)), static_cast<float>(std::min(bottom, top)),
                    static_cast<float>(std::abs(right - left)), static_cast<float>(std::abs(top - bottom)));
    }
    // Node space is y up: the region's top row goes to the top of dest.
    cairo_translate(cr_, dest.origin.x, dest.origin.y + dest.size.height);
    // From here one unit is one texture pixel, with y down from the region's top-left corner. A
    // source 50 points wide at ratio 2 is 100 pixels, so a dest 50 wide gives a scale of 0.5.
    cairo_scale(cr_, dest.size.width / pw, -dest.size.height / ph);
    double regionW = pw, regionH = ph;
    if (rotated) {
        // Stored a quarter turn clockwise: stored point (x, y) shows at (y, ph - x).
        cairo_matrix_t turn;
        // With pw = 100 and ph = 40 the stored block is 40 wide and 100 tall, and its top-right
        // corner (40, 0) lands on (0, 0), the shown top-left.
        cairo_matrix_init(&turn, 0, -1, 1, 0, 0, ph);
        cairo_transform(cr_, &turn);
        regionW = ph;
        regionH = pw;
    }
    // The paint below fills the whole clip, so this rectangle is what keeps other parts of the
    // same texture out of the picture.
    cairo_rectangle(cr_, 0, 0, regionW, regionH);
    cairo_clip(cr_);
    // Shifts the surface so that the region's corner sits at the origin: a source origin of (10,
    // 5) at ratio 2 moves it by (-20, -10).
    cairo_set_source_surface(cr_, surface, -source.origin.x * rx, -source.origin.y * ry);
    // Extend and filter belong to the pattern that the line above has just made, so they must be
    // set after it. Padding stops bilinear sampling from fading to transparent at the surface's
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr_, opacity / 255.0);
    cairo_restore(cr_);
}

// Makes one recoloured copy per texture and colour and reuses it while the context lives, so a run
// of glyphs from one texture is tinted once.
cairo_surface_t* DrawContext::tinted(Texture* texture, const Color3& tint) {
    unsigned key = (static_cast<unsigned>(tint.r) << 16) | (static_cast<unsigned>(tint.g) << 8) | tint.b;
    auto it = tints_.find({texture, key});
    if (it != tints_.end()) return it->second;
    Image image = texture->image();
    // Alpha is left alone. The division truncates: 200 * 128 / 255 gives 100.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        image.rgba[i] = static_cast<unsigned char>(image.rgba[i] * tint.r / 255);
        image.rgba[i + 1] = static_cast<unsigned char>(image.rgba[i + 1] * tint.g / 255);
        image.rgba[i + 2] = static_cast<unsigned char>(image.rgba[i + 2] * tint.b / 255);
    }
    cairo_surface_t* surface = imageToSurface(image);
    tints_[{texture, key}] = surface;
    return surface;
}

void DrawContext::fillRect(const Rect& rect, const Transform& nodeToWorld, const Color3& color, uint8_t opacity) {
    if (opacity == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    ++nodesDrawn_;
    cairo_save(cr_);
    setNodeMatrix(nodeToWorld);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, opacity / 255.0);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawContext::drawText(const std::string& text, const std::string& font, float size, float wrapWidth,
                           const Rect& box, TextHAlign hAlign, TextVAlign vAlign, const Transform& nodeToWorld,
                           const Color3& color, uint8_t opacity) {
    if (text.empty() || opacity == 0 || box.size.width <= 0 || box.size.height <= 0) return;
    ++nodesDrawn_;
    cairo_save(cr_);
    setNodeMatrix(nodeToWorld);
    // Text is laid out y down from the box's top-left corner.
    cairo_translate(cr_, box.origin.x, box.origin.y + box.size.height);
    // The node matrix has y up, so without this second flip the glyphs would come out upside down.
    cairo_scale(cr_, 1, -1);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, opacity / 255.0);
    // The string parameter does not hide the namespace here, because a name before :: is looked up
    // among namespaces, types and templates.
    text::drawText(cr_, text, font, size, wrapWidth, box.size, hAlign, vAlign);
    cairo_restore(cr_);
}

void DrawContext::pushClip(const Rect& rect, const Transform& nodeToWorld) {
    // This save is left open on purpose. Clips intersect, so a nested one can narrow the area but
    // not widen it.
    cairo_save(cr_);
    setNodeMatrix(nodeToWorld);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // The path was turned into image space as it was added, so resetting the matrix does not move
    // it.
    cairo_identity_matrix(cr_);
    cairo_clip(cr_);
}

// Must pair with a pushClip: a restore without a save puts the cairo context into an error state
// and later drawing is lost.
void DrawContext::popClip() { cairo_restore(cr_); }

namespace renderer {

namespace {

Transform worldToImageFor(const Rect& world, int width, int height) {
    // x: world.minX -> 0, world.maxX -> width; y: world.maxY -> 0, world.minY -> height.
    Transform t;
    // World origin (100, 50), size 200 x 100, into 400 x 200 pixels: a = 2, d = -2, tx = -200, ty
    // = 300. World (100, 150) lands on (0, 0) and (300, 50) on (400, 200).
    t.a = world.size.width > 0 ? width / world.size.width : 1.0f;
    t.d = world.size.height > 0 ? -height / world.size.height : -1.0f;
    t.tx = -world.origin.x * t.a;
    t.ty = -(world.origin.y + world.size.height) * t.d;
    return t;
}

Transform parentToWorldOf(Node* node) {
    return node && node->parent() ? node->parent()->worldTransform() : Transform::identity();
}

}  // namespace

void drawNodeInto(cairo_surface_t* target, Node* node, const Rect& world) {
    if (!target || !node) return;
    // The target must be an image surface, as cairo reports a size of 0 for other kinds. It is not
    // cleared first, so the subtree goes over what is already there.
    DrawContext context(target, worldToImageFor(world, cairo_image_surface_get_width(target),
                                                cairo_image_surface_get_height(target)));
    node->visit(&context, parentToWorldOf(node));
}

Image renderNode(Node* node, const Rect& world, int width, int height) {
    Image out;
    if (width <= 0 || height <= 0) return out;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        log("renderer: cannot make a %dx%d image", width, height);
        // On failure cairo returns an error surface rather than null, so destroying it is valid.
        cairo_surface_destroy(surface);
        return out;
    }
    drawNodeInto(surface, node, world);
    out = surfaceToImage(surface);
    cairo_surface_destroy(surface);
    return out;
}

Image renderFrame() {
    View& view = View::shared();
    Size frame = view.frameSize();
    Node* scene = Director::shared().runningScene();
    int width = static_cast<int>(std::lround(frame.width)), height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0 || !scene) return Image();
    // The no-border viewport: the visible part of the design area fills the frame.
    Point origin = view.visibleOrigin();
    Size visible = view.visibleSize();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Image();
    }
    // A new ARGB32 surface starts transparent. Painting it black first makes the frame opaque
    // wherever the scene draws nothing.
    cairo_t* black = cairo_create(surface);
    cairo_set_source_rgb(black, 0, 0, 0);
    cairo_paint(black);
    cairo_destroy(black);
    drawNodeInto(surface, scene, Rect(origin, visible));
    Image out = surfaceToImage(surface);
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace renderer

bool renderFrameTo(const std::string& path) {
    Image frame = renderer::renderFrame();
    // renderFrame signals failure by an empty image alone, whether the scene is missing, the size
    // rounds to zero or the surface cannot be made.
    if (frame.empty()) {
        log("renderFrameTo: no frame to draw (frame size or running scene missing)");
        return false;
    }
    std::string error;
    if (!writeImageFile(path, frame, ImageFormat::Png, 90, &error)) {
        log("renderFrameTo: cannot save %s (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
