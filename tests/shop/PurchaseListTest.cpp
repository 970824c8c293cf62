// The coin packs of a "PURCHASE" answer: the price each cost text gives, the members of a pack
// (missing or of another kind), the packs left out with their log line, the reversed index of
// the coin table, and answers that must leave the list on sale as it was.

#include <clocale>

#include "ShopFixture.h"
#include "base/QYShopBaseInterface.h"
#include "shop/QYPurchaseInfo.h"

namespace shoptest {
namespace {

// Feeds purchase answers to the shop as JSON text and reads back the packs it then offers. Some
// cases call the parser directly, to look at prices and members; the bad answers go through the
// finishing callback, which also stamps the update time and tries to store the list. The helpers
// turn cost texts into an answer and the shop's packs into short strings, so whole lists can be
// compared. A shop is made for each row where rows change the list.
class PurchaseListTest : public ShopTest {
protected:
    // The packs in the answer's order, as "productid price addcoin".
    static std::vector<std::string> packs(const QYShopManagerBase& shop) {
        std::vector<std::string> out;
        // The shop numbers packs from the end of the answer, so counting down restores the
        // answer's order: with two packs, index 1 is p0 and index 0 is p1.
        const int count = shop.getPurchaseCount();
        for (int i = count - 1; i >= 0; --i) {
            const QYPurchaseInfo* pack = shop.getPurchaseInfoByIndex(i);
            out.push_back(pack->productid + " " + std::to_string(pack->price) + " " + std::to_string(pack->addcoin));
        }
        return out;
    }

    // An answer of one pack per cost text, productids p0, p1 ...
    static std::string answerOfCosts(const std::vector<std::string>& costs) {
        Json::Value list(Json::arrayValue);
        for (size_t i = 0; i < costs.size(); ++i) {
            Json::Value pack(Json::objectValue);
            pack["productid"] = "p" + std::to_string(i);
            pack["cost"] = costs[i];
            pack["addcoin"] = 100;
            list.append(pack);
        }
        return Json::FastWriter().write(list);
    }

