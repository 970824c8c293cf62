/*
 * Builds and takes down the world each ad test runs in, and gives helpers that read back what
 * happened there. SetUp clears process-wide state first, then installs a parsed registration
 * record and a constant random source, and creates the application near the end; TearDown takes
 * these hooks out before the application and the record behind them go. The listeners turn
 * callbacks into strings in order of arrival, so a test can compare a whole sequence at once. The
 * log helpers pick captured entries by thread or by text.
 */
#include "AdsFixture.h"

#include <pthread.h>

#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "engine/Threads.h"
#include "shop/QYShopManagerBase.h"
#include "util/OSUtils.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace adstest {
namespace {

// The worker talks to the VM: it must have ended (and detached) before the VM checks at exit.
const bool g_teardownRegistered = [] {
    jvm::addGlobalTeardown([] { QYThreadManager::Instance()->shutdown(5.0); });
    return true;
}();

}  // namespace

QYShopManagerBase* AdsTestApp::createShopManager() {
    auto* shop = new QYShopManagerBase;
    shop->autorelease();
    return shop;
}

void Listener::onClose(engine::RefCounted* object) {
    if (!engine::isMainThread()) offMain = true;
    // The cast gives null for a null object as well as for one of another type, so both are heard
    // as "close without status".
    auto* status = dynamic_cast<ADOpenStatus*>(object);
    if (status == nullptr) {
        heard.push_back("close without status");
    } else {
        heard.push_back("close " + std::to_string(status->m_ad_id) + " " + std::to_string(status->m_screen_type) + " " +
                        std::to_string(status->m_ad_type));
    }
    // Runs after the line is stored, so a hook that closes another ad adds its event behind this
    // one.
    if (whileClosing) whileClosing();
}

void Listener::onVideo(engine::Node* /*node*/, void* data) {
    if (!engine::isMainThread()) offMain = true;
    // The pointer is itself the number and is not dereferenced: a data value of 1 is heard as
    // "video 1".
    heard.push_back("video " + std::to_string(reinterpret_cast<std::intptr_t>(data)));
}

void PurchaseListener::PurchaseNotifyResult(const std::string& productId, PURCHASENOTIFYRESULT result, int n) {
    events.push_back("result '" + productId + "' " + std::to_string(static_cast<int>(result)) + " " +
                     std::to_string(n));
}

void AdsTest::SetUp() {
    (void)g_teardownRegistered;
    jvm::JvmTest::SetUp();
    engine::testing::resetAll();
    engine::FileUtils::shared().setWritablePath(writable_.path());
    engine::StoredSettings::shared().resetForTests();
    engine::PlatformMessageBox::resetForTests();
    OSUtils::resetCachesForTests();
    // The shop's load reads the configuration: the server protocol manager exists before the
    // worker restarts (its first refresh is dropped unrun) and before the host's log is read.
    QYRegisterManager::Instance();
    // A fatal failure here skips the test body but TearDown still runs, with app_ still empty.
    ASSERT_TRUE(QYThreadManager::Instance()->resetForTests()) << "the worker of the last test did not end";
    jvm::HostKit::clearLog();
    QYAdManager::Instance()->resetForTests();

    record_ = std::make_unique<STRegisterConfInfo>();
    Json::Value answer;
    ASSERT_TRUE(Utils::JsonValueFromString(answer, kRecordAnswer));
    record_->parse_from_json(answer);
    STRegisterConfInfo::setRandomSourceForTests([] { return 0u; });
    // noRecord_ is read at every call, so a test can switch the record off midway. The lambda
    // holds this, so it must not outlive the fixture.
    QYAdManager::setRecordSourceForTests([this]() -> STRegisterConfInfo* { return noRecord_ ? nullptr : record_.get(); });
    app_ = std::make_unique<AdsTestApp>();
    log_.clear();
}

void AdsTest::TearDown() {
    QYAdManager::Instance()->resetForTests();
    QYAdManager::setRecordSourceForTests(nullptr);
    STRegisterConfInfo::setRandomSourceForTests(nullptr);
    app_.reset();
    engine::testing::resetAll();  // the autoreleased objects of the test go now
    jvm::JvmTest::TearDown();
}

void AdsTest::drain() { engine::Director::shared().tick(0.25f); }

std::vector<std::string> AdsTest::ownLines(const std::string& thread) const {
    std::vector<std::string> lines;
    for (const engine::LogEntry& entry : log_.entries()) {
        const std::string& text = entry.text;
        // rfind with position 0 matches only at the start of the text. Bridge lines such as
        // "jni:此函数存在" have no space after the colon and are kept.
        if (entry.thread != thread || text.rfind("jni: ", 0) == 0 || text == "把函数加到主线程" ||
            text == "主线程开始执行")
            continue;
        lines.push_back(text);
    }
    return lines;
}

std::vector<std::string> AdsTest::threadsOfLine(const std::string& fragment) const {
    std::vector<std::string> threads;
    for (const engine::LogEntry& entry : log_.entries())
        if (entry.text.find(fragment) != std::string::npos) threads.push_back(entry.thread);
    return threads;
}

std::vector<std::string> AdsTest::threadsOfExactLine(const std::string& text) const {
    std::vector<std::string> threads;
    for (const engine::LogEntry& entry : log_.entries())
        if (entry.text == text) threads.push_back(entry.thread);
    return threads;
}

std::string AdsTest::mainThreadName() {
    char name[64] = {0};
    // The buffer starts zeroed, so a failed call gives an empty name.
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

QYShopManagerBase* AdsTest::shop() { return app_ ? app_->getShopManager() : nullptr; }

}  // namespace adstest
