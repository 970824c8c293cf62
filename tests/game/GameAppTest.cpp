// The game's application object: the features it switches on from the server's configuration,
// its search paths and its managers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameApp.h"
#include "QYShopManager.h"
#include "QYStageManager.h"
#include "data/QYRegisterManager.h"
#include "engine/FileUtils.h"
#include "engine/ReleasePool.h"

namespace {

// Builds a JSON array of key and value objects. The values are inserted without escaping, so they
// must not hold quotes or backslashes.
std::string configuration(const std::string& supaliplay, const std::string& recommendapp) {
    return "[{\"k\":\"supaliplay\",\"v\":\"" + supaliplay + "\"},{\"k\":\"recommendapp\",\"v\":\"" + recommendapp +
           "\"}]";
}

// One application object serves all rows while the configuration changes in the shared register
// manager, so the two features have to follow the values parsed last. Any number other than 0
// switches a feature on, negative ones too.
TEST(GameApp, PurchaseAndRecommendedAppsFollowTheirConfigurationValues) {
    struct Row {
        const char* name;
        const char* supaliplay;
        const char* recommendapp;
        bool purchase;
        bool recommend;
    } rows[] = {
        {"both 0", "0", "0", false, false},
        {"purchase on", "1", "0", true, false},
        {"recommended apps on", "0", "1", false, true},
        {"any other number counts as on", "-3", "7", true, true},
    };
    GameApp app;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig(configuration(row.supaliplay, row.recommendapp)));
        EXPECT_EQ(app.isSupportPurchase(), row.purchase);
        EXPECT_EQ(app.showRecommendAppInMain(), row.recommend);
    }
    EXPECT_TRUE(app.isOpenStage());
    EXPECT_TRUE(app.isOpenShop());
    EXPECT_FALSE(app.isOpenHelp());
    EXPECT_FALSE(app.isSupposeVungleVideo());
}

TEST(GameApp, SearchesResThenTheQuestionPictures) {
    // The file utilities are shared by the whole process. Paths left by earlier tests are cleared
    // first, and the ones added here are cleared at the end.
    engine::FileUtils::shared().resetForTests();
    GameApp app;
    app.addSearchPaths();
    const std::vector<std::string> paths = engine::FileUtils::shared().searchPaths();
    auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Must stop the test when it fails, since size() - 2 would wrap around for fewer than two
    // paths.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_TRUE(endsWith(paths[paths.size() - 2], "/res/")) << paths[paths.size() - 2];
    EXPECT_TRUE(endsWith(paths.back(), "/data/imags/")) << paths.back();
    engine::FileUtils::shared().resetForTests();
}

TEST(GameApp, ManagersAreTheGamesOwn) {
    GameApp app;
    QYShopManagerBase* shop = app.createShopManager();
    QYStageManagerBase* stages = app.createStageManager();
    // The factory functions return base pointers, so the casts check the concrete types. They come
    // before the pool is drained, because an object the pool releases must not be used afterwards.
    EXPECT_NE(dynamic_cast<QYShopManager*>(shop), nullptr);
    EXPECT_NE(dynamic_cast<QYStageManager*>(stages), nullptr);
    engine::ReleasePool::shared().drain();
}

}  // namespace
