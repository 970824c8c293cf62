/*
 * Builds the main menu and answers its taps, timer and enter and exit events. init runs build,
 * whose steps hang pictures on tagged layers and one QYMenu; later code finds them again by tag,
 * so creation order matters. Taps on the start button, switches, tree and mole are resolved in
 * touchEnded, which tests their areas in turn and calls the click handlers directly. onSecondTimer
 * drifts the clouds and shakes the board. onEnter refreshes what a game or another screen may have
 * changed, and click counts gather until onExit or onAppExit reports them.
 */
#include "base/QYMainScene.h"

#include <cmath>
#include <vector>

#include "base/GameAppBase.h"
#include "base/QYCloudIconLayer.h"
#include "base/QYMenu.h"
#include "base/QYStageScene.h"
#include "base/VisibleArea.h"
#include "data/QYPushAppManager.h"
#include "data/STPushAppInfo.h"
#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"
#include "engine/Utf.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

constexpr const char* kSource = "qybase/base/QYMainScene";
constexpr const char* kGuideKey = "NeedPlayGuide";
constexpr const char* kHighScoreKey = "higest_score";

// Start (fx, fy), scale and step per tick of each cloud; the third starts hidden.
struct CloudStart {
    // fx and fy are fractions of the visible width and height, and step is the distance moved per
    // onSecondTimer call. scale also sets the opacity of every cloud but the first.
    float fx, fy, scale, step;
    bool shown;
};
// The index is the cloud's identity: addClouds adds it to kFirstCloudTag and onSecondTimer uses it
// to find the cloud's step, so reordering rows changes which cloud does what.
constexpr CloudStart kClouds[QYMainScene::kCloudCount] = {
    {0.8f, 0.78f, 1.0f, 3, true},  {0.3f, 0.78f, 0.9f, 3, true}, {0.5f, 0.83f, 0.85f, 3, false},
    {0.0f, 0.84f, 0.8f, 3, true},  {0.1f, 0.9f, 0.7f, 2, true},  {0.6f, 0.92f, 0.6f, 1.5f, true},
};

// The board's shake: eight turns of 0.3 s.
constexpr float kShakeAngles[] = {10, 0, -8, 0, 6, 0, -4, 0};

std::string rp(const std::string& name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }
std::string ln(const std::string& name) {
    return interior::QYLocalizationFileManager::Instance()->LocalizedImageByName(name);
}
std::string localized(const std::string& key, const char* table) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", table);
}

engine::Size shownSize(engine::Node* node) {
    const engine::Size& content = node->contentSize();
    return engine::Size(content.width * std::fabs(node->scaleX()), content.height * std::fabs(node->scaleY()));
}

