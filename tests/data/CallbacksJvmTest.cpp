// The bridge class's native callbacks, posted by the host from its own Java threads: the work
// that changes state waits for the next hand-off drain and then runs on the main thread; the
// rest acts at once on the calling thread. Also: each native is exported under its JNI name.

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "AdsFixture.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYThreadManager.h"

namespace adstest {
namespace {

using jvm::HostKit;

// The expected log line in the push test contains the address of a singleton, so it has to be
// printed with the same %p form here. A 64-bit address needs at most 18 characters and the closing
// zero, which fits the 32 of the buffer.
std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

class CallbacksTest : public AdsTest {
protected:
    // Posts "native args" on a host thread and waits for the native's result.
    static int post(const std::string& line, const std::string& thread = "sdk-1") {
        // Since this blocks until the native has returned, a test can look at the queue or the log
        // straight afterwards without racing the host thread.
        return HostKit::await(HostKit::post(thread, line));
    }
    static int queued() { return QYThreadManager::Instance()->queuedMainCalls(); }
    static QYAdManager* ads() { return QYAdManager::Instance(); }

    // Opens a purchase of 600 with 600 coins, for which listener_ hears "begin". A payment result
    // posted later is matched to this request, so the tests call it before they post one.
    void requestPack() {
        auto* pack = new QYPurchaseInfo;
        pack->price = 600;
        pack->addcoin = 600;
        ads()->RequestProductData(pack, &listener_);
        // Gives up the test's own reference; the pack must not be touched here after this.
        pack->release();
    }