    static void answer(QYShopManagerBase& shop, const std::string& text) {
        // The string starts with one reference, owned here and given back after the call.
        engine::String* answer = new engine::String(text);
        shop.updateConfigureFinish(answer);
        answer->release();
    }
};

// Dollar prices count whole dollars at 614 each: "$2.99" gives 2 x 614 = 1228 and "$0.99" gives 0.
// Yuan prices are multiplied by 100 and cut, not rounded, so "￥19.99" gives 1998 and "￥2.3" gives
// 229, their binary values being just below. A dollar sign wins over a yuan sign wherever it
// stands, and only the full-width yuan sign counts. Text without digits after a sign gives price 0
// and keeps its pack. Results above 2147483647 drop the pack: 3497559 x 614 = 2147501226 is too
// much, 3497000 x 614 = 2147158000 is not.
TEST_F(PurchaseListTest, EachCostTextGivesItsPriceInHundredths) {
    struct Row {
        const char* cost;
        int price;  // -1: the pack is left out
    };
    const Row rows[] = {
        {"$2.99", 1228},         {"$0.99", 0},          {"$10", 6140},           {"$1.99", 614},
        {"US$ 3", 1842},         {"$+4", 2456},         {"$-1", -1},             {"$abc", 0},
        {"￥12", 1200},          {"￥0.99", 99},        {"￥6.5", 650},          {"￥19.99", 1998},
        {"￥2.3", 229},          {"￥6", 600},          {"￥ 8", 800},           {"￥-5", -1},
        {"$1 ￥5", 614},         {"￥5 $1", 614},       {"6", -1},               {"USD 3", -1},
        {"¥6", -1},              {"", -1},              {"$3497000", 2147158000}, {"$3497559", -1},
        {"$99999999999999", -1}, {"￥21474836", 2147483600}, {"￥21474836.48", -1},
        {"￥1e400", -1},         {"￥inf", -1},         {"￥nan", -1},           {"￥abc", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cost);
        Owned<QYShopManagerBase> shop;
        log_.clear();
        // The second pack is good in every row, because an answer without one usable pack is
        // refused as a whole. A dropped first pack therefore shows as a list of p1 alone.
        ASSERT_TRUE(shop->parsePurchaseInfoFromData(answerOfCosts({row.cost, "￥1"})));
        if (row.price < 0) {
            EXPECT_EQ(packs(*shop.get()), std::vector<std::string>{"p1 100 100"});
            EXPECT_EQ(log_.count("QYShopManagerBase::parsePurchaseInfoFromData error payinfo=" + std::string(row.cost)), 1);
        } else {
            EXPECT_EQ(packs(*shop.get()), (std::vector<std::string>{"p0 " + std::to_string(row.price) + " 100", "p1 100 100"}));
        }
    }
}

TEST_F(PurchaseListTest, AYuanPriceIsReadWithADecimalPointUnderACommaLocale) {
    // Copied into a string, since later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    bool set = false;
    // Stops at the first locale the machine accepts, as installed names differ between systems.
    for (const char* name : locales) set = set || std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!set) GTEST_SKIP() << "no comma locale on this machine";
    Owned<QYShopManagerBase> shop;
    const bool parsed = shop->parsePurchaseInfoFromData(answerOfCosts({"￥6.5", "￥19,99"}));
    // Restored before the ASSERT, which leaves the test on failure and would otherwise pass the
    // comma locale on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(parsed);
    // A reader that followed the locale would stop "￥6.5" at the point and give 600, and would
    // take "￥19,99" whole. Here the comma ends the number: 19 x 100 = 1900.
    EXPECT_EQ(packs(*shop.get()), (std::vector<std::string>{"p0 650 100", "p1 1900 100"}));
}

// A member of the wrong kind is read as if it were absent, without failing the pack. Whole numbers
// written as 600.0 count as 600, while 7.5 gives 0 coins. The last pack has no coins and no tool
// count, yet it stays because its tool id is one the product knows.
TEST_F(PurchaseListTest, APacksMembersAndItsTitle) {
    Owned<ToolShop> shop;
    shop->load();
    ASSERT_TRUE(shop->parsePurchaseInfoFromData(R"([
        {"desc":"600 coins","addcoin":600,"cost":"￥6","productid":"coins.600","appid":"app-1","reducemsg":"10% more",
         "tlsid":"wangyj","tlsnum":2,"other":1},
        {"desc":7,"addcoin":"600","cost":"$1","productid":["x"],"reducemsg":null,"tlsid":"nothing","tlsnum":5},
        {"addcoin":600.0,"cost":"$1","tlsid":5,"tlsnum":3},
        {"addcoin":7.5,"cost":"$1","tlsid":"shijian","tlsnum":"4"}
    ])"));
    // The second gives no coins (a text is no count) and no tool of the product: it is left out.
    ASSERT_EQ(shop->getPurchaseCount(), 3);
    struct Row {
        int index;  // in the answer
        std::string desc, productid, appid, cost, reducemsg, title, tlsid;
        int addcoin, tlsnum;
    };
    const Row rows[] = {
        {0, "600 coins", "coins.600", "app-1", "￥6", "10% more", "Idioms 600 coins", "wangyj", 600, 2},
        {1, "", "", "", "$1", "", "Idioms 600 coins", "", 600, 0},
        {2, "", "", "", "$1", "", "Idioms 0 coins", "shijian", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // The three packs kept are numbered backwards in the shop, so row 0 is at index 2. Rows
        // count kept packs: row 1 is the answer's third entry.
        const QYPurchaseInfo* pack = shop->getPurchaseInfoByIndex(2 - row.index);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->desc, row.desc);
        EXPECT_EQ(pack->productid, row.productid);
        EXPECT_EQ(pack->appid, row.appid);
        EXPECT_EQ(pack->cost, row.cost);
        EXPECT_EQ(pack->reducemsg, row.reducemsg);
        EXPECT_EQ(pack->title, row.title);
        EXPECT_EQ(pack->tlsid, row.tlsid);
        EXPECT_EQ(pack->addcoin, row.addcoin);
        EXPECT_EQ(pack->tlsnum, row.tlsnum);
        // These two are set by no member of the answer and must start out cleared.
        EXPECT_EQ(pack->reserved, 0);
        EXPECT_FALSE(pack->flag);
    }
}

TEST_F(PurchaseListTest, TheCoinTableReadsThePacksBottomUp) {
    Owned<QYShopManagerBase> shop;
    EXPECT_EQ(shop->getFirstPurchaseInfo(), nullptr);
    EXPECT_EQ(shop->getPurchaseInfoByIndex(0), nullptr);
    ASSERT_TRUE(shop->parsePurchaseInfoFromData(answerOfCosts({"￥1", "￥2", "￥3"})));
    struct Row {
        int index;
        const char* productid;  // "" for none
    };
    for (const Row& row : {Row{0, "p2"}, Row{1, "p1"}, Row{2, "p0"}, Row{3, ""}, Row{-1, ""}}) {
        SCOPED_TRACE(row.index);
        const QYPurchaseInfo* pack = shop->getPurchaseInfoByIndex(row.index);
        EXPECT_EQ(pack ? pack->productid : std::string(), row.productid);
    }
    // The first pack is the answer's first, p0, which sits at the highest index; index 0 is the
    // last one, p2. Before an answer is parsed, both getters give null.
    ASSERT_NE(shop->getFirstPurchaseInfo(), nullptr);
    EXPECT_EQ(shop->getFirstPurchaseInfo()->productid, "p0");
}

// An answer that is not a list of sellable packs changes nothing: the shop keeps selling the
// last good list, the stored time stays, and one line says why. A list that is empty on purpose
// empties the shop.
TEST_F(PurchaseListTest, ABadAnswerLeavesTheListOnSale) {
    struct Row {
        const char* name;
        std::string answer;
        bool accepted;
        std::vector<std::string> packs;
        const char* logged;  // a line the answer leaves
    };
    // The list on sale before each bad answer: ￥1 and ￥2 in hundredths, with 100 coins each.
    const std::vector<std::string> kept = {"p0 100 100", "p1 200 100"};
    const Row rows[] = {
        {"not JSON", "<html>busy</html>", false, kept, "can't parse purchase info"},
        {"JSON null", "null", false, kept, "can't parse purchase info"},
        {"an object", R"({"desc":"x","cost":"$1"})", false, kept, "can't parse purchase info"},
        {"a text", R"("[]")", false, kept, "can't parse purchase info"},
        {"packs of the wrong kinds", R"([{"cost":6,"addcoin":"600"},[1],"x"])", false, kept,
         "QYShopManagerBase::parsePurchaseInfoFromData no pack of 3 is usable; the list stays"},
        {"only packs without a currency sign", R"([{"cost":"6","addcoin":600}])", false, kept,
         "QYShopManagerBase::parsePurchaseInfoFromData error payinfo=6"},
        {"only a negative coin amount", R"([{"cost":"￥6","addcoin":-600,"productid":"neg"}])", false, kept,
         "QYShopManagerBase::parsePurchaseInfoFromData a pack of -600 coins is left out (neg)"},
        {"a coin amount beyond the int range", R"([{"cost":"￥6","addcoin":1e12,"productid":"big"}])", false, kept,
         "QYShopManagerBase::parsePurchaseInfoFromData a pack of 0 coins is left out (big)"},
        {"one good pack among bad ones", R"([{"cost":"6"},{"cost":"￥3","addcoin":30,"productid":"ok"}])", true,
         {"ok 300 30"}, "QYShopManagerBase::parsePurchaseInfoFromData error payinfo=6"},
        {"an empty list", "[]", true, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<QYShopManagerBase> shop;
        ASSERT_TRUE(shop->parsePurchaseInfoFromData(answerOfCosts({"￥1", "￥2"})));
        // An old stamp of 77 and a clock moved to kNow + 5 tell the outcomes apart: a refused
        // answer leaves 77, an accepted one writes the new time.
        cache()->putInt(77, "purchase.update.time", true);
        engine::Clock::set(kNow + 5);
        // Drops the lines left by the list set up above, so the counts below belong to the tested
        // answer.
        log_.clear();
        answer(*shop.get(), row.answer);
        // An accepted answer replaces the list and does not add to it: the row with one good pack
        // leaves "ok 300 30" alone on sale.
        EXPECT_EQ(packs(*shop.get()), row.packs);
        EXPECT_EQ(cache()->get("purchase.update.time", 0), row.accepted ? kNow + 5 : 77);
        // An empty text means that the row names no line to look for.
        if (*row.logged != '\0') {
            EXPECT_EQ(log_.count(row.logged), 1);
        }
        // Without the host there is no data directory: an accepted answer is not written anywhere.
        EXPECT_EQ(log_.count("QYShopManagerBase::savePurchaseConf no data directory; the list is not stored"),
                  row.accepted ? 1 : 0);
        // The clock is shared by the tests, so it goes back to kNow before the next row.
        engine::Clock::set(kNow);
    }
}

// Pins the numbers behind the names, so reordering the enum or inserting a value in its middle
// fails here.
TEST_F(PurchaseListTest, PurchaseOutcomesHaveTheirNames) {
    struct Row {
        PURCHASENOTIFYRESULT result;
        int value;
    };
    const Row rows[] = {{PURCHASE_SUCCESS, 0}, {PURCHASE_FAIL, 1}, {PURCHASE_PASS, 2}, {PURCHASE_VALIDATION_FAIL, 3},
                        {PURCHASE_CANCEL, 4}};
    for (const Row& row : rows) EXPECT_EQ(static_cast<int>(row.result), row.value);
}

}  // namespace
}  // namespace shoptest
