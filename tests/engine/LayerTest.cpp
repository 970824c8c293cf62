/*
 * Checks how a layer's touch and back-key settings turn into registrations with the shared
 * dispatchers as it enters and leaves the stage. Recorder layers write what they hear into one
 * shared event list, and the tests inject taps or back presses and compare that list, so the order
 * of delivery is checked along with its content. Layers are added to the running scene, since
 * being on stage is what registers them.
 */
#include "engine/Layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StageFixture.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/TouchDispatcher.h"

namespace {

using enginetest::events;
using Names = std::vector<std::string>;
using engine::Layer;
using engine::Point;
using engine::TouchDispatcher;

// A layer that records its touch phases and back keys under a name.
class Recorder : public Layer {
public:
    // Settles mode, priority and touch before the layer joins a scene, so nothing is registered
    // yet. The result is autoreleased: the caller owns no reference, and a parent keeps it alive
    // once it is added.
    static Recorder* make(const std::string& name, TouchMode mode, int priority = 0, bool claims = true) {
        auto* layer = new Recorder;
        layer->init();
        layer->name = name;
        layer->claims = claims;
        layer->setTouchMode(mode);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool touchBegan(engine::Touch*) override {
        events().push_back(name + " began");
        // Runs while the dispatcher is still delivering the touch, which is how a test changes a
        // registration at the most delicate moment. The claim is read afterwards.
        if (duringBegan) duringBegan(this);
        return claims;
    }
    void touchEnded(engine::Touch*) override { events().push_back(name + " ended"); }
    // Group touches record their begin alone; there is no override for their end, so the event
    // list shows none.
    void touchesBegan(const engine::TouchSet& t) override {
        events().push_back(name + " group began " + std::to_string(t.size()));
    }
    void onBackKey() override { events().push_back(name + " back"); }
    std::string name;
    bool claims = true;
    std::function<void(Layer*)> duringBegan;
};

class LayerTest : public enginetest::StageTest {
public:
    // The base fixture is set up first, because the scene can only run on a stage that exists.
    void SetUp() override {
        StageTest::SetUp();
        runScene("Main");
    }
    engine::Scene* running() { return director.runningScene(); }
    // The shared dispatcher itself, not a copy: what layers register shows up here.
    TouchDispatcher& touches = TouchDispatcher::shared();
};

TEST_F(LayerTest, DefaultsAreWindowSized) {
    Layer* layer = Layer::create();
    engine::Scene* s = engine::Scene::create();
    engine::ColorLayer* dim = engine::ColorLayer::create(engine::Color4(0, 0, 0, 178));
    engine::ColorLayer* small = engine::ColorLayer::create(engine::Color4(10, 20, 30, 40), 100, 50);
    for (engine::Node* node : std::vector<engine::Node*>{layer, s, dim}) {
        EXPECT_EQ(node->contentSize(), engine::Size(1536, 2048));
        EXPECT_EQ(node->anchorPoint(), Point(0.5f, 0.5f));
        // Ignoring the anchor makes the position mean the bottom left corner, though the anchor
        // stays at the centre for scaling and turning.
        EXPECT_TRUE(node->ignoresAnchorForPosition());
    }
    EXPECT_EQ(dim->fillColor(), engine::Color4(0, 0, 0, 178));
    // The fourth colour component becomes the node's opacity instead of being kept apart from it.
    EXPECT_EQ(dim->opacity(), 178);
    EXPECT_EQ(small->contentSize(), engine::Size(100, 50));
    EXPECT_EQ(small->color(), engine::Color3(10, 20, 30));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->touchMode(), Layer::AllAtOnce);
    EXPECT_EQ(layer->touchPriority(), 0);
    EXPECT_TRUE(layer->swallowsTouches());
    // A window-sized layer ignores its anchor: its position is its bottom left.
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->boundingBox().origin, Point(10, 20));
}

TEST_F(LayerTest, RegistersOnEnterBeforeChildrenAndUnregistersOnExit) {
    // Both layers have priority -129, so registration order alone decides who hears first. The
    // dialog then claims and swallows the tap, and the screen records nothing.
    Recorder* screen = Recorder::make("screen", Layer::OneByOne, -129);
    Recorder* dialog = Recorder::make("dialog", Layer::OneByOne, -129);
    screen->addChild(dialog);
    EXPECT_FALSE(touches.isRegistered(screen));
    running()->addChild(screen);  // entering registers the parent first, then the child
    EXPECT_TRUE(touches.isRegistered(screen));
    EXPECT_TRUE(touches.isRegistered(dialog));
    touches.tap(Point(5, 5));
    EXPECT_EQ(events(), Names({"dialog began", "dialog ended"}));  // newest first at -129

    // Just the parent is removed, yet the child must go too: leaving the stage runs through the
    // whole subtree.
    screen->removeFromParent();
    EXPECT_FALSE(touches.isRegistered(screen));
    EXPECT_FALSE(touches.isRegistered(dialog));
}

