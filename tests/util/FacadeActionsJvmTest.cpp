// The host actions and uncached queries of the facade: the call the host logged, the result and
// the facade's log lines; texts going out as Java's own UTF-8 decoder would read them.

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "engine/jni/JniSupport.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"

namespace facade_test {
namespace {

using jvm::HostKit;

const std::string S = "Ljava/lang/String;";

using ActionsTest = FacadeTest;

TEST_F(ActionsTest, EachActionMakesItsHostCallWithItsArguments) {
    struct Row {
        const char* name;
        std::function<std::string()> act;  // the action's result as text ("" for none)
        std::string answerKey, answer;     // a scripted answer, when the row needs one
        std::string call;                  // the call the host logged
        std::string result;
        std::vector<std::string> lines;  // the facade's log lines
    };
    const std::string downFile = kBridge + "Notify_downFile(" + S + S + S + ")I";
    const std::string openUrl = kBridge + "Notify_OpenUrl(" + S + ")I";
    const std::string needMusic = kBridge + "Notify_need_open_music()I";
    const Row rows[] = {
        {"launch finished", [] { OSUtils::GameInitFinished(); return std::string(); }, "", "",
         kBridge + "Notify_gameInitFinished()V [] -> void", "", {"OSUtils::GameInitFinished"}},
        {"download request", [] { return std::to_string(OSUtils::gotoDownApp("http://h/a.apk", "成语", "com.x")); },
         downFile, "7", downFile + " [\"http://h/a.apk\",\"\\u6210\\u8bed\",\"com.x\"] -> 7", "7",
         {"OSUtils::goDownUrlAndOpen surl=http://h/a.apk,sname=成语", "goDownUrlAndOpen 开始开启广告了 返回了 7"}},
        {"download request through the market",
         [] { return std::to_string(OSUtils::gotoDownAppByMarket("http://h/b.apk", "B", "com.b")); }, "", "",
         kBridge + "Notify_downApps(" + S + S + S + ")I [\"http://h/b.apk\",\"B\",\"com.b\"] -> 0", "0",
         {"OSUtils::goDownUrlAndOpen surl=http://h/b.apk,sname=B", "goDownUrlAndOpen 开始开启广告了 返回了 0"}},
        {"download request forwarded by DeviceUtils",
         [] { return std::to_string(DeviceUtils::gotoDownApp("http://h/c.apk", "C", "com.c")); }, "", "",
         downFile + " [\"http://h/c.apk\",\"C\",\"com.c\"] -> 0", "0",
         {"OSUtils::goDownUrlAndOpen surl=http://h/c.apk,sname=C", "goDownUrlAndOpen 开始开启广告了 返回了 0"}},
        {"open a URL", [] { OSUtils::openUrl("http://h/?q=100%25"); return std::string(); }, openUrl, "3",
         openUrl + " [\"http://h/?q=100%25\"] -> 3", "",
         {"OSUtils::OpenUrl surl=http://h/?q=100%25,sname=http://h/?q=100%25", "OpenUrl 开始开启广告了 返回了 3"}},
        {"installed app", [] { return std::string(OSUtils::haveExistApp("com.y") ? "true" : "false"); },
         kDevice + "haveExistApp(" + S + ")Z", "true", kDevice + "haveExistApp(" + S + ")Z [\"com.y\"] -> true", "true",
         {}},
        {"open an app", [] { return std::string(OSUtils::openApp("com.y") ? "true" : "false"); }, "", "",
         kBridge + "Notify_OpenApp(" + S + ")Z [\"com.y\"] -> false", "false", {}},
        {"back key", [] { OSUtils::onBackKeyDown(); return std::string(); }, "", "",
         kBridge + "Notify_onBackKeyDown()V [] -> void", "", {}},
        {"register with WeChat", [] { OSUtils::registerWXApp("wx0123"); return std::string(); }, "", "",
         kDevice + "registerWXApp(" + S + ")V [\"wx0123\"] -> void", "", {}},
        {"payment, whole price", [] { OSUtils::alipay("金币", "600", 6.0f); return std::string(); }, "", "",
         kBridge + "Notify_alipay(" + S + S + S + ")V [\"\\u91d1\\u5e01\",\"600\",\"6.00\"] -> void", "", {}},
        {"payment, one cent", [] { OSUtils::alipay("t", "x", 0.01f); return std::string(); }, "", "",
         kBridge + "Notify_alipay(" + S + S + S + ")V [\"t\",\"x\",\"0.01\"] -> void", "", {}},
        {"payment, rounded", [] { OSUtils::alipay("t", "x", 12.345f); return std::string(); }, "", "",
         kBridge + "Notify_alipay(" + S + S + S + ")V [\"t\",\"x\",\"12.35\"] -> void", "", {}},
        {"local notification", [] { OSUtils::OpenNotify("T", "text", 3600, 1); return std::string(); }, "", "",
         kBridge + "Notify_OpenNotify(" + S + S + "II)V [\"T\",\"text\",3600,1] -> void", "", {}},
        {"music share to the friends' circle",
         [] { OSUtils::sendWeixinMusicData(QY_WXSceneCircle, "a", "b", "/img.png", "d", "e"); return std::string(); },
         "", "", kBridge + "Notify_sendWeixinMusicData(" + S + S + S + S + S + "Z)V [\"a\",\"b\",\"/img.png\",\"d\",\"e\",true] -> void",
         "", {}},
        {"music share to a friend",
         [] { OSUtils::sendWeixinMusicData(QY_WXSceneFriend, "a", "b", "i", "d", "e"); return std::string(); }, "", "",
         kBridge + "Notify_sendWeixinMusicData(" + S + S + S + S + S + "Z)V [\"a\",\"b\",\"i\",\"d\",\"e\",false] -> void",
         "", {}},
        {"host plays music", [] { return std::string(OSUtils::needOpenMusic() ? "true" : "false"); }, needMusic, "1",
         needMusic + " [] -> 1", "true", {"OSUtils::needOpenMusic 得到 1(1)"}},
        {"host keeps music off", [] { return std::string(OSUtils::needOpenMusic() ? "true" : "false"); }, needMusic, "0",
         needMusic + " [] -> 0", "false", {"OSUtils::needOpenMusic 得到 0(0)"}},
    };
    ProductSettings::has("url.schemes");  // read once here, so that its log lines come before the rows
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        log_.clear();
        if (!row.answerKey.empty()) HostKit::answer(row.answerKey, row.answer);
        EXPECT_EQ(row.act(), row.result);
        EXPECT_EQ(HostKit::calls(""), std::vector<std::string>{row.call});
        EXPECT_EQ(facadeLines(), row.lines);
    }
}

TEST_F(ActionsTest, PriceKeepsItsDecimalPointUnderACommaLocale) {
    // The VM set the process locale from the environment; the German run writes "6,00" for %.2f.
    if (std::string(std::localeconv()->decimal_point) != ",") GTEST_SKIP() << "the process locale has no decimal comma";
    OSUtils::alipay("t", "x", 6.0f);
    const std::string key = kBridge + "Notify_alipay(" + S + S + S + ")V";
    EXPECT_EQ(HostKit::calls(key), std::vector<std::string>{key + " [\"t\",\"x\",\"6.00\"] -> void"});
}

TEST_F(ActionsTest, EmptyAppIdIsInstalledWithoutAskingTheHost) {
    EXPECT_TRUE(OSUtils::haveExistApp(""));
    EXPECT_TRUE(DeviceUtils::haveExistApp(""));
    EXPECT_EQ(HostKit::count(""), 0);
}

TEST_F(ActionsTest, MissingActionsOnlyLog) {
    struct Row {
        const char* method;
        std::function<void()> act;
        const char* line;
    };
    const Row rows[] = {
        {"Notify_gameInitFinished", [] { OSUtils::GameInitFinished(); }, "GameInitFinished can't find"},
        {"Notify_OpenUrl", [] { OSUtils::openUrl("http://h/"); }, "OpenUrl jni:此函数不存在"},
        {"Notify_onBackKeyDown", [] { OSUtils::onBackKeyDown(); }, "onBackKeyDown can't find"},
        {"Notify_alipay", [] { OSUtils::alipay("t", "x", 1.0f); }, "alipay fail"},
        {"Notify_OpenNotify", [] { OSUtils::OpenNotify("t", "x", 1, 1); }, "OpenNotify fail"},
        {"Notify_sendWeixinMusicData", [] { OSUtils::sendWeixinMusicData(QY_WXSceneFriend, "", "", "", "", ""); },
         "sendWeixinMusicData fail"},
        {"registerWXApp", [] { OSUtils::registerWXApp("wx"); }, "registerWXApp fail"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        HostKit::reset();
        engine::jni_seam::clearMissing();
        log_.clear();
        engine::jni_seam::markMissing("*", row.method);
        row.act();
        EXPECT_EQ(HostKit::count(""), 0);
        EXPECT_EQ(countLine(row.line), 1);
    }
}

TEST_F(ActionsTest, HostDownloadsAndOpensOnlyUrlsOfTheAllowedSchemes) {
    struct Row {
        const char* url;
        bool passes;
    } rows[] = {
        {"http://h/a.apk", true},   {"https://h/a.apk", true}, {"HTTPS://h/a.apk", true},
        {"", false},                {"ftp://h/a.apk", false},  {"file:///sdcard/a.apk", false},
        {"javascript:alert(1)", false}, {"h/a.apk", false},    {"httpx://h/a.apk", false},
    };
    const std::string downFile = kBridge + "Notify_downFile(" + S + S + S + ")I";
    const std::string downApps = kBridge + "Notify_downApps(" + S + S + S + ")I";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        HostKit::reset();
        log_.clear();
        EXPECT_EQ(OSUtils::gotoDownApp(row.url, "A", "com.x"), 0);
        OSUtils::gotoDownAppByMarket(row.url, "A", "com.x");
        DeviceUtils::gotoDownApp(row.url, "A", "com.x");
        EXPECT_EQ(HostKit::count(downFile), row.passes ? 2 : 0);
        EXPECT_EQ(HostKit::count(downApps), row.passes ? 1 : 0);
        EXPECT_EQ(countLine(std::string("OSUtils: refused the URL \"") + row.url + "\": its scheme is not allowed"),
                  row.passes ? 0 : 3);
    }
}

TEST_F(ActionsTest, TextsGoOutAsJavaDecodesUtf8) {
    struct Row {
        const char* name;
        std::string url;       // UTF-8 bytes, valid or not
        std::string received;  // the units the host logged, escaped
    };
    const Row rows[] = {
        {"ASCII", "http://h/a", "http://h/a"},
        {"Chinese", "http://h/成语", "http://h/\\u6210\\u8bed"},
        {"emoji", "A😀Z", "A\\ud83d\\ude00Z"},
        {"cut two-byte sequence", "\xC3(", "\\ufffd("},
        {"overlong NUL", "a\xC0\x80", "a\\ufffd\\ufffd"},
        {"encoded surrogate", "\xED\xA0\xBD", "\\ufffd"},
        {"cut four-byte sequence", "\xF0\x9F", "\\ufffd"},
        {"embedded NUL", std::string("a\0b", 3), "a\\u0000b"},
    };
    const std::string openUrl = kBridge + "Notify_OpenUrl(" + S + ")I";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        OSUtils::openUrl(row.url);
        EXPECT_EQ(HostKit::calls(openUrl), std::vector<std::string>{openUrl + " [\"" + row.received + "\"] -> 0"});

        // The same units as Java's own new String(bytes, UTF-8).
        std::u16string units = HostKit::javaDecode(row.url);
        std::string escaped;
        for (char16_t c : units) {
            if (c >= 0x20 && c <= 0x7e && c != '"' && c != '\\') {
                escaped += static_cast<char>(c);
                continue;
            }
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            escaped += buf;
        }
        EXPECT_EQ(escaped, row.received);
    }
}

}  // namespace
}  // namespace facade_test
