// The shop against the real JVM and the host stand-in: the stored coin-pack list in the host's
// data directory against the package's built-in one, the "PURCHASE" request as the configuration
// server sees it, a payment result posted from a Java thread, the host's Mogo wall count arriving
// while frames run, and the click actions of the link and wall tasks.

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/GameAppBase.h"
#include "base/QYShopBaseInterface.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "shop/ShopTaskInfo.h"
#include "support/Owned.h"
#include "support/SettleWorker.h"
#include "support/TempDir.h"
#include "support/http/LoopbackServer.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYThreadManager.h"

namespace {

using jvm::HostKit;
using testsupport::Owned;

const std::string S = "Ljava/lang/String;";
const std::string kBuiltIn = std::string(TOVARINE_SOURCE_DIR) + "/resources/";

// The worker talks to the VM: it must have ended (and detached) before the VM checks at exit.
const bool g_teardownRegistered = [] {
    jvm::addGlobalTeardown([] { QYThreadManager::Instance()->shutdown(5.0); });
    return true;
}();

// The smallest application object that can own a shop. The purchase switch starts off, so a test
// that wants the server request must turn it on before it first asks for the shop.
class PurchaseApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "test-key"; }
    bool isSupportPurchase() override { return purchase; }
    QYShopManagerBase* createShopManager() override {
        auto* shop = new QYShopManagerBase;
        // The autorelease pool takes over the reference that `new` created, so the factory leaves
        // its caller no extra count to release.
        shop->autorelease();
        return shop;
    }
    bool purchase = false;
};

// Records the calls of one purchase in the order they arrive, so a test can compare the whole
// sequence rather than single flags.
class Listener : public QYShopBaseInterface {
public:
    void purchaseUpdate(const std::string& /*text*/) override {}
    void PurchaseNotifyResult(const std::string& /*productId*/, PURCHASENOTIFYRESULT result, int /*n*/) override {
        // A result other than success is written with its number, so a failed comparison shows
        // which result came instead.
        events.push_back(result == PURCHASE_SUCCESS ? "success" : "result " + std::to_string(static_cast<int>(result)));
    }
    void purchaseBegin() override { events.push_back("begin"); }
    void purchaseEnd() override { events.push_back("end"); }
    std::vector<std::string> events;
};

// Gives the exact bytes, without newline translation. A missing file reads as an empty string, so
// the result alone can't tell a missing file from an empty one.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The stream is a temporary, so the text is flushed and the file
// closed before the next statement runs.
void writeAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The package root is the game's own resources: its configuration, its texts and its built-in
// coin packs.
class ShopJvmTest : public jvm::JvmTest {
protected:
    void SetUp() override {
        (void)g_teardownRegistered;
        jvm::JvmTest::SetUp();
        engine::testing::resetAll();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(kBuiltIn);
        files.setWritablePath(writable_.path());
        engine::StoredSettings::shared().resetForTests();
        engine::PlatformMessageBox::resetForTests();
        interior::QYLocalizationFileManager::Instance()->resetForTests();
        OSUtils::resetCachesForTests();
        // The configuration getters make the process's server protocol manager; its first
        // refresh is dropped unrun with the worker's queue.
        QYRegisterManager::Instance();
        // A fatal failure here ends the set-up, and googletest then skips the test body.
        ASSERT_TRUE(QYThreadManager::Instance()->resetForTests()) << "the worker of the last test did not end";
        QYAdManager::Instance()->resetForTests();
        // The settings cache outlives each test, so the time of the last pack update is put back
        // by hand.
        QYConfigCachaManager::Instance()->putInt(0, "purchase.update.time");
        // The stored pack list lives in the host's data directory, not under writable_, so the
        // temporary directory doesn't clear it and it has to be deleted explicitly.
        dataDir_ = HostKit::baseDir() + "data/";
        ::mkdir(dataDir_.c_str(), 0700);
        std::remove(storedPath().c_str());
        // The logs are emptied last, so that the calls made while setting up don't count in tests
        // that expect an exact number of host calls.
        HostKit::clearLog();
        log_.clear();
    }
    // Settles the worker first, while the application object and the VM fixture still exist. The
    // base class is torn down last because the steps before it may still need its VM.
    void TearDown() override {
        testsupport::settleWorker();
        QYAdManager::Instance()->resetForTests();
        app_.reset();
        std::remove(storedPath().c_str());
        engine::FileUtils::shared().clearReadFailures();
        engine::testing::resetAll();
        jvm::JvmTest::TearDown();
    }