TEST_F(LayerTest, TouchModesRegisterTheirKind) {
    Recorder* group = Recorder::make("group", Layer::AllAtOnce);
    Recorder* targeted = Recorder::make("targeted", Layer::OneByOne, -5);
    // Swallowing is on by default and would keep the tap from the group layer, which comes after
    // the targeted one.
    targeted->setSwallowsTouches(false);
    running()->addChild(group);
    running()->addChild(targeted);
    EXPECT_EQ(touches.priorityOf(targeted), -5);
    touches.tap(Point(1, 1));
    // The begin reaches both layers before the end is sent to either, so the group's line stands
    // between the two of the targeted layer.
    EXPECT_EQ(events(), Names({"targeted began", "group group began 1", "targeted ended"}));
}

TEST_F(LayerTest, ChangesWhileRunningTakeEffectAtOnce) {
    Recorder* layer = Recorder::make("layer", Layer::OneByOne);
    running()->addChild(layer);
    // On stage a setter has to pass the change on to the dispatcher, as there is no new entry to
    // pick it up.
    layer->setTouchPriority(-50);
    EXPECT_EQ(touches.priorityOf(layer), -50);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches.isRegistered(layer));
    touches.tap(Point(1, 1));
    EXPECT_TRUE(events().empty());
    layer->setTouchEnabled(true);
    EXPECT_TRUE(touches.isRegistered(layer));
}

// A button that changes its registration while it is pressed still hears its touch end.
TEST_F(LayerTest, ChangingPriorityOrSwallowingKeepsTheTouchesTheLayerOwns) {
    struct Row {
        const char* name;
        bool insideBegan;
        std::function<void(Layer*)> change;
        // The priority expected afterwards; the swallowing rows must leave it at 0.
        int priority;
    };
    const Row rows[] = {
        {"priority changed while pressed", false, [](Layer* l) { l->setTouchPriority(-60); }, -60},
        {"swallowing turned off while pressed", false, [](Layer* l) { l->setSwallowsTouches(false); }, 0},
        {"priority changed inside its began", true, [](Layer* l) { l->setTouchPriority(-60); }, -60},
        {"swallowing turned off inside its began", true, [](Layer* l) { l->setSwallowsTouches(false); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Priority 10 puts the screen behind the button at 0, as lower numbers are asked first. It
        // would show up in the events if the change lost the button's claim or let the touch
        // through.
        Recorder* screen = Recorder::make("screen", Layer::OneByOne, 10);
        Recorder* button = Recorder::make("button", Layer::OneByOne, 0);
        running()->addChild(screen);
        running()->addChild(button);
        // The event list outlives a row, so it is emptied before the next touch.
        events().clear();
        if (row.insideBegan) button->duringBegan = row.change;
        touches.injectBegan({{0, Point(5, 5)}});
        // The other moment for a change: between the two phases, with the touch held but no
        // delivery under way.
        if (!row.insideBegan) row.change(button);
        touches.injectEnded({{0, Point(5, 5)}});
        // The screen below never owned the touch: it hears nothing of it.
        EXPECT_EQ(events(), Names({"button began", "button ended"}));
        EXPECT_EQ(touches.priorityOf(button), row.priority);
        // A change that dropped and re-added the registration carelessly could leave the touch
        // behind as active.
        EXPECT_EQ(touches.activeTouchCount(), 0);
        // Both layers leave before the next row, or they would compete with its new pair for the
        // same touch.
        screen->removeFromParent();
        button->removeFromParent();
    }
}

TEST_F(LayerTest, OverriddenRegistrationIsRemovedOnExit) {
    struct Custom : Recorder {
        // Registers past the layer's own mode, priority and swallowing settings, so leaving the
        // stage must remove whatever is registered, not what those settings suggest.
        void registerTouches() override { TouchDispatcher::shared().addTargeted(this, -200, false); }
    };
    // Built by hand because make would create a plain Recorder. The reference from new is released
    // once the scene holds its own.
    auto* custom = new Custom;
    custom->init();
    custom->name = "custom";
    custom->setTouchEnabled(true);
    running()->addChild(custom);
    custom->release();
    EXPECT_EQ(touches.priorityOf(custom), -200);
    custom->removeFromParent();
    EXPECT_FALSE(touches.isRegistered(custom));
}

TEST_F(LayerTest, KeypadLayersHearBackWhileOnStage) {
    Recorder* screen = Recorder::make("screen", Layer::OneByOne);
    screen->setKeypadEnabled(true);
    Recorder* dialog = Recorder::make("dialog", Layer::OneByOne, -129);  // dialogs do not register
    auto& back = engine::BackKeyDispatcher::shared();
    // Turning the keypad on is not enough: off stage, no layer hears the key, and the dispatcher
    // reports it as unhandled.
    EXPECT_FALSE(back.injectBack());
    running()->addChild(screen);
    running()->addChild(dialog);
    EXPECT_TRUE(back.injectBack());
    // The dialog was added later and has the stronger touch priority, but neither counts for the
    // back key; it never enabled the keypad.
    EXPECT_EQ(events(), Names({"screen back"}));
    screen->setKeypadEnabled(false);
    EXPECT_FALSE(back.injectBack());
    // Turned on again so that leaving the stage has a registration to remove.
    screen->setKeypadEnabled(true);
    screen->removeFromParent();
    EXPECT_FALSE(back.isRegistered(screen));
}

}  // namespace