// At most `limit` bytes of the text, never ending inside a character.
std::string cutAtCharacter(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would split a character, so it moves back: with limit 63 and a three-byte character
    // at bytes 62 to 64, the cut goes from 63 to 62 and the whole character is dropped.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

engine::Scene* QYMainScene::scene(GameAppBase* app) {
    QYMainScene* menu = create(app);
    if (menu == nullptr) {
        engine::log("QYMainScene: the main menu could not be built");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(menu);
    return scene;
}

QYMainScene* QYMainScene::create(GameAppBase* app) {
    auto* menu = new QYMainScene;
    return engine::finishCreate(menu, menu->init(app));
}

// Stage -1 is outside the stage range, so the base takes over the store's playing stage instead of
// changing it.
QYMainScene::QYMainScene()
    : QYGameSceneBase(-1, -1),
      m_app(nullptr),
      m_start_scene(nullptr),
      m_cloud_app_counter(0),
      m_last_shake_time(0),
      m_last_start_time(0),
      m_has_shown_app(false),
      m_start_scale(1) {}

QYMainScene::~QYMainScene() { holdStartScene(nullptr); }

// A null app is refused first because build and its helpers use m_app without testing it.
bool QYMainScene::init(GameAppBase* app) {
    if (app == nullptr) {
        engine::fatalAssert(kSource, 640);
        return false;
    }
    if (!QYGameSceneBase::init(0.1)) return false;
    m_app = app;

    // The Java host's sound switch, stored for both switches.
    const bool sound = OSUtils::needOpenMusic();
    // Must precede build: addSettings picks the on and off pictures from the switches set here.
    QYAudioManager::Instance()->open_music(sound, true);
    QYAudioManager::Instance()->open_voice(sound);
    engine::log("visialbe rect width:%f,height:%f", VisibleArea::getWidth(), VisibleArea::getHeight());

    build();
    schedule(engine::handler(&QYMainScene::onSecondTimer), kCloudInterval);
    setTouchEnabled(true);
    return true;
}

// The order is a dependency chain. addGround makes the menu that addSettings fills, and
// addSkyAndSun makes the sun layer that addHighScore writes to; either of these two later steps
// returns without adding anything when its parent is missing.
void QYMainScene::build() {
    const bool portrait = m_app->isSupportPortrait();
    addSkyAndSun(portrait);
    addGround(portrait);
    addSettings(portrait);
    addClouds();
    addHighScore();
}

// The rays go into the sky layer at order 0 and the sun and icon into a layer at order 2, so the
// ground at order 1 covers the rays but not the sun. All three share one centre.
void QYMainScene::addSkyAndSun(bool portrait) {
    const engine::Point lb = VisibleArea::leftBottom();
    const float W = static_cast<float>(VisibleArea::getWidth());
    const float H = static_cast<float>(VisibleArea::getHeight());
    // In portrait the height is scaled from a 2048-high layout: a visible height of 1536 puts the
    // centre 1125 above the bottom. Landscape uses a fixed 1260.
    const engine::Point sunPoint =
        portrait ? engine::Point(lb.x + W / 2, lb.y + H * 1500 / 2048) : engine::Point(lb.x + W / 2, lb.y + 1260);

    engine::Layer* sky = engine::Layer::create();
    addChild(sky, 0, kSkyLayerTag);
    addFullScreen(sky, rp(portrait ? "sky.png" : "sky_l.png"));

    engine::Layer* sunLayer = engine::Layer::create();
    addChild(sunLayer, 2, kSunLayerTag);
    const engine::Size sunSize = Utils::getSSizeScale(engine::Size(365, 365), 1.53);
    if (QYImageView* sun = QYImageView::create(rp("sun.png"), sunSize, QYImageViewContentModeFit)) {
        sun->setAnchorPoint(engine::Point(0.5f, 0.5f));
        sun->setPosition(sunPoint);
        sunLayer->addChild(sun);
    }
    if (QYImageView* icon = QYImageView::create("bigicon.png", engine::Size(365, 365), QYImageViewContentModeFill)) {
        icon->setAnchorPoint(engine::Point(0.5f, 0.5f));
        icon->setPosition(sunPoint);
        sunLayer->addChild(icon);
    }
    if (QYImageView* shine =
            QYImageView::create(rp("sunshine.png"), engine::Size(365 * 6, 365 * 6), QYImageViewContentModeFill)) {
        shine->setAnchorPoint(engine::Point(0.5f, 0.5f));
        shine->setPosition(sunPoint);
        sky->addChild(shine);
        shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(36, 360)));
    }
}