    std::string storedPath() const { return dataDir_ + ".purchase.data.json"; }
    QYShopManagerBase* shop() { return app_->getShopManager(); }
    // Runs one frame of a quarter second on the test's thread. Work posted from other threads
    // reaches the shop only through such a tick.
    static void drain() { engine::Director::shared().tick(0.25f); }

    // The packs in the answer's order, as "productid price addcoin".
    static std::vector<std::string> packs(const QYShopManagerBase& shop) {
        // The shop keeps its packs in the reverse of the answer's order, so the walk goes from the
        // last index down. With the five built-in packs, index 4 gives coins.600 first and index 0
        // gives coins.16000 last. An empty shop starts at -1 and yields an empty list.
        std::vector<std::string> out;
        for (int i = shop.getPurchaseCount() - 1; i >= 0; --i) {
            const QYPurchaseInfo* pack = shop.getPurchaseInfoByIndex(i);
            out.push_back(pack->productid + " " + std::to_string(pack->price) + " " + std::to_string(pack->addcoin));
        }
        return out;
    }

    testsupport::TempDir writable_;
    std::string dataDir_;
    // Made together with the fixture, before SetUp runs, and destroyed explicitly in TearDown
    // rather than by the member destructor.
    std::unique_ptr<PurchaseApp> app_ = std::make_unique<PurchaseApp>();
};

// The package's own purchase.data.json in the form packs() writes, so a change to that resource
// has to be repeated here.
const std::vector<std::string> kBuiltInPacks = {
    "tovarine.idioms.coins.600 600 600",     "tovarine.idioms.coins.1300 1200 1300",
    "tovarine.idioms.coins.3500 3000 3500",  "tovarine.idioms.coins.8200 6800 8200",
    "tovarine.idioms.coins.16000 12800 16000",
};
// The list carries no price field; the shop derives the price from the cost text. "$1" becomes 614
// here, while "￥7" in the request test becomes 700, which is 100 per yuan.
const char kStoredList[] = R"([{"desc":"d","addcoin":50,"cost":"$1","productid":"stored.50"}])";

