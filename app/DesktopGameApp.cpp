/*
 * Answers the framework from product settings for the SDK keys, from the register manager's
 * configuration for the feature switches, and with a newly made manager for each shop or stage
 * request.
 */
#include "DesktopGameApp.h"

#include "QYShopManager.h"
#include "QYStageManager.h"
#include "data/QYRegisterManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/ProductSettings.h"

std::string DesktopGameApp::getUmengKey() { return ProductSettings::get("analytics.key"); }

void DesktopGameApp::addSearchPaths() {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.addSearchPath("res");
    files.addSearchPath("data/imags");
}

QYShopManagerBase* DesktopGameApp::createShopManager() {
    auto* shop = new QYShopManager();
    // The caller must retain the manager to keep it beyond the current autorelease pool.
    shop->autorelease();
    return shop;
}

QYStageManagerBase* DesktopGameApp::createStageManager() {
    auto* store = new QYStageManager();
    store->autorelease();
    return store;
}

// Any number but 0 turns purchases on, negative ones included.
bool DesktopGameApp::isSupportPurchase() { return QYRegisterManager::Instance()->getConfigInt("supaliplay", 0) != 0; }

bool DesktopGameApp::showRecommendAppInMain() {
    return QYRegisterManager::Instance()->getConfigInt("recommendapp", 0) != 0;
}

std::string DesktopGameApp::getWeixinKey() { return ProductSettings::get("wechat.app_id"); }

GameAppBase* DesktopGameApp::createNamed(const std::string& name) {
    // The match is exact, so "Desktop" or an empty name gives null.
    if (name == "desktop") return new DesktopGameApp();
    engine::log("DesktopGameApp: no application object named \"%s\"", name.c_str());
    return nullptr;
}
