// The desktop run as the README's scripts/run makes it: the desktop host launches the game's
// application object in a JVM of its own, steps frames on "gl", ends the game from "sdk-1" and
// exits. Each test starts one run and reads what it printed and what it stored.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "support/TempDir.h"
#include "support/http/LoopbackServer.h"

namespace desktoptest {
namespace {

const char kConfHost[] = "http://127.0.0.1";

class DesktopRunTest : public ::testing::Test {
protected:
    DesktopResult run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        DesktopRun run;
        run.args = args;
        run.env = env;
        return runDesktop(data_.path(), run);
    }

    // A run that ended the way the host's end asks for: exit 0, no native thread left attached,
    // nothing the JNI checks or the GL-thread rule complained about.
    static void expectCleanExit(const DesktopResult& r) {
        ASSERT_TRUE(r.started) << "java did not start";
        EXPECT_FALSE(r.timedOut) << r.out << r.err;
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("desktop: live native threads: none"), std::string::npos) << r.out;
        for (const char* bad : {"WARNING in native method", "FATAL ERROR", "exceeds capacity", "off the GL thread",
                                "exception from the game"}) {
            EXPECT_EQ(r.out.find(bad), std::string::npos) << bad << "\n" << r.out;
            EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
        }
    }

    std::string writeScript(const std::string& text) { return data_.write("run.txt", text); }

    // A stored value of the engine's settings file, or of the settings cache inside it.
    std::string stored(const std::string& key) const {
        Json::Value root;
        std::istringstream in(testsupport::readAll(data_ / "writable/StoredSettings.json"));
        if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) || !root.isObject()) return "";
        if (root.isMember(key)) return root[key].asString();
        Json::Value cache;
        std::istringstream cacheText(root.get(".base.config.json", "").asString());
        if (!Json::parseFromStream(Json::CharReaderBuilder(), cacheText, &cache, nullptr) || !cache.isArray())
            return "";
        for (const Json::Value& item : cache)
            if (item.isObject() && item.get("key", "").asString() == key) return item.get("value", "").asString();
        return "";
    }

    testsupport::TempDir data_;
};

// The value of an integer key of one of the package's property lists; -1 when absent.
int plistInteger(const std::string& file, const std::string& key) {
    std::string text = testsupport::readAll(std::string(PACKAGE_ROOT) + "/" + file);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("<key>" + key + "</key>\\s*<integer>(-?[0-9]+)</integer>"))) return -1;
    return std::stoi(m[1]);
}

