/*
 * Connects the framework's virtual calls to this game's screens, managers and settings. Starting a
 * game ends in GameScene::scene, whose result is handed back or given to the director, while
 * feature switches and keys are looked up again at each call, so a changed configuration value
 * takes effect without a restart.
 */
#include "GameApp.h"

#include "GameScene.h"
#include "QYShopManager.h"
#include "QYStageManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"

engine::Scene* GameApp::StartGameByMain() {
    // Stage -1: the game screen takes the stage manager's playing stage.
    return GameScene::scene(-1);
}

void GameApp::StartGame(int stage, bool replace) {
    engine::Scene* scene = GameScene::scene(stage);
    engine::log("StartGameByMain click retain %p", static_cast<void*>(scene));
    // Without a scene the director is left alone, so the current screen stays.
    if (scene == nullptr) return;
    if (replace)
        engine::Director::shared().replace(scene);
    else
        engine::Director::shared().push(scene);
}

std::string GameApp::getUmengKey() { return ProductSettings::get("analytics.key"); }

void GameApp::addSearchPaths() {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.addSearchPath("res");
    files.addSearchPath("data/imags");
}

QYShopManagerBase* GameApp::createShopManager() {
    // The new object's own reference goes to the autorelease pool, so a caller that keeps the
    // manager must retain it.
    auto* shop = new QYShopManager();
    shop->autorelease();
    return shop;
}

QYStageManagerBase* GameApp::createStageManager() {
    auto* store = new QYStageManager();
    store->autorelease();
    return store;
}

// A missing setting counts as 0, which turns purchases off.
bool GameApp::isSupportPurchase() { return QYRegisterManager::Instance()->getConfigInt("supaliplay", 0) != 0; }

void GameApp::WeixinCallResp(int errorCode, int type) {
    if (errorCode == 0 && type == 0 && getStageManager()->getLastWeixinScene() == QY_WXSceneCircle)
        QYAudioManager::Instance()->playEffect("audio/coin.mp3");
}

std::string GameApp::getWeixinKey() { return ProductSettings::get("wechat.app_id"); }

bool GameApp::showRecommendAppInMain() {
    return QYRegisterManager::Instance()->getConfigInt("recommendapp", 0) != 0;
}