    PurchaseListener listener_;
};

TEST_F(CallbacksTest, ACoinGainIsCreditedOnTheMainThreadAtTheNextDrain) {
    struct Row {
        const char* name;
        int coins;
        int queuedCalls;
        int after;  // from 40
    };
    // Only a positive gain is queued: 40 + 30 = 70 after the drain. For 0 and -5 no call is queued
    // at all, so the balance stays 40 and a negative gain cannot take coins away.
    const Row rows[] = {{"30 coins", 30, 1, 70}, {"no coins", 0, 0, 40}, {"a negative gain", -5, 0, 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The balance lives in a singleton and would carry over from the row before, so each row
        // starts again from 40.
        shop()->set_coin_num(40);
        EXPECT_EQ(post("nativeGainCoin 0 " + std::to_string(row.coins)), 0);
        EXPECT_EQ(queued(), row.queuedCalls);
        EXPECT_EQ(shop()->get_coin_num(), 40) << "credited before the drain";
        drain();
        EXPECT_EQ(shop()->get_coin_num(), row.after);
        EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());
    }
}

TEST_F(CallbacksTest, CoinGainsFromThreeThreadsAtOnceAreAllCredited) {
    shop()->set_coin_num(0);
    std::vector<long> tickets = HostKit::postTogether({"sdk-1", "sdk-2", "sdk-3"}, "nativeGainCoin", "0 7");
    // All three natives must have returned before the queue is counted, or the count of 3 could be
    // read too early. Three gains of 7 make 21; a lost queue entry would leave 14 or less.
    for (long t : tickets) EXPECT_EQ(HostKit::await(t), 0);
    EXPECT_EQ(queued(), 3);
    drain();
    EXPECT_EQ(shop()->get_coin_num(), 21);
}

TEST_F(CallbacksTest, TheCloseReportRunsTheCloseActionOnceOnTheMainThread) {
    Owned<Listener> target;
    ads()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", target.get(), closeSelector());
    EXPECT_EQ(post("nativeADClose 1 1 11"), 0);
    EXPECT_TRUE(target->heard.empty());
    drain();
    EXPECT_EQ(target->heard, std::vector<std::string>{"close 1 1 11"});
    EXPECT_FALSE(target->offMain);
    // The list has one entry for each matching log line, so comparing it whole proves two things:
    // the close was handled once, and on the main thread.
    EXPECT_EQ(threadsOfLine("QYAdManager::oncloseAd adid=1"), std::vector<std::string>{mainThreadName()});

    // The same report again, now from another host thread. The first one used up the close action,
    // so the drain that follows must leave the count at 1.
    EXPECT_EQ(post("nativeADClose 1 1 11", "sdk-2"), 0);
    drain();
    EXPECT_EQ(target->heard.size(), 1u) << "the close action ran twice";
}

TEST_F(CallbacksTest, AShowFailureTakesTheReopenRoadOnTheMainThread) {
    struct Row {
        const char* name;
        std::string line;
        std::vector<std::string> reopened;  // the host's reopen calls
        std::vector<std::string> heard;     // the close action
    };
    // The full JNI descriptor is part of the key: two ints and two strings in, an int out. The
    // same text serves to count the calls, list them and find their threads.
    const std::string reopen = kBridge + "Notify_reOpenAd(II" + S + S + ")I";
    // In the first row network 2 fails and the host is asked to reopen ad 5 with network 19. In
    // the second, 19 itself fails with nothing after it, so the close action gets "5 0 19" and no
    // reopen is made. The pop-up of the third row closes without trying another network.
    const Row rows[] = {
        {"a banner moves to the next network", "nativeadShowFail 5 0 2 1",
         {reopen + " [5,19,\"bidukey1-OPQRS\",\"bidukey2-TUVWX\"] -> 5"}, {}},
        {"a banner at the end of its list ends", "nativeadShowFail 5 0 19 2", {}, {"close 5 0 19"}},
        {"a pop-up ends at once", "nativeadShowFail 6 1 11 0", {}, {"close 6 1 11"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Host calls and log lines add up over the whole test, so both are emptied for the exact
        // comparisons of this row.
        HostKit::reset();
        log_.clear();
        Owned<Listener> target;
        ads()->setAdCloseAction(target.get(), closeSelector());
        EXPECT_EQ(post(row.line), 0);
        // The failure is logged by the native itself on the thread that reported it; just the
        // reopening waits. That is why the reopen count is still 0 on the next line, before the
        // drain.
        EXPECT_EQ(threadsOfLine("重新打开广告adfail"), std::vector<std::string>{"sdk-1"});
        EXPECT_EQ(HostKit::count(reopen), 0);
        drain();
        EXPECT_EQ(calls(reopen), row.reopened);
        // The rows that end in a close make no reopen call, so there is no thread to compare for
        // them.
        if (!row.reopened.empty()) {
            EXPECT_EQ(HostKit::threadsOf(reopen), std::vector<std::string>{"main"});
        }
        EXPECT_EQ(target->heard, row.heard);
        EXPECT_FALSE(target->offMain);
        // The ad manager is a singleton. In the first row the close action is not run, and it
        // belongs to a target that ends with this pass, so the manager is reset before the next
        // row.
        ads()->resetForTests();
    }
}

TEST_F(CallbacksTest, AVideoResultReachesTheReceiverOnTheMainThread) {
    struct Row {
        const char* name;
        std::string line;
        std::string event;
        std::string heard;
    };
    // The two numbers are the time watched and the length. 9.5 of 10.0 is 95 % and counts as
    // watched; 9.0 of 10.0 is exactly 90 % and does not, so the limit is strict. A length of 0.0
    // gives a failure, whatever was watched.
    const Row rows[] = {
        {"watched", "onVungleView 9.5 10.0", "video_suc", "video 1"},
        {"watched to exactly 90 %", "onVungleView 9.0 10.0", "video_fail", "video 0"},
        {"no length", "onVungleView 5.0 0.0", "video_fail", "video 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        Owned<Listener> target;
        ads()->setCallBack(target.get(), videoSelector());
        EXPECT_EQ(post(row.line), 0);
        EXPECT_TRUE(events().empty()) << "decided before the drain";
        drain();  // the decision, on the main thread
        EXPECT_EQ(events(), std::vector<std::string>{kEventPlain + " [\"" + row.event + "\"] -> void"});
        EXPECT_EQ(HostKit::threadsOf(kDevice + "onEvent"), std::vector<std::string>{"main"});
        // Delivery takes two steps: the first drain decides and sends the event, and that decision
        // queues the call to the receiver, which this drain runs.
        drain();  // the receiver's own queued call
        EXPECT_EQ(target->heard, std::vector<std::string>{row.heard});
        EXPECT_FALSE(target->offMain);
    }
}

// An SDK that reports the video inside the start call: the report runs on the caller's thread,
// and its work still waits for the drain instead of re-entering the ad manager.
TEST_F(CallbacksTest, AVideoReportedInsideTheStartCallStillWaitsForTheDrain) {
    Owned<Listener> target;
    ads()->setCallBack(target.get(), videoSelector());
    // The scripted answer makes the fake host call the native from within the Java start method,
    // so onVungleView is entered while startVideoAd is still on the stack of the same thread.
    HostKit::answer(kBridge + "Notify_play_VungleVideo()I", "@reenter:onVungleView 9.5 10.0");
    ads()->startVideoAd();
    // One waiting call and a single "play_video" event show that the result has been noted but not
    // yet judged. The two drains below then judge it and deliver it.
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(events(), std::vector<std::string>{kEventPlain + " [\"play_video\"] -> void"});
    drain();
    drain();
    EXPECT_EQ(target->heard, std::vector<std::string>{"video 1"});
    EXPECT_FALSE(target->offMain);
}

TEST_F(CallbacksTest, APaymentResultIsBookedOnTheMainThreadAndToldToTheListener) {
    struct Row {
        const char* name;
        std::string line;
        int coins;  // from 0
        int bought;
        std::string result;
        int pay;
    };
    // Status 0 books the coins, but only when there are more than 0. Otherwise the listener gets
    // result 4 for status -10 and result 1 for the rest, and the "pay" event carries the coin
    // number with its sign turned: 600 becomes -600, 0 stays 0 and -1 becomes 1.
    const Row rows[] = {
        {"success with 600 coins", "nativeAliPayFinish 0 6.0 600", 600, 600, "result '' 0 0", 600},
        {"success with no coins", "nativeAliPayFinish 0 6.0 0", 0, 0, "result '' 1 0", 0},
        {"success with -1 coins", "nativeAliPayFinish 0 6.0 -1", 0, 0, "result '' 1 0", 1},
        {"cancelled", "nativeAliPayFinish -10 6.0 600", 0, 0, "result '' 4 0", -600},
        {"failed", "nativeAliPayFinish -1 6.0 600", 0, 0, "result '' 1 0", -600},
        {"another status", "nativeAliPayFinish 3 6.0 600", 0, 0, "result '' 1 0", -600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        log_.clear();
        // "buycoin" is kept in the stored settings, so without this reset the 600 of the first row
        // would still be there in the rows that expect 0.
        engine::StoredSettings::shared().reset();
        shop()->set_coin_num(0);
        listener_.events.clear();
        requestPack();
        EXPECT_EQ(post(row.line), 0);
        EXPECT_EQ(threadsOfLine("支付宝支付返回"), std::vector<std::string>{"sdk-1"});
        // Posting the result must not reach the listener: "begin" comes from requestPack, and the
        // result and "end" follow only after the drain.
        EXPECT_EQ(listener_.events, std::vector<std::string>{"begin"});
        EXPECT_EQ(queued(), 1);
        drain();
        EXPECT_EQ(shop()->get_coin_num(), row.coins);
        EXPECT_EQ(engine::StoredSettings::shared().getInt("buycoin", 0), row.bought);
        EXPECT_EQ(listener_.events, (std::vector<std::string>{"begin", row.result, "end"}));
        EXPECT_EQ(events(), std::vector<std::string>{kEventNumber + " [\"pay\"," + std::to_string(row.pay) + "] -> void"});
        // The same text is logged twice, first by the native on the host thread and then by the
        // queued work on the main thread. The order of the list is part of the check.
        EXPECT_EQ(threadsOfLine("支付宝支付返回"), (std::vector<std::string>{"sdk-1", mainThreadName()}));
    }
}

// Both results arrive before one drain, which runs the newest first: the cancel reaches the
// listener, and the success, run second, has no listener left but is still booked.
TEST_F(CallbacksTest, TwoResultsInOneDrainWindowRunNewestFirst) {
    shop()->set_coin_num(0);
    requestPack();
    // post() waits for each native, so the success is surely queued before the cancel, although
    // they come from different threads. The order of the drain can therefore be checked exactly.
    EXPECT_EQ(post("nativeAliPayFinish 0 6.0 600", "sdk-1"), 0);
    EXPECT_EQ(post("nativeAliPayFinish -10 6.0 600", "sdk-2"), 0);
    EXPECT_EQ(queued(), 2);
    drain();
    // Only one result reaches the listener, since the request ends with the first one handled. The
    // late success still sends its "pay" event and adds its 600 coins.
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"begin", "result '' 4 0", "end"}));
    EXPECT_EQ(events(), (std::vector<std::string>{kEventNumber + " [\"pay\",-600] -> void",
                                                  kEventNumber + " [\"pay\",600] -> void"}));
    EXPECT_EQ(shop()->get_coin_num(), 600);
    EXPECT_EQ(queued(), 0);
}

TEST_F(CallbacksTest, ACallbackWhileTheFrameLoopIsStoppedRunsWhenItStartsAgain) {
    shop()->set_coin_num(0);
    engine::Director::shared().stopLoop();
    EXPECT_EQ(post("nativeGainCoin 0 30"), 0);
    // A drain with the loop stopped runs nothing, yet the call stays queued. The 30 coins appear
    // at the first drain after startLoop, so a callback that arrives during a pause is delayed and
    // not lost.
    drain();
    EXPECT_EQ(shop()->get_coin_num(), 0);
    engine::Director::shared().startLoop();
    drain();
    EXPECT_EQ(shop()->get_coin_num(), 30);
}

TEST_F(CallbacksTest, TheWallCountReachesTheShopManagerOnTheMainThread) {
    EXPECT_EQ(post("nativeMogoWallAdNum 2"), 0);
    EXPECT_FALSE(log_.contains("增加 2 个芒果广告墙"));
    drain();
    EXPECT_EQ(threadsOfLine("增加 2 个芒果广告墙"), std::vector<std::string>{mainThreadName()});
}

TEST_F(CallbacksTest, APushClientIdBecomesTheTokenToReportOnTheMainThread) {
    // The waits and the event reports of the register manager are replaced by functions that do
    // nothing. Both setters are static, so the replacements would outlast this test; they are
    // taken out again at its end.
    QYRegisterManager::setSleeperForTests([](int) {});
    QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    // putString takes the value first and the key second, while get takes the key first. Both
    // entries must be in the cache before loadConf is called, which takes over the stored state.
    cache->putString("cid-reported", "reported.device.token");
    cache->putString("", "need.report.device.token");
    QYRegisterManager::Instance()->loadConf();
    struct Row {
        const char* name;
        std::string line;
        std::string pending;  // the token still to be reported afterwards
        std::string logged;
    };
    // The rows build on each other: "cid-0001" becomes pending in the first row, and the later
    // three must leave it so. An id already reported, an empty one and a null one each end in a
    // different way from a new id, but none of them clears the token.
    const Row rows[] = {
        {"a new id", "nativeGeTuiGetCid \"cid-0001\"", "cid-0001",
         "Java_com_tovarine_base_AndroidAdManager_nativeGeTuiGetCid cid=cid-0001 QYRegisterManager::Instance()=" +
             pointerText(QYRegisterManager::Instance())},
        {"the id already reported", "nativeGeTuiGetCid \"cid-reported\"", "cid-0001", "reported"},
        {"an empty id keeps the token to report", "nativeGeTuiGetCid \"\"", "cid-0001",
         "QYRegisterManager::setCurDeviceToken an empty token is ignored"},
        {"a null id", "nativeGeTuiGetCid null", "cid-0001", "QYRegisterManager::setCurDeviceToken an empty token is ignored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.clear();
        EXPECT_EQ(post(row.line), 0);
        EXPECT_FALSE(log_.contains("nativeGeTuiGetCid cid=")) << "handled before the drain";
        drain();
        EXPECT_EQ(cache->get("need.report.device.token", std::string("<none>")), row.pending);
        // The whole line has to match here. The word "reported" is also part of the id
        // "cid-reported", so a search for a piece of text could hit other lines too.
        EXPECT_EQ(threadsOfExactLine(row.logged), std::vector<std::string>{mainThreadName()});
    }
    QYRegisterManager::setSleeperForTests(nullptr);
    QYRegisterManager::setEventSinkForTests(nullptr);
}

TEST_F(CallbacksTest, CallbacksThatOnlyReadOrLogActOnTheCallingThread) {
    struct Row {
        const char* name;
        std::string line;
        std::string logged;  // "" for none
    };
    // The push text holds two escaped characters outside ASCII, which must come out as 成语 in the
    // log after the way through the Java string. A null text is logged as an empty one.
    const Row rows[] = {
        {"a shown ad", "nativeadShowSucc 1 0 2", ""},
        {"a video starts", "onVungleAdStart", "onVungleAdStart"},
        {"a video ends", "onVungleAdEnd", "onVungleAdEnd"},
        {"push data", "nativeGeTuiData \"payload \\u6210\\u8bed\"",
         "Java_com_tovarine_base_AndroidAdManager_nativeGeTuiData sdata=payload 成语"},
        {"no push data", "nativeGeTuiData null", "Java_com_tovarine_base_AndroidAdManager_nativeGeTuiData sdata="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.clear();
        EXPECT_EQ(post(row.line), 0);
        EXPECT_EQ(queued(), 0);
        std::vector<std::string> expected;
        if (!row.logged.empty()) expected.push_back(row.logged);
        // The lists are compared whole, so an extra line fails the test just as a missing one
        // does.
        EXPECT_EQ(ownLines("sdk-1"), expected);
        EXPECT_EQ(ownLines(), std::vector<std::string>());
    }
}

// The query answers straight from the launch flag and queues nothing, so any host thread gets its
// answer without a drain. With no application object it answers 0 instead of reading the flag.
TEST_F(CallbacksTest, TheInitFinishedQueryReadsTheLaunchFlag) {
    EXPECT_EQ(post("nativeInitFinish"), 0);
    app()->m_game_inited = true;
    EXPECT_EQ(post("nativeInitFinish"), 1);
    EXPECT_EQ(post("nativeInitFinish", "sdk-2"), 1);
    dropApp();
    EXPECT_EQ(post("nativeInitFinish"), 0) << "no application object";
    EXPECT_EQ(queued(), 0);
}

TEST_F(CallbacksTest, TheGameExitStopsTheWorkerAndEndsTheFrameLoopAtTheNextFrame) {
    // Shows that the loop is running beforehand; otherwise the false result of the tick after the
    // exit would prove nothing.
    ASSERT_TRUE(engine::Director::shared().tick(1.0f / 60));
    EXPECT_EQ(post("nativeGameExit"), 0);
    EXPECT_EQ(threadsOfLine("程序退出"), (std::vector<std::string>{"sdk-1", "sdk-1"}));
    // The exit flag is already set when the native returns, but the director goes on until its
    // next tick. The loop is thus ended by the thread that runs it.
    EXPECT_TRUE(Thread::isExit());
    EXPECT_FALSE(engine::Director::shared().hasEnded()) << "the host thread ended the loop itself";

    QYBackThread* worker = QYThreadManager::Instance()->worker();
    ASSERT_NE(worker, nullptr);
    // The worker stops in its own time, so it is polled every 2 ms. The limit of 5 seconds turns a
    // worker that never stops into a failed check instead of a test that hangs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (worker->finishedThreads() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(worker->finishedThreads(), 1) << "the worker did not stop";

    EXPECT_FALSE(engine::Director::shared().tick(1.0f / 60));
    EXPECT_TRUE(engine::Director::shared().hasEnded());
    // The end is final: a further tick does not start the loop again.
    EXPECT_FALSE(engine::Director::shared().tick(1.0f / 60));
}

// The VM binds each native to the exported function of its JNI name in the loaded libgame.so.
TEST_F(CallbacksTest, EveryNativeIsExportedUnderItsJniName) {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the symbols
    // looked up are those of the copy the VM uses. A null handle means it was not loaded.
    void* lib = dlopen(jvm::gameLibrary().c_str(), RTLD_NOLOAD | RTLD_LAZY);
    ASSERT_NE(lib, nullptr) << "libgame.so is not loaded";
    std::vector<std::string> names = HostKit::jniNames("com.tovarine.base.AndroidAdManager");
    // The fixed number keeps the loop below from passing on an empty or shortened list. It has to
    // change whenever a native is added to the bridge class or removed from it.
    EXPECT_EQ(names.size(), 13u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // rfind with position 0 looks only at the start of the text, so this is a test for the
        // prefix.
        EXPECT_EQ(name.rfind("Java_com_tovarine_base_AndroidAdManager_", 0), 0u);
        EXPECT_NE(dlsym(lib, name.c_str()), nullptr);
    }
    // These two string helpers are exported under plain names. They are no natives of the class,
    // so the list above does not contain them and they are looked up on their own.
    EXPECT_NE(dlsym(lib, "jstringTostring"), nullptr);
    EXPECT_NE(dlsym(lib, "stoJstring"), nullptr);
    // RTLD_NOLOAD still adds a reference to the library, which is given back here.
    dlclose(lib);
}

}  // namespace
}  // namespace adstest
