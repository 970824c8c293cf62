#pragma once
// The application object of a desktop run, until the game's own exists: the game's answers to
// the framework's product questions that the launch and the managers ask (search paths, the
// game's shop and stage managers, its SDK keys, its feature switches). It starts no game of its
// own: the launch runs the framework's first scene.
//
// Made only when the host asks for it by name (the desktop host's "--app desktop", the system
// property "tovarine.app"), so that a host launching its own application object, or none, keeps
// its own.

#include <string>

#include "base/GameAppBase.h"

class DesktopGameApp : public GameAppBase {
public:
    std::string getUmengKey() override;   // product setting "analytics.key"
    void addSearchPaths() override;       // "res", then "data/imags"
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
    std::string getWeixinKey() override;                // product setting "wechat.app_id"
    bool isOpenMoreGame() override { return false; }
    bool showRecommendAppInMain() override;             // configuration "recommendapp" is not 0

    // The application object named `name` ("desktop"), made on the calling thread; null (and a
    // log line) for any other name. It becomes the shared application and lives for the process.
    static GameAppBase* createNamed(const std::string& name);
};
