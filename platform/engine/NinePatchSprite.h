#pragma once
// A picture drawn in nine slices so that it stretches without distorting its corners: the cap
// rectangle is the stretchable centre, the parts around it keep their size (corners) or stretch
// along one axis (edges). Dialog frames and screen backgrounds use it. Anchor (0.5, 0.5).

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class NinePatchSprite : public Node {
public:
    // rect: the texture region in points; capRect: the stretchable centre in the same top-left,
    // y-down texture space. Null (and a log line) when the picture does not load or the cap,
    // clipped to the rect, is less than 1 x 1.
    static NinePatchSprite* create(const std::string& file, const Rect& rect, const Rect& capRect);
    static NinePatchSprite* createWithTexture(Texture* texture, const Rect& rect, const Rect& capRect);
    bool initWithTexture(Texture* texture, const Rect& rect, const Rect& capRect);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size preferredSize() const { return contentSize(); }
    const Rect& rect() const { return rect_; }
    const Rect& capRect() const { return cap_; }
    Texture* texture() const { return texture_.get(); }

    // The nine slices: source regions (texture points) and destinations (node space, y up), in
    // the order top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    struct Slice {
        Rect source;
        Rect dest;
    };
    std::vector<Slice> slices() const;

    void draw(DrawContext* context, const Transform& nodeToWorld) override;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    Rect cap_;
};

}  // namespace engine
