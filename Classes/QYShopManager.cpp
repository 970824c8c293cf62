/*
 * Supplies the shop framework with this game's own values through overrides. Numbers that may
 * change are read from the configuration at each call, while names and pictures are fixed here;
 * nothing is stored in the object.
 */
#include "QYShopManager.h"

#include "base/GameAppBase.h"
#include "data/QYRegisterManager.h"
#include "engine/Values.h"
#include "shop/QYToolsInfo.h"
#include "util/QYLocalizationFileManager.h"
#include "util/Utils.h"

namespace {

// A key missing from the configuration reads as 0.
int configInt(const char* key) { return QYRegisterManager::Instance()->getConfigInt(key, 0); }

}  // namespace

bool QYShopManager::isAllowWallAd(AD_SHOW_TYPE type) {
    switch (Utils::getDeviceType()) {
        case 3:
            return type == AD_SHOW_YOUMI || type == AD_SHOW_YJF;
        case 4:
        case 5:
            return type == AD_SHOW_MONGO || type == AD_SHOW_YJF;
        default:
            return false;
    }
}

int QYShopManager::notificationType() { return 3; }

std::string QYShopManager::notificationPresentToolKey() { return "gold"; }

int QYShopManager::notificationPresentToolNum() { return configInt("present_num"); }

std::string QYShopManager::getCoinPng() { return "guestcoin.png"; }

int QYShopManager::getDefaultCoinNum() { return configInt("tcoin"); }

engine::Array* QYShopManager::initToolsInfoKeysArray() { return engine::Array::create(); }

QYToolsInfo* QYShopManager::createToolsInfoByKey(const std::string& key) {
    // Any other key goes to the base class. This tool is not in the list from
    // initToolsInfoKeysArray, so it is built only for a caller that asks for it by key.
    if (key != "shijian") return QYShopManagerBase::createToolsInfoByKey(key);
    interior::QYLocalizationFileManager* texts = interior::QYLocalizationFileManager::Instance();
    QYToolsInfo* tool = QYToolsInfo::create(key);
    tool->tls_about = texts->localizedStringForKey("tools_add_time", "", "main");
    tool->tls_image = "shop_tool_time.png";
    tool->tls_name = texts->localizedStringForKey("shore_tool", "", "main");
    tool->tls_lefnum = configInt("ttimec");
    tool->tls_cost = configInt("ttimeg");
    return tool;
}

engine::Array* QYShopManager::initTaskInfoKeysArray() {
    GameAppBase* app = GameAppBase::sharedApp();
    // The application is tested first, as it may be null, which counts as no purchases. A missing
    // "firstpaycoin" reads as 0 and so leaves the task on.
    const bool firstPurchase = app != nullptr && app->isSupportPurchase() && configInt("firstpaycoin") != 1234321;
    engine::Array* keys = engine::Array::create();
    // The keys are added in a fixed order, with "firstcost" between the other two when it applies.
    keys->add(engine::String::create("comment"));
    if (firstPurchase) keys->add(engine::String::create("firstcost"));
    keys->add(engine::String::create("watchad"));
    return keys;
}