// What decides is whether the stored text is a usable list. "[]" is one and leaves the shop empty,
// while torn text, an object or a list without a usable pack falls back to the built-in packs. The
// load fails only when neither source can be read.
TEST_F(ShopJvmTest, TheStoredListRulesAndTheBuiltInOneStandsInForItWhenItCannotBeRead) {
    struct Row {
        const char* name;
        const char* stored;  // null: no file
        bool builtIn;
        bool loaded;
        std::vector<std::string> packs;
    };
    const Row rows[] = {
        {"a stored list", kStoredList, true, true, {"stored.50 614 50"}},
        {"a stored empty list", "[]", true, true, {}},
        {"no stored list", nullptr, true, true, kBuiltInPacks},
        {"an empty stored file", "", true, true, kBuiltInPacks},
        {"a torn stored file", R"([{"desc":"d","addcoin":50,"co)", true, true, kBuiltInPacks},
        {"a stored object", R"({"addcoin":50})", true, true, kBuiltInPacks},
        {"a stored list of no usable pack", R"([{"cost":"50"}])", true, true, kBuiltInPacks},
        {"a torn stored file and no built-in list", "[{", false, false, {}},
        {"nothing at all", nullptr, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the rows that want no stored file would find the one written by the row
        // before.
        std::remove(storedPath().c_str());
        if (row.stored) writeAll(storedPath(), row.stored);
        engine::FileUtils& files = engine::FileUtils::shared();
        files.clearReadFailures();
        // Makes the built-in list unreadable through the file layer, so the real resource in the
        // source tree isn't touched.
        if (!row.builtIn) files.failReads(files.fullPath("purchase.data.json"));
        // A new shop for each row, so a load that fails can't pass by still showing the packs of
        // an earlier row.
        Owned<QYShopManagerBase> shop;
        EXPECT_EQ(shop->load(), row.loaded);
        EXPECT_EQ(packs(*shop.get()), row.packs);
        if (row.stored) {
            EXPECT_EQ(readAll(storedPath()), row.stored) << "the load changed the stored file";
        }
    }
}

TEST_F(ShopJvmTest, TheBuiltInPacksReadAsTheShopShowsThem) {
    Owned<QYShopManagerBase> shop;
    ASSERT_TRUE(shop->load());
    ASSERT_EQ(shop->getPurchaseCount(), 5);
    for (int i = 0; i < shop->getPurchaseCount(); ++i) {
        const QYPurchaseInfo* pack = shop->getPurchaseInfoByIndex(i);
        SCOPED_TRACE(pack->productid);
        EXPECT_FALSE(pack->desc.empty());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(pack->cost.rfind("￥", 0), 0u) << "priced in yuan";
        // The spaces around the number matter: a bare "600" would also be found inside "16000".
        EXPECT_NE(pack->title.find(" " + std::to_string(pack->addcoin) + " "), std::string::npos) << pack->title;
        EXPECT_EQ(pack->tlsid, "");
    }
    EXPECT_EQ(shop->getFirstPurchaseInfo()->productid, "tovarine.idioms.coins.600") << "the cheapest pack on top";
    // The packs alone don't tell which source they came from; this log line does.
    EXPECT_TRUE(log_.contains("加载内置付费 "));
}

// Calling the function in a static initialiser starts the server before main, and so before the
// VM. The value is true in any case and is read in SetUp only to keep the variable in use. server_
// refers to the same single server.
const bool g_serverBeforeTheVm = &testsupport::serverBeforeTheVm() != nullptr;

// The request goes to a loopback server standing for the registration record's common host.
class PurchaseRequest : public ShopJvmTest {
protected:
    void SetUp() override {
        (void)g_serverBeforeTheVm;
        ShopJvmTest::SetUp();
        // The server is shared by the tests, so scripts and requests from an earlier test are
        // dropped before this one counts its own.
        server_.clearScripts();
        server_.clearRequests();
        STRegisterConfInfo* record = QYRegisterManager::Instance()->getBaseConfigInfo();
        // The record belongs to a manager that lives for the process, so TearDown must put the
        // real host back.
        savedHost_ = record->m_commonhost;
        record->m_commonhost = server_.host();
    }
    void TearDown() override {
        QYRegisterManager::Instance()->getBaseConfigInfo()->m_commonhost = savedHost_;
        ShopJvmTest::TearDown();
    }

    // A launch of a product that sells coins: the load queues the request once.
    void launchAndAnswer() {
        app_->purchase = true;
        // The first call for the shop creates and loads it, which is why the purchase switch is
        // set before it.
        ASSERT_NE(shop(), nullptr);
        ASSERT_TRUE(server_.waitForRequests(1, std::chrono::seconds(20)));
        // A request seen by the server says nothing about its answer having been handled. Settling
        // the worker comes before any look at the packs or the stored file.
        testsupport::settleWorker();
    }

    testsupport::LoopbackServer& server_ = testsupport::serverBeforeTheVm();
    std::string savedHost_;
};

// The host's answers contain the characters that would split a query: an ampersand, an equals sign
// and a space. Unescaped, "app&cmd=X" would add a second command to the request.
TEST_F(PurchaseRequest, EveryValueStaysInItsOwnParameter) {
    HostKit::answer("QYAndroidDevice.getAppid()" + S, "app&cmd=X");
    HostKit::answer("QYAndroidDevice.getCountryCode()" + S, "C=N");
    HostKit::answer("QYAndroidDevice.getSimCountryIso()" + S, "c n");
    HostKit::answer("QYAndroidDevice.getUmengChannel()" + S, "chan&v=9");
    // The device values are cached, so the caches are emptied after the answers are scripted and
    // before the launch reads them.
    OSUtils::resetCachesForTests();
    server_.onCommand("/common/cmd.php", "PURCHASE", testsupport::HttpAnswer::ok("[]"));
    launchAndAnswer();
    ASSERT_EQ(server_.requestCount(), 1u) << "one request per run";
    const testsupport::HttpRequest request = server_.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/common/cmd.php");
    EXPECT_EQ(request.query.find("v="), 0u) << "the common head first";
    EXPECT_EQ(request.queryParam("cmd"), "PURCHASE");
    EXPECT_EQ(request.queryParam("appid"), "app&cmd=X");
    EXPECT_EQ(request.queryParam("cc"), "C=N");
    EXPECT_EQ(request.queryParam("acc"), "c n");
    EXPECT_EQ(request.queryParam("chan"), "chan&v=9");
    // The raw text is checked as well as the decoded parameters, since it also fixes the order of
    // the parameters and the form of the escapes, such as %20 for a space.
    EXPECT_NE(request.query.find("&cmd=PURCHASE&appid=app%26cmd%3DX&cc=C%3DN&lc="), std::string::npos) << request.query;
    EXPECT_NE(request.query.find("&acc=c%20n&chan=chan%26v%3D9"), std::string::npos) << request.query;
    size_t commands = 0;
    // Counts the raw occurrences. The escaped application id contains "cmd%3DX", which doesn't
    // match "cmd=", so only the real command is found.
    for (size_t at = request.query.find("cmd="); at != std::string::npos; at = request.query.find("cmd=", at + 1))
        ++commands;
    EXPECT_EQ(commands, 1u) << request.query;
}

// A good answer changes three things together: the packs shown, the stored file and the update
// time. A refused one leaves all three alone. An empty list counts as good and empties the shop,
// and only an answer without a body is reported as an event.
TEST_F(PurchaseRequest, TheAnswerReplacesTheListOnlyWhenItIsAGoodOne) {
    struct Row {
        const char* name;
        testsupport::HttpAnswer answer;
        std::vector<std::string> packs;
        bool stored;
        bool failureEvent;
    };
    const std::string good = R"([{"desc":"d","addcoin":70,"cost":"￥7","productid":"new.70"}])";
    const Row rows[] = {
        {"a good list", testsupport::HttpAnswer::ok(good), {"new.70 700 70"}, true, false},
        {"an empty list", testsupport::HttpAnswer::ok("[]"), {}, true, false},
        {"not JSON", testsupport::HttpAnswer::ok("<html>busy</html>"), {"stored.50 614 50"}, false, false},
        {"wrong kinds", testsupport::HttpAnswer::ok(R"([{"addcoin":"70","cost":7}])"), {"stored.50 614 50"}, false, false},
        {"no body", testsupport::HttpAnswer::empty(), {"stored.50 614 50"}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server_.clearScripts();
        server_.clearRequests();
        server_.onCommand("/common/cmd.php", "PURCHASE", row.answer);
        // The old list must be on disk before the new application object loads its shop, so that a
        // refused answer has something to leave in place.
        writeAll(storedPath(), kStoredList);
        // 5 is a marker: it is still there after a refused answer and replaced after a good one.
        QYConfigCachaManager::Instance()->putInt(5, "purchase.update.time");
        HostKit::clearLog();
        app_.reset();  // one application object at a time
        app_ = std::make_unique<PurchaseApp>();
        launchAndAnswer();
        EXPECT_EQ(packs(*shop()), row.packs);
        const std::string text = row.answer.body;
        EXPECT_EQ(readAll(storedPath()), row.stored ? text : std::string(kStoredList));
        EXPECT_EQ(QYConfigCachaManager::Instance()->get("purchase.update.time", 0) != 5, row.stored);
        std::vector<std::string> events;
        // The host may log other events too, so only those whose first argument is "reg" are
        // counted.
        for (const std::string& call : HostKit::calls("QYAndroidDevice.onEvent(" + S + S + ")V"))
            if (call.find("[\"reg\",") != std::string::npos) events.push_back(call);
        EXPECT_EQ(events.size(), row.failureEvent ? 1u : 0u);
        if (row.failureEvent && !events.empty()) {
            EXPECT_NE(events[0].find("cmd=PURCHASE"), std::string::npos) << "the URL is the label";
        }
    }
}

// Follows a payment from the request, through a result on a Java thread, to the balance. The
// balance may change only on the main thread, and only once.
TEST_F(ShopJvmTest, APaymentResultFromAJavaThreadCreditsThePackOnce) {
    ASSERT_TRUE(shop()->load());
    shop()->set_coin_num(10);
    // The last index holds the first pack of the list, the cheapest one.
    QYPurchaseInfo* pack = shop()->getPurchaseInfoByIndex(shop()->getPurchaseCount() - 1);
    ASSERT_EQ(pack->productid, "tovarine.idioms.coins.600");
    Listener listener;
    QYAdManager::Instance()->RequestProductData(pack, &listener);
    const std::vector<std::string> asked = HostKit::calls("AndroidAdManager.Notify_alipay(");
    ASSERT_EQ(asked.size(), 1u);
    // The price goes to the host as yuan with two decimals, so 600 becomes "6.00", followed by the
    // product, its coins and a zero.
    EXPECT_NE(asked[0].find("\"6.00\",\"tovarine.idioms.coins.600\",600,0]"), std::string::npos) << asked[0];

    // Waiting for the Java call to finish makes the next check meaningful: the result has been
    // delivered, yet the balance is still 10.
    EXPECT_EQ(HostKit::await(HostKit::post("pay-1", "nativeAliPayFinish 0 6.0 600")), 0);
    EXPECT_EQ(shop()->get_coin_num(), 10) << "nothing before the main thread's drain";
    // Several frames rather than one, so a credit repeated on a later frame would show as 1210
    // instead of 610.
    for (int frame = 0; frame < 8; ++frame) drain();
    EXPECT_EQ(shop()->get_coin_num(), 610);
    // The bought coins are totalled apart from the balance, so the 10 coins of the start aren't in
    // it.
    EXPECT_EQ(engine::StoredSettings::shared().getInt("buycoin", 0), 600);
    EXPECT_TRUE(shop()->havepayed());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "success", "end"}));
}