// Meadow, mill and title go into the ground layer, while the tree, board and mole are children of
// the screen itself, where touchEnded and addRecommendedApp look them up by tag.
void QYMainScene::addGround(bool portrait) {
    const engine::Point lb = VisibleArea::leftBottom();
    const float L = lb.x, B = lb.y;
    const float W = static_cast<float>(VisibleArea::getWidth());
    const float H = static_cast<float>(VisibleArea::getHeight());

    engine::Layer* ground = engine::Layer::create();
    addChild(ground, 1, kGroundLayerTag);
    if (QYImageView* meadow = QYImageView::create(rp(portrait ? "meadow.png" : "meadow_l.png"), engine::Size(W, 2 * H),
                                                  QYImageViewContentModeFit)) {
        meadow->setAnchorPoint(engine::Point(0, 0));
        meadow->setPosition(lb);
        ground->addChild(meadow);
    }

    if (m_app->isOpenStage()) {
        if (QYImageView* hole = QYImageView::create(rp(portrait ? "earch_hole.png" : "earch_hole_l.png"),
                                                    engine::Size(W, 107), QYImageViewContentModeFit)) {
            hole->setAnchorPoint(engine::Point(0, 0));
            hole->setPosition(lb + engine::Point(0, -30));
            addChild(hole, 100);
        }
        // The mole has no click handler and sits outside the QYMenu; touchEnded tests its area and
        // opens the stage list. It is made only when the app has open stages.
        if (engine::ImageMenuItem* mole = engine::ImageMenuItem::create(rp("mole.png"), "", nullptr, nullptr)) {
            mole->setAnchorPoint(engine::Point(0.5f, 0));
            mole->setPosition(lb + engine::Point(580, 40));
            addChild(mole, 121, kMoleTag);
        }
    }

    QYMenu* menu = QYMenu::create();
    if (menu) {
        // At the origin the children's positions equal screen positions. hits compares them with
        // the touch location directly, and addRecommendedApp reuses the tree's position, so moving
        // the menu would shift the tap areas away from the pictures.
        menu->setPosition(0, 0);
        addChild(menu, 101, kMenuTag);
    }

    const engine::Point treeAt = lb + (portrait ? engine::Point(343, 269) : engine::Point(220, 256));
    if (QYImageView* tree = QYImageView::create(rp("tree.png"), engine::Size(203, 376), QYImageViewContentModeFit)) {
        tree->setAnchorPoint(engine::Point(0.5f, 0.5f));
        tree->setPosition(treeAt);
        addChild(tree, 30, kTreeTag);
    }
    if (QYImageView* board = QYImageView::create(rp("board.png"), engine::Size(216, 141), QYImageViewContentModeFit)) {
        board->setAnchorPoint(engine::Point(0.5f, 1));
        // The board's top edge hangs 70 above the tree's centre in both layouts (339 - 269 and 326
        // - 256), so the two points must be moved together.
        board->setPosition(lb + (portrait ? engine::Point(343, 339) : engine::Point(220, 326)));
        board->setVisible(m_app->isOpenShop() && m_app->showShopItemInMain());
        addChild(board, 31, kBoardTag);
    }
    addRecommendedApp();

    const engine::Point millAt =
        portrait ? engine::Point(L + 1158, B + 350) : engine::Point(L + W * 1517 / 2048, B + 309);
    if (engine::Sprite* mill = engine::Sprite::create(rp("mill.png"))) {
        if (mill->contentSize().height > 0) mill->setScale(150 / mill->contentSize().height);
        mill->setAnchorPoint(engine::Point(0, 0));
        mill->setPosition(millAt);
        ground->addChild(mill);
        if (engine::Sprite* fan = engine::Sprite::create(rp("fan.png"))) {
            if (fan->contentSize().height > 0) fan->setScale(150 / fan->contentSize().height);
            fan->setAnchorPoint(engine::Point(0.5f, 0.5f));
            // The hub is half-way across the scaled mill and at 85% of its 150 height, 127.5 up. A
            // mill picture 400 wide and 600 high is scaled by 0.25, so the fan sits 50 to the
            // right of its left edge.
            fan->setPosition(millAt.x + mill->contentSize().width / 2 * mill->scaleX(), millAt.y + 150 * 0.85f);
            ground->addChild(fan);
            fan->runAction(engine::RepeatForever::create(engine::RotateBy::create(5, 360)));
        }
    }

    if (QYImageView* title = QYImageView::create(ln("title.png"), engine::Size(W, 215), QYImageViewContentModeFit)) {
        if (title->contentSize().height > 0) title->setScale(215 / title->contentSize().height);
        title->setAnchorPoint(engine::Point(0.5f, 0.5f));
        title->setPosition(portrait ? engine::Point(L + W / 2, B + H * 1168 / 2048) : engine::Point(L + W / 2, B + 912));
        ground->addChild(title, 0, kTitleTag);
    }

    if (menu) {
        if (engine::ImageMenuItem* start = engine::ImageMenuItem::create(ln(rp("start.png")), "", nullptr, nullptr)) {
            start->setEnabled(false);
            // Brings the picture to 778 wide: one 389 wide gets scale 2. The scale and position
            // are kept because setStartBtnRect restores them after each touch.
            m_start_scale = start->contentSize().width > 0 ? 778 / start->contentSize().width : 1;
            m_start_position = portrait ? engine::Point(L + W / 2, H * 810 / 2048) : engine::Point(L + W / 2, 600);
            setStartBtnRect(start);
            menu->addChild(start, 3, kStartTag);
        }
    }
}

// The icon replaces the tree and board only when every piece is there; each early return leaves
// the ground as addGround drew it.
void QYMainScene::addRecommendedApp() {
    if (!m_app->showRecommendAppInMain()) return;
    QYPushAppManager* apps = QYPushAppManager::Instance();
    STPushAppInfo* app = apps->getRecommendAppinfo();
    const std::string iconFile = apps->getPushAppIconFilePathByAppinfo(app);
    auto* menu = dynamic_cast<QYMenu*>(childByTag(kMenuTag));
    engine::Node* tree = childByTag(kTreeTag);
    if (iconFile.empty() || app == nullptr || menu == nullptr || tree == nullptr) return;

    // Only an icon that loads takes the tree's place.
    engine::ImageMenuItem* item =
        engine::ImageMenuItem::create(iconFile, iconFile, this, engine::handler(&QYMainScene::onClickRecommend));
    if (item == nullptr || item->contentSize().width <= 0) {
        engine::log("QYMainScene: the recommended app's icon %s does not load", iconFile.c_str());
        return;
    }
    // The app's details are kept instead of the pointer, since the manager's list may differ by
    // the time the icon is tapped; onClickRecommend looks the app up again by its id.
    m_shown_app = ShownApp{app->m_appid, app->m_appurl, app->m_title};
    m_has_shown_app = true;
    for (int tag : {kBoardTag, kTreeTag, kMoleTag})
        if (engine::Node* node = childByTag(tag)) node->setVisible(false);
    item->setScale(300 / item->contentSize().width);
    item->setAnchorPoint(tree->anchorPoint());
    item->setPosition(tree->position() - engine::Point(100, 0));
    menu->addChild(item);
}

