#pragma once
// The application object of this game: its answers to the framework's virtual operations (the
// scene a game starts with, the managers it creates, the features the main menu and the shop
// offer, the SDK keys, the resource search paths). It carries no state of its own; whatever it
// does not override keeps the framework's answer.

#include <string>

#include "base/GameAppBase.h"

class GameApp : public GameAppBase {
public:
    engine::Scene* StartGameByMain() override;       // the game screen of the playing stage
    void StartGame(int stage, bool replace) override;  // replaces or pushes the game screen of `stage`
    std::string getUmengKey() override;              // product setting "analytics.key"
    void addSearchPaths() override;                  // "res", then "data/imags"
    bool needMainHighestScore() override { return false; }
    bool needOpenGameCenter() override { return false; }
    bool isOpenHelp() override { return false; }
    bool isSupposeVungleVideo() override { return false; }
    bool isOpenStage() override { return true; }
    QYShopManagerBase* createShopManager() override;    // the game's QYShopManager
    QYStageManagerBase* createStageManager() override;  // the game's QYStageManager
    bool isOpenShop() override { return true; }
    bool isSupportPurchase() override;                  // configuration "supaliplay" is not 0
    bool isSupportComment() override { return false; }
    void WeixinCallResp(int errorCode, int type) override;  // the coin sound after a friends'-circle share
    std::string getWeixinKey() override;                // product setting "wechat.app_id"
    bool isOpenMoreGame() override { return false; }
    bool showRecommendAppInMain() override;             // configuration "recommendapp" is not 0
};
