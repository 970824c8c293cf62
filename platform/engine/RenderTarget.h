#pragma once
// An offscreen picture that nodes are drawn into, then saved under the writable path: the
// screenshots the game shares. Its size is given in points (the window size as integers); the
// image is round(w x scale) by round(h x scale) pixels. Placed at position p, it shows the world
// rectangle p +- size / 2.
//
//   RenderTarget* rt = RenderTarget::create(w, h);
//   rt->setPosition(windowCentre);
//   rt->begin(); rt->draw(scene); rt->end();
//   rt->save("screenshot.jpg", RenderTarget::JPEG);

#include <string>
#include <vector>

#include "engine/ImageIO.h"
#include "engine/Node.h"

namespace engine {

class RenderTarget : public Node {
public:
    enum Format { JPEG, PNG };

    // Null (and a log line) for a size that is not positive.
    static RenderTarget* create(int width, int height);
    bool initWithSize(int width, int height);

    void begin();
    void draw(Node* node);    // the subtree with its world transforms; only between begin and end
    void end();
    void clear(const Color4& color);  // fills the whole image
    // Writes under the writable path: JPEG at quality 90 on black, or PNG as RGBA. The file is
    // written beside its final name and renamed into place, so a failed save leaves no partial
    // file. False and a log line on failure.
    bool save(const std::string& name, Format format);

    Image image() const;  // what was drawn so far, straight RGBA
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    Rect worldRect() const;

    // Test controls.
    const std::vector<std::string>& calls() const { return calls_; }
    void failNextSave() { failNextSave_ = true; }

    using Node::draw;

    RenderTarget();
    ~RenderTarget() override;

private:
    cairo_surface_t* surface_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool drawing_ = false;
    bool failNextSave_ = false;
    std::vector<std::string> calls_;
};

}  // namespace engine
