/*
 * Builds the layer from pictures and labels in init(), then lets setInfo() put the real values
 * over the defaults, finding the two changing labels by tag instead of through stored pointers.
 * milestoneScene() and allPassedScene() pick a localized caption, take time and shares from the
 * stage manager and go through scene(), which creates, fills and wraps the layer in that order.
 * Both button handlers end by popping the director's current scene.
 */
#include "AchivementScene.h"

#include <cstdio>

#include "base/GameAppBase.h"
#include "base/QYMenu.h"
#include "base/QYStageManagerBase.h"
#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextLabel.h"
#include "util/OSUtilsUmeng.h"
#include "util/CheckedFormat.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

void playClick() {
    QYAudioManager::Instance()->playEffect(QYMainFileManager::Instance()->MainFilePathForLocalized("mainclick.mp3"));
}

engine::TextLabel* labelOf(engine::Node* parent, int tag) {
    return dynamic_cast<engine::TextLabel*>(parent->childByTag(tag));
}

}  // namespace

engine::Scene* AchivementScene::scene(const std::string& caption, int minutes, int shares) {
    AchivementScene* layer = create();
    if (!layer) {
        engine::log("AchivementScene: the screen could not be built");
        return nullptr;
    }
    layer->setInfo(caption, minutes, shares);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

// stage counts from 0, so its level number is one higher. In a list of 100, stage 29 returns 30,
// while stage 30 is level 31 and returns 0. In a list of exactly 60, stage 59 returns 0 too,
// because level 60 is the last one.
int AchivementScene::milestoneAfter(int stage, int stageCount) {
    const int level = stage + 1;
    if (stage < 0 || level >= stageCount || level % 30 != 0) return 0;
    return level;
}

namespace {

engine::Scene* sceneWithCaption(const std::string& caption) {
    GameAppBase* app = GameAppBase::sharedApp();
    // Without an app or a stage manager both values fall back to 0, so the screen can still open.
    // The played time is divided by 60 because scene() takes minutes.
    QYStageManagerBase* stages = app ? app->getStageManager() : nullptr;
    const int minutes = stages ? stages->getPlayedTime() / 60 : 0;
    const int shares = stages ? stages->getShareTimes() : 0;
    return AchivementScene::scene(caption, minutes, shares);
}

std::string gameText(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "");
}

}  // namespace

engine::Scene* AchivementScene::milestoneScene(int level) {
    return sceneWithCaption(checkedFormat(gameText("passlevel"), {level}));
}

engine::Scene* AchivementScene::allPassedScene() { return sceneWithCaption(gameText("pass")); }

AchivementScene* AchivementScene::create() {
    auto* layer = new AchivementScene();
    return engine::finishCreate(layer, layer->init());
}

