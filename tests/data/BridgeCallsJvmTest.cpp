// Every call of the Android bridge: the call the Java host logged with its arguments as received,
// the result, and the bridge's log lines, with key values masked; and the same calls when the
// host lacks the method, which give their neutral values and leave no exception behind.

#include <climits>
#include <functional>

#include "AdsFixture.h"
#include "data/QYAndroidAdManager.h"
#include "engine/jni/JniSupport.h"
#include "shop/QYPurchaseInfo.h"

namespace adstest {
namespace {

using jvm::HostKit;

// Turns results of several types into text, so one table of rows can cover calls that return int,
// bool, double or Size.
class BridgeCallsTest : public AdsTest {
protected:
    static std::string text(int v) { return std::to_string(v); }
    // Without this overload a bool would be promoted to int, and true would read "1", the same
    // text as an int result of 1.
    static std::string text(bool v) { return v ? "true" : "false"; }
    // to_string writes six decimals, so 320.5 becomes "320.500000". Expected values for doubles go
    // through the same function and need no hand-written digits.
    static std::string text(double v) { return std::to_string(v); }
    static std::string text(const engine::Size& s) { return text(double(s.width)) + "x" + text(double(s.height)); }

    // A pack as the shop would hand it over.
    static QYPurchaseInfo* pack(int price, int coins, bool flag) {
        // The price counts hundredths: 600 must reach the host as "6.00". Title, description and
        // product id all carry the coin count, so a swapped argument shows in the logged call: 600
        // coins give "desc 600" and "coin600".
        auto* p = new QYPurchaseInfo;
        p->price = price;
        p->addcoin = coins;
        p->flag = flag;
        p->title = "看图猜成语 " + std::to_string(coins) + " 金币";
        p->desc = "desc " + std::to_string(coins);
        p->productid = "coin" + std::to_string(coins);
        // The pool takes over the creating reference, so a row can build a pack inline and nobody
        // has to delete it.
        p->autorelease();
        return p;
    }

