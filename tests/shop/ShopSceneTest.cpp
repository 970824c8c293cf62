// The shop screen in the launched game: which tabs show and where, switching lists by tapping,
// the cells of each kind, purchase outcomes, the waiting dialog, the offer wall's failure, and
// closing (button, back key, both in one frame) back to the screen it was opened over.

#include <gtest/gtest.h>

#include <algorithm>

#include "ShopScreen.h"

#include "base/GameAppBase.h"
#include "base/QYGameSceneBase.h"
#include "base/QYTableView.h"
#include "base/QYWaitLayer.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/StoredSettings.h"
#include "engine/TouchDispatcher.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopTableCell.h"
#include "shop/QYToolsInfo.h"
#include "shop/ShopTaskInfo.h"
#include "util/QYButtonView.h"
#include "util/QYConfigCachaManager.h"

namespace shoptest {
namespace {

using testsupport::ScreenFixture;

// Runs the launched game on a 1536 by 2048 frame and checks what the player sees of the shop after
// taps, back keys and payment callbacks. A test opens the shop through the application object,
// then reads its child nodes by tag and its cells from the table view, while the log capture and
// the recorded message boxes show sounds, analytics and notices. Stepping the screen lets queued
// scene changes, removals and animations happen, so some checks sit deliberately before a step and
// others after it. Settings and message boxes live in shared instances that outlast a test, so the
// fixture resets the ones these tests change.
const testsupport::FrameSize kTablet{1536, 2048};
// The title of the shop's own boxes with the separator that platformBoxes() puts after it, so
// kNotice plus a text equals one whole entry of that list.
const std::string kNotice = "商店提示: ";

class ShopSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's members are constructed before SetUp runs, so the game is already launched
        // when the boxes are reset.
        engine::PlatformMessageBox::resetForTests();
        // The cache is one shared instance, so a purchase booked by an earlier test could
        // otherwise still count here. The first-purchase task and the no-ads notice are both
        // expected to start from the state before a purchase.
        QYConfigCachaManager::Instance()->putInt(0, "purchase.first.cost.time");
    }
    void TearDown() override {
        QYConfigCachaManager::Instance()->putInt(0, "purchase.first.cost.time");
        // The keys are registered before their flags can be set, so the flags are cleared even
        // when a failed assertion ends the test early.
        for (const std::string& key : onceKeys_) QYConfigCachaManager::Instance()->putInt(0, key);
    }

    QYShopManagerBase* manager() const { return screen_.app()->getShopManager(); }
    QYShopScene* open(TABLE_TYPE type) {
        QYShopScene* shop = openShop(screen_, type);
        // A function that returns a value can't use a fatal assertion, so this only records the
        // failure and callers still assert on the pointer before they use it.
        EXPECT_NE(shop, nullptr) << "the shop is not the running screen";
        return shop;
    }
    // The cells in use, bottom row first.
    template <class Cell>
    static std::vector<Cell*> cells(QYShopScene* shop) {
        std::vector<Cell*> out;
        QYTableView* table = shop->tableView();
        // A missing table gives an empty list. The cast drops cells of another kind, so asking for
        // coin cells while the task list is shown gives none.
        for (int i = 0; table && i < table->usedCellCount(); ++i)
            if (auto* cell = dynamic_cast<Cell*>(table->usedCellAt(i))) out.push_back(cell);
        return out;
    }

    std::vector<std::string> onceKeys_;  // once flags a test stores, cleared after it
    ScreenFixture screen_{kTablet};
    // Declared after screen_, so capturing starts once that fixture is constructed and stops
    // before it is destroyed.
    engine::LogCapture log_{/*quiet=*/true};
};

