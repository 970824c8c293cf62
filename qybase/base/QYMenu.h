#pragma once
// The button menu of every screen and dialog. Its items are easier to hit than their pictures:
// besides its own rectangle, each item answers a touch in a box 20 % wider and higher, grown from
// the item's lower-left corner to the right and upwards. A touch on an item's own rectangle
// always picks that item, so a neighbour's enlarged box never steals it; only a touch outside
// every item's rectangle goes to the first item, in child order, whose enlarged box holds it.

#include "engine/Geometry.h"
#include "engine/Menu.h"

class QYMenu : public engine::Menu {
public:
    static QYMenu* create();  // empty; autoreleased, null when initialisation fails

    // The rectangle with its width and height each grown by 20 %, origin unchanged.
    static engine::Rect enlargeRect(const engine::Rect& rect);

    engine::MenuItem* hitItem(engine::Touch* touch) override;
};
