// The shop screen against the real JVM and the host stand-in: a tap on a coin pack's price asks
// the host's payment service, and the host's result, posted from a Java thread, reaches the
// screen through the main thread's hand-off: coins credited and shown, or nothing but a notice
// for a cancelled or failed payment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopScreen.h"
#include "base/GameAppBase.h"
#include "engine/PlatformMessageBox.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"

namespace shoptest {
namespace {

using jvm::HostKit;

class ShopSceneJvmTest : public jvm::JvmTest {};

TEST_F(ShopSceneJvmTest, APaymentFromTapToCreditedCoins) {
    struct Row {
        const char* name;
        int status;  // the host's payment status
        int gained;
        std::vector<std::string> notices;  // the shop's own notices
    };
    const Row rows[] = {
        {"paid", 0, 600, {}},
        {"cancelled", -10, 0, {"商店提示: 购买已取消。"}},
        {"failed", 3, 0, {"商店提示: 网络出错了，购买没有完成，请稍后再试。"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::ScreenFixture screen({1536, 2048});
        QYShopScene* shop = openShop(screen, TABLE_GOLDS);
        ASSERT_NE(shop, nullptr);
        QYShopManagerBase* manager = screen.app()->getShopManager();
        const int before = manager->get_coin_num();
        HostKit::clearLog();
        engine::PlatformMessageBox::clear();

        ASSERT_TRUE(screen.tap("￥6"));
        const std::vector<std::string> asked = HostKit::calls("AndroidAdManager.Notify_alipay(");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("\"6.00\",\"tovarine.idioms.coins.600\",600,"), std::string::npos) << asked[0];

        const std::string result = "nativeAliPayFinish " + std::to_string(row.status) + " 6.0 600";
        EXPECT_EQ(HostKit::await(HostKit::post("pay", result)), 0);
        EXPECT_EQ(manager->get_coin_num(), before) << "nothing before the main thread's drain";
        screen.step(0.5);

        EXPECT_EQ(manager->get_coin_num(), before + row.gained);
        EXPECT_EQ(labelText(shop, QYShopScene::kCoinLabelTag), "X" + std::to_string(before + row.gained));
        std::vector<std::string> notices;
        for (const std::string& box : platformBoxes())
            if (box.rfind("商店提示: ", 0) == 0) notices.push_back(box);
        EXPECT_EQ(notices, row.notices);
        EXPECT_EQ(screen.app()->getShopScene(), shop) << "the shop is still shown";
    }
}

}  // namespace
}  // namespace shoptest