// The game sells coin packs and has the first-purchase task, and no tools: two tabs, in the
// outer slots moved 50 units inwards.
TEST_F(ShopSceneTest, TheRequestedListOrTheFirstShownOne) {
    struct Row {
        const char* name;
        int requested;
        TABLE_TYPE shown;
    };
    const Row rows[] = {
        {"the game's -1", -1, TABLE_GOLDS},
        {"coin packs", 1, TABLE_GOLDS},
        {"tasks", 2, TABLE_TASKS},
        {"tools, which the game has not", 0, TABLE_GOLDS},
        {"an unknown list", 7, TABLE_GOLDS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.clear();
        // The cast lets numbers that name no list, such as -1 and 7, reach the shop just as a
        // caller's raw number would.
        QYShopScene* shop = open(static_cast<TABLE_TYPE>(row.requested));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->currentList(), row.shown);
        const std::vector<std::string> events = analyticsEvents(log_);
        // The event carries the list that is shown, not the one asked for: a request for 7 must
        // log "shop=1", and exactly once.
        EXPECT_EQ(std::count(events.begin(), events.end(), "shop=" + std::to_string(row.shown)), 1);

        // A tab's tag is the first tab's tag plus its list number, here 0 for tools, 1 for coins
        // and 2 for tasks. The tab of a list the game lacks still exists as a child and is merely
        // hidden.
        engine::Node* tools = shop->childByTag(QYShopScene::kFirstTabTag + TABLE_TOOLS);
        engine::Node* coins = shop->childByTag(QYShopScene::kFirstTabTag + TABLE_GOLDS);
        engine::Node* tasks = shop->childByTag(QYShopScene::kFirstTabTag + TABLE_TASKS);
        ASSERT_TRUE(tools && coins && tasks);
        EXPECT_FALSE(tools->isVisible());
        EXPECT_TRUE(coins->isVisible());
        EXPECT_TRUE(tasks->isVisible());
        // The division is between integers: 1536 - 1365 = 171, and half of that is 85, not 85.5.
        // The coin tab is therefore expected 235 units from the visible left edge and the task tab
        // at 1300, within a tolerance of 1.
        const float barX = static_cast<float>(VisibleArea::leftBottom().x + static_cast<int>((1536 - 1365) / 2));
        EXPECT_EQ(coins->anchorPoint(), engine::Point(0, 0));
        EXPECT_NEAR(coins->position().x, barX + 150, 1);
        // The task tab is anchored at its right edge and the coin tab at its left, so both stand
        // the same 150 units from their own end of the bar.
        EXPECT_EQ(tasks->anchorPoint(), engine::Point(1, 0));
        EXPECT_NEAR(tasks->position().x, barX + 1365 - 150, 1);
        EXPECT_EQ(coins->position().y, tasks->position().y);
        // The shop's cells belong to the shown list.
        if (row.shown == TABLE_GOLDS) {
            EXPECT_EQ(cells<QYGoldsCell>(shop).size(), 4u) << "three rows and part of a fourth fit the tablet's list";
        } else {
            EXPECT_EQ(cells<QYTaskCell>(shop).size(), 1u);
        }
        // Takes this row's shop off the stage before the next row opens another, so that the shops
        // don't pile up.
        engine::Director::shared().pop();
        screen_.step(0.1);
    }
}

TEST_F(ShopSceneTest, TappingATabSwitchesTheListAndTappingItAgainOnlyCounts) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    struct Row {
        const char* tab;
        TABLE_TYPE list;
        std::vector<std::string> events;
        bool animated;
    };
    // The rows build on each other: each starts from the list the previous one left. The second
    // taps the tab that is already chosen, so its events are logged again but nothing moves.
    const Row rows[] = {
        {"任务", TABLE_TASKS, {"store_task", "shop=2"}, true},
        {"任务", TABLE_TASKS, {"store_task", "shop=2"}, false},
        {"金币", TABLE_GOLDS, {"store_coins", "shop=1"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tab) + (row.animated ? "" : " again"));
        log_.clear();
        ASSERT_TRUE(screen_.tap(row.tab));
        EXPECT_EQ(shop->currentList(), row.list);
        EXPECT_EQ(analyticsEvents(log_), row.events);
        EXPECT_TRUE(log_.contains("mainclick.mp3")) << "the click sound";
        engine::Node* tab = shop->childByTag(QYShopScene::kFirstTabTag + row.list);
        // Read before the screen is stepped, because the half second below is there to let the
        // animation finish. That same pause makes sure the repeated tap doesn't find actions left
        // over from the first.
        EXPECT_EQ(tab->actionCount() > 0, row.animated);
        screen_.step(0.5);
        auto* button = dynamic_cast<QYButtonView*>(tab);
        ASSERT_NE(button, nullptr);
        // Chosen, the caption sits 10 units below the picture's middle.
        EXPECT_NEAR(button->label()->position().y * button->scaleY(), button->getImageSize().height / 2 - 10, 1);
    }
}