bool AchivementScene::init() {
    if (!QYADLayer::init()) return false;
    const double h = VisibleArea::getHeight();
    const engine::Size visible(static_cast<float>(VisibleArea::getWidth()), static_cast<float>(h));

    // The middle third of the picture's height stretches to fill the screen.
    if (engine::NinePatchSprite* background =
            QYImageView::getFullScale9Node("passallbg.png", visible, engine::Rect(0, 1.0f / 3, 1, 1.0f / 3))) {
        background->setAnchorPoint(engine::Point(0, 0));
        background->setPosition(VisibleArea::leftBottom());
        addChild(background);
    } else {
        engine::log("AchivementScene: no passallbg.png");
    }

    engine::TextLabel* invitation = engine::TextLabel::create(kInvitation, "Heiti SC", 90);
    engine::TextLabel* caption = engine::TextLabel::create("", "Heiti SC", 195);
    engine::TextLabel* time = engine::TextLabel::create("", "Heiti SC", 80);
    // All three are checked before any is used, since the layout below reads positions and sizes
    // from them without further tests.
    if (!invitation || !caption || !time) {
        engine::log("AchivementScene: no labels");
        return false;
    }
    invitation->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The shift follows the screen height: 50 down at a height of 2048, 25 down at 1024.
    invitation->setPosition(VisibleArea::center() + engine::Point(0, static_cast<float>(-50 * h / 2048)));
    addChild(invitation);
    // Hiding the invitation does not change the layout: the panel is still placed from its
    // position and size.
    invitation->setVisible(Utils::isFriendsCircleSupported());

    caption->setAnchorPoint(engine::Point(0.5f, 0.5f));
    caption->setPosition(VisibleArea::top() - engine::Point(0, 380));
    addChild(caption, 0, kCaptionTag);

    // The panel sits halfway between the invitation's top and the caption's bottom.
    const float a = invitation->position().y + invitation->contentSize().height / 2;
    const float b = caption->position().y - caption->contentSize().height / 2;
    // The midpoint of the two edges: with a at 1000 and b at 1600 the panel's centre is 1300 above
    // the bottom.
    engine::Point panelPosition = VisibleArea::bottom() + engine::Point(0, (a + b) / 2);
    if (QYImageView* panel = QYImageView::create("passalldescbg.png", engine::Size(1200, 400),
                                                 QYImageViewContentModeStretch)) {
        panel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        panel->setPosition(panelPosition);
        addChild(panel);
    }

    time->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // Uses panelPosition rather than the panel, so the time keeps its place when the panel picture
    // cannot be made.
    time->setPosition(panelPosition);
    addChild(time, 0, kTimeTag);

    // Has to follow the two tagged addChild calls, because setInfo() looks the labels up among the
    // children and skips one it does not find. The defaults stay until scene() sets the real
    // values.
    setInfo(kDefaultCaption, 58, 10);

    QYMenu* menu = QYMenu::create();
    // Without a menu there is nothing to hold the buttons, so the whole screen fails; a button
    // that cannot be made is only left out.
    if (!menu) return false;
    menu->setPosition(engine::Point(0, 0));
    menu->setAnchorPoint(engine::Point(0, 0));
    addChild(menu);
    if (engine::ImageMenuItem* shareItem = engine::ImageMenuItem::create(
            "wechat_normal.png", "wechat_press.png", this, engine::handler(&AchivementScene::share))) {
        shareItem->setAnchorPoint(engine::Point(0.5f, 0.5f));
        shareItem->setPosition(VisibleArea::bottom() + engine::Point(0, static_cast<float>(400 * h / 2048)));
        shareItem->setVisible(Utils::isWXInstalled());
        menu->addChild(shareItem);
    }
    if (engine::ImageMenuItem* backItem = engine::ImageMenuItem::create(
            "passallback.png", "passallbackpress.png", this, engine::handler(&AchivementScene::back))) {
        backItem->setAnchorPoint(engine::Point(0, 1));
        backItem->setPosition(VisibleArea::leftTop() + engine::Point(30, -20));
        menu->addChild(backItem);
    }

    OSUtilsUmeng::event("show_milestone");
    return true;
}

// 1440 minutes make a day, and the hours are taken modulo 24 so that whole days are not counted
// twice. 4000 minutes give 2 days, 66 % 24 = 18 hours and 40 minutes.
std::string AchivementScene::playedTimeText(int minutes) {
    // A clock set back must not show a negative time.
    if (minutes < 0) minutes = 0;
    // In UTF-8 the fixed words take 33 bytes, and the largest int adds at most 7, 2 and 2 digits,
    // so the text fits with room to spare.
    char text[128];
    std::snprintf(text, sizeof text, "你总共用了：%d天%d小时%d分钟", minutes / 1440, (minutes / 60) % 24, minutes % 60);
    return text;
}

void AchivementScene::setInfo(const std::string& caption, int minutes, int /*shares*/) {
    if (engine::TextLabel* label = labelOf(this, kCaptionTag)) {
        label->setString(caption);
        // A long caption is shrunk to the screen's width rather than cut off at its edges.
        const float room = static_cast<float>(VisibleArea::getWidth()) * 0.94f;
        const float width = label->contentSize().width;
        // The scale is set in both cases, so a short caption set after a long one returns to full
        // size. On a screen 1000 wide the room is 940, and a caption 1880 wide gets scale 0.5.
        label->setScale(width > room ? room / width : 1.0f);
    }
    const std::string text = playedTimeText(minutes);
    if (engine::TextLabel* label = labelOf(this, kTimeTag)) label->setString(text);
    engine::log("str:%s", text.c_str());
}

// Leaves the screen even when there is no app or stage manager to share through; the click and the
// event do not depend on them either.
void AchivementScene::share(engine::RefCounted*) {
    playClick();
    if (GameAppBase* app = GameAppBase::sharedApp()) {
        QYStageManagerBase* stages = app->getStageManager();
        const QY_WXScene target = Utils::isFriendsCircleSupported() ? QY_WXSceneCircle : QY_WXSceneFriend;
        if (stages) stages->goShareWeiXin(target, true, nullptr, nullptr);
    }
    OSUtilsUmeng::event("milestone_share");
    // Popping comes last, so goShareWeiXin() is called while this scene is still the director's
    // current one.
    engine::Director::shared().pop();
}

void AchivementScene::back(engine::RefCounted*) {
    playClick();
    engine::Director::shared().pop();
}
