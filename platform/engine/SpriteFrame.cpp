/*
 * Builds autoreleased sprite frames; the shorter overloads work out the region or the size and end
 * in the last one, which refuses a null texture.
 */
#include "engine/SpriteFrame.h"

#include "engine/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return nullptr;
    return create(texture, Rect(Point::zero, texture->contentSize()));
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated) {
    return create(texture, rect, rotated, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Size& untrimmed) {
    if (!texture) return nullptr;
    SpriteFrame* frame = new SpriteFrame;
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->untrimmed_ = untrimmed;
    // The pool takes over the creation reference, so a caller that keeps the frame must retain it.
    frame->autorelease();
    return frame;
}

}  // namespace engine
