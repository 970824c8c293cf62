/*
 * Builds the close button over a dimmed screen, tells the listener when the dialog enters and
 * leaves, and works out the ad's place. The button callbacks share one order: click sound, "win"
 * event, then the listener. A null listener is allowed: its calls are skipped, and the rest still
 * runs.
 */
#include "WinAdLayer.h"

#include "base/GameControllerInterface.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYAudioManager.h"
#include "util/QYMainFileManager.h"

WinAdLayer::WinAdLayer(GameControllerInterface* listener) : DialogLayer(nullptr), m_controller(listener) {}

WinAdLayer* WinAdLayer::create(GameControllerInterface* listener) {
    auto* dialog = new WinAdLayer(listener);
    engine::log("win create %p", static_cast<void*>(dialog));
    return engine::finishCreate(dialog, dialog->init());
}

void WinAdLayer::onInitDialog() {
    const std::string close = QYMainFileManager::Instance()->MainFilePathForLocalized("shop_close.png");
    engine::ImageMenuItem* item =
        engine::ImageMenuItem::create(close, close, this, engine::handler(&WinAdLayer::replayMenuItemGoNext));
    if (item) {
        // Anchoring at the top right corner keeps the button 10 units in from both edges whatever
        // the image's size.
        item->setAnchorPoint(engine::Point(1, 1));
        item->setPosition(VisibleArea::rightTop() + engine::Point(-10, -10));
        pushMenu(item);
    } else {
        engine::log("WinAdLayer: no close button");
    }
    setColor(engine::Color3(0, 0, 0));
    setOpacity(204);
}

void WinAdLayer::onEnter() {
    DialogLayer::onEnter();
    if (m_controller) m_controller->notifyDialogShow(this);
}

void WinAdLayer::onExit() {
    DialogLayer::onExit();
    if (m_controller) m_controller->notifyDialogClosed(this);
}

void WinAdLayer::clickSound() {
    QYAudioManager::Instance()->playEffect(QYMainFileManager::Instance()->MainFilePathForLocalized("mainclick.mp3"));
}

void WinAdLayer::replayMenuItemGoNext(engine::RefCounted* /*sender*/) {
    clickSound();
    OSUtilsUmeng::event("win", "next");
    if (m_controller) m_controller->next(this);
    // Removal comes last because it may drop the last reference to the dialog, and the listener is
    // handed this dialog just before.
    removeFromParent(true);
}

void WinAdLayer::replayMenuItemCallback(engine::RefCounted* /*sender*/) {
    clickSound();
    OSUtilsUmeng::event("win", "repl");
    if (m_controller) m_controller->replay();
    removeFromParent(true);
}

void WinAdLayer::homeMenuItemCallback(engine::RefCounted* /*sender*/) {
    clickSound();
    OSUtilsUmeng::event("win", "home");
    if (m_controller) m_controller->backmain(this);
}

// With a top of 960, 236 units lie below the 724; on a 1080x1920 screen they make a split of 472
// pixels. A 300x250 ad then gets x = 390 and y = 111 + 250 = 361, its upper edge counted from the
// bottom.
engine::Point WinAdLayer::getADSelfDefinePosition() {
    const double top = VisibleArea::leftTop().y;
    const double below = top - 330 - 394;
    QYAdManager* ads = QYAdManager::Instance();
    const engine::Size screen = ads->getScreenSize();
    const engine::Size ad = ads->getADSize(AD_SCREEN_RECT);
    // A top of zero or less gives 0 here instead of a division by zero.
    const double split = top > 0 ? screen.height * below / top : 0;
    return engine::Point(static_cast<float>((screen.width - ad.width) / 2),
                         static_cast<float>((split - ad.height) / 2 + ad.height));
}
