#include "base/GameAppBase.h"

#include <curl/curl.h>

#include <cstdlib>

#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/View.h"
#include "base/QYMainScene.h"
#include "base/QYStageManagerBase.h"
#include "data/QYAdManager.h"
#include "data/QYNotifyManager.h"
#include "data/QYRegisterManager.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "util/CheckedFormat.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

// The design area is 1536 x 2048 units on a 3:4 portrait frame and grows along its long side.
constexpr float kDesignShort = 1536.0f;
constexpr float kDesignLong = 2048.0f;
// Frames wider than this (the short side, in pixels) take the large pictures.
constexpr float kSmallPictureSide = 384.0f;

std::string mainText(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

}  // namespace

GameAppBase::GameAppBase()
    : m_game_inited(false), m_main_view(nullptr), m_shop_manager(nullptr), m_stage_manager(nullptr),
      m_shop_scene(nullptr) {
    srand48(static_cast<long>(engine::Clock::nowSeconds()));
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(QYStageLanguageSource::shared());
}

// Detaches the language source before the managers go, then gives back the one reference that each
// getter took with retain(). A manager that was never requested is still null and is skipped.
GameAppBase::~GameAppBase() {
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(nullptr);
    if (m_shop_manager) m_shop_manager->release();
    if (m_stage_manager) m_stage_manager->release();
}

// The dynamic_cast gives null both when there is no application and when the application is of
// another class, so callers must test the result; the log line is the same in both cases.
GameAppBase* GameAppBase::sharedApp() {
    GameAppBase* app = dynamic_cast<GameAppBase*>(engine::Application::shared());
    if (!app) engine::log("GameAppBase::sharedApp: no application object");
    return app;
}

// Launch, background, foreground

bool GameAppBase::onLaunch() {
    m_game_inited = false;
    // libcurl's global setup belongs before other threads use the library, so it stays ahead of
    // startServerProtocol(), which sets the worker going.
    curl_global_init(CURL_GLOBAL_NOTHING);

    engine::log("开始设置 opengl view 了，注意注意");
    engine::Director& director = engine::Director::shared();
    engine::View& view = engine::View::shared();
    director.setView(&view);

    engine::Size frame = view.frameSize();
    // The design size has to be set before choosePictureClass(), which reads it back from the view
    // for its log line.
    setDesignResolution(frame);
    addSearchPaths();
    choosePictureClass(frame);

    std::string weixinKey = getWeixinKey();
    if (!weixinKey.empty()) Utils::registerWXApp(weixinKey);

    setFrameInterval(1.0 / 60);
    director.setPVRAlphaPremultiplied(true);

    std::string umengKey = getUmengKey();
    std::string umengChannel = getUmengChannel();
    OSUtilsUmeng::startWithAppkey(umengKey, 0, umengChannel);
    OSUtilsUmeng::checkUpdate();

    QYAudioManager::Instance()->set_default_open_music(defaultOpenMusic());
    startAdManager();
    startServerProtocol();
    getShopManager();
    getStageManager();

    engine::Scene* first = StartupScene();
    if (first)
        director.run(first);
    else
        engine::log("GameAppBase: no startup scene to run");

    // Runs after the scene has been handed to the director and after getShopManager() has had its
    // first call, so the gift normally goes to a manager that is already loaded.
    giveLaunchGift();

    // Set before GameInitFinished(), so that a host which reacts to that call by querying the flag
    // reads true.
    m_game_inited = true;
    engine::log("game have been inited");
    OSUtils::GameInitFinished();
    return true;
}

// Scales the 1536 x 2048 area by how much longer the frame is than 3:4. Both sides get the same
// factor, so the design keeps its 3:4 shape on any frame. A frame with a zero or negative side
// keeps r at 1, which also avoids dividing by zero.
void GameAppBase::setDesignResolution(const engine::Size& frame) {
    bool portrait = isSupportPortrait();
    float w = frame.width;
    float h = frame.height;
    float r = 1.0f;
    if (w > 0 && h > 0) {
        // A 1080x1920 portrait frame gives r = 1.7778 * 3 / 4 = 1.3333 and a design of 2048 x
        // 2730.67. When 2730.67 units fill the 1920 pixels of height, 1080 pixels of width show
        // 1536 units, the unscaled short side.
        r = portrait ? (h / w) * 3.0f / 4.0f : (w / h) * 3.0f / 4.0f;
    } else {
        engine::log("GameAppBase: frame size %gx%g has no shape; designing for a 3:4 frame", w, h);
    }
    float designW = portrait ? kDesignShort * r : kDesignLong * r;
    float designH = portrait ? kDesignLong * r : kDesignShort * r;
    engine::View::shared().setDesignSize(designW, designH, engine::NoBorder);
}

