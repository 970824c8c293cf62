/*
 * Sizes nodes to the window and ties their touch and back-key handling to the time they spend on
 * the stage. The setters store a value and, only while the layer is running, pass the change on to
 * the dispatchers; otherwise onEnter picks up the stored values when the layer arrives. onExit
 * withdraws both registrations. ColorLayer adds a filled rectangle, and Scene takes the sizing but
 * no input.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// The window-sized defaults shared by layers and scenes.
void makeWindowSized(Node* node) {
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setIgnoresAnchorForPosition(true);
    node->setContentSize(Director::shared().windowSize());
}

// The arguments pick the init overload: none calls T's init(), a Color4 calls init(color), and a
// colour with two floats calls the sized one.
template <class T, class... Args>
T* createAutoreleased(Args... args) {
    T* object = new T;
    return finishCreate(object, object->init(args...));
}

}  // namespace

// Layer

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    makeWindowSized(this);
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off the stage only the flag changes, and onEnter registers from it later; registering here
    // as well would add the layer twice.
    if (!isRunning()) return;
    if (enabled)
        registerTouches();
    else
        TouchDispatcher::shared().remove(this);
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregisterTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    reregisterTouches();
}

// The touches the layer owns stay its own: a button that changes while pressed hears its end.
void Layer::reregisterTouches() {
    // A layer that is off the stage or not touch-enabled has no registration to renew; its new
    // settings count the next time registerTouches runs. The lambda calls the virtual method, so a
    // subclass keeps its own way of registering.
    if (!isRunning() || !touchEnabled_) return;
    TouchDispatcher::shared().reregister(this, [this] { registerTouches(); });
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        BackKeyDispatcher::shared().add(this);
    else
        BackKeyDispatcher::shared().remove(this);
}

void Layer::registerTouches() {
    if (touchMode_ == OneByOne)
        TouchDispatcher::shared().addTargeted(this, touchPriority_, swallowsTouches_);
    else
        TouchDispatcher::shared().addGroup(this, touchPriority_);
}

void Layer::onEnter() {
    // Registered before the children enter, so a child dialog registered later is asked first.
    if (touchEnabled_) registerTouches();
    if (keypadEnabled_) BackKeyDispatcher::shared().add(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Whatever registerTouches added, even from an override, goes now.
    TouchDispatcher::shared().remove(this);
    BackKeyDispatcher::shared().remove(this);
    Node::onExit();
}

bool Layer::touchBegan(Touch*) { return false; }
void Layer::touchMoved(Touch*) {}
void Layer::touchEnded(Touch*) {}
void Layer::touchCancelled(Touch*) {}
void Layer::touchesBegan(const TouchSet&) {}
void Layer::touchesMoved(const TouchSet&) {}
void Layer::touchesEnded(const TouchSet&) {}
void Layer::touchesCancelled(const TouchSet&) {}
void Layer::onBackKey() {}

// ColorLayer

ColorLayer* ColorLayer::create(const Color4& color) { return createAutoreleased<ColorLayer>(color); }

ColorLayer* ColorLayer::create(const Color4& color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(Color4(0, 0, 0, 255)); }

bool ColorLayer::init(const Color4& color) {
    Size window = Director::shared().windowSize();
    return init(color, window.width, window.height);
}

bool ColorLayer::init(const Color4& color, float width, float height) {
    // The qualified name matters: a plain init() would be ColorLayer's own, which calls
    // init(color), which calls this overload again without end.
    if (!Layer::init()) return false;
    setColor(Color3(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must come after Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (context) context->fillRect(Rect(Point::zero, contentSize()), nodeToWorld, color(), opacity());
}

// Scene

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    makeWindowSized(this);
    return true;
}

}  // namespace engine
