// The stored total of bought coins, which the shop writes and the registration record reads:
// once it is above 0, no ad network is drawn any more.

#include "ShopFixture.h"
#include "data/STRegisterConfInfo.h"

namespace shoptest {
namespace {

using AdsOffTest = ShopTest;

TEST_F(AdsOffTest, TheFirstBoughtCoinSwitchesTheAdsOffForGood) {
    Owned<QYShopManagerBase> shop;
    STRegisterConfInfo record;
    Json::Value answer;
    ASSERT_TRUE(parse(R"({"adpct": [{"ad": "gad", "p": 10}], "fulladpct": [{"ad": "gad", "p": 10}]})", answer));
    record.parse_from_json(answer);
    EXPECT_FALSE(record.needNoShowAd());
    EXPECT_EQ(record.getADTypeByPercent().adtype, 2);
    EXPECT_EQ(record.getRectADTypeByPercent().adtype, 2);

    shop->succ_buy_gold(1, false);
    EXPECT_TRUE(record.needNoShowAd());
    EXPECT_EQ(record.getADTypeByPercent().adtype, 1) << "a banner network after a purchase";
    EXPECT_EQ(record.getRectADTypeByPercent().adtype, 1);

    // Spending every coin leaves the bought total as it is.
    shop->succ_get_gold(-shop->get_coin_num(), false);
    store().reload();
    EXPECT_TRUE(record.needNoShowAd());
}

}  // namespace
}  // namespace shoptest