TEST_F(DesktopRunTest, LaunchesTheGameAndLoadsTheStageListAtLaunch) {
    DesktopResult r = run({"--frames", "120", "--picture", "screen.png", "--exit"});
    expectCleanExit(r);

    // The launch hook's steps, in their order, then the first scene and the end of the game.
    EXPECT_TRUE(DesktopResult::inOrder(r.err, {
        "GameSurface.nativeConfigure: application \"game\" asked for",
        "GameSurface.nativeSurfaceCreated 720x1280: launching the application",
        "开始设置 opengl view 了，注意注意",
        "GameAppBase: frame 720x1280, design 2048x2730.67, ipad pictures",
        "ProductSettings: analytics.key=",
        "QYRegisterManager gogo register",
        "QYStageManager::initStageData ",
        "GameAppBase: launch gift 0",
        "game have been inited",
        "GameSurface: launch finished",
        "GameSurface: scene entered",
        "程序退出",
        "GameSurface: the frame loop has ended",
    })) << r.err;

    // The stage list loaded at launch: its size is logged, and it is the play order stored.
    std::vector<std::string> sized = DesktopResult::linesWith(r.err, "QYStageManager::initStageData ");
    ASSERT_EQ(sized.size(), 1u) << r.err;
    int stages = 0;
    ASSERT_EQ(std::sscanf(sized[0].c_str(), "engine: QYStageManager::initStageData %d stages", &stages), 1) << sized[0];
    EXPECT_GT(stages, 0);
    std::string order = testsupport::readAll(data_ / "writable/passname.ini");
    EXPECT_EQ(std::count(order.begin(), order.end(), ','), stages) << order;

    // The Java-host calls of the launch, all on the GL thread: WeChat registration with the
    // game's id, the coin gift, the ready notice.
    EXPECT_TRUE(DesktopResult::inOrder(r.out, {
        "[gl] QYAndroidDevice.registerWXApp(Ljava/lang/String;)V [\"wxb1e07c93d42a68f0\"]",
        "[gl] QYAndroidDevice.getinitGold()I [] -> 0",
        "[gl] AndroidAdManager.Notify_gameInitFinished()V [] -> void",
    })) << r.out;
    for (const std::string& line : DesktopResult::linesWith(r.out, "AndroidAdManager.Notify_"))
        EXPECT_NE(line.find("[gl] "), std::string::npos) << line;

    // The last frame as a picture.
    EXPECT_EQ(DesktopResult::linesWith(r.out, "screen.png written").size(), 1u) << r.out;
    std::string png = testsupport::readAll(data_ / "screen.png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(DesktopRunTest, UnknownApplicationNameLaunchesNothingAndFramesStillRun) {
    DesktopResult r = run({"--app", "nosuch", "--frames", "30", "--exit"});
    expectCleanExit(r);
    EXPECT_TRUE(DesktopResult::inOrder(r.err, {
        "GameSurface: no application object named \"nosuch\"",
        "GameSurface.nativeSurfaceCreated 720x1280: no application object to launch",
        "GameSurface: the frame loop has ended",
    })) << r.err;
    EXPECT_EQ(r.err.find("game have been inited"), std::string::npos);
}

TEST_F(DesktopRunTest, ConfigurationRefreshReachesALoopbackServer) {
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.listening());
    server.onCommand("/common/cmd.php", "CONF",
                     testsupport::HttpAnswer::ok(R"([{"k":"tcoin","v":"77"},{"k":"desktopflag","v":"on"}])"));
    server.onCommand("/common/cmd.php", "APPUPDATE", testsupport::HttpAnswer::ok("{}"));
    const std::string host = server.host();
    DesktopResult r = run({"--frames", "240", "--realtime", "--exit"},
                          {{"TOVARINE_PRODUCT_SETTINGS",
                            "server.host.first=" + host + ",server.host.second=" + host + ",server.host.fallback=" + host}});
    expectCleanExit(r);

    std::vector<testsupport::HttpRequest> conf;
    for (const testsupport::HttpRequest& q : server.requests())
        if (q.path == "/common/cmd.php" && q.queryParam("cmd") == "CONF") conf.push_back(q);
    ASSERT_EQ(conf.size(), 1u) << "the first host answered: one exchange\n" << r.err;
    EXPECT_EQ(conf[0].queryParam("appid"), "test.appid");
    EXPECT_EQ(conf[0].queryParam("chan"), "desktop");
    EXPECT_EQ(conf[0].queryParam("dvc"), "desktop-host");

    // The answer was parsed on the main thread and counted there with the host that gave it.
    EXPECT_TRUE(DesktopResult::inOrder(r.err, {
        "ProductSettings: server.host.first=" + host + " from TOVARINE_PRODUCT_SETTINGS",
        "updateConfigFromNet query=" + std::string(kConfHost) + ":" + std::to_string(server.port()),
        "解析配置: tcoin 77",
        "解析配置: desktopflag on",
    })) << r.err;
    EXPECT_EQ(DesktopResult::linesWith(r.out, "[gl] QYAndroidDevice.onEvent(Ljava/lang/String;Ljava/lang/String;)V "
                                              "[\"upc\",\"" + host + "/s\"]").size(), 1u)
        << r.out;
}

TEST_F(DesktopRunTest, ConfigurationRefreshFailsQuietlyWhenNoServerListens) {
    std::string host;
    {
        testsupport::LoopbackServer gone;  // a port that nothing listens on once it stops
        host = gone.host();
    }
    DesktopResult r = run({"--frames", "150", "--realtime", "--exit"},
                          {{"TOVARINE_PRODUCT_SETTINGS",
                            "server.host.first=" + host + ",server.host.second=" + host + ",server.host.fallback=" + host}});
    expectCleanExit(r);
    // Every host tried fails with a log line and a failure event on the main thread; nothing else.
    EXPECT_FALSE(DesktopResult::linesWith(r.err, "cmd=CONF fail").empty()) << r.err;
    EXPECT_TRUE(DesktopResult::linesWith(r.err, "解析配置").empty()) << r.err;
    EXPECT_FALSE(DesktopResult::linesWith(r.out, "[gl] QYAndroidDevice.onEvent(Ljava/lang/String;Ljava/lang/String;)V "
                                               "[\"upc\",\"" + host + "/f1\"]").empty())
        << r.out;
    EXPECT_TRUE(DesktopResult::linesWith(r.out, "/s\"]").empty()) << r.out;
}