void QYMainScene::addSettings(bool portrait) {
    auto* menu = dynamic_cast<QYMenu*>(childByTag(kMenuTag));
    engine::Node* ground = childByTag(kGroundLayerTag);
    if (menu == nullptr || ground == nullptr) return;
    const engine::Point lb = VisibleArea::leftBottom();
    const float L = lb.x, B = lb.y;
    const float W = static_cast<float>(VisibleArea::getWidth());
    const float H = static_cast<float>(VisibleArea::getHeight());

    const engine::Size box = Utils::getDeviceType() == 4 ? engine::Size(183.3f, 191.1f) : engine::Size(141, 147);
    const engine::Point at = portrait ? engine::Point(L + 1302, B + H * 72 / 2048) : engine::Point(L + W * 1811 / 2048, B + 40);
    engine::ImageMenuItem* settings =
        engine::ImageMenuItem::create(rp("btn_bg.png"), "", this, engine::handler(&QYMainScene::onClickSetting));
    if (settings == nullptr || settings->contentSize().width <= 0) {
        engine::log("QYMainScene: no settings button");
        return;
    }
    settings->setScale(box.width / settings->contentSize().width);
    settings->setAnchorPoint(engine::Point(0, 0));
    settings->setPosition(at);
    menu->addChild(settings, 10, kSettingsTag);
    const float shownHeight = settings->contentSize().height * settings->scaleY();

    if (engine::ImageMenuItem* gear = engine::ImageMenuItem::create(rp("btn_gear.png"), "", nullptr, nullptr)) {
        if (gear->contentSize().width > 0) gear->setScale(box.width / 2 / gear->contentSize().width);
        gear->setAnchorPoint(engine::Point(0.5f, 0.5f));
        gear->setPosition(Utils::getRectCenter(engine::Rect(at, box), engine::Point(0, 0)) + engine::Point(0, 3));
        menu->addChild(gear, 12, kGearTag);
    }

    float panelWidth = 0;
    if (engine::Sprite* panel = engine::Sprite::create(rp("btn_setting_pop.png"))) {
        panelWidth = panel->contentSize().width;
        const float rows = 2.5f + (m_app->isOpenMailto() ? 1 : 0);
        Utils::setNodeRect(panel, engine::Rect(at.x, at.y + 20, box.width, box.height * 1.1f * rows));
        panel->setAnchorPoint(engine::Point(0, 0));
        panel->setVisible(false);
        ground->addChild(panel, 8, kPanelTag);
    }
    const float switchWidth = panelWidth * settings->scaleX() * 0.85f;
    // A margin of 0.075 on the left plus the 0.85 width leaves 0.075 on the right when the panel
    // and button pictures are equally wide. The first row starts 20 plus 1.02 button heights above
    // the button's bottom edge, and the next ones follow 1.02 apart.
    const engine::Point voiceAt(at.x + 0.075f * box.width, at.y + 20 + 1.02f * shownHeight);
    // One entry per switch. The last two share the third row's position, and all four start
    // hidden; onClickSetting shows the voice and music rows through SettingHide.
    struct Switch {
        const char* picture;
        engine::ObjectHandler action;
        engine::Point position;
        int tag;
    } switches[] = {
        {QYAudioManager::Instance()->is_voice_open() ? "btn_voice_on.png" : "btn_voice_off.png",
         engine::handler(&QYMainScene::onClickVoice), voiceAt, kVoiceTag},
        {QYAudioManager::Instance()->is_music_open() ? "btn_music_on.png" : "btn_music_off.png",
         engine::handler(&QYMainScene::onClickMusic), voiceAt + engine::Point(0, 1.02f * shownHeight), kMusicTag},
        {"main_more.png", engine::handler(&QYMainScene::onFeedBack), voiceAt + engine::Point(0, 2.04f * shownHeight),
         kFeedbackTag},
        {"main_bbs.png", engine::handler(&QYMainScene::onClickLangage), voiceAt + engine::Point(0, 2.04f * shownHeight),
         kMoreGamesTag},
    };
    for (const Switch& s : switches) {
        engine::ImageMenuItem* item = engine::ImageMenuItem::create(rp(s.picture), "", this, s.action);
        if (item == nullptr) continue;
        if (item->contentSize().width > 0) item->setScale(switchWidth / item->contentSize().width);
        item->setAnchorPoint(engine::Point(0, 0));
        item->setPosition(s.position);
        item->setVisible(false);
        menu->addChild(item, 12, s.tag);
    }

    if (m_app->isOpenHelp()) {
        // The picture names what a tap will do, not the current state: while the guide is on, the
        // button shows btn_teach_off. setTeachBtnImage follows the same rule.
        const bool guide = engine::StoredSettings::shared().getBool(kGuideKey, true);
        engine::ImageMenuItem* help = engine::ImageMenuItem::create(
            rp(guide ? "btn_teach_off.png" : "btn_teach_on.png"), "", this, engine::handler(&QYMainScene::onClickTeach));
        if (help) {
            if (help->contentSize().width > 0) help->setScale(box.width / help->contentSize().width);
            help->setAnchorPoint(engine::Point(0, 0));
            help->setPosition(at - engine::Point(220, 0));
            menu->addChild(help, 12000, kHelpTag);
        }
    }
}

