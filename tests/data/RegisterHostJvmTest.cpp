// The server protocol manager over the real JVM: the request facts come from the host stand-in's
// device class, the analytics events of every host tried land in its call log, and the process's
// own manager waits for the app id, asking the main thread to read the facts again meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/QYPushAppManager.h"
#include "data/QYRegisterManagerFixture.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/StoredSettings.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"
#include "util/QYThreadManager.h"

namespace {

using jvm::HostKit;
using register_test::TestManager;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;

// Call keys are the class, the method and its JVM signature run together, so kDevice + "getAppid"
// + kText gives QYAndroidDevice.getAppid()Ljava/lang/String;. A Java method whose parameters or
// return type change needs its key changed here too.
const std::string kDevice = "QYAndroidDevice.";
const std::string kText = "()Ljava/lang/String;";
const std::string kLabelEvent = kDevice + "onEvent(Ljava/lang/String;Ljava/lang/String;)V";
const char kPath[] = "/common/cmd.php";

// The three hosts' servers, made before the VM.
testsupport::LoopbackServer* const* loopbackServers() {
    // A function-local static is filled on the first call, so this works during static
    // initialisation whatever other globals exist by then. Later calls hand back the same three
    // servers, which therefore live across tests.
    static testsupport::LoopbackServer* servers[3] = {&testsupport::serverBeforeTheVm(0), &testsupport::serverBeforeTheVm(1),
                                                      &testsupport::serverBeforeTheVm(2)};
    return servers;
}
// The value is true in any case; what counts is the call in the initialiser, which makes the
// servers while globals are being set up, ahead of main.
const bool g_serversBeforeTheVm = loopbackServers() != nullptr;

// Registration runs once per process, from a global's initialiser. Done in SetUp, it would add the
// reset and the teardown again for each test.
const bool g_registered = [] {
    jvm::addTestReset([] {
        OSUtils::resetCachesForTests();
        engine::Application::resetForTests();
    });
    jvm::addGlobalTeardown([] { QYThreadManager::Instance()->shutdown(5.0); });
    return true;
}();

// Gives each test its own package and writable directories, three scripted hosts and a full set of
// device facts. Tests start a manager with launch(), then call settle() before they look at
// requests or events, because the work runs partly on the worker and partly in queued main-thread
// calls.
class RegisterHostTest : public jvm::JvmTest {
protected:
    void SetUp() override {
        (void)g_registered;
        (void)g_serversBeforeTheVm;
        // The base set-up comes first and the base tear-down last, so all of this fixture's own
        // work happens between the two.
        jvm::JvmTest::SetUp();
        // The servers outlive a test, so scripts and requests left by the previous one must go;
        // otherwise request counts such as the 2 expected below would include old requests.
        for (int i = 0; i < 3; ++i) {
            servers_[i]->clearScripts();
            servers_[i]->clearRequests();
        }
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(dir_.mkdir("package/"));
        files.setWritablePath(dir_.mkdir("writable/"));
        engine::StoredSettings::shared().resetForTests();
        // The package root must already point at the temporary directory, because the settings
        // file with the three hosts is written beneath it.
        writeHosts(servers_[0]->host(), servers_[1]->host(), servers_[2]->host());
        dir_.write("package/AppParameter_cn.plist",
                   "<plist version=\"1.0\"><dict><key>tcoin</key><string>100</string></dict></plist>");
        interior::QYLocalizationFileManager::Instance()->resetForTests();
        register_test::resetOwnedCacheKeys();

        // These answers come back in the query and body that RequestCarriesTheHostsFacts compares,
        // so a changed value here needs the expected text there changed as well.
        HostKit::answer(kDevice + "getAppid" + kText, "com.tovarine.idioms");
        HostKit::answer(kDevice + "getVersionName" + kText, "2.5");
        HostKit::answer(kDevice + "getDeviceName" + kText, "Mi 9 & Co=Pro \\u5c0f\\u7c73");
        HostKit::answer(kDevice + "getUmengChannel" + kText, "official");
        HostKit::answer(kDevice + "getSimCountryIso" + kText, "cn");
        HostKit::answer(kDevice + "getCountryCode" + kText, "CN");
        HostKit::answer(kDevice + "getTimeZone" + kText, "Asia/Shanghai");
        HostKit::answer(kDevice + "getDeviceId" + kText, "860000001");
        engine::Application::setLanguageCode("zh");
        // The manager's pauses return at once, so a run through every host costs no waiting time.
        QYRegisterManager::setSleeperForTests([](int) {});
        // This wait still sleeps for a millisecond, whatever length it is given, so a worker
        // waiting for the app id does not spin while the main thread works.
        QYBackThread::setFactsWaitSleeperForTests(
            [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
    void TearDown() override {
        // Worker tasks and queued calls have to finish before the managers they may use are
        // released.
        settle();
        for (QYRegisterManager* manager : managers_) manager->release();
        managers_.clear();
        QYRegisterManager::setSleeperForTests(nullptr);
        QYBackThread::setFactsWaitSleeperForTests(nullptr);
        ProductSettings::resetForTests();
        engine::StoredSettings::shared().resetForTests();
        engine::FileUtils::shared().resetForTests();
        jvm::JvmTest::TearDown();
    }

    // The hosts are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
    // The reset after the write makes the settings forget the hosts of an earlier call.
    void writeHosts(const std::string& first, const std::string& second, const std::string& fallback) {
        dir_.write("package/res/product_settings.json", "{\"server.host.first\":\"" + first +
                                                            "\",\"server.host.second\":\"" + second +
                                                            "\",\"server.host.fallback\":\"" + fallback + "\"}");
        ProductSettings::resetForTests();
    }
    // The reference from new stays in managers_ and is released in TearDown, so a test must not
    // release the returned manager itself.
    QYRegisterManager* launch() {
        managers_.push_back(new TestManager());
        return managers_.back();
    }
    // Worker tasks may queue main-thread calls, and those may give the worker new tasks, so the
    // two are run in turn until the worker is idle and no call is queued. The limit of 100 rounds
    // keeps calls that queue each other from looping for good.
    void settle() {
        QYThreadManager* threads = QYThreadManager::Instance();
        for (int round = 0; round < 100; ++round) {
            // A failed ASSERT leaves only settle(); the calling test goes on with the failure
            // recorded.
            ASSERT_TRUE(threads->worker()->waitIdleForTests(20.0));
            if (threads->queuedMainCalls() == 0) return;
            threads->scheduleFun(0);
        }
    }
    // The label events the host logged, as "id label", in the order the host received them.
    static std::vector<std::string> hostEvents() {
        std::vector<std::string> out;
        for (const std::string& call : HostKit::calls(kLabelEvent)) {
            // KEY ["id","label"] -> void
            size_t open = call.find("[\"");
            size_t comma = call.find("\",\"", open);
            size_t close = call.find("\"]", comma);
            out.push_back(call.substr(open + 2, comma - open - 2) + " " + call.substr(comma + 3, close - comma - 3));
        }
        return out;
    }

    testsupport::TempDir dir_;
    testsupport::LoopbackServer* const* servers_ = loopbackServers();
    std::vector<QYRegisterManager*> managers_;
};

TEST_F(RegisterHostTest, RequestCarriesTheHostsFacts) {
    for (int i = 0; i < 3; ++i) {
        servers_[i]->onCommand(kPath, "CONF", HttpAnswer::ok("[]"));
        servers_[i]->onCommand(kPath, "APPUPDATE", HttpAnswer::ok(register_test::fullRegistrationAnswer()));
    }
    launch();
    settle();
    std::vector<HttpRequest> requests = servers_[0]->requests();
    // The first host answers both scripted commands, so each reaches it once and neither is tried
    // again.
    ASSERT_EQ(requests.size(), 2u);
    for (const HttpRequest& r : requests) {
        SCOPED_TRACE(r.queryParam("cmd"));
        // The part before &cmd= is the same for both commands, so one expected text serves the two
        // requests.
        EXPECT_EQ(r.query.substr(0, r.query.find("&cmd=")),
                  "v=2005&uid=0&appid=com.tovarine.idioms&appv=2.5&dvc=Mi%209%20%26%20Co%3DPro%20%E5%B0%8F%E7%B1%B3"
                  "&dvn=3&chan=official");
        EXPECT_EQ(r.body, "acc=cn&cc=zh&lc=CN&lg=zh-CN&sim=860000001_ad&zone=Asia%2FShanghai");
    }
}

TEST_F(RegisterHostTest, EveryHostTriedIsReportedToTheHostAnalytics) {
    // Nothing is expected to listen on port 1 of the loopback address, so connecting fails at once
    // without a scripted server.
    const std::string refused = "127.0.0.1:1";
    // When every host fails, a command tries hosts 1 and 2 in turn three times and then the
    // fallback once: 3 * 2 + 1 = 7 events for upc and 7 for reg.
    struct Row {
        const char* name;
        bool firstRefused, secondAnswers;
        std::vector<std::string> events;  // "id host/suffix" with hosts 1, 2, F; in the order sent
    } rows[] = {
        {"first refused, second answers", true, true, {"upc 1/f1", "upc 2/s", "reg 1/f1", "reg 2/s"}},
        {"every host fails",
         true,
         false,
         {"upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc 1/f1", "upc 2/f1", "upc F/f1", "reg 1/f1", "reg 2/f1",
          "reg 1/f1", "reg 2/f1", "reg 1/f1", "reg 2/f1", "reg F/f1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row's full answer names other hosts, which a later launch would take from
        // storage, so the store and the cached keys are emptied before each row.
        engine::StoredSettings::shared().reset();
        register_test::resetOwnedCacheKeys();
        std::string hosts[3] = {refused, servers_[1]->host(), servers_[2]->host()};
        // Host 0 is the refused address in both rows, so only servers 1 and 2 get scripts.
        for (int i = 1; i < 3; ++i) {
            servers_[i]->clearScripts();
            bool answers = row.secondAnswers;
            // An empty answer counts as a failed host and is reported with the same f1 suffix as a
            // refused connection.
            servers_[i]->onCommand(kPath, "CONF", answers ? HttpAnswer::ok("[]") : HttpAnswer::empty());
            servers_[i]->onCommand(kPath, "APPUPDATE",
                                  answers ? HttpAnswer::ok(register_test::fullRegistrationAnswer()) : HttpAnswer::empty());
        }
        writeHosts(hosts[0], hosts[1], hosts[2]);
        // Managers of earlier rows stay alive until TearDown but have settled, so after this the
        // log holds only the new launch's events.
        HostKit::clearLog();
        launch();
        settle();
        std::vector<std::string> expected = {"loe 1"};  // sent at launch, before any answer
        // One drain runs the answers newest first.
        for (auto e = row.events.rbegin(); e != row.events.rend(); ++e) {
            // For "upc F/f1" the space is at 3 and the host mark is F, which picks hosts[2]; the
            // result is "upc ", that host's address and "/f1".
            size_t space = e->find(' ');
            char which = (*e)[space + 1];
            expected.push_back(e->substr(0, space + 1) + hosts[which == '1' ? 0 : which == '2' ? 1 : 2] +
                               e->substr(space + 2));
        }
        EXPECT_EQ(hostEvents(), expected);
    }
}

TEST_F(RegisterHostTest, ProcessManagerWaitsForTheAppIdAndAsksForTheFactsAgain) {
    for (int i = 0; i < 3; ++i) servers_[i]->onCommand(kPath, "CONF", HttpAnswer::ok("[]"));
    // SetUp gave a real app id, so it has to be blanked before the new worker and the process's
    // manager start.
    HostKit::answer(kDevice + "getAppid" + kText, "");
    ASSERT_TRUE(QYThreadManager::Instance()->resetForTests());  // a worker that has not seen the app id
    QYRegisterManager* manager = QYRegisterManager::Instance();
    ASSERT_NE(manager, nullptr);
    const std::string idKey = kDevice + "getAppid" + kText;
    auto drain = [] { QYThreadManager::Instance()->scheduleFun(0); };

    // While the id is missing the worker runs nothing and the main thread re-reads the facts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The count so far is the baseline. Three further reads are required, which a single read at
    // creation could not satisfy.
    int asked = HostKit::count(idKey);
    while (HostKit::count(idKey) < asked + 3 && std::chrono::steady_clock::now() < deadline) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(HostKit::count(idKey), asked + 3);
    EXPECT_TRUE(log_.contains("QYBackThread::doIt begin"));
    // The log shows that the worker has begun, so the absence of requests means it is held back
    // and not merely late.
    EXPECT_EQ(servers_[0]->requestCount(), 0u);

    HostKit::answer(idKey, "com.tovarine.idioms");
    ASSERT_TRUE(servers_[0]->waitForRequests(1, std::chrono::seconds(10)));
    // The first request already carries the new id, so none went out with the empty one.
    EXPECT_EQ(servers_[0]->requests()[0].queryParam("cmd"), "CONF");
    EXPECT_EQ(servers_[0]->requests()[0].queryParam("appid"), "com.tovarine.idioms");
    settle();
    // This manager comes from Instance() and is not in managers_, so TearDown does not release it;
    // its facts refresh is unset by hand.
    QYThreadManager::Instance()->setAppFactsRefresh(nullptr, nullptr);
}

// The process's manager makes the recommended-apps manager at the first main-thread drain, which
// loads the packaged list and asks the host which apps are installed; the refresh then fetches
// the server's list, and its icon lands in the host's download directory.
TEST_F(RegisterHostTest, ProcessManagerMakesAndRefreshesTheRecommendedApps) {
    // The list is copied from the source tree, so the count of 3 and the three app ids below must
    // follow any change to the shipped moreapp.json.
    std::ifstream in(std::string(TOVARINE_SOURCE_DIR) + "/resources/rc/moreapp.json");
    std::stringstream packaged;
    packaged << in.rdbuf();
    dir_.write("package/rc/moreapp.json", packaged.str());
    const std::string downDir = dir_.mkdir("down/");
    const std::string haveApp = kDevice + "haveExistApp(Ljava/lang/String;)Z";
    HostKit::answer(kDevice + "getUserDownDirectory" + kText, downDir);
    // The first three answers go to the packaged apps in list order; the fourth goes to the one
    // app of the server's list.
    HostKit::answerSeq(haveApp, {"false", "true", "false", "false"});
    const std::string list = "{\"v\":2,\"apps\":[{\"appid\":\"com.tovarine.fresh\",\"title\":\"new\",\"image\":\"http://" +
                             servers_[0]->host() + "/icons/fresh.png\",\"isre\":1}]}";
    for (int i = 0; i < 3; ++i) {
        servers_[i]->onCommand(kPath, "CONF", HttpAnswer::ok("[]"));
        servers_[i]->onCommand(kPath, "MOREAPPV", HttpAnswer::ok(list));
    }
    servers_[0]->on("/icons/fresh.png", HttpAnswer::ok("png bytes"));
    // The worker waits for the app id while the main thread drains.
    const std::string idKey = kDevice + "getAppid" + kText;
    // An empty id holds the worker back, which leaves time to check the packaged list before the
    // server's list replaces it.
    HostKit::answer(idKey, "");
    ASSERT_TRUE(QYThreadManager::Instance()->resetForTests());
    QYRegisterManager::Instance();
    EXPECT_EQ(QYPushAppManager::madeInstance(), nullptr) << "not made inside the protocol manager";
    QYThreadManager::Instance()->scheduleFun(0);
    QYPushAppManager* apps = QYPushAppManager::madeInstance();
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(apps->getPushAppInfoCount(), 3) << "the packaged list";
    EXPECT_EQ(HostKit::calls(haveApp), (std::vector<std::string>{
                                           haveApp + " [\"com.tovarine.poems\"] -> false",
                                           haveApp + " [\"com.tovarine.riddles\"] -> true",
                                           haveApp + " [\"com.tovarine.xiangqi\"] -> false",
                                       }));

    HostKit::answer(idKey, "com.tovarine.idioms");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The request is looked up by its command, because other commands such as CONF reach the same
    // server too.
    auto listAsked = [this] {
        for (const HttpRequest& r : servers_[0]->requests())
            if (r.queryParam("cmd") == "MOREAPPV") return true;
        return false;
    };
    // The test thread plays the main thread here, so it must keep draining the queued calls while
    // it waits.
    while (!listAsked() && std::chrono::steady_clock::now() < deadline) {
        QYThreadManager::Instance()->scheduleFun(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(listAsked());
    settle();
    settle();  // the icon download the new list queued
    // ASSERT, because entry 0 is dereferenced in the next lines.
    ASSERT_EQ(apps->getPushAppInfoCount(), 1);
    EXPECT_EQ(apps->getPushAppInfo(0)->m_appid, "com.tovarine.fresh");
    EXPECT_EQ(HostKit::count(haveApp), 4);
    const std::vector<std::string> events = hostEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "push " + servers_[0]->host() + "/s"), events.end());
    // The icon's file name is the last part of its image address, placed directly in the host's
    // download directory.
    EXPECT_EQ(apps->getPushAppIconFilePathByAppinfo(apps->getPushAppInfo(0)), downDir + "/fresh.png");
    QYThreadManager::Instance()->setAppFactsRefresh(nullptr, nullptr);
}

}  // namespace
