#pragma once
// The fixture of the ad suites: the VM fixture (stand-in reset, no JNI warning allowed) with a
// fresh engine, a writable directory, the hand-off and its worker restarted, the ad manager's
// state forgotten, an application object of the test's own, and a registration record with two
// banner networks and one pop-up network whose draw always takes the first entry.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "base/GameAppBase.h"
#include "base/QYShopBaseInterface.h"
#include "data/QYAdModel.h"
#include "data/STRegisterConfInfo.h"
#include "support/TempDir.h"
#include "engine/Handlers.h"
#include "engine/RefCounted.h"
#include "support/Owned.h"
#include "support/jvm/JvmTest.h"

class QYShopManagerBase;

namespace adstest {

inline const std::string kBridge = "AndroidAdManager.";
inline const std::string kDevice = "QYAndroidDevice.";
inline const std::string S = "Ljava/lang/String;";
inline const std::string kEventLabel = kDevice + "onEvent(" + S + S + ")V";
inline const std::string kEventNumber = kDevice + "onEvent(" + S + "I)V";
inline const std::string kEventPlain = kDevice + "onEvent(" + S + ")V";

// The registration answer of every test: banners "gad" then "bidu", pop-ups "dom".
inline const char kRecordAnswer[] = R"({
  "adpct": [{"ad": "gad", "p": 10, "k1": "gadkey1-ABCDEFG", "k2": "gadkey2-HIJKLMN"},
            {"ad": "bidu", "p": 10, "k1": "bidukey1-OPQRS", "k2": "bidukey2-TUVWX"}],
  "fulladpct": [{"ad": "dom", "p": 10, "k1": "domkey1-AAAAAA", "k2": "domkey2-BBBBBB"}]
})";

class AdsTestApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "test-key"; }
    QYShopManagerBase* createShopManager() override;
};

// A close-action and video-result target: what it heard, and whether it heard it on the main
// thread.
class Listener : public engine::RefCounted {
public:
    void onClose(engine::RefCounted* status);    // "close <ad id> <screen> <network>"
    void onVideo(engine::Node* node, void* data);  // "video <flag>"
    std::vector<std::string> heard;
    bool offMain = false;
    std::function<void()> whileClosing;  // runs inside onClose
};

class PurchaseListener : public QYShopBaseInterface {
public:
    void purchaseUpdate(const std::string& /*text*/) override {}
    void PurchaseNotifyResult(const std::string& productId, PURCHASENOTIFYRESULT result, int n) override;
    void purchaseBegin() override { events.push_back("begin"); }
    void purchaseEnd() override { events.push_back("end"); }
    std::vector<std::string> events;  // "begin", "result '<id>' <code> <n>", "end"
};

class AdsTest : public jvm::JvmTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame long enough for the 0.2-s hand-off drain to run once.
    static void drain();
    // The stand-in's call log under a key prefix ("AndroidAdManager.Notify_CloseAd").
    static std::vector<std::string> calls(const std::string& prefix) { return jvm::HostKit::calls(prefix); }
    static std::vector<std::string> bridgeCalls() { return calls(kBridge); }
    static std::vector<std::string> events() { return calls(kDevice + "onEvent"); }
    // The library's own log lines written on one thread (the main thread unless named):
    // everything but the engine's JNI support and the hand-off.
    std::vector<std::string> ownLines(const std::string& thread = mainThreadName()) const;
    // Threads that wrote a log line containing fragment.
    std::vector<std::string> threadsOfLine(const std::string& fragment) const;
    std::vector<std::string> threadsOfExactLine(const std::string& text) const;
    static std::string mainThreadName();

    QYShopManagerBase* shop();
    STRegisterConfInfo& record() { return *record_; }
    AdsTestApp* app() { return app_.get(); }
    void dropApp() { app_.reset(); }

    static engine::ObjectHandler closeSelector() { return engine::handler(&Listener::onClose); }
    static engine::NodeDataHandler videoSelector() { return engine::handler(&Listener::onVideo); }

    testsupport::TempDir writable_;
    std::unique_ptr<STRegisterConfInfo> record_;
    bool noRecord_ = false;  // the record source gives none

private:
    std::unique_ptr<AdsTestApp> app_;
};

using testsupport::Owned;

}  // namespace adstest
