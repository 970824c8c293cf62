/*
 * Picks the item under a touch in two passes over one candidate list: first against each item's
 * content box, then against its enlarged one. Hidden, disabled and non-item children are dropped
 * beforehand, so they cannot block a neighbour.
 */
#include "base/QYMenu.h"

#include <vector>

#include "engine/Touch.h"

namespace {

// The items a touch may hit, in child order, with the touch in each item's own space.
struct Candidate {
    engine::MenuItem* item;
    engine::Point local;
};

}  // namespace

QYMenu* QYMenu::create() {
    QYMenu* menu = new QYMenu;
    return engine::finishCreate(menu, menu->init());
}

engine::Rect QYMenu::enlargeRect(const engine::Rect& rect) {
    return engine::Rect(rect.origin, engine::Size(rect.size.width * 1.2f, rect.size.height * 1.2f));
}

engine::MenuItem* QYMenu::hitItem(engine::Touch* touch) {
    std::vector<Candidate> candidates;
    for (engine::Node* child : children()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
        candidates.push_back({item, item->touchToNode(touch)});
    }
    for (const Candidate& c : candidates) {
        const engine::Size& size = c.item->contentSize();
        if (engine::Rect(0, 0, size.width, size.height).containsPoint(c.local)) return c.item;
    }
    for (const Candidate& c : candidates) {
        engine::Rect box = enlargeRect(c.item->rect());
        // rect() brings its own origin, but the touch is already in the item's own space, so the
        // box must start at zero. A rect() of 100 x 50 answers up to 120 x 60.
        box.origin = engine::Point(0, 0);
        if (box.containsPoint(c.local)) return c.item;
    }
    return nullptr;
}
