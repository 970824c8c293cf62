// The cached facts of the Java-host facade: what is asked again and what is kept, the neutral
// values of a missing class or method, a throwing host, texts beyond ASCII, and Init's order.

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "engine/Application.h"
#include "engine/jni/JniSupport.h"
#include "util/OSUtils.h"

namespace facade_test {
namespace {

using jvm::HostKit;

std::string show(double value) {
    std::ostringstream out;  // the classic locale, whatever the process locale is
    out << value;
    return out.str();
}
std::string show(bool value) { return value ? "true" : "false"; }

// One operation of the facade, its result as text, and the stand-in key it asks.
struct Op {
    std::string key;
    std::function<std::string()> ask;
};

const Op& op(const std::string& name) {
    static const std::map<std::string, Op> ops = {
        {"deviceName", {kDevice + "getDeviceName" + kText, [] { return OSUtils::getDeviceName(false); }}},
        {"deviceId", {kDevice + "getDeviceId" + kText, [] { return OSUtils::getDeviceId(); }}},
        {"appName", {kDevice + "getAppName" + kText, [] { return OSUtils::getAppName(); }}},
        {"appVersion", {kDevice + "getVersionName" + kText, [] { return OSUtils::getAppVersion(); }}},
        {"appId", {kDevice + "getAppid" + kText, [] { return OSUtils::getAppID(); }}},
        {"timeZone", {kDevice + "getTimeZone" + kText, [] { return OSUtils::localTimeZone(); }}},
        {"simCountry", {kDevice + "getSimCountryIso" + kText, [] { return OSUtils::getAppCountryCode(); }}},
        {"country", {kDevice + "getCountryCode" + kText, [] { return OSUtils::getCountryCode(); }}},
        {"channel", {kDevice + "getUmengChannel" + kText, [] { return OSUtils::getUmengChannel(); }}},
        {"versionName", {kDevice + "getVersionName" + kText, [] { return OSUtils::getVersionName(); }}},
        {"dataDir", {kDevice + "getUserDataDirectory" + kText, [] { return OSUtils::getUserDataDirectory(); }}},
        {"downDir", {kDevice + "getUserDownDirectory" + kText, [] { return OSUtils::getUserDownDirectory(); }}},
        {"tmpDir", {kDevice + "getUserTmpDirectory" + kText, [] { return OSUtils::getUserTmpDirectory(); }}},
        {"initGold", {kDevice + "getinitGold()I", [] { return std::to_string(OSUtils::getAndroindInitGold()); }}},
        {"width", {kDevice + "getScreenWidth()D", [] { return show(OSUtils::getScreenWidth()); }}},
        {"height", {kDevice + "getScreenHeight()D", [] { return show(OSUtils::getScreenHeight()); }}},
        {"wxInstalled", {kDevice + "isWXAppInstalled()Z", [] { return show(OSUtils::isWXInstalled()); }}},
        {"friendsCircle", {kDevice + "isFriendsCircleSupported()Z", [] { return show(OSUtils::isFriendsCircleSupported()); }}},
        {"needOpenMusic", {kBridge + "Notify_need_open_music()I", [] { return show(OSUtils::needOpenMusic()); }}},
        {"haveExistApp", {kDevice + "haveExistApp(Ljava/lang/String;)Z", [] { return show(OSUtils::haveExistApp("com.x")); }}},
        {"openApp", {kBridge + "Notify_OpenApp(Ljava/lang/String;)Z", [] { return show(OSUtils::openApp("com.x")); }}},
        {"gotoDownApp",
         {kBridge + "Notify_downFile(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I",
          [] { return std::to_string(OSUtils::gotoDownApp("http://h/a.apk", "A", "com.x")); }}},
    };
    return ops.at(name);
}

// The class path part of a key ("QYAndroidDevice") and its method name.
std::string classOf(const std::string& key) { return key.substr(0, key.find('.')); }
std::string methodOf(const std::string& key) {
    size_t dot = key.find('.');
    return key.substr(dot + 1, key.find('(') - dot - 1);
}

using FactsTest = FacadeTest;

TEST_F(FactsTest, EachFactIsAskedAgainOnlyWhileUnfetched) {
    struct Row {
        const char* name;
        const char* op;
        std::vector<std::string> answers;  // the host's answers, call by call (the last repeats)
        std::vector<std::string> results;  // the facade's result, call by call
        int javaCalls;                     // after all those calls
    };
    const Row rows[] = {
        {"app id empty, then answered", "appId", {"", "ABC"}, {"", "ABC", "ABC"}, 2},
        {"app id null reads empty and is asked again", "appId", {"@null", "ABC"}, {"", "ABC", "ABC"}, 2},
        {"app id answered at once", "appId", {"ABC", "XYZ"}, {"ABC", "ABC"}, 1},
        {"device name empty is kept", "deviceName", {"", "X"}, {"", "", ""}, 1},
        {"device name null is kept as empty", "deviceName", {"@null", "X"}, {"", ""}, 1},
        {"device name ppp is asked again", "deviceName", {"ppp", "N"}, {"ppp", "N", "N"}, 2},
        {"device id empty is kept", "deviceId", {"", "X"}, {"", ""}, 1},
        {"app name empty is asked again", "appName", {"", "IdiomDemo"}, {"", "IdiomDemo", "IdiomDemo"}, 2},
        {"app name ppp is asked again", "appName", {"ppp", "N"}, {"ppp", "N", "N"}, 2},
        {"app version empty is asked again", "appVersion", {"", "1.2"}, {"", "1.2", "1.2"}, 2},
        {"version name empty is asked again", "versionName", {"", "1.2"}, {"", "1.2", "1.2"}, 2},
        {"time zone empty is asked again", "timeZone", {"", "Asia/Taipei"}, {"", "Asia/Taipei", "Asia/Taipei"}, 2},
        {"SIM country empty is asked again", "simCountry", {"", "tw"}, {"", "tw", "tw"}, 2},
        {"country empty is asked again", "country", {"", "TW"}, {"", "TW", "TW"}, 2},
        {"channel empty is asked again", "channel", {"", "store"}, {"", "store", "store"}, 2},
        {"data directory empty is asked again", "dataDir", {"", "/d/"}, {"", "/d/", "/d/"}, 2},
        {"download directory empty is asked again", "downDir", {"", "/w/"}, {"", "/w/", "/w/"}, 2},
        {"temporary directory empty is asked again", "tmpDir", {"", "/t/"}, {"", "/t/", "/t/"}, 2},
        {"coin gift 0 is kept", "initGold", {"0", "30"}, {"0", "0"}, 1},
        {"coin gift negative is kept", "initGold", {"-5", "30"}, {"-5", "-5"}, 1},
        {"coin gift -1000 is asked again", "initGold", {"-1000", "30"}, {"-1000", "30", "30"}, 2},
        {"width below 1 is asked again", "width", {"0.5", "720.0"}, {"0.5", "720", "720"}, 2},
        {"width 1 is kept", "width", {"1.0", "720.0"}, {"1", "1"}, 1},
        {"height 1280 is kept", "height", {"1280.0", "10.0"}, {"1280", "1280"}, 1},
        {"WeChat installed is asked once", "wxInstalled", {"true", "false"}, {"true", "true"}, 1},
        {"WeChat not installed is asked once", "wxInstalled", {"false", "true"}, {"false", "false"}, 1},
        {"friends circle is asked once", "friendsCircle", {"false", "true"}, {"false", "false"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        const Op& o = op(row.op);
        HostKit::answerSeq(o.key, row.answers);
        for (size_t i = 0; i < row.results.size(); ++i) EXPECT_EQ(o.ask(), row.results[i]) << "call " << i + 1;
        EXPECT_EQ(HostKit::count(o.key), row.javaCalls);
    }
}

TEST_F(FactsTest, MissingClassOrMethodGivesNeutralValueAndCachesNothing) {
    struct Row {
        const char* op;
        const char* neutral;
        const char* line;  // the facade's line for a missing method ("" = none)
    };
    const Row rows[] = {
        {"deviceName", "", ""},
        {"deviceId", "", "begin getDeviceId fail"},
        {"appName", "", "begin getAppName fail"},
        {"appVersion", "", "getVersionName fail"},
        {"appId", "", "OSUtils::getAppID 失败了"},
        {"timeZone", "", ""},
        {"simCountry", "", ""},
        {"country", "", "getCountryCode fail"},
        {"channel", "", "getUmengChannel fail"},
        {"versionName", "", "getVersionName fail"},
        {"dataDir", "", "getUserDataDirectory fail"},
        {"downDir", "/tmp", "getUserDownDirectory fail"},
        {"tmpDir", "/tmp", "getUserTmpDirectory fail"},
        {"initGold", "-1000", "getAndroindInitGold fail"},
        {"width", "0", "getScreenWidth fail"},
        {"height", "0", "getScreenWidth getScreenHeight"},
        {"wxInstalled", "false", "isWXInstalled fail"},
        {"friendsCircle", "false", "isFriendsCircleSupported fail"},
        {"needOpenMusic", "true", "needOpenMusic fail"},
        {"haveExistApp", "false", "haveExistApp fail:appid=com.x"},
        {"openApp", "false", "openApp fail:appid=com.x"},
        {"gotoDownApp", "0", "goDownUrlAndOpen jni:此函数不存在"},
    };
    for (bool wholeClass : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.op) + (wholeClass ? ", class missing" : ", method missing"));
            OSUtils::resetCachesForTests();
            HostKit::reset();
            log_.clear();
            const Op& o = op(row.op);
            if (wholeClass)
                engine::jni_seam::markMissing(classOf(o.key));
            else
                engine::jni_seam::markMissing(classOf(o.key), methodOf(o.key));
            EXPECT_EQ(o.ask(), row.neutral);
            EXPECT_EQ(o.ask(), row.neutral);
            EXPECT_EQ(HostKit::count(o.key), 0);
            if (*row.line) {
                EXPECT_EQ(countLine(row.line), 2);
            }

            // Nothing was cached: once the host has the method, it is asked.
            engine::jni_seam::clearMissing();
            o.ask();
            EXPECT_EQ(HostKit::count(o.key), 1);
        }
    }
}

TEST_F(FactsTest, ThrowingHostGivesNeutralValueAndIsAskedAgain) {
    struct Row {
        const char* op;
        const char* thrown;
        const char* neutral;
        std::string answered;  // the second call, once the host answers normally
    };
    const Row rows[] = {
        {"appId", "@throw", "", "test.appid"},
        {"deviceName", "@throw", "", "desktop-host"},
        {"deviceId", "@throw:java.lang.StackOverflowError", "", "desktop-0001"},
        {"downDir", "@throw", "/tmp", HostKit::baseDir() + "down/"},
        {"initGold", "@throw:java.lang.ArithmeticException", "-1000", "0"},
        {"width", "@throw", "0", "720"},
        {"wxInstalled", "@throw", "false", "false"},
        {"needOpenMusic", "@throw", "true", "true"},
        {"haveExistApp", "@throw", "false", "false"},
        {"gotoDownApp", "@throw", "0", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.op) + " " + row.thrown);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        const Op& o = op(row.op);
        HostKit::answerSeq(o.key, {row.thrown, "@default"});
        EXPECT_EQ(o.ask(), row.neutral);
        EXPECT_EQ(o.ask(), row.answered);
        EXPECT_EQ(HostKit::count(o.key), 2);
        // The fixture's tear-down also checks that no exception is left pending and that the
        // VM printed no warning; the next JNI call must work too.
        EXPECT_FALSE(env()->ExceptionCheck());
    }
}

