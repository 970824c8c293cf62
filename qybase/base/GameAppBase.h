#pragma once
// The one application object of the process and the entry of the whole system. The host makes
// one instance of the product's subclass before the engine runs; the engine then calls its launch
// hook once, when the surface exists, and its background and foreground hooks whenever the host
// moves the app. The launch configures the engine (design size, picture set, frame rate), starts
// the managers in a fixed order, runs the first scene, credits the host's coin gift and tells the
// host that the game is ready.
//
// It is also the product's configuration point: the virtual operations answer the framework's
// product questions (feature switches, SDK keys, the first scene, the shop and stage managers).
// Every subsystem reaches it as engine::Application::shared() (see sharedApp()).
//
// Main thread only, except m_game_inited, which the host's init-finished query reads from its
// own thread.

#include <atomic>
#include <string>

#include "engine/Application.h"
#include "engine/Geometry.h"

namespace engine {
class Dictionary;
class Node;
class Scene;
}  // namespace engine

class QYShopManagerBase;
class QYShopScene;
class QYShopSceneInterface;
class QYStageManagerBase;
enum TABLE_TYPE : int;  // the shop's lists

class GameAppBase : public engine::Application {
public:
    GameAppBase();  // seeds srand48 with the time in seconds
    ~GameAppBase() override;

    // The shared application as a GameAppBase; null (and a log line) when there is none.
    static GameAppBase* sharedApp();

    bool onLaunch() override;           // always true
    void onEnterBackground() override;
    void onEnterForeground() override;

    // Product questions, in the order products override them
    virtual engine::Scene* StartGameByMain();  // the scene the main menu's start pushes; none here
    virtual void StartGame(int stage, bool replace);
    virtual std::string getUmengKey() = 0;     // the analytics key; the product supplies it
    virtual void addSearchPaths();             // "res"
    virtual std::string getUmengChannel();     // ""
    virtual bool needMainHighestScore();       // false
    virtual bool needOpenGameCenter();         // false
    virtual void reportData2GameCenter();
    virtual bool isSupportPortrait();          // true
    virtual bool isOpenHelp();                 // true
    virtual bool isOpenMailto();               // true
    virtual bool isSupposeVungleVideo();       // false
    virtual bool isOpenStage();                // false
    virtual QYShopManagerBase* createShopManager();
    virtual QYStageManagerBase* createStageManager();
    virtual bool isOpenShop();                 // false
    virtual bool isSupportPurchase();          // false
    virtual bool isSupportComment();           // false
    virtual bool isSupportWallAd();            // true
    virtual std::string getMongoID();          // the ad-mediation id of the device type
    virtual bool defaultOpenMusic();           // true
    virtual void WeixinCallResp(int errorCode, int type);
    virtual std::string getWeixinKey();        // "": the launch then registers nothing with WeChat
    virtual bool isOpenMoreGame();             // false
    virtual bool showShopItemInMain();         // true
    virtual bool showStageItemInMain();        // true
    virtual bool showRecommendAppInMain();     // false
    virtual bool isSupportPushNotification();  // true
    virtual bool isSupportWeiboShared();       // false
    virtual bool isSupportLanguage();          // true
    // Pushes the shop screen for the list; the node and the listener are not used.
    virtual void GoShopScene(engine::Node* node, TABLE_TYPE table, QYShopSceneInterface* listener);
    virtual std::string getShareSDKKey();      // product settings from here to getGameCenterboard
    virtual engine::Scene* StartupScene();     // the first scene of the launch: the main menu
    virtual std::string getweiboKey1();
    virtual std::string getweiboKey2();        // the Weibo app secret: never logged
    virtual std::string getweiboRedirectUri();
    virtual std::string getGameCenterboard();
    virtual void notifyReceived(const std::string& text, engine::Dictionary* info);
    // The one shop manager and stage-progress store, made by the factories on first use.
    virtual QYShopManagerBase* getShopManager();
    virtual QYStageManagerBase* getStageManager();
    virtual void setShopScene(QYShopScene* scene);  // the shop screen now shown; not retained
    virtual QYShopScene* getShopScene();

    // False from the first step of the launch until its last, true afterwards.
    std::atomic<bool> m_game_inited;

private:
    void setDesignResolution(const engine::Size& frame);
    void choosePictureClass(const engine::Size& frame);
    void giveLaunchGift();
    void startAdManager();
    void startServerProtocol();
    void tellShopManagerAppExit();
    void tellStageManagerAppEnter();

    void* m_main_view;  // the host's view handle for the ad manager; null on this platform
    QYShopManagerBase* m_shop_manager;    // one reference held
    QYStageManagerBase* m_stage_manager;  // one reference held
    QYShopScene* m_shop_scene;  // not owned
};