// The game ends while the refresh waits between its passes: no host is asked after that, so the
// worker ends with the run instead of going on through the network's time-outs.
TEST_F(DesktopRunTest, EndOfTheGameStopsTheRefreshRoadBetweenPasses) {
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.listening());
    server.on("/common/cmd.php", testsupport::HttpAnswer::empty());  // every exchange fails
    const std::string host = server.host();
    DesktopResult r = run({"--frames", "150", "--realtime", "--exit"},
                          {{"TOVARINE_PRODUCT_SETTINGS",
                            "server.host.first=" + host + ",server.host.second=" + host + ",server.host.fallback=" + host}});
    expectCleanExit(r);
    int conf = 0, other = 0;
    for (const testsupport::HttpRequest& q : server.requests()) (q.queryParam("cmd") == "CONF" ? conf : other)++;
    EXPECT_EQ(conf, 2) << "the first pass asks the first and the second host, then waits\n" << r.err;
    EXPECT_EQ(other, 0) << r.err;
    EXPECT_TRUE(DesktopResult::inOrder(r.err, {"程序退出", "QYRegisterManager: the worker is stopping; no further host is asked"}))
        << r.err;
}

// A script line whose numbers the host could not carry out stops the run before the launch,
// naming the file, the line and the reason.
TEST_F(DesktopRunTest, ScriptLinesWithBadNumbersStopBeforeTheLaunch) {
    struct Row {
        const char* name;
        const char* line;
        const char* reason;
    };
    const Row rows[] = {
        {"a coordinate that is not a number", "at 5 down 0 x 0", "the x coordinate must be a decimal number of pixels from 0: x"},
        {"a negative coordinate", "at 5 up 0 10 -3", "the y coordinate must be a decimal number of pixels from 0: -3"},
        {"a coordinate with an exponent", "at 5 move 0 1e9 10", "the x coordinate must be a decimal number of pixels from 0: 1e9"},
        {"a coordinate off any screen", "at 5 cancel 0 10 250000", "the y coordinate must be at most 100000: 250000"},
        {"a pointer id with a fraction", "at 5 down 1.5 10 10", "the pointer id must be a whole number from 0"},
        {"a negative frame", "at -1 back", "the frame must be a whole number from 0 to 2147483647: -1"},
        {"a negative time in the background", "at 5 background -2000",
         "the time in the background in ms must be a whole number from 0 to 86400000: -2000"},
        {"a time in the background that overflows a long", "at 5 background 99999999999999999999",
         "the time in the background in ms must be a whole number from 0 to 86400000"},
        {"a time in the background of years", "at 5 background 9223372036854775807",
         "the time in the background in ms must be at most 86400000: 9223372036854775807"},
        {"a negative reaction delay", "react QYAndroidDevice.getAppid sdk-1 -5 nativeGameExit",
         "the delay in ms must be a whole number from 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string script = writeScript(std::string("at 1 back\n") + row.line + "\n");
        DesktopResult r = run({"--frames", "10", "--script", script});
        ASSERT_TRUE(r.started) << "java did not start";
        EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
        EXPECT_NE(r.err.find("desktop: " + script + ":2: " + row.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("desktop: loaded"), std::string::npos) << "launched\n" << r.out;
        EXPECT_EQ(r.err.find("Exception"), std::string::npos) << r.err;
    }
}

TEST_F(DesktopRunTest, PaymentPostedFromAJavaThreadCreditsTheCoinsOnTheMainThread) {
    writeScript(
        "at 30 callback sdk-1 nativeAliPayFinish 0 6.0 600\n"
        "at 60 callback sdk-2 nativeAliPayFinish -10 6.0 600\n");
    DesktopResult r = run({"--frames", "120", "--script", data_ / "run.txt", "--exit"});
    expectCleanExit(r);

    EXPECT_TRUE(DesktopResult::inOrder(r.out, {
        "desktop: nativeAliPayFinish 0 6.0 600 on sdk-1 -> 0",
        "desktop: nativeAliPayFinish -10 6.0 600 on sdk-2 -> 0",
    })) << r.out;
    // Booked on the main thread: its analytics event comes from "gl", the cancelled one books nothing.
    EXPECT_TRUE(DesktopResult::inOrder(r.out, {
        "[gl] QYAndroidDevice.onEvent(Ljava/lang/String;I)V [\"pay\",600]",
        "[gl] QYAndroidDevice.onEvent(Ljava/lang/String;I)V [\"pay\",-600]",
    })) << r.out;
    EXPECT_EQ(DesktopResult::linesWith(r.out, "[\"pay\",").size(), 2u) << r.out;
    EXPECT_EQ(DesktopResult::linesWith(r.err, "QYAdManager::purchaseUpdate coin succ paycoins=600").size(), 1u) << r.err;

    // The stored coins: a new player's coins plus the 600 bought, and 600 in the bought total.
    int newPlayerCoins = plistInteger("AppParameter_cn.plist", "tcoin");
    ASSERT_GE(newPlayerCoins, 0);
    EXPECT_EQ(stored("stage.coinnum"), std::to_string(newPlayerCoins + 600));
    EXPECT_EQ(stored("buycoin"), "600");
}

}  // namespace
}  // namespace desktoptest
