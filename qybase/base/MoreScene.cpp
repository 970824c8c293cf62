/*
 * Builds the screen from separately tagged children and carries out its two button actions. scene
 * wraps the layer that create makes through init, and passes a failure on as null. Missing
 * pictures cost only a log line, while a failing base, an absent registration record or a missing
 * menu makes init fail. The height of the top bar decides where both the back button and the title
 * stand.
 */
#include "base/MoreScene.h"

#include "base/QYMenu.h"
#include "base/VisibleArea.h"
#include "data/QYPushAppManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "util/DeviceUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

}  // namespace

MoreScene::MoreScene() : m_context(nullptr) {}

MoreScene::MoreScene(void* context) : m_context(context) {}

MoreScene::~MoreScene() = default;

engine::Scene* MoreScene::scene(void* context) {
    // The layer comes first, so a screen that cannot be made leaves no empty scene behind.
    MoreScene* layer = create(context);
    if (layer == nullptr) {
        engine::log("MoreScene::scene: no screen");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

MoreScene* MoreScene::create(void* context) {
    auto* screen = new MoreScene(context);
    return engine::finishCreate(screen, screen->init());
}

bool MoreScene::init() {
    if (!QYADLayer::init()) return false;
    // The record is only tested here, not read, and before the first child is added.
    if (QYRegisterManager::Instance()->getBaseConfigInfo() == nullptr) {
        engine::log("MoreScene: no registration record");
        return false;
    }
    const float width = static_cast<float>(VisibleArea::getWidth());
    const float height = static_cast<float>(VisibleArea::getHeight());
    const engine::Point leftTop = VisibleArea::leftTop();

    QYImageView* background =
        QYImageView::create(resourcePath("more_bg.png"), engine::Size(width, height), QYImageViewContentModeStretch);
    if (background) {
        background->setAnchorPoint(engine::Point(0, 0));
        background->setPosition(VisibleArea::leftBottom());
        addChild(background, 0, kBackgroundTag);
    } else {
        engine::log("MoreScene: no background");
    }

    // Stays 0 when the bar cannot be made; the back button and the title are then centred on the
    // top edge itself.
    float barHeight = 0;
    QYImageView* bar =
        QYImageView::create(resourcePath("more_top.png"), engine::Size(width, 200), QYImageViewContentModeStretch);
    if (bar) {
        // Anchored at its top left corner, the bar hangs down from the top edge.
        bar->setAnchorPoint(engine::Point(0, 1));
        bar->setPosition(leftTop);
        addChild(bar, 0, kTopBarTag);
        barHeight = bar->getImageSize().height;
    } else {
        engine::log("MoreScene: no top bar");
    }

    QYMenu* menu = QYMenu::create();
    if (menu == nullptr) return false;
    // With the menu at the layer's origin, backAt can serve unchanged as the position of an item
    // inside it.
    menu->setPosition(engine::Point(0, 0));
    addChild(menu, 1, kBackMenuTag);

    // Half the bar's height below the top edge: with the top at 960 and a bar of 200, the button
    // is centred at 860. The title reuses this height, so the two stay in line.
    const engine::Point backAt = leftTop + engine::Point(60, -barHeight / 2);
    engine::ImageMenuItem* backButton = engine::ImageMenuItem::create(
        resourcePath("more_back.png"), resourcePath("more_back_press.png"), this, engine::handler(&MoreScene::back));
    if (backButton) {
        // Anchored at the middle of its left side, the button begins 60 from the left edge
        // whatever the picture's width.
        backButton->setAnchorPoint(engine::Point(0, 0.5f));
        backButton->setPosition(backAt);
        menu->addChild(backButton, 0, kBackButtonTag);
    } else {
        engine::log("MoreScene: no back button");
    }

    const std::string titleText =
        interior::QYLocalizationFileManager::Instance()->localizedStringForKey("more_top", "", "main");
    engine::TextLabel* title = engine::TextLabel::create(titleText, "Heiti SC", 90);
    if (title) {
        title->setAnchorPoint(engine::Point(0.5f, 0.5f));
        title->setPosition(engine::Point(VisibleArea::top().x, backAt.y));
        addChild(title, 0, kTitleTag);
    }
    return true;
}

void MoreScene::onEnter() { QYADLayer::onEnter(); }

void MoreScene::onAppExit() {}

void MoreScene::back(engine::RefCounted* /*sender*/) {
    QYAudioManager::Instance()->playEffect(resourcePath("mainclick.mp3"));
    engine::Director::shared().pop();
}

void MoreScene::download(engine::RefCounted* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A null sender, or one that is not a node, gives -1. That index is looked up like any other,
    // and only a null result ends the action.
    const int index = node ? node->tag() : -1;
    engine::log("select value:%d", index);
    STPushAppInfo* app = QYPushAppManager::Instance()->getNotDownloadPushAppInfo(index);
    if (app == nullptr) {
        engine::log("MoreScene::download error info is empty selectindex=%d", index);
        return;
    }
    // The app's fields are read only after the null check above; the same id goes into the event
    // and into the later report.
    OSUtilsUmeng::event("morec", app->m_appid);
    DeviceUtils::openUrl(app->m_appurl);
    QYRegisterManager::Instance()->reportDownloadApp(app->m_appid, "");
}
