// The game's shop values: its offer-wall networks on each platform, its picture and notification
// values, the configuration's starting coins, and no tools for sale whatever is stored.

#include "QYShopManager.h"
#include "ShopFixture.h"
#include "engine/Application.h"
#include "util/QYThreadManager.h"

namespace shoptest {
namespace {

// The game's values come from the configuration getters, whose server protocol manager starts
// the worker, which waits for the host's app id for ever. No hand-off drain runs here, so the
// exit handler that joins the worker is never registered: the suite joins it itself.
class WorkerQueues : public ::testing::Environment {
public:
    void TearDown() override { QYThreadManager::Instance()->shutdown(5.0); }
};

const auto* const g_workerQueues = ::testing::AddGlobalTestEnvironment(new WorkerQueues);

using GameShopValuesTest = ShopTest;

TEST_F(GameShopValuesTest, OfferWallsFollowThePlatform) {
    struct Row {
        int platform;
        AD_SHOW_TYPE type;
        bool allowed;
    };
    const Row rows[] = {
        {3, AD_SHOW_YOUMI, true},  {3, AD_SHOW_YJF, true},   {3, AD_SHOW_MONGO, false}, {3, AD_SHOW_GAD, false},
        {3, AD_SHOW_NONE, false},  {4, AD_SHOW_MONGO, true}, {4, AD_SHOW_YJF, true},    {4, AD_SHOW_YOUMI, false},
        {5, AD_SHOW_MONGO, true},  {5, AD_SHOW_YJF, true},   {5, AD_SHOW_YOUMI, false},
    };
    Owned<QYShopManager> game;
    Owned<QYShopManagerBase> base;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.platform) + "/" + std::to_string(row.type));
        engine::Application::setTargetPlatform(row.platform);
        EXPECT_EQ(game->isAllowWallAd(row.type), row.allowed);
        EXPECT_FALSE(base->isAllowWallAd(row.type));
    }
    engine::Application::resetForTests();
}

TEST_F(GameShopValuesTest, TheGamesValuesAgainstTheBases) {
    Owned<QYShopManager> game;
    Owned<QYShopManagerBase> base;
    EXPECT_EQ(game->notificationType(), 3);
    EXPECT_EQ(base->notificationType(), 0);
    EXPECT_EQ(game->notificationPresentToolKey(), "gold");
    EXPECT_EQ(base->notificationPresentToolKey(), "");
    EXPECT_EQ(game->notificationPresentToolNum(), 7);
    EXPECT_EQ(base->notificationPresentToolNum(), 0);
    EXPECT_EQ(game->getCoinPng(), "guestcoin.png");
    EXPECT_EQ(base->getCoinPng(), "shop_coin.png") << "no resource directory is set: the name itself";
    EXPECT_EQ(game->getCoinName(), "coins");
    EXPECT_EQ(game->getDefaultCoinNum(), 150);
    EXPECT_EQ(base->getDefaultCoinNum(), 100);
    EXPECT_EQ(base->initTaskInfoKeysArray(), nullptr);
}

TEST_F(GameShopValuesTest, TheGameSellsNoToolWhateverIsStored) {
    store().seed(kToolsKey, R"([{"tls_id":"shijian","tls_lefnum":5},{"tls_id":"wangyj","tls_lefnum":5}])");
    Owned<QYShopManager> game;
    game->load();
    EXPECT_EQ(game->getToolsCount(), 0);
    EXPECT_EQ(game->getToolsInfo("shijian"), nullptr);
    EXPECT_EQ(game->getToolsInfo("wangyj"), nullptr);
    EXPECT_EQ(game->getToolsInfoByIndex(0), nullptr);
}

TEST_F(GameShopValuesTest, TheGamesOwnTimeToolTakesItsCountAndCostFromTheConfiguration) {
    Owned<QYShopManager> game;
    QYToolsInfo* time = game->createToolsInfoByKey("shijian");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->tls_id, "shijian");
    EXPECT_EQ(time->tls_about, "time about");
    EXPECT_EQ(time->tls_image, "shop_tool_time.png");
    EXPECT_EQ(time->tls_name, "game time");
    EXPECT_EQ(time->tls_lefnum, 4);
    EXPECT_EQ(time->tls_cost, 25);

    QYToolsInfo* life = game->createToolsInfoByKey("wangyj");
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->tls_lefnum, 3);
    EXPECT_EQ(life->tls_cost, 200);
    EXPECT_EQ(game->createToolsInfoByKey("other"), nullptr);
}

// The settings cache lives for the process, so a new player is played in a fresh one.
TEST_F(GameShopValuesTest, ANewPlayerOfTheGameStartsWithTheConfiguredCoins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Owned<QYShopManager> game;
            game->load();
            bool fresh = game->get_coin_num() == 150 && !cache()->haskey(kCoinKey);
            QYThreadManager::Instance()->shutdown(5.0);  // the worker, before exit
            std::exit(fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GameShopValuesTest, TheCoinPackCheckRunsOnceAndOnlyWhenPurchasesAreSupported) {
    struct Row {
        const char* name;
        bool purchase;
        int checks;
    };
    const Row rows[] = {{"purchases supported", true, 1}, {"no purchases", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app_.purchase = row.purchase;
        log_.clear();
        Owned<QYShopManager> game;
        game->load();
        EXPECT_FALSE(game->init()) << "a second init acted";
        EXPECT_EQ(log_.count("QYShopManagerBase::update"), row.checks);
    }
}

}  // namespace
}  // namespace shoptest