TEST_F(ShopSceneTest, TheSignFirstSwingsFiveSecondsAfterTheShopIsBuilt) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    engine::Node* sign = shop->childByTag(QYShopScene::kSignTag);
    ASSERT_NE(sign, nullptr);
    // Opening the shop has already stepped 0.1 seconds, so this reaches about 4.9, just short of
    // the five. The 0.4 below goes to about 5.3, the next check falls a second later in mid-swing,
    // and the last at about 8.3.
    screen_.step(4.8);
    EXPECT_EQ(sign->actionCount(), 0);
    screen_.step(0.4);
    EXPECT_EQ(sign->actionCount(), 1);
    screen_.step(1.0);
    EXPECT_NE(sign->rotation(), 0.0f) << "swinging";
    screen_.step(2.0);
    EXPECT_EQ(sign->rotation(), 0.0f) << "at rest again";
}

TEST_F(ShopSceneTest, ACoinPackCellShowsItsCoinsPromotionAndPrice) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    std::vector<QYGoldsCell*> shown = cells<QYGoldsCell>(shop);
    ASSERT_FALSE(shown.empty());
    QYGoldsCell* cell = shown.front();
    ASSERT_NE(cell->getPurchaseInfo(), nullptr);
    struct Row {
        int coins;
        const char* promotion;
        const char* cost;
        std::string text;
    };
    // The text is the coins, a space and the promotion. The space stays when the promotion is
    // empty, which is why the first row's text ends in one.
    const Row rows[] = {
        {600, "", "￥6", "+600金币 "},
        {1300, "多送100金币", "￥12", "+1300金币 多送100金币"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // adopt takes over the reference that new created without adding another, so the test's
        // own hold on the record ends with the row.
        auto pack = engine::RefPtr<QYPurchaseInfo>::adopt(new QYPurchaseInfo);
        pack->addcoin = row.coins;
        pack->reducemsg = row.promotion;
        pack->cost = row.cost;
        cell->setToolsInfo(pack.get(), cell->cellSize());
        EXPECT_EQ(cell->textShown(), row.text);
        EXPECT_EQ(cell->buttonTextShown(), row.cost);
        EXPECT_TRUE(cell->isVisible());
    }
}

TEST_F(ShopSceneTest, AToolCellHidesWithoutARecordAndShowsTheSameOneAgain) {
    ASSERT_NE(open(TABLE_GOLDS), nullptr);
    // The game shows no tools list, so there is no such cell in the table to borrow. The cell is
    // made by hand, and onInitView is called before its texts are read or a record is set.
    auto cell = engine::RefPtr<QYToolsCell>::adopt(new QYToolsCell("tools_cell_name", engine::Size(1536, 334)));
    cell->onInitView();
    EXPECT_EQ(cell->buttonTextShown(), "X" + std::to_string(manager()->get_coin_num())) << "before a record";
    engine::RefPtr<QYToolsInfo> tool = QYToolsInfo::create("wangyj");
    tool->tls_about = "揭开一个字";
    tool->tls_cost = 30;
    const engine::Size size(1536, 334);
    cell->setToolsInfo(tool.get(), size);
    EXPECT_EQ(cell->textShown(), "揭开一个字");
    EXPECT_EQ(cell->buttonTextShown(), "30金币");
    EXPECT_EQ(cell->getToolinfo(), tool.get());
    // A null record hides the cell and is also remembered as the current one. If the cell kept the
    // old pointer, a check for an unchanged record could skip the next call and leave it hidden.
    cell->setToolsInfo(nullptr, size);
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(cell->getToolinfo(), nullptr);
    cell->setToolsInfo(tool.get(), size);
    EXPECT_TRUE(cell->isVisible()) << "the same record shows the cell again";
    EXPECT_EQ(cell->getToolinfo(), tool.get());
}