TEST_F(FactsTest, TextsFromTheHostArriveAsJavaWouldEncodeThem) {
    struct Row {
        const char* name;
        const char* answer;     // the host's answer, with \u escapes
        std::u16string units;   // the same answer as UTF-16
        std::string utf8;       // what the facade returns
    };
    const Row rows[] = {
        {"ASCII", "desk-1", u"desk-1", "desk-1"},
        {"Chinese", "\\u6210\\u8bed\\u624b\\u673a", u"\u6210\u8bed\u624b\u673a", "成语手机"},
        {"emoji", "A\\ud83d\\ude00Z", u"A\U0001F600Z", "A😀Z"},
        {"lone high surrogate", "a\\ud83db", u"a\xd83d" u"b", "a?b"},
        {"lone low surrogate", "\\ude00", u"\xde00", "?"},
        {"embedded NUL", "a\\u0000b", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const char* fact : {"deviceName", "appName"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(fact) + ": " + row.name);
            OSUtils::resetCachesForTests();
            HostKit::reset();
            const Op& o = op(fact);
            HostKit::answer(o.key, row.answer);
            std::string got = o.ask();
            EXPECT_EQ(got, row.utf8);
            EXPECT_EQ(got, HostKit::javaEncode(row.units)) << "differs from String.getBytes(UTF-8)";
            EXPECT_EQ(o.ask(), row.utf8) << "the cached text";
        }
    }
}