    QYAndroidAdManager bridge_;
};

// One bridge call with everything it should cause. An empty answerKey leaves the host on its
// default reply, for example 1 for opening an ad and 0 for the video calls.
struct Row {
    const char* name;
    std::function<std::string(QYAndroidAdManager&)> act;  // the result as text
    std::string answerKey, answer;                        // a scripted answer when the row needs one
    // Bridge class entries come first, then the width and height queries, whatever order they were
    // made in. An empty list claims that the host was not asked at all.
    std::vector<std::string> calls;                       // what the host logged
    std::string result;
    // Compared in full and in order, so an extra line fails the row too. Keys appear masked:
    // "gadkey1-ABCDEFG" as "gadk…", the short "k2" as "k…", a single character as "…" alone, and
    // an empty key as nothing.
    std::vector<std::string> lines;  // the bridge's log lines
};

// A key is class, method and JNI signature; here three ints and three strings go in and an int
// comes back. The signature is part of the match, so a changed parameter type fails the row even
// when the values look alike.
const std::string kDirection = kBridge + "Notify_StartAdByDirection(III" + S + S + S + ")I";
// The fractional point is passed as ints: 100.7 and -3.9 arrive as 100 and -3. Converting a double
// beyond the int range is undefined in C++, so 1e12 has to be limited first and arrives as
// 2147483647, and -1e12 as -2147483648.
const std::string kPosition = kBridge + "Notify_StartAdByPosition(IIII" + S + S + S + ")I";
const std::string kReopen = kBridge + "Notify_reOpenAd(II" + S + S + ")I";
const std::string kFullInited = kBridge + "Notify_isFullAdInited(I)I";
const std::string kInitFull = kBridge + "Notify_InitFullAd(I" + S + S + ")I";
const std::string kInitWall = kBridge + "Notify_InitWallAd(I" + S + S + ")I";
const std::string kCanPlay = kBridge + "Notify_can_play_VungleVideo()I";
const std::string kPlay = kBridge + "Notify_play_VungleVideo()I";
// The strings are title, description, price text and product id; the ints are the coin count and
// the flag as 0 or 1.
const std::string kAlipay = kBridge + "Notify_alipay(" + S + S + S + S + "II)V";
const std::string kAdWidth = kDevice + "getAdWidth(I)D";
const std::string kAdHeight = kDevice + "getAdHeight(I)D";

TEST_F(BridgeCallsTest, EachCallReachesTheHostWithItsArguments) {
    using B = QYAndroidAdManager;
    const Row rows[] = {
        {"an ad placed by alignment",
         [](B& b) { return text(b.AddAdInPosition(1, 0, 2, "gadkey1-ABCDEFG", "gadkey2-HIJKLMN", "main")); }, "", "",
         {kDirection + " [1,0,2,\"gadkey1-ABCDEFG\",\"gadkey2-HIJKLMN\",\"main\"] -> 1"}, "1",
         {"QYAndroidAdManager::Notify_StartAdByDirection direction screen_type=1 alignmenttype=0,adtype=2 "
          "skey1=gadk…,skey2=gadk…",
          "AddAdInPosition 开始开启广告了 返回了 1"}},
        {"an ad at a point, truncated toward zero",
         [](B& b) { return text(b.AddAdInPosition(0, 100.7, -3.9, 19, "bidukey1-OPQRS", "", "game")); }, kPosition, "42",
         {kPosition + " [0,100,-3,19,\"bidukey1-OPQRS\",\"\",\"game\"] -> 42"}, "42",
         {"QYAndroidAdManager::Notify_StartAdByPosition screen_type=0 x=100,y=-3,adtype=19 skey1=bidu…,skey2=",
          "AddAdInPosition2 开始开启广告了 返回了 42"}},
        {"an ad at a point beyond the int range",
         [](B& b) { return text(b.AddAdInPosition(0, 1e12, -1e12, 2, "k", "k", "n")); }, "", "",
         {kPosition + " [0,2147483647,-2147483648,2,\"k\",\"k\",\"n\"] -> 1"}, "1",
         {"QYAndroidAdManager::Notify_StartAdByPosition screen_type=0 x=2147483647,y=-2147483648,adtype=2 skey1=…,skey2=…",
          "AddAdInPosition2 开始开启广告了 返回了 1"}},
        {"a reopened ad", [](B& b) { return text(b.reopen_ad(7, 19, "bidukey1-OPQRS", "bidukey2-TUVWX")); }, "", "",
         {kReopen + " [7,19,\"bidukey1-OPQRS\",\"bidukey2-TUVWX\"] -> 7"}, "7",
         {"QYAndroidAdManager::reopen_ad ad_id=7,adtype=19 skey1=bidu… skey2=bidu…",
          "QYAndroidAdManager::reopen_ad 开始开启广告了 返回了 7"}},
        {"a full-screen ad ready", [](B& b) { return text(b.isFullAdInited(11)); }, kFullInited, "3",
         {kFullInited + " [11] -> 3"}, "3",
         {"QYAndroidAdManager::isFullAdSucc adtype=11", "QYAndroidAdManager::isFullAdInited   返回了 3"}},
        {"a full-screen ad prepared", [](B& b) { return text(b.initFullAd(11, "domkey1-AAAAAA", "domkey2-BBBBBB")); },
         kInitFull, "1", {kInitFull + " [11,\"domkey1-AAAAAA\",\"domkey2-BBBBBB\"] -> 1"}, "1",
         {"initFullAd 开始开启广告了 返回了 1"}},
        {"an offer wall prepared", [](B& b) { return text(b.InitAdWall(10, "wall-id-one", "wall-id-two")); }, "", "",
         {kInitWall + " [10,\"wall-id-one\",\"wall-id-two\"] -> 0"}, "0",
         {"QYAndroidAdManager::InitAdWall adtype=10 skey1=wall… skey2=wall…", "QYAndroidAdManager::InitAdWall   返回了 0"}},
        {"an ad closed", [](B& b) { return text(b.closeAd(7)); }, "", "", {kBridge + "Notify_CloseAd(I)V [7] -> void"},
         "true", {"QYAndroidAdManager::closeAd"}},
        {"an ad hidden", [](B& b) { return text(b.hideAd(7, true)); }, "", "", {kBridge + "Notify_HideAd(I)V [7] -> void"},
         "true", {"QYAndroidAdManager::hideAd"}},
        {"an ad shown again", [](B& b) { return text(b.hideAd(7, false)); }, "", "",
         {kBridge + "Notify_UnHideAd(I)V [7] -> void"}, "true", {"QYAndroidAdManager::hideAd"}},
        {"an ad exists without asking", [](B& b) { return text(b.isExistAd(7)); }, "", "", {}, "true", {}},
        {"the ad's width", [](B& b) { return text(b.getADWidth(1)); }, kAdWidth, "320.5", {kAdWidth + " [1] -> 320.5"},
         text(320.5), {"jni:此函数存在"}},
        {"the ad's size", [](B& b) { return text(b.getADSize(0)); }, kAdHeight, "50.0",
         {kAdWidth + " [0] -> 0.0", kAdHeight + " [0] -> 50.0"}, text(0.0) + "x" + text(50.0),
         {"jni:此函数存在", "jni:此函数存在", "getADSize: width=0.000000 height=50.000000"}},
        {"a video can play", [](B& b) { return text(b.canPlayViedoAd()); }, kCanPlay, "1", {kCanPlay + " [] -> 1"},
         "true", {}},
        {"only 1 means a video can play", [](B& b) { return text(b.canPlayViedoAd()); }, kCanPlay, "2",
         {kCanPlay + " [] -> 2"}, "false", {}},
        {"no video", [](B& b) { return text(b.canPlayViedoAd()); }, "", "", {kCanPlay + " [] -> 0"}, "false", {}},
        {"a video started", [](B& b) { return text(b.startVideoAd()); }, kPlay, "1", {kPlay + " [] -> 1"}, "true", {}},
        {"a video not started", [](B& b) { return text(b.startVideoAd()); }, "", "", {kPlay + " [] -> 0"}, "false", {}},
        {"a payment of one cent", [](B& b) { return text(b.RequestProductData(pack(1, 10, false), nullptr)); }, "", "",
         {kAlipay + " [\"\\u770b\\u56fe\\u731c\\u6210\\u8bed 10 \\u91d1\\u5e01\",\"desc 10\",\"0.01\",\"coin10\",10,0] -> void"},
         "0", {}},
        {"a payment of six units", [](B& b) { return text(b.RequestProductData(pack(600, 600, true), nullptr)); }, "", "",
         {kAlipay + " [\"\\u770b\\u56fe\\u731c\\u6210\\u8bed 600 \\u91d1\\u5e01\",\"desc 600\",\"6.00\",\"coin600\",600,1] -> void"},
         "0", {}},
        {"a payment of more than a million units keeps its cents",
         [](B& b) { return text(b.RequestProductData(pack(123456789, 5, false), nullptr)); }, "", "",
         {kAlipay + " [\"\\u770b\\u56fe\\u731c\\u6210\\u8bed 5 \\u91d1\\u5e01\",\"desc 5\",\"1234567.89\",\"coin5\",5,0] -> void"},
         "0", {}},
        {"the largest price", [](B& b) { return text(b.RequestProductData(pack(INT_MAX, 1, false), nullptr)); }, "", "",
         {kAlipay + " [\"\\u770b\\u56fe\\u731c\\u6210\\u8bed 1 \\u91d1\\u5e01\",\"desc 1\",\"21474836.47\",\"coin1\",1,0] -> void"},
         "0", {}},
        {"no pack", [](B& b) { return text(b.RequestProductData(nullptr, nullptr)); }, "", "", {}, "0",
         {"QYAndroidAdManager::RequestProductData: no coin pack"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the answer is scripted. The reset also drops earlier answers: the size
        // row expects width 0.0 although the row before it scripted 320.5.
        HostKit::reset();
        if (!row.answerKey.empty()) HostKit::answer(row.answerKey, row.answer);
        // Emptied right before the call, so the lines compared below come from this row alone.
        log_.clear();
        EXPECT_EQ(row.act(bridge_), row.result);
        std::vector<std::string> logged = calls(kBridge);
        // The prefix covers both getAdWidth and getAdHeight. Other device calls are not compared.
        for (const std::string& c : calls(kDevice + "getAd")) logged.push_back(c);
        EXPECT_EQ(logged, row.calls);
        EXPECT_EQ(ownLines(), row.lines);
    }
}

// Hides one host method at a time and checks what the bridge falls back to: -1 for opening an ad,
// 0 for the other int calls, 0.0 for a size, false for the bool ones.
TEST_F(BridgeCallsTest, AMissingHostMethodGivesTheNeutralValue) {
    using B = QYAndroidAdManager;
    struct MissingRow {
        const char* name;
        // The bare class name, without the dot that ends kBridge and kDevice.
        const char* cls;
        // A "*" hides every method of the class, which the last row uses.
        const char* method;
        std::function<std::string(B&)> act;
        std::string result;
        std::vector<std::string> lines;
    };
    // Opening an ad falls back to -1 where reopening gives 0, so the two must not be merged. A
    // failed payment returns the same 0 as a sent one; the "alipay fail" line is what sets it
    // apart. The video rows expect no line at all.
    const MissingRow rows[] = {
        {"an ad by alignment opens none", "AndroidAdManager", "Notify_StartAdByDirection",
         [](B& b) { return text(b.AddAdInPosition(0, 0, 2, "gadkey1-ABCDEFG", "k2", "main")); }, "-1",
         {"QYAndroidAdManager::Notify_StartAdByDirection direction screen_type=0 alignmenttype=0,adtype=2 "
          "skey1=gadk…,skey2=k…",
          "jni:此函数不存在"}},
        {"an ad at a point opens none", "AndroidAdManager", "Notify_StartAdByPosition",
         [](B& b) { return text(b.AddAdInPosition(1, 5.0, 6.0, 11, "", "", "x")); }, "-1",
         {"QYAndroidAdManager::Notify_StartAdByPosition screen_type=1 x=5,y=6,adtype=11 skey1=,skey2=",
          "jni:此函数不存在"}},
        {"a reopen", "AndroidAdManager", "Notify_reOpenAd", [](B& b) { return text(b.reopen_ad(3, 2, "a", "b")); }, "0",
         {"QYAndroidAdManager::reopen_ad ad_id=3,adtype=2 skey1=… skey2=…", "QYAndroidAdManager::reopen_ad jni:此函数不存在"}},
        {"a full-screen ad ready", "AndroidAdManager", "Notify_isFullAdInited",
         [](B& b) { return text(b.isFullAdInited(11)); }, "0",
         {"QYAndroidAdManager::isFullAdSucc adtype=11", "QYAndroidAdManager::isFullAdInited jni:此函数不存在"}},
        {"a full-screen ad prepared", "AndroidAdManager", "Notify_InitFullAd",
         [](B& b) { return text(b.initFullAd(11, "a", "b")); }, "0", {"initFullAd jni:此函数不存在"}},
        {"an offer wall prepared", "AndroidAdManager", "Notify_InitWallAd",
         [](B& b) { return text(b.InitAdWall(10, "a", "b")); }, "0",
         {"QYAndroidAdManager::InitAdWall adtype=10 skey1=… skey2=…", "QYAndroidAdManager::InitAdWall jni:此函数不存在"}},
        {"an ad closed", "AndroidAdManager", "Notify_CloseAd", [](B& b) { return text(b.closeAd(7)); }, "false",
         {"QYAndroidAdManager::closeAd"}},
        {"an ad hidden", "AndroidAdManager", "Notify_HideAd", [](B& b) { return text(b.hideAd(7, true)); }, "false",
         {"QYAndroidAdManager::hideAd"}},
        {"an ad shown again", "AndroidAdManager", "Notify_UnHideAd", [](B& b) { return text(b.hideAd(7, false)); },
         "false", {"QYAndroidAdManager::hideAd"}},
        {"the ad's height", "QYAndroidDevice", "getAdHeight", [](B& b) { return text(b.getADHeight(1)); }, text(0.0),
         {"jni:此函数不存在", "jni-java函数执行完毕"}},
        {"a video can play", "AndroidAdManager", "Notify_can_play_VungleVideo",
         [](B& b) { return text(b.canPlayViedoAd()); }, "false", {}},
        {"a video started", "AndroidAdManager", "Notify_play_VungleVideo", [](B& b) { return text(b.startVideoAd()); },
         "false", {}},
        {"a payment", "AndroidAdManager", "Notify_alipay",
         [](B& b) { return text(b.RequestProductData(pack(600, 600, false), nullptr)); }, "0", {"alipay fail"}},
        {"the whole bridge class", "AndroidAdManager", "*",
         [](B& b) { return text(b.AddAdInPosition(0, 0, 2, "", "", "main")); }, "-1",
         {"QYAndroidAdManager::Notify_StartAdByDirection direction screen_type=0 alignmenttype=0,adtype=2 skey1=,skey2=",
          "jni:此函数不存在"}},
    };
    for (const MissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        // Clears the mark of the row before, so that a single entry is missing in each pass and a
        // failure points at the named method.
        engine::jni_seam::clearMissing();
        engine::jni_seam::markMissing(row.cls, row.method);
        log_.clear();
        EXPECT_EQ(row.act(bridge_), row.result);
        // The counts start from the reset above, so any call that got through, even to another
        // method of the bridge, makes the sum non-zero.
        EXPECT_EQ(HostKit::count(kBridge) + HostKit::count(kDevice + "getAd"), 0) << "the host was called";
        EXPECT_EQ(ownLines(), row.lines);
        // A failed JNI method lookup leaves an exception pending, and most JNI functions must not
        // be called until it is cleared. The bridge has to clear it before it returns.
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    // The marks would otherwise stay set, and the call below would still get -1 instead of the
    // host's default 1.
    engine::jni_seam::clearMissing();
    // The next call after a missing one works.
    EXPECT_EQ(bridge_.AddAdInPosition(0, 0, 2, "", "", "main"), 1);
}

// Here the method is found but throws while running. The fallbacks are those of a missing method:
// -1 for opening, 0 for reopening, "alipay fail" for the payment.
TEST_F(BridgeCallsTest, AThrowingHostMethodCountsAsMissing) {
    HostKit::answer(kDirection, "@throw");
    EXPECT_EQ(bridge_.AddAdInPosition(0, 0, 2, "", "", "main"), -1);
    HostKit::answer(kReopen, "@throw");
    EXPECT_EQ(bridge_.reopen_ad(1, 2, "", ""), 0);
    HostKit::answer(kAlipay, "@throw");
    // The payment's result does not show the failure, so the log is emptied and searched for the
    // line instead.
    log_.clear();
    bridge_.RequestProductData(pack(100, 1, false), nullptr);
    EXPECT_TRUE(log_.contains("alipay fail"));
    // One check at the end serves all three calls, since they run in turn on the same thread and a
    // pending exception would stay until cleared.
    EXPECT_FALSE(env()->ExceptionCheck());
}

// Runs the bridge's diagnostic and compares its analytics calls as one ordered list, so a missing,
// repeated or reordered call fails.
TEST_F(BridgeCallsTest, TheDiagnosticSendsEveryAnalyticsFormOnce) {
    HostKit::reset();
    EXPECT_TRUE(bridge_.test());
    std::vector<std::string> analytics;
    for (const std::string& c : calls(kDevice)) {
        // "onEvent" has no bracket on purpose: it also takes in onEventDuration, onEventArray,
        // onEventBegin and onEventEnd. The other two end in a bracket, so longer names that begin
        // alike are left out. A call fits at most one of the three prefixes and is added once.
        for (const char* method : {"onEvent", "startFeedback(", "updateOnlineConfig("}) {
            if (c.rfind(kDevice + method, 0) == 0) analytics.push_back(c);
        }
    }
    // A "[" before the string type in a signature marks an array, so onEventArray takes a string
    // and two string arrays. The overloads differ only in signature, which is why each needs its
    // own entry.
    const std::vector<std::string> expected = {
        kEventPlain + " [\"gnt\"] -> void",
        kEventLabel + " [\"gnt\",\"label\"] -> void",
        kEventNumber + " [\"gnt\",1] -> void",
        kDevice + "onEventDuration(" + S + S + "I)V [\"gnt\",\"label\",1] -> void",
        kDevice + "onEventArray(" + S + "[" + S + "[" + S + ")V [\"gnt\",[\"label\"],[\"label\"]] -> void",
        kDevice + "onEventBegin(" + S + ")V [\"pa\"] -> void",
        kDevice + "onEventBegin(" + S + S + ")V [\"pa\",\"label\"] -> void",
        kDevice + "onEventEnd(" + S + ")V [\"pa\"] -> void",
        kDevice + "onEventEnd(" + S + S + ")V [\"pa\",\"label\"] -> void",
        kDevice + "onEventDuration(" + S + "I)V [\"st\",1] -> void",
        kDevice + "onEventDuration(" + S + S + "I)V [\"st\",\"label\",1] -> void",
        kDevice + "startFeedback()V [] -> void",
        kDevice + "updateOnlineConfig()V [] -> void",
    };
    EXPECT_EQ(analytics, expected);
    // The filter above drops this call, so it is counted apart; its arguments are not compared.
    EXPECT_EQ(calls(kDevice + "haveExistApp").size(), 1u);
}

TEST_F(BridgeCallsTest, PriceTextsHoldTwoDecimalsInEveryLocale) {
    struct PriceRow {
        int price;
        const char* text;
    };
    // Prices are whole hundredths: 1 needs a leading zero, 650 must keep its last zero, and -250
    // carries the sign once, in front. 99999999 catches arithmetic in float, which would round it
    // to 100000000 and print "1000000.00". 100000000 catches formats that switch to an exponent.
    const PriceRow rows[] = {{0, "0.00"}, {1, "0.01"}, {600, "6.00"}, {650, "6.50"}, {99999999, "999999.99"},
                             {100000000, "1000000.00"}, {-250, "-2.50"}};
    for (const PriceRow& row : rows) {
        SCOPED_TRACE(row.price);
        EXPECT_EQ(QYAndroidAdManager::priceText(row.price), row.text);
    }
}

// Checks each direction on its own: first the UTF-16 units of the made string against Java's
// decoding of the same bytes, then the bytes read back. A round trip alone would miss two errors
// that cancel out.
TEST_F(BridgeCallsTest, TextsConvertBothWaysLikeJavasOwnUtf8) {
    struct TextRow {
        const char* name;
        std::string utf8;
    };
    // 😀 takes four bytes in UTF-8 and two UTF-16 units, so "A😀Z" is six bytes and four units.
    // JNI's own UTF functions use a modified form that writes such a character as two three-byte
    // halves, so passing the bytes straight through them would not do.
    const TextRow rows[] = {{"ascii", "client-0001"}, {"chinese", "成语"}, {"outside the BMP", "A😀Z"}, {"empty", ""}};
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.name);
        engine::jni::LocalRef<jstring> made(env(), stoJstring(env(), row.utf8.c_str()));
        // Stops the test here if no string was made, as the lines below read it.
        ASSERT_TRUE(made);
        EXPECT_EQ(HostKit::units(env(), made.get()), HostKit::javaDecode(row.utf8));
        EXPECT_EQ(jstringTostring(env(), made.get()), row.utf8);
    }
    // A null Java string reads as empty text, with no call on the null reference expected to fail.
    EXPECT_EQ(jstringTostring(env(), nullptr), "");
    // A null C string must also end as empty text. The check reads only the final result, so it
    // holds whether stoJstring gives null or an empty Java string.
    engine::jni::LocalRef<jstring> nul(env(), stoJstring(env(), nullptr));
    EXPECT_EQ(jstringTostring(env(), nul.get()), "");
}

}  // namespace
}  // namespace adstest