TEST_F(ShopSceneTest, TheButtonIsHitOnlyWhereItIsShown) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    QYGoldsCell* cell = cells<QYGoldsCell>(shop).front();
    engine::Node* button = cell->childByTag(QYShopTableCell::kButtonTag);
    ASSERT_NE(button, nullptr);
    // The button is a child of the cell, so its box and the points tried below are in the cell's
    // coordinates.
    const engine::Rect box = button->boundingBox();
    const engine::Point middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    EXPECT_TRUE(cell->isTouchButton(middle));
    EXPECT_FALSE(cell->isTouchButton(engine::Point(box.origin.x - 20, middle.y)));
    // The same point that was a hit a moment ago must miss now: the box alone doesn't decide, the
    // button's visibility counts too.
    button->setVisible(false);
    EXPECT_FALSE(cell->isTouchButton(middle));
}

// The first-purchase task through its three states, each reached as the player reaches it.
TEST_F(ShopSceneTest, TheFirstPurchaseTaskFollowsThePurchaseAndItsReward) {
    QYShopScene* shop = open(TABLE_TASKS);
    ASSERT_NE(shop, nullptr);
    // The cell is looked up again at each use because a refresh reloads the table, and a pointer
    // kept from before might no longer be the cell on screen. For the same reason the stamp is
    // fetched anew after the purchase.
    auto taskCell = [&] {
        std::vector<QYTaskCell*> shown = cells<QYTaskCell>(shop);
        return shown.empty() ? nullptr : shown.front();
    };
    ASSERT_NE(taskCell(), nullptr);
    ASSERT_EQ(taskCell()->getPurchaseInfo()->key, "firstcost");
    // Noted before the reward is taken, so that TearDown can clear the stored flag whatever
    // happens later in the test.
    onceKeys_.push_back(taskCell()->getPurchaseInfo()->onceKey());
    engine::Node* stamp = taskCell()->childByTag(QYShopTableCell::kFinishTag);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(taskCell()->buttonTextShown(), "去购买");
    EXPECT_FALSE(stamp->isVisible());

    // A payment is booked and the shop refreshes, as after a payment result.
    manager()->succ_buy_gold(600, false);
    // The purchase has to be booked before this call, since the refresh it starts reads the booked
    // state. A count of 0 keeps the success silent, so no notice is added.
    shop->PurchaseNotifyResult("", PURCHASE_SUCCESS, 0);
    EXPECT_EQ(taskCell()->buttonTextShown(), "领取") << "the reloaded list shows the reward to take";
    EXPECT_FALSE(taskCell()->childByTag(QYShopTableCell::kFinishTag)->isVisible());

    // Taken after the 600 bought coins were booked, so the difference checked below is the reward
    // of 1000 alone.
    const int before = manager()->get_coin_num();
    log_.clear();
    ASSERT_TRUE(screen_.tap("领取"));
    EXPECT_EQ(manager()->get_coin_num(), before + 1000);
    EXPECT_EQ(labelText(shop, QYShopScene::kCoinLabelTag), "X" + std::to_string(before + 1000));
    EXPECT_EQ(platformBoxes(), std::vector<std::string>{kNotice + "首次购买奖励1000金币已到账！"});
    EXPECT_EQ(taskCell()->buttonTextShown(), "已领取");
    EXPECT_TRUE(taskCell()->childByTag(QYShopTableCell::kFinishTag)->isVisible());

    // Emptied so that the last check sees just what the second tap shows. The button can still be
    // tapped after the reward is taken, but the tap must neither credit coins nor open a box.
    engine::PlatformMessageBox::clear();
    ASSERT_TRUE(screen_.tap("已领取"));
    EXPECT_EQ(manager()->get_coin_num(), before + 1000) << "the reward is taken once";
    EXPECT_TRUE(platformBoxes().empty());
}

