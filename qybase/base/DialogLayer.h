#pragma once
// The modal dialog. Over a dimmed backdrop it takes every touch ahead of the screens below (a
// targeted, swallowing handler at priority -129 while on the stage, so nothing below reacts)
// and drives its own button menu by hand. Its listener hears each showing and, once, the close.
//
// A subclass builds its content in onInitDialog and pushes its buttons there with pushMenu; the
// dialog's initialisation (run by every dialog factory) then puts them in one QYMenu.

#include "base/QYADDialogLayer.h"
#include "base/QYLayerInterface.h"

namespace engine {
class Array;
class MenuItem;
}  // namespace engine

class QYMenu;

class DialogLayer : public QYADDialogLayer {
public:
    static constexpr int kTouchPriority = -129;

    explicit DialogLayer(QYLayerInterface* listener = nullptr);  // the listener is not owned
    ~DialogLayer() override;

    virtual void onInitDialog() = 0;

    using engine::ColorLayer::init;
    // Black backdrop at opacity 178, the content, then the menu of the pushed buttons.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool touchBegan(engine::Touch* touch) override;  // always claims the touch
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // A button of the dialog, before its menu is built.
    void pushMenu(engine::MenuItem* item);
    // The menu of the pushed buttons at (0, 0), made once when there are any.
    bool initMenu();

    QYMenu* menu() const { return m_menu; }

protected:
    QYMenu* m_menu;            // a child of the dialog, null until built
    engine::Array* m_items;    // one reference held, null until the first push
    bool m_menu_touched;       // the menu took the current touch
    QYLayerInterface* m_listener;
    bool m_closed_notified;
};
