#pragma once
// The software renderer: draws a node subtree, or the running scene, into an RGBA image with
// cairo (pictures) and pango (text, in the pinned font). Nothing is drawn unless asked.
//
// The walk is Node::visit: children with z < 0, the node, then the rest; a hidden node skips its
// subtree. Every node draws itself in its own space through a DrawContext, which maps the y-up
// world into the y-down image. Opacity and colour are a node's own, never cascaded.
// Main thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ImageIO.h"
#include "engine/TextMetrics.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Node;
class Texture;

class DrawContext {
public:
    // Draws into `target` (ARGB32), with world point w at image point worldToImage(w).
    DrawContext(cairo_surface_t* target, const Transform& worldToImage);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    const Transform& worldToImage() const { return worldToImage_; }

    // The texture region `source` (points, top-left y-down texture space; rotated = stored turned
    // a quarter clockwise) stretched over `dest` (node space, y up). With pixelEdges, dest's edges
    // are moved to whole pixels when the node is not turned, so that tiles drawn edge to edge (a
    // nine-patch's slices) leave no seam of half-covered pixels between them.
    void drawTexture(Texture* texture, const Rect& source, bool rotated, const Rect& dest, const Transform& nodeToWorld,
                     uint8_t opacity, bool pixelEdges = false);
    // The same with the texture's colours multiplied by `tint` (bitmap glyphs).
    void drawTintedTexture(Texture* texture, const Rect& source, const Rect& dest, const Transform& nodeToWorld,
                           const Color3& tint, uint8_t opacity);
    void fillRect(const Rect& rect, const Transform& nodeToWorld, const Color3& color, uint8_t opacity);
    // Text laid into `box` (node space, y up), aligned inside it and clipped to it.
    void drawText(const std::string& text, const std::string& font, float size, float wrapWidth, const Rect& box,
                  TextHAlign hAlign, TextVAlign vAlign, const Transform& nodeToWorld, const Color3& color,
                  uint8_t opacity);

    // Clips everything drawn until the matching popClip to `rect` in node space.
    void pushClip(const Rect& rect, const Transform& nodeToWorld);
    void popClip();

    int nodesDrawn() const { return nodesDrawn_; }

private:
    void setNodeMatrix(const Transform& nodeToWorld);
    void paintRegion(cairo_surface_t* surface, Texture* texture, const Rect& source, bool rotated, const Rect& dest,
                     const Transform& nodeToWorld, uint8_t opacity, bool pixelEdges = false);
    cairo_surface_t* tinted(Texture* texture, const Color3& tint);

    cairo_t* cr_;
    Transform worldToImage_;
    int nodesDrawn_ = 0;
    std::map<std::pair<Texture*, unsigned>, cairo_surface_t*> tints_;
};

namespace renderer {

// The subtree of `node` (placed by its parents' transforms) drawn into `target`, which shows the
// world rectangle `world` (the render target's way in).
void drawNodeInto(cairo_surface_t* target, Node* node, const Rect& world);
// The subtree of `node` (placed by its parents' transforms) drawn into a width x height image
// that shows the world rectangle `world`, on a transparent background.
Image renderNode(Node* node, const Rect& world, int width, int height);
// The running scene at frame pixels through the no-border viewport, on black; empty when there
// is no frame size or no running scene.
Image renderFrame();

}  // namespace renderer

// Writes the current frame of the running scene as a PNG at `path` (through a temporary file and
// a rename), for a person to look at. False and a log line when there is nothing to draw or the
// write fails.
bool renderFrameTo(const std::string& path);

}  // namespace engine