TEST_F(ShopSceneTest, ATaskThatCanBeDoneAgainNeverShowsTheStamp) {
    ASSERT_NE(open(TABLE_TASKS), nullptr);
    auto cell = engine::RefPtr<QYTaskCell>::adopt(new QYTaskCell("task_cell_name", engine::Size(1536, 334)));
    cell->onInitView();
    auto task = engine::RefPtr<ShopTaskInfo>::adopt(new ShopTaskInfo("survey", nullptr, nullptr));
    // Type 0 marks a task without a once rule. However often it is clicked, the button keeps its
    // first text and never changes to finishedText.
    task->onceType = 0;
    task->desc = "答问卷";
    task->buttonText = "去答";
    task->finishedText = "已答";
    cell->setTaskInfo(task.get(), cell->cellSize());
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        EXPECT_EQ(cell->goClick(), 0);
        cell->updateTaskInfo();
        EXPECT_FALSE(cell->childByTag(QYShopTableCell::kFinishTag)->isVisible());
        EXPECT_EQ(cell->buttonTextShown(), "去答");
    }
    EXPECT_EQ(cell->textShown(), "答问卷");
}

TEST_F(ShopSceneTest, TheReviewTaskOpensTheStoresReviewPageOfTheApp) {
    // The method is static, so the address can be checked without opening a shop. The two literals
    // join into one string, which ends in the id passed in.
    EXPECT_EQ(QYTaskCell::reviewLink(123456),
              "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
              "?type=Purple+Software&id=123456");
}

TEST_F(ShopSceneTest, EachPurchaseOutcomeTellsThePlayerItsOwnWay) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    struct Row {
        const char* name;
        PURCHASENOTIFYRESULT result;
        int n;
        std::vector<std::string> boxes;
    };
    // What n means depends on the result. A success with 0 is silent, while 600 is named in the
    // notice; a failure with 0 is told, while 2 passes it over. A result outside the known ones
    // shows nothing and leaves the waiting dialog open.
    const Row rows[] = {
        {"paid, the ad manager's n = 0", PURCHASE_SUCCESS, 0, {}},
        {"paid with a count", PURCHASE_SUCCESS, 600, {kNotice + "购买成功，获得600金币！"}},
        {"failed", PURCHASE_FAIL, 0, {kNotice + "网络出错了，购买没有完成，请稍后再试。"}},
        {"failed, passed over", PURCHASE_FAIL, 2, {}},
        {"not validated", PURCHASE_VALIDATION_FAIL, 0, {kNotice + "购买验证失败，请稍后再试。"}},
        {"cancelled", PURCHASE_CANCEL, 0, {kNotice + "购买已取消。"}},
        {"passed", PURCHASE_PASS, 0, {}},
        {"unknown", static_cast<PURCHASENOTIFYRESULT>(9), 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::PlatformMessageBox::clear();
        // Opened for each row so that the check below can tell a refresh, which closes the dialog,
        // from a mere notice, which leaves it.
        shop->showWaitLayer();
        shop->PurchaseNotifyResult("p", row.result, row.n);
        EXPECT_EQ(platformBoxes(), row.boxes);
        screen_.stepFrames(1);
        // Only a success refreshes the screen, which closes the waiting dialog.
        EXPECT_EQ(shop->childByTag(QYShopScene::kWaitTag) == nullptr, row.result == PURCHASE_SUCCESS);
        // Rows other than a success leave the dialog open, and it must not reach the next row.
        // After a success there is none left, and the call has to cope with that.
        shop->dissMissWaitLayer();
        screen_.stepFrames(1);
    }
}

