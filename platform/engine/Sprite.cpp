/*
 * Creates sprites and keeps what they show: a texture, a region of it and a rotated flag,
 * stretched over the node's content size. The factories pass an init step through make(), and
 * those steps end in initWithTexture(). Later changes go through setTextureRegion(), which sets
 * region, flag and size together so that draw() finds them consistent.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
template <class F>
Sprite* make(F init) {
    // The sprite and the result of its init go to finishCreate() together, so a failed init is
    // handled in one place.
    Sprite* s = new Sprite;
    return finishCreate(s, init(s));
}
}  // namespace

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Point::zero, texture->contentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    // Null is refused here because initWithTexture() accepts it: init() relies on that for an
    // empty sprite.
    return make([&](Sprite* s) { return texture && s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) {
        if (!frame || !s->initWithTexture(frame->texture(), frame->rect(), frame->isRotated())) return false;
        // Must follow initWithTexture(), which sized the sprite to the region: a 40 x 30 region of
        // a 50 x 50 picture ends with content size 50 x 50.
        s->setContentSize(frame->untrimmedSize());
        return true;
    });
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::zero); }

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    texture_ = texture;
    setTextureRegion(rect, rotated);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point::zero, texture->contentSize()));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // The default argument also clears a rotated flag left by an earlier frame.
    setTextureRegion(Rect(Point::zero, texture ? texture->contentSize() : Size::zero));
}

void Sprite::setTextureRegion(const Rect& rect, bool rotated) { setTextureRegion(rect, rotated, rect.size); }

void Sprite::setTextureRegion(const Rect& rect, bool rotated, const Size& untrimmed) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmed);
}

void Sprite::showFrame(SpriteFrame* frame) {
    if (!frame) {
        assertLog(false, "Sprite::showFrame with a null frame");
        return;
    }
    texture_ = frame->texture();
    setTextureRegion(frame->rect(), frame->isRotated(), frame->untrimmedSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // The rotated flag and the untrimmed size are not compared, so frames differing only in those
    // count as the same.
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    // The current content size goes in as the untrimmed size, so passing this frame to showFrame()
    // later brings that size back.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, contentSize());
}

void Sprite::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (!texture_ || !context) return;
    context->drawTexture(texture_.get(), rect_, rotated_, Rect(Point::zero, contentSize()), nodeToWorld, opacity());
}

}  // namespace engine
