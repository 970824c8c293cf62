#include "base/DialogLayer.h"

#include "base/QYMenu.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TouchDispatcher.h"
#include "engine/Values.h"

DialogLayer::DialogLayer(QYLayerInterface* listener)
    : m_menu(nullptr), m_items(nullptr), m_menu_touched(false), m_listener(listener), m_closed_notified(false) {}

DialogLayer::~DialogLayer() {
    if (m_items) m_items->release();
}

bool DialogLayer::init() {
    if (!engine::ColorLayer::init(engine::Color4(0, 0, 0, 178))) return false;
    onInitDialog();
    initMenu();
    return true;
}

void DialogLayer::pushMenu(engine::MenuItem* item) {
    if (item == nullptr) return;
    if (m_items == nullptr) {
        m_items = engine::Array::create();
        m_items->retain();
    }
    engine::log(" push menu at %f %f", item->position().x, item->position().y);
    m_items->add(item);
}

bool DialogLayer::initMenu() {
    if (m_items == nullptr || m_items->count() == 0 || m_menu != nullptr) return true;
    m_menu = QYMenu::create();
    if (m_menu == nullptr) return true;
    for (int i = 0; i < m_items->count(); ++i) m_menu->addChild(dynamic_cast<engine::Node*>(m_items->at(i)));
    m_menu->setPosition(engine::Point(0, 0));
    addChild(m_menu);
    return true;
}

void DialogLayer::onEnter() {
    QYADDialogLayer::onEnter();
    engine::TouchDispatcher::shared().addTargeted(this, kTouchPriority, true);
    if (m_listener) m_listener->QYlayerShow(this);
}

void DialogLayer::onExit() {
    QYADDialogLayer::onExit();  // also takes the touch handler away
    if (m_listener && !m_closed_notified) {
        m_closed_notified = true;
        m_listener->QYlayerClosed(this);
    }
}

bool DialogLayer::touchBegan(engine::Touch* touch) {
    m_menu_touched = m_menu != nullptr && m_menu->touchBegan(touch);
    return true;
}

void DialogLayer::touchMoved(engine::Touch* touch) {
    if (m_menu_touched && m_menu) m_menu->touchMoved(touch);
}

void DialogLayer::touchEnded(engine::Touch* touch) {
    if (!m_menu_touched) return;
    m_menu_touched = false;
    if (m_menu) m_menu->touchEnded(touch);
}

void DialogLayer::touchCancelled(engine::Touch* touch) {
    if (!m_menu_touched) return;
    m_menu_touched = false;
    if (m_menu) m_menu->touchCancelled(touch);
}