// The host reports its Mogo walls from its own thread while the frame loop runs: the walls
// arrive at one drain, whole, and become tasks at the next reload.
TEST_F(ShopJvmTest, TheMogoCountFromAJavaThreadWhileFramesRun) {
    ASSERT_TRUE(shop()->load());
    ASSERT_EQ(shop()->getWallAdCount(), 0);
    // The ticket is awaited only after the loop; waiting here would let the call finish before any
    // frame ran beside it.
    const long ticket = HostKit::post("walls", "nativeMogoWallAdNum 3");
    int frames = 0;
    // The limit is in real time, so a count that doesn't arrive fails the assertion after the loop
    // instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shop()->getWallAdCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        drain();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int count = shop()->getWallAdCount();
        EXPECT_TRUE(count == 0 || count == 3) << "a half-built wall list after " << frames << " frames";
    }
    EXPECT_EQ(HostKit::await(ticket), 0);
    ASSERT_EQ(shop()->getWallAdCount(), 3);
    // The walls are known by now but become tasks only when the lists are rebuilt.
    shop()->reload();
    ASSERT_EQ(shop()->getTaskCount(), 3);
    HostKit::clearLog();
    ShopTaskInfo* task = shop()->getShopTaskByIndex(0);
    ASSERT_EQ(task->key, "freecoin");
    task->GoClick();
    EXPECT_TRUE(task->allowClick()) << "a wall task stays clickable";
    const std::vector<std::string> opened = HostKit::calls("AndroidAdManager.Notify_StartAdByDirection(");
    ASSERT_EQ(opened.size(), 1u);
    // Task 0 carries index 2, the last of the three walls, so a task's position isn't its wall's
    // index.
    EXPECT_NE(opened[0].find("[3,2,101,"), std::string::npos) << "screen type 3, the wall's index, Mogo: " << opened[0];
}

