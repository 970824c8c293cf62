#pragma once
// One picture to show on a sprite: a texture and a region of it in points (top-left, y down).

#include <string>

#include "engine/Geometry.h"
#include "engine/RefCounted.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public RefCounted {
public:
    static SpriteFrame* create(const std::string& file);  // the whole picture; null when it does not load
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Size& untrimmed);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Size& untrimmedSize() const { return untrimmed_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Size untrimmed_;
};

}  // namespace engine