TEST_F(FactsTest, PreferredLanguageIsLanguageDashCountryAndNotCached) {
    struct Row {
        const char* language;
        std::vector<std::string> countries;
        const char* first;
        const char* second;
    };
    const Row rows[] = {
        {"zh", {"TW"}, "zh-TW", "zh-TW"},
        {"zh", {"", "CN"}, "zh-", "zh-CN"},
        {"en", {"US"}, "en-US", "en-US"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + row.first);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        engine::Application::setLanguageCode(row.language);
        HostKit::answerSeq(op("country").key, row.countries);
        EXPECT_EQ(OSUtils::getPreferredLanguage(), row.first);
        EXPECT_EQ(OSUtils::getPreferredLanguage(), row.second);
    }
}

TEST_F(FactsTest, LanguageCodeIsKeptOnceNonEmpty) {
    engine::Application::setLanguageCode("");
    EXPECT_EQ(OSUtils::getLanguageCode(), "");
    engine::Application::setLanguageCode("en");
    EXPECT_EQ(OSUtils::getLanguageCode(), "en");
    engine::Application::setLanguageCode("fr");
    EXPECT_EQ(OSUtils::getLanguageCode(), "en");
    EXPECT_EQ(HostKit::count(""), 0) << "the language asks no Java method";
}