void QYMainScene::addClouds() {
    const float W = static_cast<float>(VisibleArea::getWidth());
    const float H = static_cast<float>(VisibleArea::getHeight());
    for (int i = 0; i < kCloudCount; ++i) {
        QYCloudIconLayer* cloud = QYCloudIconLayer::create();
        if (cloud == nullptr) continue;
        const CloudStart& start = kClouds[i];
        cloud->setPosition(W * start.fx, H * start.fy);
        cloud->setScale(start.scale);
        // Smaller clouds are fainter, as if farther off: scale 0.9 gives opacity 229 of 255.
        if (i > 0) cloud->setCloudOpacity(static_cast<unsigned char>(start.scale * 255));
        cloud->setVisible(start.shown);
        addChild(cloud, 0, kFirstCloudTag + i);
    }
}

// Makes the pieces with a placeholder text and size. onEnter fills in the score, sizes the
// background to it and places the label.
void QYMainScene::addHighScore() {
    if (!m_app->needMainHighestScore()) return;
    engine::Node* sunLayer = childByTag(kSunLayerTag);
    if (sunLayer == nullptr) return;
    if (QYImageView* background = QYImageView::create(rp("highestscore_bg.png"), engine::Size(0, 0),
                                                      QYImageViewContentModeFill)) {
        background->setAnchorPoint(engine::Point(0, 1));
        background->setPosition(VisibleArea::leftTop() + engine::Point(80, -35));
        sunLayer->addChild(background, 1, kHighScoreBackgroundTag);
    }
    if (engine::BitmapFontLabel* label = engine::BitmapFontLabel::create("0", rp("highestScore.fnt"))) {
        label->setAnchorPoint(engine::Point(0, 1));
        sunLayer->addChild(label, 10, kHighScoreLabelTag);
    }
}

void QYMainScene::addFullScreen(engine::Node* layer, const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite == nullptr || layer == nullptr) return;
    Utils::setNodeRect(sprite, VisibleArea::getVisibleRect());
    sprite->setAnchorPoint(engine::Point(0, 0));
    layer->addChild(sprite);
}

// Sets absolute values, so it can be repeated freely and undoes the shrinking in touchBegan
// however often that ran.
void QYMainScene::setStartBtnRect(engine::Node* start) {
    if (start == nullptr) return;
    start->setScale(m_start_scale);
    start->setPosition(m_start_position);
    start->setAnchorPoint(engine::Point(0.5f, 0.5f));
}

// Scene enter and exit

void QYMainScene::onEnter() {
    QYGameSceneBase::onEnter();
    engine::log("QYMainScene: the main menu is on the screen");
    // The game pushed from here has been popped again.
    holdStartScene(nullptr);
    // Read on every enter, because a game played since the last one may have stored a higher
    // score.
    if (m_app && m_app->needMainHighestScore()) {
        engine::Node* sunLayer = childByTag(kSunLayerTag);
        auto* label = sunLayer ? dynamic_cast<engine::BitmapFontLabel*>(sunLayer->childByTag(kHighScoreLabelTag)) : nullptr;
        auto* background = sunLayer ? dynamic_cast<QYImageView*>(sunLayer->childByTag(kHighScoreBackgroundTag)) : nullptr;
        if (label) {
            const int best = engine::StoredSettings::shared().getInt(kHighScoreKey, 0);
            label->setString(cutAtCharacter(localized("highscore", "main") + ":" + std::to_string(best), 63));
            const engine::Size size = label->contentSize();
            float shownWidth = 0;
            if (background) {
                // The background leaves 80 of width around the text. The label is then centred:
                // text 200 wide on a background shown 280 wide starts at 40, plus the 80 by which
                // the background is set in, so 120 from the left.
                background->setImageSize(engine::Size(size.width + 80, size.height + 30));
                shownWidth = background->getImageSize().width;
            }
            label->setPosition(VisibleArea::leftTop() + engine::Point((shownWidth - size.width) / 2 + 80, -50));
        }
    }
    if (m_app && m_app->isOpenHelp()) setTeachBtnImage();
}

void QYMainScene::onExit() {
    // Reported while leaving, and cleared by reportStat, so clicks counted here are not sent again
    // when the app exits.
    reportStat(false);
    QYGameSceneBase::onExit();
}

void QYMainScene::onAppExit() { reportStat(true); }

