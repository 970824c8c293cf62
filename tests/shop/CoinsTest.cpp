// The coin balance: earning, spending and crediting coins, each change stored at once; booked
// purchases with their time and the stored total of bought coins.

#include <climits>

#include "ShopFixture.h"
#include "shop/QYPurchaseInfo.h"

namespace shoptest {
namespace {

using CoinsTest = ShopTest;

// Each row sets a start balance, applies one change and checks four results: the shop's own
// balance, the settings cache, the text saved in the store, and the message boxes shown.
TEST_F(CoinsTest, EveryChangeOfTheBalanceIsStoredAtOnceAndOnlyGainsShowTheirBox) {
    struct Row {
        const char* name;
        int start;
        int n;
        bool show;
        int coins;                       // the balance afterwards, also stored
        // The title comes from Localizable.plist and the text from "got %d %s" in main.plist, so a
        // gain of 5 gives "Idioms: got 5 coins".
        std::vector<std::string> boxes;  // "title: text"
    };
    // The limit rows need a clamped sum: INT_MAX - 5 plus 10 does not fit in an int, and plain
    // signed addition would be undefined behaviour. The box still names the 10 coins asked for,
    // not the 5 that fitted.
    const Row rows[] = {
        {"a gain with its message", 10, 5, true, 15, {"Idioms: got 5 coins"}},
        {"a gain without message", 10, 30, false, 40, {}},
        {"spending shows nothing", 100, -30, true, 70, {}},
        {"zero stores the unchanged count", 70, 0, true, 70, {}},
        {"spending more than the balance", 10, -30, true, -20, {}},
        {"a gain past the int limit stops at the limit", INT_MAX - 5, 10, true, INT_MAX, {"Idioms: got 10 coins"}},
        {"the largest gain", 0, INT_MAX, false, INT_MAX, {}},
        {"spending past the lower limit stops at the limit", INT_MIN + 5, -10, true, INT_MIN, {}},
        {"the largest spending", -1, INT_MIN, true, INT_MIN, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<QYShopManagerBase> shop;
        shop->set_coin_num(row.start);
        // A value the change must overwrite: proof that every change writes the cache.
        cache()->putInt(-12345, kCoinKey, true);
        // The recorder collects boxes across rows, so without this the rows that expect none would
        // see the box of the first gain.
        engine::PlatformMessageBox::clear();

        shop->succ_get_gold(row.n, row.show);

        EXPECT_EQ(shop->get_coin_num(), row.coins);
        EXPECT_EQ(cache()->get(kCoinKey, 0), row.coins);
        // This reads the saved text instead of the cache's map, so a change held only in memory
        // fails here.
        EXPECT_EQ(storedCacheValue(kCoinKey), std::to_string(row.coins)) << "not saved at once";
        EXPECT_EQ(shownTexts(), row.boxes);
    }
}

// The first gain reaches INT_MAX and the next two leave it there. The excess is not remembered, so
// spending one coin afterwards gives INT_MAX - 1.
TEST_F(CoinsTest, HostCoinGainsOfAnyIntNeverWrapTheBalance) {
    Owned<QYShopManagerBase> shop;
    shop->set_coin_num(0);
    for (int i = 0; i < 3; ++i) shop->succ_get_gold(INT_MAX, false);
    EXPECT_EQ(shop->get_coin_num(), INT_MAX);
    shop->succ_get_gold(-1, false);
    EXPECT_EQ(shop->get_coin_num(), INT_MAX - 1);
}

TEST_F(CoinsTest, BookedPurchasesAddUpTheirTimeTheBoughtTotalAndTheCoins) {
    struct Purchase {
        int time;
        int n;
    };
    struct Row {
        const char* name;
        std::string storedTotal;  // "buycoin" before, "" when absent
        std::vector<Purchase> purchases;
        int total;         // "buycoin" afterwards
        int lastTime;      // "purchase.first.cost.time"
        int coins;         // from 20
        int boxes;
    };
    // In the first row 20 + 100 + 50 gives 170 coins, the bought total is 150, and the stored time
    // is that of the latest purchase, 2000. The last row shows that the total and the balance are
    // limited separately: the total stops at INT_MAX while the coins go from 20 to 120.
    const Row rows[] = {
        {"two purchases of 100 and 50", "", {{1000, 100}, {2000, 50}}, 150, 2000, 170, 2},
        {"a later purchase adds to a stored total", "300", {{5000, 600}}, 900, 5000, 620, 1},
        {"a total near the int limit stops at the limit", std::to_string(INT_MAX - 10), {{7000, 100}}, INT_MAX, 7000,
         120, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        if (!row.storedTotal.empty()) store().seed(kBoughtKey, row.storedTotal);
        engine::PlatformMessageBox::clear();
        Owned<QYShopManagerBase> shop;
        shop->set_coin_num(20);
        // The shop is not loaded here, so the purchase time an earlier row left in the cache does
        // not count. Only the purchase below turns the answer to true.
        EXPECT_FALSE(shop->havepayed());

        for (const Purchase& p : row.purchases) {
            engine::Clock::set(p.time);
            shop->succ_buy_gold(p.n, true);
            EXPECT_TRUE(shop->havepayed());
        }

        EXPECT_EQ(shop->get_coin_num(), row.coins);
        EXPECT_EQ(cache()->get(kPurchaseTimeKey, 0), row.lastTime);
        EXPECT_EQ(storedCacheValue(kPurchaseTimeKey), std::to_string(row.lastTime));
        EXPECT_EQ(static_cast<int>(engine::PlatformMessageBox::shown().size()), row.boxes);
        store().reload();  // a restart reads the file
        // The default of -1 equals no row's total, so a missing entry cannot pass.
        EXPECT_EQ(store().getInt(kBoughtKey, -1), row.total);
    }
}

TEST_F(CoinsTest, ThePurchaseOfAPackBooksItsCoinsOnlyWithoutAToolId) {
    struct Row {
        const char* name;
        std::string toolId;
        int coins;  // from 20
    };
    const Row rows[] = {
        {"a coin pack", "", 620},
        {"a pack that gives a tool", "wangyj", 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        engine::PlatformMessageBox::clear();
        Owned<QYShopManagerBase> shop;
        shop->set_coin_num(20);
        auto* pack = new QYPurchaseInfo;
        pack->tlsid = row.toolId;
        shop->succ_buy_purchase(pack, 600);
        pack->release();
        EXPECT_EQ(shop->get_coin_num(), row.coins);
        // The bought total grows by 600 in both rows, even where a tool id keeps the balance at
        // 20.
        EXPECT_EQ(store().getInt(kBoughtKey, 0), 600);
        EXPECT_TRUE(shop->havepayed());
        EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());
    }
}

TEST_F(CoinsTest, TheLoadReadsTheStoredBalanceAndPurchaseTime) {
    cache()->putInt(321, kCoinKey);
    cache()->putInt(4444, kPurchaseTimeKey);
    Owned<QYShopManagerBase> shop;
    shop->load();
    EXPECT_EQ(shop->get_coin_num(), 321);
    EXPECT_TRUE(shop->havepayed());
}

// The settings cache lives for the process, so a new player is played in a fresh one.
TEST_F(CoinsTest, ANewPlayerStartsWithTheDefaultCoinsStoredOnlyAtTheFirstChange) {
    // The threadsafe style runs the test binary again for the child, whereas a plain fork would
    // inherit the cache this process has already filled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code. It must check for the missing key before the change
    // of zero coins, because that change stores the default 100.
    EXPECT_EXIT(
        {
            Owned<QYShopManagerBase> shop;
            shop->load();
            bool fresh = shop->get_coin_num() == 100 && !cache()->haskey(kCoinKey);
            shop->succ_get_gold(0, true);
            bool stored = cache()->get(kCoinKey, 0) == 100;
            std::exit(fresh && stored ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace shoptest
