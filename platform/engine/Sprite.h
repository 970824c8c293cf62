#pragma once
// A node that shows a region of a texture, stretched to its content size, at its opacity.
// Anchor (0.5, 0.5). The factories give null when the picture does not load.

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();                                     // no texture, size (0, 0)
    static Sprite* create(const std::string& file);              // the whole picture
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);

    Texture* texture() const { return texture_.get(); }
    // Shows the whole texture: the rect and the content size become the texture's.
    virtual void setTexture(Texture* texture);
    // Shows a region (points); the content size becomes `untrimmed`, the region's own by default.
    void setTextureRegion(const Rect& rect, bool rotated = false);
    void setTextureRegion(const Rect& rect, bool rotated, const Size& untrimmed);
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // A frame change sets the texture, the rect and the content size.
    void showFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* displayFrame() const;  // autoreleased; null without a texture

    void draw(DrawContext* context, const Transform& nodeToWorld) override;

    Sprite();
    ~Sprite() override;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
};

}  // namespace engine