void QYMainScene::onBackKey() { OSUtils::onBackKeyDown(); }

// Touches

void QYMainScene::registerTouches() {
    setTouchMode(OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    engine::Layer::registerTouches();
}

// Claims every touch, hit or miss, so touchEnded also hears of those that missed the start button.
// The shrink to 95% is undone by setStartBtnRect.
bool QYMainScene::touchBegan(engine::Touch* touch) {
    engine::Node* start = menuChild(kStartTag);
    if (shown(start) && hits(start, touch->location(), 1.0)) {
        playClick();
        start->setScale(start->scaleX() * 0.95f);
    }
    return true;
}

void QYMainScene::touchMoved(engine::Touch* /*touch*/) {}

// The first match wins, so the order is part of the behaviour. The areas of the switches are
// enlarged and may overlap in their stacked rows; voice is asked before music there. shown comes
// before hits, which uses the node without a null test.
void QYMainScene::touchEnded(engine::Touch* touch) {
    const engine::Point at = touch->location();
    engine::Node* voice = menuChild(kVoiceTag);
    engine::Node* music = menuChild(kMusicTag);
    engine::Node* feedback = menuChild(kFeedbackTag);
    engine::Node* more = menuChild(kMoreGamesTag);
    engine::Node* start = menuChild(kStartTag);
    engine::Node* board = childByTag(kBoardTag);
    engine::Node* tree = childByTag(kTreeTag);
    engine::Node* mole = childByTag(kMoleTag);

    if (shown(voice) && hits(voice, at, 1.5)) {
        engine::log("click voice");
        onClickVoice(nullptr);
    } else if (shown(music) && hits(music, at, 1.5)) {
        engine::log("click music");
        onClickMusic(nullptr);
    } else if (shown(feedback) && hits(feedback, at, 1.5)) {
        engine::log("click feedback");
        onFeedBack(nullptr);
    } else if (shown(more) && hits(more, at, 1.1)) {
        engine::log("click onClickLangage");
        onClickLangage(nullptr);
    } else if (shown(start) && hits(start, at, 1.1)) {
        engine::log("click onClickStart");
        onClickStart(nullptr);
    } else if (shown(board) && tree && QYImageView::isPointInNode(at, tree)) {
        // The whole tree is the tap area; the board on it just tells whether the shop can be
        // reached from here.
        engine::log("click onClickShop");
        onClickShop(nullptr);
    } else if (shown(mole) && QYImageView::isPointInNode(at, mole)) {
        engine::log("click onClickStage");
        onClickStage(nullptr);
    } else {
        engine::log("click none");
        count("invalidclick");
    }
    setStartBtnRect(menuChild(kStartTag));
}

void QYMainScene::touchCancelled(engine::Touch* /*touch*/) { setStartBtnRect(menuChild(kStartTag)); }

// The area is the node's size on screen enlarged by the factor: 100 by 40 with 1.5 becomes 150 by
// 60. A factor above 1 gives the finger some margin around the picture.
bool QYMainScene::hits(engine::Node* node, const engine::Point& at, double factor) {
    const engine::Rect area = Utils::getRectScale(node->position(), shownSize(node), factor, node->anchorPoint());
    return Utils::IsRectContainPoint(area, at, node->anchorPoint());
}

// Actions

void QYMainScene::onClickStart(engine::RefCounted* /*sender*/) {
    const long long now = engine::Clock::nowSeconds();
    // Holds back double taps, which would push two games. The clock is read in whole seconds and
    // the gap must exceed 1, so after a start at 100 a tap at 101 is dropped and one at 102 goes
    // through.
    if (!elapsed(now, m_last_start_time, 1)) return;
    if (m_app == nullptr) {
        engine::fatalAssert(kSource, 940);
        return;
    }
    engine::Scene* game = m_app->StartGameByMain();
    if (game) {
        // Held for as long as the game is on top; onEnter lets go when the menu is shown again.
        holdStartScene(game);
        engine::Director::shared().push(game);
    }
    m_last_start_time = now;
    count("start1");
}

void QYMainScene::onClickShop(engine::RefCounted* /*sender*/) {
    if (m_app == nullptr) {
        engine::fatalAssert(kSource, 895);
        return;
    }
    // Without a network the shop is not opened, and neither the click sound nor the count happens.
    if (!OSUtils::netIsOk()) {
        engine::PlatformMessageBox::show(localized("neterror", "main"), localized("diplayTitle", ""));
        return;
    }
    playClick();
    m_app->GoShopScene(this, static_cast<TABLE_TYPE>(-1), nullptr);
    count("shop");
}

void QYMainScene::onClickStage(engine::RefCounted* /*sender*/) {
    playClick();
    if (engine::Scene* stages = QYStageScene::scene()) engine::Director::shared().push(stages);
    count("stage");
}

void QYMainScene::onClickSetting(engine::RefCounted* /*sender*/) {
    playClick();
    // The voice switch's visibility is the record of whether the settings are open; no separate
    // flag has to be kept in step.
    const bool open = shown(menuChild(kVoiceTag));
    if (engine::Node* gear = menuChild(kGearTag)) gear->runAction(engine::RotateBy::create(0.5f, open ? -120 : 120));
    SettingHide(open);
    count("setting");
}

// The argument is the state before the tap: true hides the two switches, false shows them. The
// panel is hidden either way.
void QYMainScene::SettingHide(bool open) {
    if (engine::Node* ground = childByTag(kGroundLayerTag))
        if (engine::Node* panel = ground->childByTag(kPanelTag)) panel->setVisible(false);
    for (int tag : {kVoiceTag, kMusicTag})
        if (engine::Node* item = menuChild(tag)) item->setVisible(!open);
}

void QYMainScene::onClickVoice(engine::RefCounted* /*sender*/) {
    playClick();  // while the old switch holds
    const bool on = !QYAudioManager::Instance()->is_voice_open();
    setMainVoiceImage(on);
    QYAudioManager::Instance()->open_voice(on);
    count("voice");
}

void QYMainScene::onClickMusic(engine::RefCounted* /*sender*/) {
    playClick();
    const bool on = !QYAudioManager::Instance()->is_music_open();
    setMainMusicImage(on);
    QYAudioManager::Instance()->open_music(on, true);
    count("music");
}

void QYMainScene::setMainVoiceImage(bool on) { setSwitchImage(kVoiceTag, on ? "btn_voice_on.png" : "btn_voice_off.png"); }

void QYMainScene::setMainMusicImage(bool on) { setSwitchImage(kMusicTag, on ? "btn_music_on.png" : "btn_music_off.png"); }

void QYMainScene::setTeachBtnImage() {
    const bool guide = engine::StoredSettings::shared().getBool(kGuideKey, true);
    setSwitchImage(kHelpTag, guide ? "btn_teach_off.png" : "btn_teach_on.png");
}

// Both pictures are loaded before either is set, so a failed load leaves the old pair in place
// instead of a mixed button. Two sprites are made because each state needs its own node.
void QYMainScene::setSwitchImage(int tag, const std::string& file) {
    auto* item = dynamic_cast<engine::ImageMenuItem*>(menuChild(tag));
    if (item == nullptr) return;
    engine::Sprite* normal = engine::Sprite::create(rp(file));
    engine::Sprite* pressed = engine::Sprite::create(rp(file));
    if (normal == nullptr || pressed == nullptr) return;
    item->setNormalImage(normal);
    item->setSelectedImage(pressed);
}

void QYMainScene::onClickTeach(engine::RefCounted* /*sender*/) {
    playClick();
    if (childByTag(kMenuTag) == nullptr) return;
    // A label from a quick earlier tap is stopped and removed first; otherwise two texts would
    // overlap.
    if (engine::Node* earlier = childByTag(kHelpLabelTag)) {
        earlier->stopAllActions();
        earlier->removeFromParent(true);
    }
    engine::TextLabel* label = engine::TextLabel::create("", "Heiti SC", 70);
    engine::StoredSettings& stored = engine::StoredSettings::shared();
    const bool guide = stored.getBool(kGuideKey, true);
    stored.setBool(kGuideKey, !guide);
    stored.flush();
    // guide is the value before the tap: if it was true, false has just been stored and the text
    // is teachoff. setTeachBtnImage reads the stored value back, so it must come after the store.
    const std::string text = localized(guide ? "teachoff" : "teachon", "main");
    setTeachBtnImage();
    engine::log("show str:%s", text.c_str());
    if (label) {
        label->setString(text);
        label->setColor(engine::Color3(255, 255, 255));
        label->setAnchorPoint(engine::Point(0.5f, 1));
        const bool portrait = m_app == nullptr || m_app->isSupportPortrait();
        label->setPosition(VisibleArea::bottom() + engine::Point(0, portrait ? 450.0f : 300.0f));
        addChild(label, 400, kHelpLabelTag);
        label->runAction(engine::Sequence::create(
            engine::FadeIn::create(0.5f), engine::ScaleTo::create(2, 0.8f), engine::FadeOut::create(0.5f),
            engine::CallNode::create(this, engine::handler(&QYMainScene::removeTeachLable))));
    }
    count("teach");
}

void QYMainScene::removeTeachLable(engine::Node* label) {
    if (label) label->removeFromParent(true);
}

void QYMainScene::onClickRecommend(engine::RefCounted* /*sender*/) {
    count("reco");
    if (!m_has_shown_app) {
        count("reconone");
        return;
    }
    // The app whose icon was tapped, as the current list has it now.
    ShownApp app = m_shown_app;
    QYPushAppManager* apps = QYPushAppManager::Instance();
    // Takes the newest address and title for the same id; if the app has left the list, the copy
    // made by addRecommendedApp is used.
    for (int i = 0; i < apps->getPushAppInfoCount(); ++i) {
        STPushAppInfo* info = apps->getPushAppInfo(i);
        if (info && info->m_appid == app.appid) {
            app.url = info->m_appurl;
            app.title = info->m_title;
            break;
        }
    }
    DeviceUtils::gotoDownApp(app.url, app.title, app.appid);
}

void QYMainScene::onFeedBack(engine::RefCounted* /*sender*/) {
    playClick();
    count(ProductSettings::get("feedback.counter"));
    OSUtils::openUrl(ProductSettings::get("feedback.link"));
}

void QYMainScene::onClickLangage(engine::RefCounted* /*sender*/) {
    OSUtils::openUrl(ProductSettings::get("moregames.portal"));
    count("bbs");
}

void QYMainScene::onClickMore(engine::RefCounted* /*sender*/) {
    count("more");
    OSUtils::openUrl(ProductSettings::get("moregames.link"));
}

void QYMainScene::onGameCenter(engine::RefCounted* /*sender*/) { playClick(); }

// Clouds

void QYMainScene::onSecondTimer(float /*dt*/) {
    for (int i = 0; i < kCloudCount; ++i)
        if (auto* cloud = dynamic_cast<QYCloudIconLayer*>(childByTag(kFirstCloudTag + i)))
            updateCloud(cloud, kClouds[i].step, false);

    const long long now = engine::Clock::nowSeconds();
    engine::Node* board = childByTag(kBoardTag);
    // The shake takes 8 times 0.3 s, 2.4 s in all, and normally starts at intervals above 5 s, so
    // one has ended before the next begins. The angles are absolute and the last is 0, which
    // leaves the board upright.
    if (board && elapsed(now, m_last_shake_time, 5)) {
        std::vector<engine::Action*> turns;
        for (float angle : kShakeAngles) turns.push_back(engine::RotateTo::create(0.3f, angle));
        board->runAction(engine::Sequence::createWithVector(turns));
        m_last_shake_time = now;
    }
}

// Wraps a cloud from 10% past the right edge to 10% before the left one. For a width of 1000 and a
// step of 3, a cloud at 1100 moves to 1103 and is put at -100. update asks for the next app at
// that moment.
void QYMainScene::updateCloud(QYCloudIconLayer* cloud, float dx, bool update) {
    if (cloud == nullptr) return;
    const float W = static_cast<float>(VisibleArea::getWidth());
    engine::Point at = cloud->position();
    at.x += dx;
    if (at.x > W * 1.1f) {
        at.x = -(W * 0.1f);
        if (update) UpdateCloudApp(cloud);
    }
    cloud->setPosition(at);
}

void QYMainScene::UpdateCloudApp(QYCloudIconLayer* cloud) {
    QYPushAppManager* apps = QYPushAppManager::Instance();
    const int n = apps->getNotDownloadPushAppInfoCount();
    if (n == 0) return;
    // Counting before use makes the first app index 1: with three apps the order is 1, 2, 0, 1.
    // The counter is shared by the clouds, so each call moves on to the next app. The return above
    // keeps the modulo from dividing by zero.
    ++m_cloud_app_counter;
    cloud->setAppInfo(apps->getNotDownloadPushAppInfo(m_cloud_app_counter % n));
}

// Reporting and helpers

void QYMainScene::reportStat(bool appExit) {
    // Counts go out as text under their click names, then start again from zero, so each report
    // covers just the time since the last. An empty map is sent too.
    std::map<std::string, std::string> pairs;
    for (const auto& entry : m_click_counts) pairs[entry.first] = std::to_string(entry.second);
    OSUtilsUmeng::event(appExit ? "mainoae" : "mainoe", pairs);
    m_click_counts.clear();
}

void QYMainScene::playClick() { QYAudioManager::Instance()->playEffect(rp("mainclick.mp3")); }

void QYMainScene::holdStartScene(engine::Scene* scene) {
    // Retaining before releasing matters when the same scene is passed again: released first, it
    // could be destroyed before the retain. Null just lets the old one go.
    if (scene) scene->retain();
    if (m_start_scene) m_start_scene->release();
    m_start_scene = scene;
}

engine::Node* QYMainScene::menuChild(int tag) const {
    engine::Node* menu = childByTag(kMenuTag);
    return menu ? menu->childByTag(tag) : nullptr;
}

// Strictly more than the given seconds: last 100 with 5 gives false at 105 and true at 106. If the
// clock went back to 90 the result is true, so a tap or shake is not blocked until the old time is
// reached again.
bool QYMainScene::elapsed(long long now, long long last, long long seconds) {
    // A clock set back since the last time counts as time gone by.
    return now - last > seconds || now < last;
}