TEST_F(ShopSceneTest, TheWaitingDialogOpensOnceAndClosesOnEveryWayOut) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    auto waitCount = [&] {
        int n = 0;
        // Counts by type over the children, because a lookup by tag returns a single node and
        // would hide a second dialog.
        for (engine::Node* child : shop->children()) n += dynamic_cast<QYWaitLayer*>(child) != nullptr;
        return n;
    };
    struct Row {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to. The shop therefore
        // comes in as the argument.
        void (*close)(QYShopScene*);
        std::vector<std::string> boxes;
    };
    const Row rows[] = {
        {"the server's notice ends", [](QYShopScene* s) { s->PurchaseNotifyServerEnd("p"); }, {}},
        {"the product arrived", [](QYShopScene* s) { s->requestedProductSucc("p", "t", "d", "1"); }, {}},
        {"the product failed", [](QYShopScene* s) { s->requestedProductFail("p"); },
         {kNotice + "网络出错了，购买没有完成，请稍后再试。"}},
        {"the offer wall opened", [](QYShopScene* s) { s->iosShowAdWallSucc(); }, {}},
        {"the ad manager could not open the offer wall",
         [](QYShopScene*) { QYAdManager::Instance()->AddWallAd(AD_SHOW_NONE, "", "", 0); },
         {kNotice + "免费金币暂时打不开，请检查网络后再试。"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::PlatformMessageBox::clear();
        shop->PurchaseNotifyServerBegin("p");
        // PurchaseNotifyServerBegin has already asked for the dialog, so this is the second
        // request in the same frame.
        shop->showWaitLayer();
        screen_.stepFrames(1);
        EXPECT_EQ(waitCount(), 1) << "a second request adds no second dialog";
        row.close(shop);
        screen_.stepFrames(1);
        EXPECT_EQ(waitCount(), 0);
        EXPECT_EQ(platformBoxes(), row.boxes);
    }
}

// The game-scene base's not-enough-coins box opens the shop over the game; closing the shop
// brings the game back, whichever way it is closed and however often in one frame.
class CoinlessGame : public QYGameSceneBase {
public:
    static engine::Scene* scene(CoinlessGame** made) {
        auto* game = new CoinlessGame;
        if (!game->init(1.0)) {
            delete game;
            return nullptr;
        }
        // Hands the creation reference to the release pool, so the scene that takes the game as a
        // child becomes its holder. The pointer given back through made is not an extra reference
        // and is good only as long as the game lives.
        game->autorelease();
        *made = game;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(game);
        return scene;
    }
    void pause() override {}
    void resume() override {}
    void replay() override {}
    // The game declines this offer, and the test below counts on the box's ok button leading to
    // the shop.
    bool ask_watch_vungle_when_nogold() override { return false; }
    void onEnter() override {
        QYGameSceneBase::onEnter();
        ++entered;
    }
    // Goes up whenever the game comes on stage, including the return from the shop, so it shows
    // how often the game was brought back.
    int entered = 0;

private:
    CoinlessGame() : QYGameSceneBase(0, -1) {}
};

TEST_F(ShopSceneTest, TheShopOpensOverTheGameAndClosesBackToIt) {
    struct Row {
        const char* name;
        bool closeButton;
        int backKeys;
    };
    const Row rows[] = {
        {"the close button", true, 0},
        {"the back key", false, 1},
        {"the button and the back key in one frame", true, 1},
        {"the back key twice in one frame", false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoinlessGame* game = nullptr;
        engine::Scene* gameScene = CoinlessGame::scene(&game);
        ASSERT_NE(gameScene, nullptr);
        screen_.enter(gameScene);
        // Read after the game's first entry, so the later comparison with entered + 1 counts just
        // the return from the shop.
        const int entered = game->entered;
        game->NoEnoughGoldCoin();
        screen_.stepFrames(1);
        ASSERT_TRUE(screen_.tap("确定"));
        screen_.step(0.1);
        QYShopScene* shop = screen_.app()->getShopScene();
        ASSERT_NE(shop, nullptr) << "the box's ok opens the shop";
        EXPECT_EQ(screen_.runningScene(), shop->parent());

        log_.clear();
        if (row.closeButton) {
            engine::Point centre;
            ASSERT_TRUE(screen_.locate("#39804", &centre));
            // No frame is stepped between this tap and the back keys, so they meet a shop that is
            // already closing but still on stage.
            engine::TouchDispatcher::shared().tap(centre);
        }
        for (int i = 0; i < row.backKeys; ++i) engine::BackKeyDispatcher::shared().injectBack();
        // The back key makes no click sound, so the sound is expected exactly in the rows that use
        // the button.
        EXPECT_EQ(log_.contains("mainclick.mp3"), row.closeButton);
        screen_.step(0.1);
        // Two closing requests in one frame must take off one scene. If each of them did, the
        // game's own scene would go as well, and the checks on the director and on the entry count
        // would fail too.
        EXPECT_EQ(screen_.runningScene(), gameScene) << "back on the game";
        EXPECT_FALSE(engine::Director::shared().hasEnded());
        EXPECT_EQ(game->entered, entered + 1) << "the game entered the stage again";
        EXPECT_EQ(screen_.app()->getShopScene(), nullptr);
    }
}

// A result that arrives after the shop was closed still updates its texts, but starts nothing
// on a screen that will never run again.
TEST_F(ShopSceneTest, APaymentResultAfterTheShopClosedStartsNoBlinking) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    // The test goes on using the shop after it has left the stage, so purchaseBegin and
    // purchaseEnd have to enclose those uses. Nothing touches the pointer after purchaseEnd.
    shop->purchaseBegin();  // as the ad manager does when the payment starts
    shop->onBackKey();
    screen_.step(0.1);
    ASSERT_FALSE(shop->isRunning());
    manager()->succ_buy_gold(600, false);
    // On a shown shop this key makes the coin count blink, so finding no action below comes down
    // to the shop not running. The text must change all the same.
    shop->purchaseViewUpdate("buy");
    engine::Node* coins = shop->childByTag(QYShopScene::kCoinLabelTag);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(labelText(shop, QYShopScene::kCoinLabelTag), "X" + std::to_string(manager()->get_coin_num()));
    EXPECT_EQ(coins->actionCount(), 0);
    shop->purchaseEnd();
    screen_.stepFrames(1);
}

TEST_F(ShopSceneTest, ARefreshWithAKeyBlinksTheCoinCountOnAShownShop) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    engine::Node* coins = shop->childByTag(QYShopScene::kCoinLabelTag);
    // An empty key refreshes without blinking, while "buy" adds one action. The 0.6 seconds below
    // outlast it, and the label must not be left hidden by the last blink.
    shop->purchaseViewUpdate("");
    EXPECT_EQ(coins->actionCount(), 0);
    shop->purchaseViewUpdate("buy");
    EXPECT_EQ(coins->actionCount(), 1);
    screen_.step(0.6);
    EXPECT_EQ(coins->actionCount(), 0);
    EXPECT_TRUE(coins->isVisible()) << "shown again after blinking";
}

TEST_F(ShopSceneTest, TheNoAdsNoticeShowsOnTheCoinListUntilCoinsAreBought) {
    QYShopScene* shop = open(TABLE_GOLDS);
    ASSERT_NE(shop, nullptr);
    engine::Node* notice = shop->childByTag(QYShopScene::kDisAdTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The notice needs both conditions, the coin list shown and no coins bought yet. Switching
    // away and back proves the first, and the booked purchase followed by a refresh proves the
    // second.
    shop->setTableViewStatus(TABLE_TASKS, false);
    EXPECT_FALSE(notice->isVisible());
    shop->setTableViewStatus(TABLE_GOLDS, false);
    EXPECT_TRUE(notice->isVisible());
    manager()->succ_buy_gold(600, false);
    shop->purchaseViewUpdate("");
    EXPECT_FALSE(notice->isVisible());
}

}  // namespace
}  // namespace shoptest
