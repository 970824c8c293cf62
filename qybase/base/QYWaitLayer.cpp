/*
 * Shows a waiting box with a title and a spinning picture over the current screen, and tells its
 * listener when it enters and leaves. create initialises the layer before it hands over the title
 * and the listener, while onInitDialog builds the pictures. The layer goes away through dissMiss
 * or the replay callback; the home callback pops the whole scene instead.
 */
#include "base/QYWaitLayer.h"

#include "base/VisibleArea.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYMainFileManager.h"

namespace {

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

void playClick() { QYAudioManager::Instance()->playEffect(resourcePath("mainclick.mp3")); }

}  // namespace

QYWaitLayer::QYWaitLayer(QYWaitLayerInterface* listener) : DialogLayer(nullptr), m_listener(listener), m_seconds(0) {}

QYWaitLayer* QYWaitLayer::create(QYWaitLayerInterface* listener, const std::string& title, int seconds) {
    auto* layer = new QYWaitLayer;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->m_seconds = seconds;
    // Works whether or not the label exists yet: the text is stored for onInitDialog and also put
    // into a label already built.
    layer->setWaitTitle(title);
    layer->m_listener = listener;
    layer->autorelease();
    return layer;
}

bool QYWaitLayer::needOpenAd() { return false; }
std::string QYWaitLayer::getScenceName() { return "QYWaitLayer"; }

void QYWaitLayer::onInitDialog() {
    const float width = static_cast<float>(VisibleArea::getWidth());
    const engine::Point boxPosition = VisibleArea::leftTop() + engine::Point(162, -657);

    // A fallback height, so the title still has a place when the box picture is missing.
    float boxTop = boxPosition.y;
    engine::Sprite* box = engine::Sprite::create(resourcePath("guoDuKuang.png"));
    if (box) {
        box->setAnchorPoint(engine::Point(0, 0.5f));
        box->setPosition(boxPosition);
        addChild(box);
        // The box is anchored at its left middle, so half its height leads to its top edge: centre
        // 1200 and height 400 give 1400.
        boxTop = box->position().y + box->contentSize().height / 2;
    } else {
        engine::log("QYWaitLayer: no box picture");
    }

    engine::TextLabel* title = engine::TextLabel::create(m_title, "Heiti SC", 90);
    if (title) {
        title->setAnchorPoint(engine::Point(0.5f, 0.5f));
        title->setTag(kTitleTag);
        // boxTop is already a height on the stage: only the visible left edge is added.
        title->setPosition(VisibleArea::leftBottom().x + width / 2, boxTop - 60);
        title->setColor(engine::Color3(253, 218, 4));
        addChild(title);

        // Built only with a title, because its place is measured from it.
        QYImageView* spinner = QYImageView::create(resourcePath("shop_run.png"), engine::Size(130, 130),
                                                   QYImageViewContentModeFit);
        if (spinner) {
            spinner->setAnchorPoint(engine::Point(0.5f, 0.5f));
            // The spinner's centre is 145 below the title's top edge. For a title 100 high that is
            // 50 - 145 = -95 from the title's centre.
            spinner->setPosition(title->position() + engine::Point(0, title->contentSize().height / 2 - 55 - 90));
            // 30 degrees every 0.1 seconds makes a full turn in 1.2 seconds.
            spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 30)));
            addChild(spinner);
        } else {
            engine::log("QYWaitLayer: no spinner picture");
        }
    }

    setOpacity(0);
}

void QYWaitLayer::onEnter() {
    DialogLayer::onEnter();
    if (m_listener) m_listener->onWaitLayerEnter(this);
}

void QYWaitLayer::onExit() {
    DialogLayer::onExit();
    if (m_listener) m_listener->onWaitLayerExit(this);
}

void QYWaitLayer::setWaitTitle(const std::string& text) {
    m_title = text;
    // The cast gives null when there is no label under the tag, and then only the stored text
    // changes.
    if (auto* title = dynamic_cast<engine::TextLabel*>(childByTag(kTitleTag))) title->setString(text);
}

void QYWaitLayer::dissMiss() { removeFromParent(true); }

void QYWaitLayer::homeMenuItemCallback(engine::RefCounted* /*sender*/) {
    playClick();
    OSUtilsUmeng::event("fail", "home");
    engine::Director::shared().pop();
}

void QYWaitLayer::replayMenuItemCallback(engine::RefCounted* /*sender*/) {
    playClick();
    OSUtilsUmeng::event("fail", "repl");
    // Takes away only this layer and leaves the scene running. The parent may hold the last
    // reference, so no member is used afterwards.
    removeFromParent(true);
}
