/*
 * Checks how a menu turns touches into clicks on its items. A press selects the item under the
 * finger, a move can change that selection, and lifting the finger fires the item that is still
 * selected. The menu tracks one touch at a time and lets go of it on a cancel or when it leaves
 * the stage. Several tests remove the menu from inside its own callback, so they also watch how
 * long the objects live.
 */
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageFixture.h"
#include "engine/TouchDispatcher.h"

namespace {

using enginetest::events;
using engine::Menu;
using engine::MenuItem;
using engine::Point;
using engine::TouchDispatcher;
using Names = std::vector<std::string>;

// Receives the menu callbacks; can remove a node with cleanup from inside one.
class Receiver : public engine::RefCounted {
public:
    // The cast holds because an item passes itself as the sender. The tag is read before the
    // removal, while the item is certain to exist.
    void onClick(engine::RefCounted* sender) {
        auto* item = static_cast<MenuItem*>(sender);
        events().push_back("click " + std::to_string(item->tag()));
        if (removeOnClick) {
            removeOnClick->removeFromParent(true);
            // Cleared at once, because the node may not outlive this call and a second click must
            // not remove it again.
            removeOnClick = nullptr;
            // The item and its menu are still alive here.
            bool alive = engine::RefCounted::liveObjectCount("engine::MenuItem") == 1 &&
                         engine::RefCounted::liveObjectCount("engine::Menu") == 1;
            events().push_back(alive ? "menu and item alive" : "menu or item gone");
        }
    }
    engine::Node* removeOnClick = nullptr;
};

class MenuTest : public enginetest::StageTest {
public:
    // Builds scene, dialog, menu and item as one chain in which each parent owns its child.
    void SetUp() override {
        StageTest::SetUp();
        runScene("Main");
        // A dialog holding a menu with one 100x50 item whose box is (10, 5)-(110, 55).
        dialog = engine::Layer::create();
        menu = Menu::create();
        item = addItem(1, Point(60, 30));
        dialog->addChild(menu);
        director.runningScene()->addChild(dialog);
        // Pending pool references would keep the dialog alive after its removal, and the live
        // counts checked later would stay above zero.
        engine::ReleasePool::shared().drain();  // the scene is the dialog's only owner
    }
    void TearDown() override {
        receiver.removeOnClick = nullptr;
        StageTest::TearDown();
    }
    // The position is the centre of the item. At (60, 30) a size of 100 x 50 reaches from (10, 5)
    // to (110, 55).
    MenuItem* addItem(int tag, const Point& position, int z = 0) {
        MenuItem* i = MenuItem::create(&receiver, engine::handler(&Receiver::onClick));
        i->setContentSize(engine::Size(100, 50));
        i->setPosition(position);
        i->setTag(tag);
        menu->addChild(i, z);
        return i;
    }
    Receiver receiver;
    // These pointers own nothing. Once the dialog is removed and freed, all three dangle.
    engine::Layer* dialog = nullptr;
    Menu* menu = nullptr;
    MenuItem* item = nullptr;
    TouchDispatcher& touches = TouchDispatcher::shared();
};

TEST_F(MenuTest, Defaults) {
    EXPECT_EQ(menu->position(), Point(0, 0));
    EXPECT_EQ(menu->contentSize(), engine::Size(1536, 2048));
    EXPECT_TRUE(menu->ignoresAnchorForPosition());
    // Entering the stage was enough to register the menu; the fixture never enables touch on it.
    EXPECT_EQ(touches.priorityOf(menu), -128);
    EXPECT_EQ(item->anchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(item->rect(), engine::Rect(10, 5, 100, 50));
}

TEST_F(MenuTest, TapHitsTheItemBoxEdgesIncluded) {
    struct Row {
        const char* name;
        Point at;
        bool clicks;
    } rows[] = {
        {"top right corner", Point(110, 55), true},
        {"bottom left corner", Point(10, 5), true},
        {"left of the box", Point(-1, 10), false},
        {"just outside the right edge", Point(110.5f, 30), false},
        {"above the box", Point(60, 56), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events().clear();
        touches.tap(row.at);
        EXPECT_EQ(events(), row.clicks ? Names({"click 1"}) : Names());
        // The menu must be free again after hits and misses alike, or the next row's tap would be
        // refused.
        EXPECT_FALSE(menu->isTracking());
    }
}

TEST_F(MenuTest, HiddenOrDisabledItemMisses) {
    item->setVisible(false);
    touches.tap(Point(60, 30));
    // Each obstacle is lifted before the next is set up, so every tap tests a single reason for
    // missing.
    item->setVisible(true);
    item->setEnabled(false);
    touches.tap(Point(60, 30));
    EXPECT_TRUE(events().empty());
    item->setEnabled(true);
    dialog->setVisible(false);  // an invisible ancestor hides the menu
    touches.tap(Point(60, 30));
    EXPECT_TRUE(events().empty());
    dialog->setVisible(true);
    menu->setEnabled(false);
    touches.tap(Point(60, 30));
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuTest, EarlierChildWinsOverlappingBoxes) {
    // Item 2 spans x 30 to 130, so a tap at 100 lies in both boxes and one at 120 only in the
    // second.
    addItem(2, Point(80, 30));  // overlaps the right part of item 1
    touches.tap(Point(100, 30));
    EXPECT_EQ(events(), Names({"click 1"}));
    events().clear();
    touches.tap(Point(120, 30));  // only item 2
    EXPECT_EQ(events(), Names({"click 2"}));
    events().clear();
    addItem(3, Point(60, 30), -1);  // a lower z comes first in child order
    // This point lies in all three boxes, so the order of the children alone decides.
    touches.tap(Point(60, 30));
    EXPECT_EQ(events(), Names({"click 3"}));
}

TEST_F(MenuTest, ItemInScaledAndMovedParentSpace) {
    dialog->setPosition(100, 200);
    menu->setScale(2);
    // A window-sized menu scales about its centre; the dialog moves everything by (100, 200).
    engine::Point centre(768, 1024);
    // Maps a point of the menu to the screen: scaled by 2 about the centre, then shifted with the
    // dialog. Item x 109 becomes 868 + 2 * (109 - 768) = -450, and 111 becomes -446, so the two
    // taps fall on either side of the item's right edge at 110.
    auto worldOf = [&](float x, float y) { return Point(100 + centre.x + 2 * (x - centre.x), 200 + centre.y + 2 * (y - centre.y)); };
    touches.tap(worldOf(109, 54));
    EXPECT_EQ(events(), Names({"click 1"}));
    events().clear();
    touches.tap(worldOf(111, 54));
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuTest, MoveReselectsAndCancelFiresNothing) {
    touches.injectBegan({{0, Point(60, 30)}});
    // The press selects at once; the click waits for the finger to lift.
    EXPECT_TRUE(item->isSelected());
    touches.injectMoved({{0, Point(300, 300)}});
    EXPECT_FALSE(item->isSelected());
    // The finger lifts with nothing selected, so nothing fires.
    touches.injectEnded({{0, Point(300, 300)}});
    EXPECT_TRUE(events().empty());

    touches.injectBegan({{0, Point(60, 30)}});
    touches.injectMoved({{0, Point(300, 300)}});
    // Coming back selects the item again, at any point of its box and not just where the press
    // began.
    touches.injectMoved({{0, Point(20, 20)}});
    EXPECT_TRUE(item->isSelected());
    touches.injectEnded({{0, Point(20, 20)}});
    EXPECT_EQ(events(), Names({"click 1"}));
    EXPECT_FALSE(item->isSelected());

    events().clear();
    touches.injectBegan({{0, Point(60, 30)}});
    // The item is still selected at this moment, so a cancel that worked like a normal end would
    // fire a click.
    touches.systemCancel();
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(menu->isTracking());
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuTest, SecondFingerIsRefusedWhileTracking) {
    touches.injectBegan({{0, Point(60, 30)}});
    // The second touch lies on the same item. If the menu accepted it, lifting it would fire a
    // click before the first finger is done.
    touches.injectBegan({{1, Point(60, 30)}});
    touches.injectEnded({{1, Point(60, 30)}});
    EXPECT_TRUE(events().empty());
    touches.injectEnded({{0, Point(60, 30)}});
    EXPECT_EQ(events(), Names({"click 1"}));
}

TEST_F(MenuTest, DialogAboveSwallowsTheMenu) {
    struct Modal : engine::Layer {
        // Claiming the touch is enough, since a layer swallows what it claims unless told
        // otherwise.
        bool touchBegan(engine::Touch*) override { return true; }
    };
    auto* modal = new Modal;
    modal->init();
    modal->setTouchMode(engine::Layer::OneByOne);
    // One below the menu's -128, and lower priorities hear a touch first.
    modal->setTouchPriority(-129);
    modal->setTouchEnabled(true);
    director.runningScene()->addChild(modal);
    modal->release();
    touches.tap(Point(60, 30));
    EXPECT_TRUE(events().empty());
}

TEST_F(MenuTest, CallbackThatRemovesTheDialogIsSafeWhenDrivenByHand) {
    // Dialogs call the menu's phase methods themselves, outside the dispatcher's protection.
    receiver.removeOnClick = dialog;
    // adopt takes over the reference from new without adding one, so the touch is freed with this
    // pointer.
    engine::RefPtr<engine::Touch> touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch(0, Point(60, 30)));
    ASSERT_TRUE(menu->touchBegan(touch.get()));
    menu->touchEnded(touch.get());
    EXPECT_EQ(events(), Names({"click 1", "menu and item alive"}));
    // Nothing ran between the callback and this check, so the menu may protect itself only for the
    // length of the call and must not park references in the pool.
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::Menu"), 0);
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::MenuItem"), 0);
}

TEST_F(MenuTest, CallbackThatRemovesTheDialogIsSafe) {
    receiver.removeOnClick = dialog;
    touches.tap(Point(60, 30));
    // The callback took the counts after the removal, so the second entry shows both objects
    // outlasted it.
    EXPECT_EQ(events(), Names({"click 1", "menu and item alive"}));
    EXPECT_FALSE(touches.isRegistered(menu));
    // When the dispatcher is involved, the counts are read after one tick, once references held
    // for the delivery have had time to go.
    director.tick(0.1f);
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::Menu"), 0);
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::MenuItem"), 0);
}

TEST_F(MenuTest, PressInProgressIsDroppedWhenTheMenuLeavesTheStage) {
    touches.injectBegan({{0, Point(60, 30)}});
    // The pushed scene takes over on the tick, which moves the menu off stage with a finger still
    // down.
    director.push(scene("Cover"));
    director.tick(0.1f);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(item->isSelected());
    touches.injectEnded({{0, Point(60, 30)}});
    director.pop();
    director.tick(0.1f);
    events().clear();
    // If the old press were still being tracked, this tap would be turned away as a second finger.
    touches.tap(Point(60, 30));
    EXPECT_EQ(events(), Names({"click 1"}));
}

}  // namespace
