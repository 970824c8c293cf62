// Coins, bought coins and tools under the file layer's write faults.

#include <gtest/gtest.h>

#include <string>

#include "ShopFixture.h"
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

}  // namespace
}  // namespace shoptest