void GameAppBase::choosePictureClass(const engine::Size& frame) {
    float side = isSupportPortrait() ? frame.width : frame.height;
    // The comparison is strict: a short side of 384 pixels takes the small set, 385 the large one.
    bool large = side > kSmallPictureSide;
    engine::FileUtils::shared().addSearchPath(large ? "ipad" : "iphone");
    // The scale is picture pixels per design unit, 0.5 for the large set and 0.25 for the small
    // one. It must change together with the search path and the resource directory, or pictures
    // are drawn at the wrong size.
    engine::Director::shared().setContentScale(large ? 768.0f / 1536.0f : 384.0f / 1536.0f);
    QYMainFileManager::Instance()->setResourceDirectory(large ? "main_ipad" : "main_iphone");
    engine::log("GameAppBase: frame %gx%g, design %gx%g, %s pictures", frame.width, frame.height,
                engine::View::shared().designSize().width, engine::View::shared().designSize().height,
                large ? "ipad" : "iphone");
}

// Asks the host for the amount and credits it through the shop manager; zero or a negative number
// means no gift and no message.
void GameAppBase::giveLaunchGift() {
    int coins = OSUtils::getAndroindInitGold();
    engine::log("GameAppBase: launch gift %d", coins);
    if (coins <= 0) return;
    QYShopManagerBase* shop = getShopManager();
    if (!shop) {
        engine::log("GameAppBase: no shop manager; the launch gift of %d coins is not credited", coins);
        return;
    }
    shop->succ_get_gold(coins, false);
    // The count is passed first and the coin's name second, which the "present_get" text has to
    // match.
    std::string text = checkedFormat(mainText("present_get"), {coins, shop->getCoinName()});
    engine::PlatformMessageBox::show(text, mainText("notice"));
}

void GameAppBase::startAdManager() { QYAdManager::Instance()->setMainView(m_main_view); }

// Its creation starts the configuration and registration road on the worker.
void GameAppBase::startServerProtocol() { QYRegisterManager::Instance(); }

// The loop is stopped last, after the audio, notification and shop managers have heard of the
// exit. onEnterForeground() mirrors this by starting the loop first.
void GameAppBase::onEnterBackground() {
    engine::log("GameAppBase: the app goes to the background");
    engine::Director& director = engine::Director::shared();
    director.pause();
    engine::AudioPlayer::shared().stopEffects();
    QYAudioManager::Instance()->appExist();
    QYNotifyManager::Instance()->NotifyAppExist();
    tellShopManagerAppExit();
    director.stopLoop();
}

void GameAppBase::onEnterForeground() {
    engine::log("GameAppBase: the app comes back to the foreground");
    engine::Director& director = engine::Director::shared();
    director.startLoop();
    director.resume();
    QYAudioManager::Instance()->appEnter();
    QYNotifyManager::Instance()->NotifyAppEnter();
    tellStageManagerAppEnter();
}

// Goes through the getter, so a missing manager is created and loaded here rather than skipped;
// tellStageManagerAppEnter() does the same for the store.
void GameAppBase::tellShopManagerAppExit() {
    if (QYShopManagerBase* shop = getShopManager()) shop->appExit();
}

void GameAppBase::tellStageManagerAppEnter() {
    if (QYStageManagerBase* store = getStageManager()) store->appEnter();
}

// Managers

QYShopManagerBase* GameAppBase::createShopManager() {
    QYShopManagerBase* shop = new QYShopManagerBase();
    // The factory hands over an autoreleased object, so the caller must retain it to keep it. An
    // override has to follow the same convention, because getShopManager() adds its own reference.
    shop->autorelease();
    return shop;
}

QYStageManagerBase* GameAppBase::createStageManager() {
    QYStageManagerBase* store = new QYStageManagerBase();
    store->autorelease();
    return store;
}