TEST_F(ShopJvmTest, TheLinkTasksOpenTheirConfiguredLinkAfterStoringTheirOnceFlag) {
    Owned<QYShopManagerBase> owner;
    QYShopManagerBase* shop = owner.get();
    struct Row {
        const char* name;
        const char* key;
        const char* config;  // the server's values
        int onceType;
        std::string opened;  // "" for nothing
    };
    // The last row does have a link configured, which shows that the task's key decides whether a
    // click opens anything.
    const Row rows[] = {
        {"a survey", "diaochapai", R"([{"k":"dcpurl","v":"http://survey.example/q?id=1"}])", 0,
         "[\"http://survey.example/q?id=1\"]"},
        {"a WeChat page", "addweixin", R"([{"k":"weixinurl","v":"weixin://qr/abc"}])", 2, "[\"weixin://qr/abc\"]"},
        {"a survey without its link", "diaochapai", R"([{"k":"dcpurl","v":""}])", 0, ""},
        {"a task without a click action", "downapp", R"([{"k":"dcpurl","v":"http://survey.example"}])", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig(row.config));
        HostKit::clearLog();
        engine::RefPtr<ShopTaskInfo> task = shop->createTaskInfoByKey(row.key);
        ASSERT_NE(task.get(), nullptr);
        task->GoClick();
        const std::vector<std::string> opened = HostKit::calls("AndroidAdManager.Notify_OpenUrl(");
        if (row.opened.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_NE(opened[0].find(row.opened), std::string::npos) << opened[0];
        }
        // With once type 0 the task stays clickable after its click; the WeChat row, with type 2,
        // is spent by it.
        EXPECT_EQ(task->allowClick(), row.onceType == 0);
        // The once flag sits in the cache that lives for the process and would otherwise block the
        // same task in a later test.
        QYConfigCachaManager::Instance()->putInt(0, task->onceKey());
    }
    // The register manager also outlives the test, so the last row's configuration is followed by
    // an empty list.
    QYRegisterManager::Instance()->parseServerConfig("[]");
}

TEST_F(ShopJvmTest, AOncePerVersionTaskComesBackWithANewVersion) {
    // adopt takes over the reference from `new` without adding one, so the task is freed when the
    // pointer goes.
    auto task = engine::RefPtr<ShopTaskInfo>::adopt(new ShopTaskInfo("comment", nullptr, nullptr));
    // With once type 1 the version is part of the flag's key, which is what brings the task back
    // after an update.
    task->onceType = 1;
    HostKit::answer("QYAndroidDevice.getVersionName()" + S, "2.3");
    OSUtils::resetCachesForTests();
    EXPECT_EQ(task->onceKey(), "tsk.2.3_comment_once");
    task->GoClick();
    EXPECT_FALSE(task->allowClick());
    HostKit::answer("QYAndroidDevice.getVersionName()" + S, "2.4");
    OSUtils::resetCachesForTests();
    // The key now contains 2.4, and no flag was stored under it.
    EXPECT_TRUE(task->allowClick());
    EXPECT_EQ(QYConfigCachaManager::Instance()->get("tsk.2.3_comment_once", 0), 1) << "the old flag is never cleared";
    // Only the 2.3 flag needs clearing, as the task wasn't clicked under 2.4.
    QYConfigCachaManager::Instance()->putInt(0, "tsk.2.3_comment_once");
}

// The expected text spans the host call's whole argument list: title, message, delay and the final
// number. The "box" and "daily" arguments don't reach the host.
TEST_F(ShopJvmTest, ALocalNotificationGoesToTheHostUnderTheGamesTitle) {
    Owned<QYShopManagerBase> shop;
    shop->addNotification("come back for coins", "box", 3600, "daily", 1);
    const std::vector<std::string> asked = HostKit::calls("AndroidAdManager.Notify_OpenNotify(");
    ASSERT_EQ(asked.size(), 1u);
    // The log writes the title's characters as Java escapes: "看图猜成语".
    EXPECT_NE(asked[0].find("[\"\\u770b\\u56fe\\u731c\\u6210\\u8bed\",\"come back for coins\",3600,1]"),
              std::string::npos)
        << asked[0];
}

}  // namespace
