#pragma once
// The game's shop values: its coin picture, a new player's coins and the notification values
// from the configuration, the offer-wall networks of each platform, no tools for sale, and its
// task keys. The
// game's application object makes it as its shop manager.

#include "shop/QYShopManagerBase.h"

class QYShopManager : public QYShopManagerBase {
public:
    QYShopManager() = default;
    ~QYShopManager() override = default;

    // Android: "youmi" and "yjf"; iPhone and iPad: "mongo" and "yjf"; nothing elsewhere.
    bool isAllowWallAd(AD_SHOW_TYPE type) override;
    int notificationType() override;                     // 3
    std::string notificationPresentToolKey() override;  // "gold"
    int notificationPresentToolNum() override;           // configuration "present_num"
    std::string getCoinPng() override;                   // "guestcoin.png", through the search paths
    int getDefaultCoinNum() override;                    // configuration "tcoin"
    engine::Array* initToolsInfoKeysArray() override;    // empty: the game sells no tools
    QYToolsInfo* createToolsInfoByKey(const std::string& key) override;  // its own "shijian"
    // "comment", "firstcost", "watchad"; no "firstcost" without purchases or while the
    // configuration "firstpaycoin" is 1234321, the value that switches it off.
    engine::Array* initTaskInfoKeysArray() override;
};
