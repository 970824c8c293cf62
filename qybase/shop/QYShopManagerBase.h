#pragma once
// The shop's data manager: the player's coin balance, the tools that coins buy, the coin packs
// that money buys, the reward tasks and offer walls, and the booking of a successful payment.
// One instance per run, made by the application object's createShopManager() on first use and
// loaded once (GameAppBase::getShopManager); everything else reaches it through that accessor.
// The game's subclass (QYShopManager) answers the product's values.
//
// Coins are spent by passing a negative amount to succ_get_gold and earned by passing a positive
// one; a payment is booked with succ_buy_gold, which also grows the stored total of bought coins
// ("buycoin"), which ends all ads for good once it is above 0.
//
// Main thread only, except updateInBack, the coin-pack request, which runs on the worker thread and
// touches no member: the host's coin callbacks and the server's answer are handed to the main
// thread before they get here.

#include <string>

#include "data/QYAdModel.h"
#include "engine/RefCounted.h"

namespace Json {
class Value;
}
namespace engine {
class Array;
class Dictionary;
}  // namespace engine
class QYPurchaseInfo;
class QYToolsInfo;
class ShopTaskInfo;
class WALLADINFO;

class QYShopManagerBase : public engine::RefCounted {
public:
    QYShopManagerBase();
    ~QYShopManagerBase() override;

    // Product values
    virtual bool isAllowWallAd(AD_SHOW_TYPE type);  // false
    virtual int notificationType();                 // 0
    virtual std::string notificationPresentToolKey();
    virtual int notificationPresentToolNum();
    virtual void checkLocalNotification();  // asks notificationType() and does nothing more
    virtual void addNotification(const std::string& notifydata, const std::string& sboxmsg, int ndelaysec,
                                 const std::string& skey, int repeattype);
    virtual void cancelNotification(const std::string& key);
    virtual void appExit();                  // when the app goes to the background; nothing here
    virtual std::string getCoinName();       // localized "goldcoin"
    virtual std::string getCoinPng();        // the localized "shop_coin.png"
    virtual int getDefaultCoinNum();         // a new player's coins: 100
    virtual engine::Array* initToolsInfoKeysArray();  // tool keys (engine strings), or null
    virtual QYToolsInfo* createToolsInfoByKey(const std::string& key);  // autoreleased, or null
    virtual engine::Array* initTaskInfoKeysArray();   // task keys, or null
    virtual ShopTaskInfo* createTaskInfoByKey(const std::string& key);  // autoreleased, or null

    // Coins
    int get_coin_num() const { return m_coin_num; }
    void set_coin_num(int n);  // stored at once as "stage.coinnum"
    // Adds n (negative to pay); shows the "present_get" box when n >= 1 and show is true.
    void succ_get_gold(int n, bool show);
    // Books a purchase: its time, "buycoin" += n, then the coins; all in one write.
    void succ_buy_gold(int n, bool show);
    void succ_buy_purchase(QYPurchaseInfo* pack, int n);
    bool havepayed() const { return m_last_purchase_time > 0; }

    // Tools
    int getToolsCount() const;
    QYToolsInfo* getToolsInfoByIndex(int index) const;  // key order; null out of range
    QYToolsInfo* getToolsInfo(const std::string& key) const;
    bool isExistToolsInfo(const std::string& key) const { return getToolsInfo(key) != nullptr; }
    int getToolNum(const std::string& key) const;           // 0 for no tool
    std::string getToolsName(const std::string& key) const;  // "" for no tool
    bool modifyToolsNum(const std::string& key, int delta);  // stores the tools
    bool BuyTool(QYToolsInfo* tool);                         // false with too few coins
    // The stored tools text "local.tools.json": written from the tools dictionary, read into a
    // dictionary (false, nothing added, when it is absent, corrupt or not an array).
    bool saveToolsInfoArray();
    bool loadConfToolsInfoArray(engine::Dictionary* tools);

    // Loading
    bool load();    // once, at the first getShopManager; the coin-pack load's result
    void reload();  // walls, tools and tasks again, each time the shop screen is built
    bool init();    // once per run: the coin-pack refresh check; true on the first call only

    // Coin packs: the server's "PURCHASE" list, asked for once per run on the worker thread; a
    // good answer replaces the list and is stored in the data directory as ".purchase.data.json"
    // (its time as "purchase.update.time"). The load reads the stored answer, else the package's
    // "purchase.data.json".
    bool update();                                     // the refresh check; queues the request
    void updateInBack(engine::RefCounted* unused);     // worker: the request
    void updateConfigureFail(engine::RefCounted* url); // main: an engine::String, the event "reg"
    void updateConfigureFinish(engine::RefCounted* answer);  // main: an engine::String
    // An answer into the pack list: false, the list untouched, when it is no JSON array or when
    // it holds packs of which none is usable. A pack without a usable price or coin count is
    // left out with a log line.
    bool parsePurchaseInfoFromData(const std::string& text);
    bool loadPurchaseConf();                           // the stored, else the built-in list
    bool savePurchaseConf(const std::string& text);    // the answer and its time
    int getPurchaseCount() const;
    // Reversed: index 0 is the last pack of the answer, as the coin table fills bottom-up.
    QYPurchaseInfo* getPurchaseInfoByIndex(int index) const;
    QYPurchaseInfo* getFirstPurchaseInfo() const;  // the first pack of the answer

    // Tasks and offer walls
    int getTaskCount() const;
    ShopTaskInfo* getShopTaskByIndex(int index) const;  // reversed, as the coin packs
    bool haveTask();  // whether the product has anything to offer as a task
    void TaskClickAction(engine::RefCounted* task);  // the click of the link and wall tasks
    void addExternTask();
    // "ad_wall": entries "name,id1,id2,enabled" split at "|"; the Mogo walls stay.
    int parse_wall_ad();
    bool parse_ad_walinfo(WALLADINFO* wall, const std::string& text);
    AD_SHOW_TYPE parse_wall_ad_name(const std::string& name);
    void mongo_add_more_wall_ad(int n);  // the host's count of Mogo walls
    int getWallAdCount() const;
    WALLADINFO* getWallAdByIndex(int index) const;  // plain walls, then the Mogo walls
    const std::string& getMongoWallId() const { return m_mongo_wall_id; }

protected:
    engine::Array* m_all_wall_ads;     // plain walls followed by Mogo walls
    engine::Array* m_wall_ads;         // walls of the configuration that the product allows
    engine::Array* m_mongo_wall_ads;   // as many as the host reports
    int m_purchase_update_time;        // when the coin-pack list was last stored
    int m_coin_num;
    engine::Dictionary* m_tools_info;  // tool key -> QYToolsInfo
    engine::Array* m_tools_keys;       // engine strings, display order
    engine::Array* m_purchase_infos;   // QYPurchaseInfo, in the server's order
    engine::Array* m_tasks;            // ShopTaskInfo
    int m_last_purchase_time;          // when coins were last bought; 0 = never
    bool m_inited;
    std::string m_mongo_wall_id;

private:
    void bookPurchase(int n);  // the purchase time, "buycoin" and the stored time
    void showCoinsGot(int n);  // the "present_get" box
    std::string purchaseFilePath() const;  // "" when the host gives no data directory
    // One pack of an answer; null, with a log line, when it has no usable price or coins.
    QYPurchaseInfo* packFromElement(const Json::Value& element);
    void loadTools();          // the tool keys and their records, with the stored counts
    void loadTasks();
};
