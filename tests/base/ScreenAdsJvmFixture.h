#pragma once
// The fixture of the screen and dialog ad tests on the VM: the application launched at
// 1536 x 2048 against the Java-host stand-in, a registration record installed through the
// protocol manager's own answer handler (banners "gad" then "bidu", full-screen "dom" then
// "bidu"; every weighted draw takes the first entry), and the ad calls the host received, as a
// short trace (banners open at once unless a test sets "adDelay"): "open <screen type> <placement> -> <id>", "close <id>", "full <network> <placement>
// -> <id>", "ready? <network> -> <answer>".

#include <string>
#include <vector>

#include "base/BoxesFixture.h"
#include "base/JvmLaunch.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/Values.h"
#include "support/jvm/JvmTest.h"

namespace basetest {

inline const std::string kBridge = "AndroidAdManager.";
inline const std::string kS = "Ljava/lang/String;";
inline const std::string kDirection = kBridge + "Notify_StartAdByDirection(III" + kS + kS + kS + ")I";
inline const std::string kPosition = kBridge + "Notify_StartAdByPosition(IIII" + kS + kS + kS + ")I";
inline const std::string kCloseAd = kBridge + "Notify_CloseAd(I)V";
inline const std::string kFullReady = kBridge + "Notify_isFullAdInited(I)I";
inline const std::string kCanPlayVideo = kBridge + "Notify_can_play_VungleVideo()I";
inline const std::string kPlayVideo = kBridge + "Notify_play_VungleVideo()I";

// A registration answer with banner weights w1, w2.
inline std::string registrationAnswer(int w1, int w2) {
    return "{\"adpct\": [{\"ad\": \"gad\", \"p\": " + std::to_string(w1) +
           ", \"k1\": \"gadkey1-ABCDEFG\", \"k2\": \"gadkey2-HIJKLMN\"},"
           "{\"ad\": \"bidu\", \"p\": " + std::to_string(w2) +
           ", \"k1\": \"bidukey1-OPQRS\", \"k2\": \"bidukey2-TUVWX\"}],"
           "\"fulladpct\": [{\"ad\": \"dom\", \"p\": 10, \"k1\": \"domkey1-AAAAAA\", \"k2\": \"domkey2-BBBBBB\"},"
           "{\"ad\": \"bidu\", \"p\": 10, \"k1\": \"bidufull1-CCCC\", \"k2\": \"bidufull2-DDDD\"}]}";
}

class ScreenAdsJvmTest : public jvm::JvmTest, public BoxesStage {
protected:
    void SetUp() override {
        keepWorkerWaiting();
        jvm::JvmTest::SetUp();
        STRegisterConfInfo::setRandomSourceForTests([] { return 0u; });
        launch(1536, 2048);
        QYAdManager::Instance()->resetForTests();
        register_(10, 10);
        configure("adDelay", "0");  // the product waits 3 s; most tests want the banner at once
        jvm::HostKit::clearLog();
        log_.clear();
    }
    void TearDown() override {
        finishStage();
        QYAdManager::Instance()->resetForTests();
        QYRegisterManager::Instance()->parseServerConfig("[]");
        STRegisterConfInfo::setRandomSourceForTests(nullptr);
        jvm::JvmTest::TearDown();
    }

    // A registration answer reaching the protocol manager, as from the worker.
    static void register_(int w1, int w2) {
        QYRegisterManager::Instance()->appRegisterFinish(engine::String::create(registrationAnswer(w1, w2)));
    }
    static void configure(const std::string& key, const std::string& value) {
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig("[{\"k\":\"" + key + "\",\"v\":\"" + value + "\"}]"));
    }

    // The ad calls since the last look, as a trace; the log is cleared.
    static std::vector<std::string> adTrace() {
        std::vector<std::string> out;
        for (const std::string& call : jvm::HostKit::calls(kBridge)) {
            std::vector<std::string> args = argsOf(call);
            std::string result = call.substr(call.rfind("-> ") + 3);
            if (call.rfind(kDirection, 0) == 0 && args.size() == 6) {
                if (args[0] == "1" && (args[5] == "\"full\"" || args[5] == "\"QYADLayer\""))
                    out.push_back("full " + args[2] + " " + unquote(args[5]) + " -> " + result);
                else
                    out.push_back("open " + args[0] + " " + unquote(args[5]) + " -> " + result);
            } else if (call.rfind(kPosition, 0) == 0 && args.size() == 7) {
                out.push_back("open " + args[0] + " at " + args[1] + "," + args[2] + " " + unquote(args[6]) + " -> " +
                              result);
            } else if (call.rfind(kCloseAd, 0) == 0 && args.size() == 1) {
                out.push_back("close " + args[0]);
            } else if (call.rfind(kFullReady, 0) == 0 && args.size() == 1) {
                out.push_back("ready? " + args[0] + " -> " + result);
            }
        }
        jvm::HostKit::clearLog();
        return out;
    }

private:
    static std::vector<std::string> argsOf(const std::string& call) {
        std::vector<std::string> args;
        size_t open = call.find(" [");
        size_t close = call.rfind("] -> ");
        if (open == std::string::npos || close == std::string::npos || close < open) return args;
        std::string inner = call.substr(open + 2, close - open - 2);
        size_t start = 0;
        while (start <= inner.size() && !inner.empty()) {
            size_t comma = inner.find(',', start);
            args.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return args;
    }
    static std::string unquote(const std::string& text) {
        return text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text;
    }
};

}  // namespace basetest
