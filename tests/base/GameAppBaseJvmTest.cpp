// The launch against the Java-host stand-in on the real JVM: the host calls it makes, in order,
// and the coin gift for each amount the host reports.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/JvmLaunch.h"
#include "base/LaunchApp.h"
#include "engine/PlatformMessageBox.h"
#include "util/QYConfigCachaManager.h"
#include "engine/jni/JniSupport.h"
#include "support/jvm/JvmEnvironment.h"
#include "util/QYThreadManager.h"
#include "support/jvm/JvmTest.h"

namespace basetest {
namespace {

const std::string kRegisterWX = "QYAndroidDevice.registerWXApp(Ljava/lang/String;)V";
const std::string kInitGold = "QYAndroidDevice.getinitGold()I";
const std::string kInitFinished = "AndroidAdManager.Notify_gameInitFinished()V";

class GameAppBaseJvmTest : public jvm::JvmTest {
protected:
    void SetUp() override {
        keepWorkerWaiting();
        jvm::JvmTest::SetUp();
        resetForLaunch(dir.path());
    }
    void TearDown() override {
        QYAudioManager::Instance()->appExist();
        engine::testing::resetAll();
        VisibleArea::resetForTests();
        jvm::JvmTest::TearDown();
    }

    // The host calls of the launch's own steps, in the order they were made.
    static std::vector<std::string> launchCalls() {
        std::vector<std::string> out;
        for (const std::string& call : jvm::HostKit::calls()) {
            for (const std::string& key : {kRegisterWX, kInitGold, kInitFinished})
                if (call.rfind(key, 0) == 0) out.push_back(key);
        }
        return out;
    }

    testsupport::TempDir dir;
};

TEST_F(GameAppBaseJvmTest, LaunchTellsTheHostInOrder) {
    jvm::HostKit::answer(kInitGold, "0");
    TraceApp app;
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    EXPECT_EQ(launchCalls(), (std::vector<std::string>{kRegisterWX, kInitGold, kInitFinished}));
    std::vector<std::string> registered = jvm::HostKit::calls(kRegisterWX);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_NE(registered[0].find("wx-of-the-test"), std::string::npos) << registered[0];
    EXPECT_TRUE(app.m_game_inited.load());
}

TEST_F(GameAppBaseJvmTest, NoWeChatIdRegistersNothing) {
    TraceApp app;
    app.weixinKey = "";
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    EXPECT_EQ(jvm::HostKit::count(kRegisterWX), 0);
    EXPECT_EQ(jvm::HostKit::count(kInitFinished), 1);
}

TEST_F(GameAppBaseJvmTest, CoinGiftIsCreditedAndShownOnlyWhenPositive) {
    struct Row {
        const char* name;
        const char* answer;  // the host's gift; null when the method is missing
        int credited;        // 0: nothing credited, nothing shown
    } rows[] = {
        {"thirty coins", "30", 30},
        {"one coin", "1", 1},
        {"no coins", "0", 0},
        {"not known yet", "-1000", 0},
        {"a negative gift", "-5", 0},
        {"no such method", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetForLaunch(dir.path());
        jvm::HostKit::reset();
        engine::jni_seam::clearMissing();
        if (row.answer)
            jvm::HostKit::answer(kInitGold, row.answer);
        else
            engine::jni_seam::markMissing("com/tovarine/base/QYAndroidDevice", "getinitGold");
        log_.clear();
        int coins = QYConfigCachaManager::Instance()->get("stage.coinnum", 100);
        {
            TraceApp app;
            ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
            QYAudioManager::Instance()->appExist();
            ASSERT_NE(app.getShopManager(), nullptr);
            EXPECT_EQ(app.getShopManager()->get_coin_num(), coins + row.credited);
        }
        EXPECT_EQ(QYConfigCachaManager::Instance()->get("stage.coinnum", 0), coins + row.credited) << "stored";
        std::vector<engine::ShownMessageBox> shown = engine::PlatformMessageBox::shown();
        if (row.credited > 0) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "恭喜你获得" + std::to_string(row.credited) + "金币！");
            EXPECT_EQ(shown[0].title, "提示");
        } else {
            EXPECT_TRUE(shown.empty());
        }
        std::string amount = row.answer ? row.answer : "-1000";
        EXPECT_TRUE(log_.contains("GameAppBase: launch gift " + amount));
        EXPECT_EQ(log_.count("getAndroindInitGold fail"), row.answer ? 0 : 1);
    }
}

// A product whose factory makes no shop manager.
class NoShopApp : public TraceApp {
public:
    QYShopManagerBase* createShopManager() override { return nullptr; }
};

TEST_F(GameAppBaseJvmTest, GiftIsNotShownWhenNothingCreditsIt) {
    jvm::HostKit::answer(kInitGold, "30");
    NoShopApp app;
    ASSERT_TRUE(engine::Application::startApplication(&app, 720, 1280));
    EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());
    EXPECT_TRUE(log_.contains("the launch gift of 30 coins is not credited"));
}

}  // namespace
}  // namespace basetest
