// Coins, bought coins and tools under the file layer's write faults.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShopFixture.h"
#include "shop/QYPurchaseInfo.h"
#include "support/FreshCache.h"
#include "support/WriteFaultTable.h"

namespace shoptest {
namespace {

using WriteFaults = ShopTest;

TEST_F(WriteFaults, CoinsKeepTheLastGoodSaveAndSaveNextTime) {
    Owned<ToolShop> shop;
    shop->load();
    testsupport::expectSaveSurvivesWriteFaults({
        [&shop](int n) { shop->set_coin_num(n); },
        [] {
            store().reload();
            testsupport::FreshCache restarted;
            return std::to_string(restarted.get(kCoinKey, -1));
        },
        [](int n) { return std::to_string(n); },
        writable_.path() + "StoredSettings.json",
        "StoredSettings: cannot write",
    });
}

TEST_F(WriteFaults, BoughtCoinsKeepTheLastGoodSaveAndSaveNextTime) {
    Owned<ToolShop> shop;
    shop->load();
    testsupport::expectSaveSurvivesWriteFaults({
        [&shop](int) { shop->succ_buy_gold(1, false); },  // each booking adds one bought coin
        [] {
            store().reload();
            return std::to_string(store().getInt(kBoughtKey, -1));
        },
        [](int n) { return std::to_string(n); },
        writable_.path() + "StoredSettings.json",
        "StoredSettings: cannot write",
    });
}

TEST_F(WriteFaults, ToolsKeepTheLastGoodSaveAndSaveNextTime) {
    Owned<ToolShop> shop;
    shop->load();
    testsupport::expectSaveSurvivesWriteFaults({
        [&shop](int n) { shop->modifyToolsNum("wangyj", n - shop->getToolNum("wangyj")); },
        [] {
            store().reload();
            Owned<ToolShop> restarted;
            auto* tools = new engine::Dictionary;
            restarted->loadConfToolsInfoArray(tools);
            auto* tool = dynamic_cast<QYToolsInfo*>(tools->get("wangyj"));
            std::string count = tool != nullptr ? std::to_string(tool->tls_lefnum) : "<none>";
            tools->release();
            return count;
        },
        [](int n) { return std::to_string(n); },
        writable_.path() + "StoredSettings.json",
        "StoredSettings: cannot write",
    });
}

// A step that pays with coins or is paid in coins writes once: a kill at any of its writes leaves
// all of it stored or none of it. restarted gives the coins and what came with them.
class Steps : public ShopTest {
protected:
    // The coins, the "shijian" tools, the bought coins and whether a purchase time is stored, as
    // a restart reads them.
    static std::string restarted() {
        store().reload();
        testsupport::FreshCache cache;
        Owned<ToolShop> shop;
        auto* tools = new engine::Dictionary;
        shop->loadConfToolsInfoArray(tools);
        auto* tool = dynamic_cast<QYToolsInfo*>(tools->get("shijian"));
        std::string out = "coins " + std::to_string(cache.get(kCoinKey, -1)) + " tools " +
                          (tool != nullptr ? std::to_string(tool->tls_lefnum) : "none") + " bought " +
                          std::to_string(store().getInt(kBoughtKey, 0)) + " time " +
                          (cache.get(kPurchaseTimeKey, 0) > 0 ? "yes" : "no");
        tools->release();
        return out;
    }
};

TEST_F(Steps, APurchaseOrAToolIsStoredWithItsCoinsOrNotAtAll) {
    struct Row {
        const char* name;
        std::function<void(ToolShop&)> step;
        const char* none;  // what a kill at the step's first write leaves
        const char* all;   // what a kill at its second leaves: the whole step
    };
    const Row rows[] = {
        {"a tool bought", [](ToolShop& shop) { shop.BuyTool(shop.getToolsInfo("shijian")); },
         "coins 100 tools 2 bought 0 time no", "coins 70 tools 3 bought 0 time no"},
        {"coins bought", [](ToolShop& shop) { shop.succ_buy_gold(600, false); },
         "coins 100 tools 2 bought 0 time no", "coins 700 tools 2 bought 600 time yes"},
        {"a coin pack bought", [](ToolShop& shop) {
             Owned<QYPurchaseInfo> pack;
             shop.succ_buy_purchase(pack.get(), 600);
         },
         "coins 100 tools 2 bought 0 time no", "coins 700 tools 2 bought 600 time yes"},
    };
    for (const Row& row : rows) {
        for (int completed : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (completed == 0 ? ", killed at its first write" : ", at its second"));
            store().reset();  // a new player: 100 coins, two of each tool
            cache()->putInt(0, kPurchaseTimeKey);
            cache()->putInt(100, kCoinKey, true);
            store().setString(kToolsKey, "");
            {
                Owned<ToolShop> shop;
                shop->load();
                shop->saveToolsInfoArray();
                ASSERT_EQ(restarted(), "coins 100 tools 2 bought 0 time no");
                testsupport::killAfterWrites(completed);
                row.step(*shop.get());
                engine::failNextSaves(engine::WriteFault::None);
            }
            EXPECT_EQ(restarted(), completed == 0 ? row.none : row.all);
        }
    }
}

}  // namespace
}  // namespace shoptest
