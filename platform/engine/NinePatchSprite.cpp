/*
 * Draws a texture region as a 3 x 3 grid that fits any content size. Both factories end in
 * initWithTexture, which clips the cap to the region and stores the two rectangles. slices()
 * derives the grid from them and the current content size, and draw passes on the cells that have
 * an area. No grid is cached, so a new size shows at the next draw.
 */
#include "engine/NinePatchSprite.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

NinePatchSprite* NinePatchSprite::create(const std::string& file, const Rect& rect, const Rect& capRect) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) {
        log("NinePatchSprite: picture %s does not load", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect, capRect);
}

NinePatchSprite* NinePatchSprite::createWithTexture(Texture* texture, const Rect& rect, const Rect& capRect) {
    NinePatchSprite* s = new NinePatchSprite;
    return finishCreate(s, s->initWithTexture(texture, rect, capRect));
}

bool NinePatchSprite::initWithTexture(Texture* texture, const Rect& rect, const Rect& capRect) {
    if (!texture || !Node::init()) return false;
    // Clipping may leave a fixed column or row empty: region x 0..30 with cap x -5..20 gives x0 =
    // 0 and x1 = 20, so the left column is 0 wide and the right one 10.
    float x0 = std::max(capRect.getMinX(), rect.getMinX()), x1 = std::min(capRect.getMaxX(), rect.getMaxX());
    float y0 = std::max(capRect.getMinY(), rect.getMinY()), y1 = std::min(capRect.getMaxY(), rect.getMaxY());
    if (x1 - x0 < 1 || y1 - y0 < 1) {
        log("NinePatchSprite: cap rectangle (%g, %g, %g, %g) leaves no stretchable centre in (%g, %g, %g, %g)",
            capRect.origin.x, capRect.origin.y, capRect.size.width, capRect.size.height, rect.origin.x,
            rect.origin.y, rect.size.width, rect.size.height);
        return false;
    }
    texture_ = texture;
    rect_ = rect;
    cap_ = Rect(x0, y0, x1 - x0, y1 - y0);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(rect.size);
    return true;
}

std::vector<NinePatchSprite::Slice> NinePatchSprite::slices() const {
    // Source columns and rows (texture space, y down).
    float sx[4] = {rect_.getMinX(), cap_.getMinX(), cap_.getMaxX(), rect_.getMaxX()};
    float sy[4] = {rect_.getMinY(), cap_.getMinY(), cap_.getMaxY(), rect_.getMaxY()};
    // Destination: the fixed parts keep their size; when they do not fit they shrink in proportion.
    Size size = contentSize();
    auto spans = [](float fixedA, float fixedB, float total, float out[3]) {
        float fixed = fixedA + fixedB;
        // Fixed parts 10 and 20 in a total of 100 give 10, 70, 20; in a total of 15, k is 0.5 and
        // they give 5, 0, 10. The fixed > 0 test avoids dividing by zero when the total is
        // negative and there are no fixed parts.
        float k = (fixed > total && fixed > 0) ? total / fixed : 1.0f;
        out[0] = fixedA * k;
        out[2] = fixedB * k;
        out[1] = std::max(0.0f, total - out[0] - out[2]);
    };
    float w[3], h[3];
    spans(sx[1] - sx[0], sx[3] - sx[2], size.width, w);
    spans(sy[1] - sy[0], sy[3] - sy[2], size.height, h);  // top, middle, bottom
    float dx[3] = {0, w[0], w[0] + w[1]};
    float dyTop[3] = {size.height, size.height - h[0], size.height - h[0] - h[1]};  // top edge of each row (y up)
    std::vector<Slice> out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice s;
            s.source = Rect(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // A destination's origin is its lower edge, hence the subtraction. With rows of 10, 70
            // and 20 in a height of 100, the top edges are 100, 90, 20 and the origins 90, 20, 0.
            s.dest = Rect(dx[col], dyTop[row] - h[row], w[col], h[row]);
            out.push_back(s);
        }
    }
    return out;
}

void NinePatchSprite::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (!context || !texture_) return;
    for (const Slice& s : slices()) {
        if (s.source.size.width <= 0 || s.source.size.height <= 0 || s.dest.size.width <= 0 || s.dest.size.height <= 0)
            continue;
        context->drawTexture(texture_.get(), s.source, false, s.dest, nodeToWorld, opacity(), /*pixelEdges=*/true);
    }
}

}  // namespace engine
