// The stand-in's scripted answers and call log, seen from the library's side of the JNI calls.
#include <chrono>
#include <thread>

#include <gtest/gtest-spi.h>

#include "app/HostCall.h"
#include "util/JavaHost.h"
#include "support/jvm/JvmTest.h"

using javahost::HostMethod;
using javahost::kBridgeClass;
using javahost::kDeviceClass;

namespace jvm {
namespace {

const std::string S = "Ljava/lang/String;";

struct Method {
    const char* cls;
    const char* name;
    std::string sig;
    std::vector<std::string> args;

    std::string key() const { return HostMethod{cls, name, sig.c_str()}.key(); }
    std::string call() const { return callHost(cls, name, sig, args); }
};

const Method kAppid{kDeviceClass, "getAppid", "()" + S, {}};
const Method kAppName{kDeviceClass, "getAppName", "()" + S, {}};
const Method kDataDir{kDeviceClass, "getUserDataDirectory", "()" + S, {}};
const Method kDownDir{kDeviceClass, "getUserDownDirectory", "()" + S, {}};
const Method kInitGold{kDeviceClass, "getinitGold", "()I", {}};
const Method kWidth{kDeviceClass, "getScreenWidth", "()D", {}};
const Method kHeight{kDeviceClass, "getScreenHeight", "()D", {}};
const Method kWx{kDeviceClass, "isWXAppInstalled", "()Z", {}};
const Method kMusic{kBridgeClass, "Notify_need_open_music", "()I", {}};
const Method kAdByDirection{kBridgeClass, "Notify_StartAdByDirection", "(III" + S + S + S + ")I", {"1", "0", "2", "k1", "k2", "banner"}};
const Method kAdByPosition{kBridgeClass, "Notify_StartAdByPosition", "(IIII" + S + S + S + ")I", {"1", "100", "-3", "2", "k1", "k2", "banner"}};
const Method kReopen{kBridgeClass, "Notify_reOpenAd", "(II" + S + S + ")I", {"7", "2", "k1", "k2"}};
const Method kCloseAd{kBridgeClass, "Notify_CloseAd", "(I)V", {"7"}};

class ScriptTest : public JvmTest {};

TEST_F(ScriptTest, AnswersFollowTheScriptThenTheDefaults) {
    const std::string base = HostKit::baseDir();
    struct Row {
        const char* name;
        const Method& method;
        std::vector<std::string> answers;  // none: the default
        std::vector<std::string> results;  // of successive calls
    };
    const Row rows[] = {
        {"default fact", kAppid, {}, {"test.appid"}},
        {"a sequence whose last answer repeats", kAppid, {"", "ABC"}, {"", "ABC", "ABC"}},
        {"the default inside a sequence", kAppid, {"X", "@default"}, {"X", "test.appid", "test.appid"}},
        {"null", kAppName, {"@null"}, {"null", "null"}},
        {"a leading at sign", kAppName, {"@@x"}, {"@x"}},
        {"escapes give any UTF-16 unit", kAppName, {"\\u91d1\\u5e01"}, {"\xE9\x87\x91\xE5\xB8\x81"}},
        {"directories under the run's base", kDataDir, {}, {base + "data/"}},
        {"download directory", kDownDir, {}, {base + "down/"}},
        {"coin gift", kInitGold, {"-1000", "0"}, {"-1000", "0", "0"}},
        {"screen size", kWidth, {"0.5", "720"}, {"0.5", "720"}},
        {"default screen height", kHeight, {}, {"1280"}},
        {"boolean", kWx, {"true", "false"}, {"true", "false"}},
        {"music is on", kMusic, {}, {"1"}},
        {"ad ids count from 1", kAdByDirection, {}, {"1", "2", "3"}},
        {"a reopened ad keeps its id", kReopen, {}, {"7"}},
        {"actions record", kCloseAd, {}, {"void"}},
        {"a throwing host method", kAppid, {"@throw"}, {"threw"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        if (!row.answers.empty()) HostKit::answerSeq(row.method.key(), row.answers);
        for (const std::string& expected : row.results) EXPECT_EQ(row.method.call(), expected);
        EXPECT_EQ(HostKit::count(row.method.key()), static_cast<int>(row.results.size()));
    }
}

TEST_F(ScriptTest, BothAdOpeningsShareOneCounterThatResetRestarts) {
    EXPECT_EQ(kAdByDirection.call(), "1");
    EXPECT_EQ(kAdByPosition.call(), "2");
    HostKit::answer(kAppid.key(), "ABC");
    HostKit::reset();
    EXPECT_EQ(HostKit::calls(), std::vector<std::string>());
    EXPECT_EQ(kAdByPosition.call(), "1");
    EXPECT_EQ(kAppid.call(), "test.appid");
}

TEST_F(ScriptTest, CallLogShowsTheArgumentsAsTheyArrived) {
    callHost(kBridgeClass, "Notify_alipay", "(" + S + S + S + S + "II)V",
             {"\xE9\x87\x91\xE5\xB8\x81", "desc", "6.00", "coin600", "600", "1"});
    callHost(kDeviceClass, "onEventArray", "(" + S + "[" + S + "[" + S + ")V", {"st", "a|b\"", "1|2"});
    callHost(kDeviceClass, "onEventArray", "(" + S + "[" + S + "[" + S + ")V", {"empty", "", ""});
    kAdByPosition.call();
    callHost(kDeviceClass, "sendWXImg", "(" + S + "Z)V", {"/w/screenshot.jpg", "true"});
    EXPECT_EQ(HostKit::calls(), (std::vector<std::string>{
                                    "AndroidAdManager.Notify_alipay(" + S + S + S + S +
                                        "II)V [\"\\u91d1\\u5e01\",\"desc\",\"6.00\",\"coin600\",600,1] -> void",
                                    "QYAndroidDevice.onEventArray(" + S + "[" + S + "[" + S +
                                        ")V [\"st\",[\"a\",\"b\\u0022\"],[\"1\",\"2\"]] -> void",
                                    "QYAndroidDevice.onEventArray(" + S + "[" + S + "[" + S + ")V [\"empty\",[],[]] -> void",
                                    "AndroidAdManager.Notify_StartAdByPosition(IIII" + S + S + S +
                                        ")I [1,100,-3,2,\"k1\",\"k2\",\"banner\"] -> 1",
                                    "QYAndroidDevice.sendWXImg(" + S + "Z)V [\"/w/screenshot.jpg\",true] -> void",
                                }));
    EXPECT_EQ(HostKit::threadsOf("AndroidAdManager."), (std::vector<std::string>{"main", "main"}));
}

TEST_F(ScriptTest, AnswersThatDoNotFitTheMethodAreRefused) {
    EXPECT_NONFATAL_FAILURE(HostKit::answer("QYAndroidDevice.getinitGold()I", "lots"), "IllegalArgumentException");
    EXPECT_NONFATAL_FAILURE(HostKit::answer("QYAndroidDevice.isWXAppInstalled()Z", "yes"), "IllegalArgumentException");
    EXPECT_NONFATAL_FAILURE(HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@sometimes"),
                            "IllegalArgumentException");
    EXPECT_EQ(kInitGold.call(), "0");
}

// A host method that blocks holds only its own caller: another thread's calls go on.
TEST_F(ScriptTest, BlockedCallWaitsForItsRelease) {
    HostKit::answer("QYAndroidDevice.getDeviceName()" + S, "@block:L");
    std::string blocked;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "qy-worker");
        blocked = callHost(kDeviceClass, "getDeviceName", "()" + S);
    });
    ASSERT_TRUE(HostKit::awaitStarted("QYAndroidDevice.getDeviceName", 1, 2000));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kAppid.call(), "test.appid");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "waited for the blocked call";
    EXPECT_EQ(HostKit::count("QYAndroidDevice.getDeviceName"), 0) << "still blocked";
    HostKit::release("L");
    worker.join();
    EXPECT_EQ(blocked, "desktop-host");
    EXPECT_EQ(HostKit::threadsOf("QYAndroidDevice.getDeviceName"), std::vector<std::string>{"qy-worker"});
}

}  // namespace
}  // namespace jvm