QYShopManagerBase* GameAppBase::getShopManager() {
    if (m_shop_manager) return m_shop_manager;
    QYShopManagerBase* shop = createShopManager();
    // A null from the factory isn't remembered, so the next request calls the factory again.
    if (!shop) {
        engine::log("GameAppBase: the product made no shop manager");
        return nullptr;
    }
    // Kept before it loads, like the stage-progress store.
    m_shop_manager = shop;
    shop->load();
    // This reference keeps the manager alive once the autorelease pool drops its own; the
    // destructor releases it.
    shop->retain();
    return shop;
}

QYStageManagerBase* GameAppBase::getStageManager() {
    if (m_stage_manager) return m_stage_manager;
    QYStageManagerBase* store = createStageManager();
    if (!store) {
        engine::log("GameAppBase: the product made no stage-progress store");
        return nullptr;
    }
    // Kept before it loads: the localized texts read during the load get this same store.
    m_stage_manager = store;
    // A nested getStageManager() during load() returns this store while it is only partly loaded.
    // Without the early assignment it would create a second store and load again without end.
    store->load();
    store->retain();
    return store;
}

// The pointer is stored without a retain, so it has to be replaced or set to null before the scene
// is destroyed.
void GameAppBase::setShopScene(QYShopScene* scene) { m_shop_scene = scene; }

QYShopScene* GameAppBase::getShopScene() { return m_shop_scene; }

// Scenes and games

engine::Scene* GameAppBase::StartGameByMain() { return nullptr; }

void GameAppBase::StartGame(int /*stage*/, bool /*replace*/) {}

engine::Scene* GameAppBase::StartupScene() { return QYMainScene::scene(this); }

void GameAppBase::GoShopScene(engine::Node* /*node*/, TABLE_TYPE table, QYShopSceneInterface* /*listener*/) {
    engine::Scene* shop = QYShopScene::scene(table);
    if (shop == nullptr) {
        engine::log("GameAppBase: no shop screen for list %d", static_cast<int>(table));
        return;
    }
    engine::Director::shared().push(shop);
}

// Plain answers

void GameAppBase::addSearchPaths() { engine::FileUtils::shared().addSearchPath("res"); }
std::string GameAppBase::getUmengChannel() { return ""; }
bool GameAppBase::needMainHighestScore() { return false; }
bool GameAppBase::needOpenGameCenter() { return false; }
void GameAppBase::reportData2GameCenter() {}
// Asked separately for the design size and for the picture class, so an override must give the
// same answer throughout the launch.
bool GameAppBase::isSupportPortrait() { return true; }
bool GameAppBase::isOpenHelp() { return true; }
bool GameAppBase::isOpenMailto() { return true; }
bool GameAppBase::isSupposeVungleVideo() { return false; }
bool GameAppBase::isOpenStage() { return false; }
bool GameAppBase::isOpenShop() { return false; }
bool GameAppBase::isSupportPurchase() { return false; }
bool GameAppBase::isSupportComment() { return false; }
bool GameAppBase::isSupportWallAd() { return true; }
bool GameAppBase::defaultOpenMusic() { return true; }
void GameAppBase::WeixinCallResp(int /*errorCode*/, int /*type*/) {}
std::string GameAppBase::getWeixinKey() { return ""; }
bool GameAppBase::isOpenMoreGame() { return false; }
bool GameAppBase::showShopItemInMain() { return true; }
bool GameAppBase::showStageItemInMain() { return true; }
bool GameAppBase::showRecommendAppInMain() { return false; }
bool GameAppBase::isSupportPushNotification() { return true; }
bool GameAppBase::isSupportWeiboShared() { return false; }
bool GameAppBase::isSupportLanguage() { return true; }
void GameAppBase::notifyReceived(const std::string& /*text*/, engine::Dictionary* /*info*/) {}

// Device types 4 and 5 have settings of their own; any other value, including an unknown one,
// falls to the default entry.
std::string GameAppBase::getMongoID() {
    switch (Utils::getDeviceType()) {
    case 4: return ProductSettings::get("mediation.id.4");
    case 5: return ProductSettings::get("mediation.id.5");
    default: return ProductSettings::get("mediation.id.default");
    }
}

std::string GameAppBase::getShareSDKKey() { return ProductSettings::get("sharesdk.key"); }
std::string GameAppBase::getweiboKey1() { return ProductSettings::get("weibo.key"); }
std::string GameAppBase::getweiboKey2() { return ProductSettings::get("weibo.secret"); }
std::string GameAppBase::getweiboRedirectUri() { return ProductSettings::get("weibo.redirect_uri"); }
std::string GameAppBase::getGameCenterboard() { return ProductSettings::get("gamecenter.board"); }
