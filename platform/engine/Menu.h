#pragma once
// Menus of tappable items. A Menu is a window-sized layer that takes touches one by one at
// priority -128 and swallows them, so dialogs at -129 come first and screens at 0 after. A tap
// selects the item under the finger, follows the finger while it moves, and activates the item
// when the finger lifts on it; a cancel only unselects. The phase methods and hitItem are
// public and virtual: dialogs drive menus by hand, and menus with their own hit boxes override
// hitItem.
//
// A MenuItem calls target->handler(item) when activated. Its pictures, if any, are child nodes;
// picture items derive from it and override selected/unselected.

#include "engine/Handlers.h"
#include "engine/Layer.h"

namespace engine {

class MenuItem : public Node {
public:
    static MenuItem* create(RefCounted* target, ObjectHandler handler);  // autoreleased
    bool init() override;  // no target
    virtual bool init(RefCounted* target, ObjectHandler handler);

    void setTarget(RefCounted* target, ObjectHandler handler);  // the target is not retained
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();  // target->handler(this) while enabled

    Rect rect() const;  // (position - anchor x size, size) in the parent's space

private:
    RefCounted* target_ = nullptr;
    ObjectHandler handler_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create();  // empty, at (0, 0), window-sized
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isTracking() const { return tracking_; }
    MenuItem* selectedItem() const { return selected_.get(); }

    // The first child, in child order, that is a visible and enabled item whose (0, 0, w, h)
    // contains the touch in the item's own space, edges included.
    virtual MenuItem* hitItem(Touch* touch);

    // Refused unless the menu is on the stage, enabled, visible with all its ancestors, idle,
    // and an item is hit.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void onExit() override;  // a press in progress is dropped

private:
    bool isShown() const;
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selected_;
};

}  // namespace engine
