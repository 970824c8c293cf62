/*
 * Turns one tracked touch into selection changes and at most one callback. touchBegan takes the
 * touch, touchMoved keeps selected_ in step with the item under it, and touchEnded or
 * touchCancelled lets go. tracking_ links these phases: the later ones do nothing without it, and
 * a second touch is refused while it is set.
 */
#include "engine/Menu.h"

#include "engine/Touch.h"

namespace engine {

// MenuItem

MenuItem* MenuItem::create(RefCounted* target, ObjectHandler handler) {
    MenuItem* item = new MenuItem;
    return finishCreate(item, item->init(target, handler));
}

bool MenuItem::init() { return init(nullptr, nullptr); }

bool MenuItem::init(RefCounted* target, ObjectHandler handler) {
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, handler);
    return true;
}

void MenuItem::setTarget(RefCounted* target, ObjectHandler handler) {
    target_ = target;
    handler_ = handler;
}

void MenuItem::activate() {
    if (!enabled_ || !target_ || !handler_) return;
    (target_->*handler_)(this);
}

Rect MenuItem::rect() const {
    Point anchor = anchorPointInPoints();
    // An item of 40 x 20 at (100, 50) with anchor (0.5, 0.5) has its anchor at (20, 10), so the
    // rectangle starts at (80, 40).
    return Rect(position() - anchor, contentSize());
}

// Menu

Menu* Menu::create() {
    Menu* menu = new Menu;
    return finishCreate(menu, menu->init());
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(Point(0, 0));
    setTouchMode(OneByOne);
    setTouchPriority(kDefaultPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

MenuItem* Menu::hitItem(Touch* touch) {
    for (Node* child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Point local = item->touchToNode(touch);
        Size size = item->contentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::isShown() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

void Menu::select(MenuItem* item) {
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = RefPtr<MenuItem>(item);
    if (selected_) selected_->selected();
}

bool Menu::touchBegan(Touch* touch) {
    if (!isRunning() || !enabled_ || tracking_ || !isShown()) return false;
    MenuItem* item = hitItem(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    select(hitItem(touch));
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    // The callback may remove the menu's dialog: both stay alive until it returns.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item = selected_;
    // Cleared before the callback, with tracking_ already false, so a callback that takes the menu
    // off the stage leaves onExit nothing to drop and unselected() is not called twice. There is
    // no new hit test: the item last selected is the one activated.
    selected_ = RefPtr<MenuItem>();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    select(nullptr);
}

void Menu::onExit() {
    // Without this reset tracking_ would stay set, and touchBegan would refuse touches when the
    // menu enters again.
    if (tracking_) {
        tracking_ = false;
        select(nullptr);
    }
    Layer::onExit();
}

}  // namespace engine
