// The worker thread on the real JVM: it attaches itself, reads the app id and channel through
// the host facade on its own 256 KiB stack, waits while the host has none, and detaches when it
// ends.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Testing.h"
#include "engine/Threads.h"
#include "engine/jni/JniSupport.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/QYThreadManager.h"

namespace {

using jvm::HostKit;

const std::string kAppId = "QYAndroidDevice.getAppid()Ljava/lang/String;";
const std::string kChannel = "QYAndroidDevice.getUmengChannel()Ljava/lang/String;";

// Records the calls that reach it, and on which thread.
class Probe : public engine::RefCounted {
public:
    void work(engine::RefCounted* /*unused*/) { add("work", false); }
    // The server protocol manager's re-read of the host's facts on the main thread.
    void refresh(engine::RefCounted* /*unused*/) {
        add("refresh", true);
        if (readsFacts) OSUtils::Init();
    }
    bool worked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return worked_;
    }

    bool readsFacts = false;

    bool awaitWork() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return worked_; });
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void add(const std::string& what, bool expectMain) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(what + (engine::isMainThread() == expectMain ? "" : " on the wrong thread"));
        if (what == "work") worked_ = true;
        cv_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> seen_;
    bool worked_ = false;
};

// The worker must have ended (and detached) before the VM's global checks.
const bool g_teardownRegistered = [] {
    jvm::addGlobalTeardown([] { QYThreadManager::Instance()->shutdown(); });
    return true;
}();

class WorkerHostTest : public jvm::JvmTest {
protected:
    void SetUp() override {
        (void)g_teardownRegistered;
        jvm::JvmTest::SetUp();
        OSUtils::resetCachesForTests();
        engine::Application::resetForTests();
        engine::testing::resetAll();
        QYBackThread::setAppFactSources(nullptr, nullptr);  // the facade's answers
        QYBackThread::setFactsWaitSleeperForTests([this](int seconds) {
            std::lock_guard<std::mutex> lock(mutex_);
            sleeps_.push_back(seconds);
        });
    }
    void TearDown() override {
        EXPECT_TRUE(QYThreadManager::Instance()->shutdown(5.0));
        QYThreadManager::Instance()->setAppFactsRefresh(nullptr, nullptr);
        QYBackThread::setFactsWaitSleeperForTests(nullptr);
        jvm::JvmTest::TearDown();
    }
    int sleeps() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(sleeps_.size());
    }

    std::mutex mutex_;
    std::vector<int> sleeps_;
};

TEST_F(WorkerHostTest, WaitsForTheHostsFactsThenRunsItsQueue) {
    struct Row {
        const char* name;
        std::vector<std::string> ids, channels;
        int rounds;  // waits before both facts are there
    };
    const Row rows[] = {
        {"facts there at once", {"ABC"}, {"c1"}, 0},
        {"no id at first", {"", "", "ABC"}, {"c1"}, 2},
        {"no channel at first", {"ABC"}, {"", "c1"}, 1},
        {"id answered null", {"@null", "ABC"}, {"c1"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        OSUtils::resetCachesForTests();
        HostKit::answerSeq(kAppId, row.ids);
        HostKit::answerSeq(kChannel, row.channels);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sleeps_.clear();
        }
        engine::RefPtr<Probe> probe = engine::RefPtr<Probe>::adopt(new Probe);
        QYThreadManager* manager = QYThreadManager::Instance();
        manager->setAppFactsRefresh(probe.get(), engine::handler(&Probe::refresh));
        ASSERT_TRUE(manager->resetForTests());
        manager->FuncToBack(probe.get(), engine::handler(&Probe::work), nullptr, false);

        ASSERT_TRUE(probe->awaitWork());
        EXPECT_EQ(sleeps(), row.rounds);
        // Every fact was asked by the worker, until it was there.
        std::vector<std::string> idThreads = HostKit::threadsOf(kAppId);
        EXPECT_EQ(idThreads, std::vector<std::string>(row.ids.size(), "QYBackThread"));
        std::vector<std::string> channelThreads = HostKit::threadsOf(kChannel);
        EXPECT_EQ(channelThreads, std::vector<std::string>(row.channels.size(), "QYBackThread"));
        std::vector<std::string> attached = engine::jni::attachedThreadNames();
        EXPECT_EQ(std::count(attached.begin(), attached.end(), "QYBackThread"), 1);

        engine::Director::shared().tick(0.2f);  // the refreshes the waiting worker asked for
        std::vector<std::string> expected(row.rounds, "refresh");
        expected.insert(expected.begin(), "work");
        EXPECT_EQ(probe->seen(), expected);

        // Stopped, the worker detaches from the VM.
        ASSERT_TRUE(manager->shutdown(5.0));
        attached = engine::jni::attachedThreadNames();
        EXPECT_EQ(std::count(attached.begin(), attached.end(), "QYBackThread"), 0);
        manager->setAppFactsRefresh(nullptr, nullptr);
    }
}

// As on Android, the app's classes cannot be found from a thread the library attached itself:
// the worker's own reads fail, and the facts arrive through the refresh it asks the main thread
// for, which fills the facade's caches.
TEST_F(WorkerHostTest, FactsReadOnTheMainThreadReachTheWaitingWorker) {
    engine::jni_seam::markMissing("QYAndroidDevice", "*", "*", engine::jni_seam::Scope::HelperAttached);
    QYBackThread::setFactsWaitSleeperForTests(
        [](int /*seconds*/) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    engine::RefPtr<Probe> probe = engine::RefPtr<Probe>::adopt(new Probe);
    probe->readsFacts = true;
    QYThreadManager* manager = QYThreadManager::Instance();
    manager->setAppFactsRefresh(probe.get(), engine::handler(&Probe::refresh));
    ASSERT_TRUE(manager->resetForTests());
    manager->FuncToBack(probe.get(), engine::handler(&Probe::work), nullptr, false);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!probe->worked()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never got the facts";
        engine::Director::shared().tick(0.2f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> threads = HostKit::threadsOf(kAppId);
    ASSERT_FALSE(threads.empty());
    EXPECT_EQ(std::count(threads.begin(), threads.end(), "main"), static_cast<long>(threads.size()));
    EXPECT_EQ(HostKit::calls(kChannel).size(), 1u);  // asked once, by Init, then cached
}

}  // namespace