TEST_F(FactsTest, InitAsksEveryFactInItsOrderAndFillsTheCaches) {
    HostKit::answer(op("country").key, "CN");
    OSUtils::Init();
    std::vector<std::string> asked;
    for (const std::string& call : HostKit::calls(kDevice)) asked.push_back(methodOf(call.substr(0, call.find(' '))));
    // getCountryCode is asked once (by the preferred language); the version name twice, once
    // for each of its two caches.
    const std::vector<std::string> expected = {
        "getUmengChannel", "getDeviceName", "getDeviceId",      "getAppName",           "getVersionName",
        "getAppid",        "getCountryCode", "getTimeZone",     "getSimCountryIso",     "getUserDataDirectory",
        "getUserDownDirectory", "getUserTmpDirectory", "getVersionName",
    };
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(countLine("OSUtils::Init &&&&&&&&&&&&&&&&&&&&&&&&&&&& 开始"), 2);

    HostKit::clearLog();
    EXPECT_EQ(OSUtils::getAppID(), "test.appid");
    EXPECT_EQ(OSUtils::getUmengChannel(), "desktop");
    EXPECT_EQ(OSUtils::getPreferredLanguage(), "zh-CN");
    EXPECT_EQ(HostKit::count(""), 0) << "every fact was cached by Init";
    EXPECT_EQ(countLine("OSUtils::getUmengChannel2 desktop "), 1);
}

}  // namespace
}  // namespace facade_test
