#pragma once
// The shop: a full screen pushed over the current one. A painted shop front at the top (roof,
// swinging sign, the coin count and the tool counters), a list in the middle and up to three tab
// buttons at the bottom that switch the list between tools, coin packs and tasks. A tap on a
// row's button buys a tool with coins, starts the payment of a coin pack or runs a task.
//
// The screen is the list's data source and delegate, the ad manager's purchase listener and the
// listener of its own message boxes and waiting dialog. It takes every touch (priority -129,
// swallowing) and routes it to the list and to its own buttons. The close button and the back
// key pop it, once. While a payment is under way it keeps a reference to itself, so a result
// that arrives after the shop was closed still finds it. Main thread only.

#include <string>

#include "base/QYADLayer.h"
#include "base/QYMessageBoxInterface.h"
#include "base/QYShopBaseInterface.h"
#include "base/QYTableViewDataSource.h"
#include "base/QYTableViewDelegate.h"
#include "base/QYWaitLayerInterface.h"
#include "shop/QYShopSceneInterface.h"

namespace engine {
class Scene;
}
class QYMenu;
class QYTableView;

// The shop's lists. Any other value opens the first list shown.
enum TABLE_TYPE : int { TABLE_TOOLS = 0, TABLE_GOLDS = 1, TABLE_TASKS = 2 };

class QYShopScene : public QYADLayer,
                    public QYTableViewDataSource,
                    public QYTableViewDelegate,
                    public QYWaitLayerInterface,
                    public QYMessageBoxInterface,
                    public QYShopBaseInterface {
public:
    static constexpr int kTableTag = 19802;
    static constexpr int kFirstTabTag = 39801;  // + TABLE_TYPE
    static constexpr int kCloseTag = 39804;
    static constexpr int kSignTag = 41982;
    static constexpr int kToolCountersTag = 41983;
    static constexpr int kCoinLabelTag = 41984;
    static constexpr int kMoreGoldBoxTag = 41985;
    static constexpr int kWaitTag = 48999;
    static constexpr int kDisAdTag = 49000;
    static constexpr int kTouchPriority = -129;
    static constexpr float kHeader = 660;
    static constexpr float kFooter = 250;
    static constexpr float kCellHeight = 334;

    explicit QYShopScene(QYShopSceneInterface* listener);
    ~QYShopScene() override;

    // Autoreleased, or null when the screen cannot be built.
    static QYShopScene* create(QYShopSceneInterface* listener, TABLE_TYPE type);
    // A new scene holding the screen, for the caller to push; null when the screen cannot be built.
    static engine::Scene* scene(TABLE_TYPE type);

    virtual bool init(TABLE_TYPE type);
    void onAppEnter() override;
    virtual void onInitViews(TABLE_TYPE type);
    virtual void setTableViewStatus(TABLE_TYPE type, bool user);

    // The list.
    engine::Size cellSizeForTable(QYTableView* table, int index) override;
    QYTableViewCell* tableCellAtIndex(QYTableView* table, unsigned index) override;
    unsigned numberOfCellsInTableView(QYTableView* table) override;
    void tableCellTouched(QYTableView* table, QYTableViewCell* cell, engine::Touch* touch) override;
    void onScrolled(engine::ScrollView* view) override;
    void onZoomed(engine::ScrollView* view) override;

    void onMessageBoxClick(QYMessageBox* box, int index) override;

    // The purchase listener.
    void purchaseBegin() override;
    void purchaseEnd() override;
    void requestedProductSucc(const std::string& productId, const std::string& title, const std::string& description,
                              const std::string& price) override;
    void requestedProductFail(const std::string& productId) override;
    void PurchaseNotifyServerBegin(const std::string& productId) override;
    void PurchaseNotifyServerEnd(const std::string& productId) override;
    void PurchaseNotifyResult(const std::string& productId, PURCHASENOTIFYRESULT result, int n) override;
    void purchaseUpdate(const std::string& key) override;

    // Counters, coin count and the "disad" label again; the thing with that key blinks.
    virtual void purchaseViewUpdate(const std::string& key);
    virtual void updateDisAdLabel();

    void onWaitLayerEnter(QYWaitLayer* layer) override;
    void onWaitLayerExit(QYWaitLayer* layer) override;
    void onWaitLayerTimeOut(QYWaitLayer* layer) override;

    // The ad manager's word on an offer wall.
    void iosShowAdWallSucc();
    void iosShowAdWallFail();

    void showWaitLayer();
    void dissMissWaitLayer();

    void WatchedVideoAd(engine::Node* node, void* data);  // data: the success flag
    void showAll(engine::Node* node);
    void moveLabelOffsetUp(engine::Node* tab);
    void moveLabelOffsetDown(engine::Node* tab);

    void onEnter() override;
    void onExit() override;
    void registerTouches() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    TABLE_TYPE currentList() const { return m_current; }
    QYTableView* tableView() const { return m_table; }

private:
    void onSecondTimer(float dt);
    bool tabShown(TABLE_TYPE type) const;
    // The first of the tabs and the close button under the world point; acts on it. False when
    // none is hit.
    bool handleButtons(const engine::Point& world);
    void close(bool withSound);
    void blink(engine::Node* node);
    void animateTab(engine::Node* tab, bool press);
    void refreshTaskCells();

    QYMenu* m_menu;
    QYTableView* m_table;  // retained
    TABLE_TYPE m_current;
    QYShopSceneInterface* m_listener;  // not owned
    bool m_table_claimed;
    bool m_menu_claimed;
    bool m_closing;  // popped already: a second close in the same frame must not pop the screen below
};
