// The ad front end over the real bridge: which network and keys each opening call hands to the
// host, the one-shot close action, the retry of a failed show down the banner list, hidden ads,
// the rewarded video's result, and the payment result with its booking and the purchase
// listener's codes.

#include <climits>

#include "AdsFixture.h"
#include "data/QYAdManager.h"
#include "data/QYAndroidAdManager.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/jni/JniSupport.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "util/OSUtils.h"
#include "util/QYThreadManager.h"

namespace adstest {
namespace {

using jvm::HostKit;

// The bridge calls are compared as text: method, JNI signature, arguments and result. This one
// takes the screen type, the alignment, the network, two keys and a name.
const std::string kDirection = kBridge + "Notify_StartAdByDirection(III" + S + S + S + ")I";
// Takes x and y in place of the alignment.
const std::string kPosition = kBridge + "Notify_StartAdByPosition(IIII" + S + S + S + ")I";
// Takes the id of the failed ad, then the next network and its two keys.
const std::string kReopen = kBridge + "Notify_reOpenAd(II" + S + S + ")I";

class AdManagerTest : public AdsTest {
protected:
    static QYAdManager* ads() { return QYAdManager::Instance(); }
};

// Each row makes one call and compares everything that leaves the manager: the bridge call with
// its arguments, the statistics event, the result and a log line.
TEST_F(AdManagerTest, OpeningCallsHandTheDrawnNetworkAndItsKeysToTheHost) {
    struct Row {
        const char* name;
        // Held as a function because the call must run inside the loop, after the recordings of
        // the row before are cleared.
        std::function<int()> open;
        std::vector<std::string> calls;  // the bridge calls
        int result;
        std::vector<std::string> events;
        std::string line;  // a log line of the manager's, "" for none
    };
    Owned<Listener> target;
    // The point of the pop-up is turned over and cut to whole pixels: x 100.7 becomes 100, and y
    // 300.2 becomes 1280 - 300.2 = 979.8, so 979. A refused call returns -1, while preparing or
    // showing a wall for no network returns 1 without reaching the host. Log lines show the first
    // four characters of a key; the one-letter key "k" shows none of its text.
    const Row rows[] = {
        {"a banner by alignment",
         [&] { return ads()->AddAdInPosition(AD_SCREEN_BANNER, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr); },
         {kDirection + " [0,0,2,\"gadkey1-ABCDEFG\",\"gadkey2-HIJKLMN\",\"main\"] -> 1"}, 1, {},
         "开启 广告 adtype=2(gad1) key1=gadk… key2=gadk…"},
        {"a pop-up at a point: y from the bottom of the 1280-pixel screen",
         [&] { return ads()->AddAdInPosition(AD_SCREEN_RECT, 100.7, 300.2, "win", 0, target.get(), closeSelector()); },
         {kPosition + " [1,100,979,11,\"domkey1-AAAAAA\",\"domkey2-BBBBBB\",\"win\"] -> 1"}, 1, {},
         "QYAdManager::AddAdInPosition begin get rect adtype by percent"},
        {"a full-screen type is refused",
         [&] { return ads()->AddAdInPosition(AD_SCREEN_FULL, AD_ALIGNMENT_DEFAULT, "x", 0, nullptr, nullptr); }, {}, -1,
         {}, "don't suppose full screen ad"},
        {"a wall through the ad call has no network",
         [&] { return ads()->AddAdInPosition(AD_SCREEN_WALL, AD_ALIGNMENT_DEFAULT, "x", 0, nullptr, nullptr); }, {}, -1,
         {kEventLabel + " [\"adf\",\"none\"] -> void"}, "QYAdManager::AddAdInPosition unknow screen type,....."},
        {"a full-screen ad of the caller's network",
         [&] { return ads()->AddFullAd(AD_SHOW_DOM, "full-key-one", "full-key-two", "full", nullptr, nullptr); },
         {kDirection + " [1,0,11,\"full-key-one\",\"full-key-two\",\"full\"] -> 1"}, 1, {},
         "开启 广告 adtype=11(dm) key1=full… key2=full…"},
        {"a prepared full-screen ad", [&] { return ads()->initFullAd(AD_SHOW_DOM, "full-key-one", "k"); },
         {kBridge + "Notify_InitFullAd(I" + S + S + ")I [11,\"full-key-one\",\"k\"] -> 0"}, 0, {},
         "开启 full 广告 adtype=11(dm) key1=full… key2=…"},
        {"no network to prepare", [&] { return ads()->initFullAd(AD_SHOW_NONE, "a", "b"); }, {}, 1, {}, ""},
        {"a full-screen ad ready", [&] { return ads()->isFullAdInited(AD_SHOW_DOM); },
         {kBridge + "Notify_isFullAdInited(I)I [11] -> 0"}, 0, {}, ""},
        {"a prepared wall", [&] { return ads()->initWallAd(AD_SHOW_YOUMI, "wall-one", "wall-two"); },
         {kBridge + "Notify_InitWallAd(I" + S + S + ")I [10,\"wall-one\",\"wall-two\"] -> 0"}, 0, {},
         "开启 广告 adtype=10(unknow) key1=wall… key2=wall…"},
        {"no wall to prepare", [&] { return ads()->initWallAd(AD_SHOW_NONE, "a", "b"); }, {}, 1, {}, ""},
        {"a wall shown", [&] { return ads()->AddWallAd(AD_SHOW_YOUMI, "wall-one", "wall-two", 2); },
         {kDirection + " [3,2,10,\"wall-one\",\"wall-two\",\"wall\"] -> 1"}, 1, {}, ""},
        {"no wall network", [&] { return ads()->AddWallAd(AD_SHOW_NONE, "a", "b", 0); }, {}, 1, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the calls and events of the row before; the exact comparisons below would fail
        // otherwise.
        HostKit::reset();
        log_.clear();
        EXPECT_EQ(row.open(), row.result);
        EXPECT_EQ(bridgeCalls(), row.calls);
        EXPECT_EQ(events(), row.events);
        if (!row.line.empty()) {
            EXPECT_TRUE(log_.contains(row.line)) << row.line;
        }
        // The full key belongs in the bridge call alone; this fails if a log line prints it
        // unshortened.
        EXPECT_FALSE(log_.contains("gadkey1-ABCDEFG")) << "a key value in a log line";
    }
}

TEST_F(AdManagerTest, NoAdIsOpenedWithoutARecordOrOnceCoinsWereBought) {
    noRecord_ = true;
    EXPECT_EQ(ads()->AddAdInPosition(AD_SCREEN_BANNER, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr), -1);
    EXPECT_TRUE(log_.contains("can't find base config info"));
    // Without this the second half would be refused for the missing record and would prove nothing
    // about bought coins.
    noRecord_ = false;

    // A stored count of bought coins is enough to turn ads off, even with the record present.
    engine::StoredSettings::shared().setInt("buycoin", 600);
    HostKit::reset();
    EXPECT_EQ(ads()->AddAdInPosition(AD_SCREEN_BANNER, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr), -1);
    EXPECT_EQ(ads()->AddAdInPosition(AD_SCREEN_RECT, 10.0, 10.0, "win", 0, nullptr, nullptr), -1);
    EXPECT_EQ(bridgeCalls(), std::vector<std::string>());
    // One event for each refused call, while the host is not asked to open anything.
    EXPECT_EQ(events(), std::vector<std::string>(2, kEventLabel + " [\"adf\",\"none\"] -> void"));
}

// The host lacks the opening method: the ad manager must not take 0 for one of the host's ads.
TEST_F(AdManagerTest, AMissingOpeningMethodOpensNoAd) {
    // Both methods are taken away because the calls below divide between them: an alignment, a
    // full-screen ad and a wall go by direction, a point goes by position.
    engine::jni_seam::markMissing("AndroidAdManager", "Notify_StartAdByDirection");
    engine::jni_seam::markMissing("AndroidAdManager", "Notify_StartAdByPosition");
    EXPECT_EQ(ads()->AddAdInPosition(AD_SCREEN_BANNER, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr), -1);
    // The two doubles choose the overload that opens at a point.
    EXPECT_EQ(ads()->AddAdInPosition(AD_SCREEN_BANNER, 1.0, 2.0, "main", 0, nullptr, nullptr), -1);
    EXPECT_EQ(ads()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", nullptr, nullptr), -1);
    EXPECT_EQ(ads()->AddWallAd(AD_SHOW_YOUMI, "a", "b", 0), -1);
}

// The manager holds one close action. Each row stores or replaces it through opening calls, then
// reports the same close twice and checks that the target heard it once at most.
TEST_F(AdManagerTest, TheCloseActionRunsOnceForTheLastOpeningCall) {
    struct Row {
        const char* name;
        std::function<void(Listener*)> setUp;
        // The numbers are the ad id, the screen type and the network, so "close 1 1 11" is ad 1, a
        // pop-up, from AD_SHOW_DOM.
        std::vector<std::string> heard;  // after one close report
    };
    const Row rows[] = {
        {"the action of a full-screen ad",
         [](Listener* l) { QYAdManager::Instance()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", l, closeSelector()); },
         {"close 1 1 11"}},
        {"a banner opened without a target clears it",
         [](Listener* l) {
             QYAdManager::Instance()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", l, closeSelector());
             // The null target replaces the stored one, so the close of the earlier full-screen ad
             // is no longer told to anybody.
             QYAdManager::Instance()->AddAdInPosition(AD_SCREEN_BANNER, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr);
         },
         {}},
        {"a refused full-screen type leaves it",
         [](Listener* l) {
             QYAdManager::Instance()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", l, closeSelector());
             // The refusal comes before the action is stored, so the nulls passed here do not
             // clear the earlier one.
             QYAdManager::Instance()->AddAdInPosition(AD_SCREEN_FULL, AD_ALIGNMENT_DEFAULT, "main", 0, nullptr, nullptr);
         },
         {"close 1 1 11"}},
        {"a wall leaves it",
         [](Listener* l) {
             QYAdManager::Instance()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", l, closeSelector());
             // This call takes no target, and the stored action stays as it was.
             QYAdManager::Instance()->AddWallAd(AD_SHOW_YOUMI, "w", "w", 0);
         },
         {"close 1 1 11"}},
        {"no action stored", [](Listener*) {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Listener> target;
        row.setUp(target.get());
        ads()->oncloseAd(1, AD_SCREEN_RECT, AD_SHOW_DOM);
        EXPECT_EQ(target->heard, row.heard);
        ads()->oncloseAd(1, AD_SCREEN_RECT, AD_SHOW_DOM);
        EXPECT_EQ(target->heard, row.heard) << "the action ran twice";
        // One reference is the test's own. A higher count means the manager did not release the
        // target after running or replacing the action.
        EXPECT_EQ(target->retainCount(), 1) << "the manager still holds the target";
        // The manager is one object for all rows, so its state is cleared before the next target
        // is made.
        ads()->resetForTests();
    }
}

// Guards the order inside the close report: the stored action must be taken out before it runs. If
// it were cleared afterwards, the action set by the nested opening call would be lost and the
// second target would hear nothing.
TEST_F(AdManagerTest, AnActionThatOpensAnotherAdKeepsTheNewAdsAction) {
    Owned<Listener> first;
    Owned<Listener> second;
    // Runs inside the first target's close action, while the manager is still handling that
    // report.
    first->whileClosing = [&] {
        QYAdManager::Instance()->AddFullAd(AD_SHOW_DOM, "a", "b", "next", second.get(), closeSelector());
    };
    ads()->AddFullAd(AD_SHOW_DOM, "a", "b", "full", first.get(), closeSelector());
    // One reference is held by the test and one by the manager.
    EXPECT_EQ(first->retainCount(), 2);
    ads()->oncloseAd(1, AD_SCREEN_RECT, AD_SHOW_DOM);
    // The second report must reach the target that was stored during the first.
    ads()->oncloseAd(2, AD_SCREEN_RECT, AD_SHOW_DOM);
    EXPECT_EQ(first->heard, std::vector<std::string>{"close 1 1 11"});
    EXPECT_EQ(second->heard, std::vector<std::string>{"close 2 1 11"});
}

// A failed show hands the next entry of the banner list to the host. When there is none, or the ad
// is no banner, the close action runs so that the screen does not wait for an ad that will not
// come.
TEST_F(AdManagerTest, AFailedShowMovesABannerDownItsListAndEndsOtherAdsAtOnce) {
    struct Row {
        const char* name;
        AD_SCREEN_TYPE screen;
        // Used as an index into the banner list: 0 picks the first entry, 1 the second, and 2 is
        // past the end of the two in the test's record.
        int retry;
        std::vector<std::string> calls;
        int result;
        // Two and not one: unlike a close report, a failed show leaves the action stored, so the
        // second report runs it again.
        int closes;  // close actions run by two failure reports in a row
    };
    const Row rows[] = {
        {"the first banner entry", AD_SCREEN_BANNER, 0,
         {kReopen + " [5,2,\"gadkey1-ABCDEFG\",\"gadkey2-HIJKLMN\"] -> 5"}, 5, 0},
        {"the second banner entry", AD_SCREEN_BANNER, 1, {kReopen + " [5,19,\"bidukey1-OPQRS\",\"bidukey2-TUVWX\"] -> 5"},
         5, 0},
        {"past the end of the banner list", AD_SCREEN_BANNER, 2, {}, -1, 2},
        {"a negative count", AD_SCREEN_BANNER, -1, {}, -1, 2},
        {"a pop-up is not retried and keeps its action", AD_SCREEN_RECT, 0, {}, -1, 2},
        {"a full-screen ad is not retried", AD_SCREEN_FULL, 0, {}, -1, 2},
        {"a wall has no next network", AD_SCREEN_WALL, 0, {}, -1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        Owned<Listener> target;
        ads()->setAdCloseAction(target.get(), closeSelector());
        EXPECT_EQ(ads()->android_reopen(5, row.screen, AD_SHOW_GAD, row.retry), row.result);
        EXPECT_EQ(bridgeCalls(), row.calls);
        // The same failure once more, to tell an action that is kept from one that runs once.
        ads()->android_reopen(5, row.screen, AD_SHOW_GAD, row.retry);
        EXPECT_EQ(static_cast<int>(target->heard.size()), row.closes);
        if (row.closes > 0) {
            // The id and the screen type are those of the failed ad, and the 2 is AD_SHOW_GAD, the
            // network that failed.
            EXPECT_EQ(target->heard.front(), "close 5 " + std::to_string(row.screen) + " 2");
        }
        ads()->resetForTests();
    }
    // No record: the screen goes on as if the ad was closed.
    noRecord_ = true;
    Owned<Listener> target;
    ads()->setAdCloseAction(target.get(), closeSelector());
    // Retry 0 would find the first banner entry if there were a record; without one the call ends
    // like an exhausted list.
    EXPECT_EQ(ads()->android_reopen(9, AD_SCREEN_BANNER, AD_SHOW_GAD, 0), -1);
    EXPECT_EQ(target->heard, std::vector<std::string>{"close 9 0 2"});
}

// The manager itself remembers which ids are hidden and answers from that, so the questions about
// existence do not appear among the bridge calls at the end.
TEST_F(AdManagerTest, AHiddenAdDoesNotExistUntilShownOrClosed) {
    ads()->hideAd(7, true);
    log_.clear();
    EXPECT_FALSE(ads()->isExistAd(7));
    EXPECT_TRUE(log_.contains("isExistAd adid=7 is hiding"));
    // An id that was never hidden counts as existing; the manager does not check that such an ad
    // was opened.
    EXPECT_TRUE(ads()->isExistAd(8));
    // Closing must also forget the hidden mark, or a later ad with the same id would be taken for
    // hidden.
    ads()->closeAd(7);
    EXPECT_TRUE(ads()->isExistAd(7)) << "a closed id is still hidden";
    ads()->hideAd(7, true);
    ads()->hideAd(7, false);
    EXPECT_TRUE(ads()->isExistAd(7));
    // Closing and showing again must both remove the entry, so nothing is left over from the two
    // rounds.
    EXPECT_EQ(ads()->hiddenCountForTests(), 0);
    EXPECT_EQ(bridgeCalls(), (std::vector<std::string>{
                                 kBridge + "Notify_HideAd(I)V [7] -> void",
                                 kBridge + "Notify_CloseAd(I)V [7] -> void",
                                 kBridge + "Notify_HideAd(I)V [7] -> void",
                                 kBridge + "Notify_UnHideAd(I)V [7] -> void",
                             }));
}

// Until the host is told to answer 1, the question about a video gives false. The three calls
// leave two events, so one of the questions reports nothing.
TEST_F(AdManagerTest, VideoAnswersAndTheirEvents) {
    EXPECT_FALSE(ads()->canPlayViedoAd());
    HostKit::answer(kBridge + "Notify_can_play_VungleVideo()I", "1");
    EXPECT_TRUE(ads()->canPlayViedoAd());
    HostKit::answer(kBridge + "Notify_play_VungleVideo()I", "1");
    EXPECT_TRUE(ads()->startVideoAd());
    EXPECT_EQ(events(), (std::vector<std::string>{kEventPlain + " [\"no_video\"] -> void",
                                                  kEventPlain + " [\"play_video\"] -> void"}));
}

// The event and the log line come at once on the reporting call, but the receiver is called only
// when the main thread drains its queue. The loop checks both sides of that drain.
TEST_F(AdManagerTest, AVideoResultReachesItsOneReceiverOnTheMainThread) {
    struct Row {
        const char* name;
        double watched, length;
        bool receiver;
        std::vector<std::string> heard;
        std::string event;
        std::string line;
    };
    // The share watched must be above 0.9: 9 of 10 fails and 9.5 of 10 passes. The length has to
    // be positive before the division, since -5 / -1 is 5 and would pass as a fully watched video.
    const Row rows[] = {
        {"watched to 95 %", 9.5, 10, true, {"video 1"}, "video_suc", "go gogo target"},
        {"watched to exactly 90 % fails", 9, 10, true, {"video 0"}, "video_fail", "go gogo target"},
        {"no length fails without dividing", 5, 0, true, {"video 0"}, "video_fail", "go gogo target"},
        {"a negative length", -5, -1, true, {"video 0"}, "video_fail", "go gogo target"},
        {"no receiver", 9.5, 10, false, {}, "video_suc", "what happen??? not exist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        log_.clear();
        Owned<Listener> target;
        // Without this call the result finds nobody to tell, but its event is still sent.
        if (row.receiver) ads()->setCallBack(target.get(), videoSelector());
        ads()->onVungleView(row.watched, row.length);
        // A receiver called here would run on the thread that reports the result, which need not
        // be the main one.
        EXPECT_TRUE(target->heard.empty()) << "the receiver was called before a drain";
        EXPECT_TRUE(log_.contains(row.line));
        EXPECT_EQ(events(), std::vector<std::string>{kEventPlain + " [\"" + row.event + "\"] -> void"});
        drain();
        EXPECT_EQ(target->heard, row.heard);
        EXPECT_FALSE(target->offMain);
        // Back to the test's own reference, so the manager and the queued call have both let go of
        // the receiver.
        EXPECT_EQ(target->retainCount(), 1) << "the receiver was kept";
    }
}

// The first result takes the receiver with it, so the second finds none and only logs that.
// Otherwise one video could be rewarded twice.
TEST_F(AdManagerTest, TwoVideoResultsInARowReachTheReceiverOnce) {
    Owned<Listener> target;
    ads()->setCallBack(target.get(), videoSelector());
    ads()->setCallBack(target.get(), videoSelector());
    EXPECT_EQ(target->retainCount(), 2) << "the same receiver twice holds one reference";
    // A null receiver or a null selector is ignored and does not clear the stored pair; the result
    // below still arrives.
    ads()->setCallBack(nullptr, videoSelector());
    ads()->setCallBack(target.get(), nullptr);
    ads()->onVungleView(10, 10);
    ads()->onVungleView(10, 10);
    drain();
    EXPECT_EQ(target->heard, std::vector<std::string>{"video 1"});
    EXPECT_EQ(log_.count("what happen??? not exist"), 1);
}

// Adds a purchase on top of the ad fixture. The listener is a plain member and not
// reference-counted, so it has to outlive the calls the manager makes to it.
class PaymentTest : public AdManagerTest {
protected:
    // A pack of 600 coins requested by the listener, then the host's result.
    void pay(int status, int coins) {
        auto* pack = new QYPurchaseInfo;
        pack->price = 600;
        pack->addcoin = 600;
        pack->productid = "coin600";
        ads()->RequestProductData(pack, &listener_);
        // Gives up the test's reference before the result arrives, so the manager may not rely on
        // the caller to keep the pack alive.
        pack->release();
        // The 0 says only that the result was accepted; booking it waits for the drain.
        EXPECT_EQ(ads()->android_alipay_finish(status, 6.0, coins), 0);
    }
    PurchaseListener listener_;
};

// The host's report queues one call for the main thread. Coins, event, message box and listener
// are all handled in that call, so the test compares the state before and after the drain.
TEST_F(PaymentTest, TheResultIsBookedOnTheMainThreadAndToldToTheListener) {
    struct Row {
        const char* name;
        int status, coins;
        int coinsAfter;  // from 50
        int bought;      // "buycoin"
        int pay;         // the "pay" event's number
        int code;
        int boxes;
    };
    // A success adds to the 50 coins, 50 + 600 = 650, and is the one case with a message box.
    // Otherwise the event carries the count with its sign turned: 600 gives -600 and -1 gives 1.
    // INT_MIN has no positive counterpart in an int, so it is reported as INT_MAX. Status -10
    // becomes code 4 for the listener; other failures, and a success without coins, become code 1.
    const Row rows[] = {
        {"success", 0, 600, 650, 600, 600, 0, 1},
        {"a success of no coins books nothing", 0, 0, 50, 0, 0, 1, 0},
        {"a success of negative coins books nothing", 0, -1, 50, 0, 1, 1, 0},
        {"the largest negative count", 0, INT_MIN, 50, 0, INT_MAX, 1, 0},
        {"cancelled by the user", -10, 600, 50, 0, -600, 4, 0},
        {"failed", -1, 600, 50, 0, -600, 1, 0},
        {"another status", 6001, 600, 50, 0, -600, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        // Removes the bought coins stored by the success row, which would otherwise show up in the
        // rows after it.
        engine::StoredSettings::shared().reset();
        engine::PlatformMessageBox::clear();
        listener_.events.clear();
        // Must follow the reset of the settings, so that each row starts from 50 coins.
        shop()->set_coin_num(50);

        pay(row.status, row.coins);
        // The listener is the same on every row, yet it hears "begin" again, because the result of
        // the row before made the manager forget it.
        EXPECT_EQ(listener_.events, std::vector<std::string>{"begin"});
        EXPECT_EQ(shop()->get_coin_num(), 50) << "booked before the drain";
        EXPECT_EQ(QYThreadManager::Instance()->queuedMainCalls(), 1);

        drain();
        EXPECT_EQ(shop()->get_coin_num(), row.coinsAfter);
        EXPECT_EQ(engine::StoredSettings::shared().getInt("buycoin", 0), row.bought);
        EXPECT_EQ(events(), std::vector<std::string>{kEventNumber + " [\"pay\"," + std::to_string(row.pay) + "] -> void"});
        // The order matters to a screen: the result comes between the begin and the end, and the
        // end comes once.
        EXPECT_EQ(listener_.events,
                  (std::vector<std::string>{"begin", "result '' " + std::to_string(row.code) + " 0", "end"}));
        EXPECT_EQ(static_cast<int>(engine::PlatformMessageBox::shown().size()), row.boxes);
        if (row.bought > 0) {
            EXPECT_TRUE(shop()->havepayed());
        }
    }
}

// A second result without a new request must not reach the old listener, whose screen may be gone
// by then.
TEST_F(PaymentTest, TheListenerIsForgottenAfterItsResult) {
    pay(0, 600);
    drain();
    listener_.events.clear();
    ads()->android_alipay_finish(-10, 6.0, 600);
    drain();
    EXPECT_TRUE(listener_.events.empty());
    EXPECT_TRUE(log_.contains("QYAdManager: a payment result with no purchase pending"));
}

// The count reported by the host wins over the pack's: 900 coins are booked although the pack
// gives 600, and the difference is logged.
TEST_F(PaymentTest, AResultThatDiffersFromThePackIsBookedAndLogged) {
    shop()->set_coin_num(0);
    pay(0, 900);
    drain();
    EXPECT_EQ(shop()->get_coin_num(), 900);
    EXPECT_TRUE(log_.contains("QYAdManager: the payment reports 900 coins, the pack gives 600"));
}

// The manager keeps one listener at a time, and a begin that was told is matched by an end when
// another listener takes its place.
TEST_F(PaymentTest, ANewListenerEndsThePreviousOnesPurchase) {
    PurchaseListener other;
    ads()->RequestProductData(nullptr, &listener_);
    ads()->RequestProductData(nullptr, &listener_);
    EXPECT_EQ(listener_.events, std::vector<std::string>{"begin"}) << "the same listener began again";
    ads()->RequestProductData(nullptr, &other);
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(other.events, std::vector<std::string>{"begin"});
    // A null listener ends the pending purchase and puts nobody in its place.
    ads()->RequestProductData(nullptr, nullptr);
    EXPECT_EQ(other.events, (std::vector<std::string>{"begin", "end"}));
}

// The failure is only logged. The listener hears no result and no end, so its purchase still
// counts as pending.
TEST_F(PaymentTest, AMissingPaymentMethodLeavesThePurchaseWaiting) {
    engine::jni_seam::markMissing("AndroidAdManager", "Notify_alipay");
    auto* pack = new QYPurchaseInfo;
    pack->price = 600;
    ads()->RequestProductData(pack, &listener_);
    pack->release();
    EXPECT_TRUE(log_.contains("alipay fail"));
    EXPECT_EQ(listener_.events, std::vector<std::string>{"begin"});
}

TEST_F(AdManagerTest, SizesComeFromTheHost) {
    HostKit::answer(kDevice + "getAdWidth(I)D", "640.0");
    HostKit::answer(kDevice + "getAdHeight(I)D", "100.0");
    engine::Size size = ads()->getADSize(AD_SCREEN_BANNER);
    EXPECT_FLOAT_EQ(size.width, 640);
    EXPECT_FLOAT_EQ(size.height, 100);
    // The screen of the test is 720 x 1280 pixels, so the shares are 640 / 720, about 0.89, and
    // 100 / 1280, about 0.08.
    EXPECT_FLOAT_EQ(ads()->getADWidthPercent(AD_SCREEN_BANNER), 640.0f / 720.0f);
    EXPECT_FLOAT_EQ(ads()->getADHeightPercent(AD_SCREEN_BANNER), 100.0f / 1280.0f);
    EXPECT_FLOAT_EQ(ads()->getADRealWidth(AD_SCREEN_BANNER), 640);
    engine::Size screen = ads()->getScreenSize();
    EXPECT_FLOAT_EQ(screen.width, 720);
    EXPECT_FLOAT_EQ(screen.height, 1280);
    HostKit::answer(kDevice + "getScreenWidth()D", "0.5");
    // The screen size is cached after its first use; without this reset the new width would not be
    // read.
    OSUtils::resetCachesForTests();
    // Dividing by 0.5 would give 1280 times the screen; a width below one pixel counts as no
    // screen, and the share is 0.
    EXPECT_FLOAT_EQ(ads()->getADWidthPercent(AD_SCREEN_BANNER), 0) << "a screen narrower than a pixel";
}

}  // namespace
}  // namespace adstest
