// The recommended-apps screen's download action against the Java-host stand-in: the list from a
// fixture of four apps, two of them installed; a button whose tag is an index among the apps not
// installed is tapped, and the host hears the "morec" event with the app's id and the request to
// open its download URL; an index beyond those apps, or no index, only logs.

#include <string>
#include <vector>

#include "base/MoreScene.h"
#include "base/QYMenu.h"
#include "base/ScreenAdsJvmFixture.h"
#include "data/QYPushAppManager.h"
#include "engine/Director.h"
#include "engine/Menu.h"

namespace basetest {
namespace {

using jvm::HostKit;

const std::string kOpenUrl = kBridge + "Notify_OpenUrl(" + kS + ")I";
const std::string kEvent = "QYAndroidDevice.onEvent(" + kS + kS + ")V";

// Four apps in list order; the second and the fourth are installed.
const char kList[] = R"({"v": 3, "apps": [
  {"appid": "com.more.alpha", "title": "Alpha", "image": "http://h/icons/alpha.png", "appurl": "http://h/alpha.apk"},
  {"appid": "com.more.beta", "title": "Beta", "image": "http://h/icons/beta.png", "appurl": "http://h/beta.apk"},
  {"appid": "com.more.gamma", "title": "Gamma", "image": "http://h/icons/gamma.png", "appurl": "http://h/gamma.apk"},
  {"appid": "com.more.delta", "title": "Delta", "image": "http://h/icons/delta.png", "appurl": "http://h/delta.apk"}
]})";

class MoreSceneDownload : public ScreenAdsJvmTest {
protected:
    void SetUp() override {
        ScreenAdsJvmTest::SetUp();
        QYPushAppManager::HostForTests host;
        host.haveExistApp = [](const std::string& appid) { return appid == "com.more.beta" || appid == "com.more.delta"; };
        QYPushAppManager::setHostForTests(host);
        ASSERT_TRUE(QYPushAppManager::Instance()->parsePushAppList(kList));
        ASSERT_EQ(QYPushAppManager::Instance()->getNotDownloadPushAppInfoCount(), 2);
        engine::Scene* scene = MoreScene::scene(nullptr);
        ASSERT_NE(scene, nullptr);
        more_ = dynamic_cast<MoreScene*>(scene->children()[0]);
        engine::Director::shared().push(scene);
        step();
        HostKit::clearLog();
        log_.clear();
    }
    void TearDown() override {
        QYPushAppManager::setHostForTests({});
        ScreenAdsJvmTest::TearDown();
    }

    // An app button of a product: tagged with the index, in the screen's menu, tapped.
    void tapAppButton(int index) {
        engine::MenuItem* button = engine::MenuItem::create(more_, engine::handler(&MoreScene::download));
        button->setContentSize(engine::Size(200, 200));
        const engine::Point at = VisibleArea::top() + engine::Point(0, -600.0f - 220 * index);
        button->setPosition(at);
        more_->childByTag(MoreScene::kBackMenuTag)->addChild(button, 0, index);
        tap(at);
        button->removeFromParent(true);
    }

    MoreScene* more_ = nullptr;
};

TEST_F(MoreSceneDownload, TappedAppIsReportedAndItsDownloadOpened) {
    struct Row {
        const char* name;
        int index;
        std::vector<std::string> calls;  // what the host heard
        std::vector<std::string> lines;  // what was logged
    } rows[] = {
        {"the first app",
         0,
         {kEvent + " [\"morec\",\"com.more.alpha\"] -> void", kOpenUrl + " [\"http://h/alpha.apk\"] -> 0"},
         {"select value:0", "QYRegisterManager::reportDownloadApp"}},
        {"the second not installed is the list's third",
         1,
         {kEvent + " [\"morec\",\"com.more.gamma\"] -> void", kOpenUrl + " [\"http://h/gamma.apk\"] -> 0"},
         {"select value:1", "QYRegisterManager::reportDownloadApp"}},
        {"beyond the apps not installed",
         2,
         {},
         {"select value:2", "MoreScene::download error info is empty selectindex=2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::clearLog();
        log_.clear();
        tapAppButton(row.index);
        std::vector<std::string> heard;
        for (const std::string& call : HostKit::calls())
            if (call.rfind(kEvent, 0) == 0 || call.rfind(kOpenUrl, 0) == 0) heard.push_back(call);
        EXPECT_EQ(heard, row.calls);
        for (const std::string& line : row.lines) EXPECT_TRUE(log_.contains(line)) << line;
        EXPECT_EQ(log_.contains("QYRegisterManager::reportDownloadApp"), !row.calls.empty());
    }
}

TEST_F(MoreSceneDownload, NoSenderIsNoApp) {
    more_->download(nullptr);
    EXPECT_TRUE(log_.contains("MoreScene::download error info is empty selectindex=-1"));
    EXPECT_EQ(HostKit::count(kOpenUrl), 0);
    EXPECT_EQ(HostKit::count(kEvent), 0);
}

}  // namespace
}  // namespace basetest
