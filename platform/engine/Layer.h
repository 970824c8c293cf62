#pragma once
// Layers: window-sized nodes that can take touches and the back key while they are on the
// stage, plus the coloured layer behind dialogs and the scene at the root of every screen.
//
// A touch-enabled layer registers in registerTouches(), called by onEnter before the children
// enter: a group handler (all touches at once, the default) or a targeted one (one by one) at
// its touch priority. onExit unregisters it. A keypad-enabled layer hears the back key while on
// the stage. The default touch methods do nothing and touchBegan refuses.

#include "engine/BackKeyDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TargetedTouchHandler, public GroupTouchHandler, public BackKeyHandler {
public:
    enum TouchMode { AllAtOnce, OneByOne };

    static Layer* create();  // autoreleased
    bool init() override;    // window-sized, anchor (0.5, 0.5), positioned by its bottom left

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);  // registers or unregisters at once while on the stage
    TouchMode touchMode() const { return touchMode_; }
    void setTouchMode(TouchMode mode);
    int touchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);

    // Adds this layer to the touch dispatcher as its mode says. Subclasses may register
    // differently; whatever they register under this layer is removed on exit.
    virtual void registerTouches();

    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    void onBackKey() override;

private:
    void reregisterTouches();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

// A layer filled with one colour; the alpha of the colour becomes the layer's opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4& color);                               // window-sized
    static ColorLayer* create(const Color4& color, float width, float height);
    bool init() override;  // opaque black, window-sized
    virtual bool init(const Color4& color);
    virtual bool init(const Color4& color, float width, float height);

    Color4 fillColor() const { return Color4(color().r, color().g, color().b, opacity()); }

    void draw(DrawContext* context, const Transform& nodeToWorld) override;  // fills its content size
};

// The root of a screen: window-sized, positioned by its bottom left.
class Scene : public Node {
public:
    static Scene* create();  // autoreleased
    bool init() override;
};

}  // namespace engine
