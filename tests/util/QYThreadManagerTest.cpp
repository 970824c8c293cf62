// The worker thread and the main-thread hand-off: queue orders, re-entrancy, the wait for the
// app facts, the stop flag, reference counts across threads, and the shutdown before exit.

#include "util/QYThreadManager.h"

#include "util/QYBackScheduleNode.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYDownloadManager.h"
#include "util/QYDownLoadInfo.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Testing.h"
#include "engine/Threads.h"
#include "engine/Values.h"
#include "support/http/LoopbackServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::HttpAnswer;
using testsupport::LoopbackServer;
using SteadyClock = std::chrono::steady_clock;

constexpr double kWait = 10.0;  // seconds; only a broken hand-off ever waits this long

engine::String* text(const std::string& label) { return new engine::String(label); }

// The target of every queued call in these tests: records what ran, where, and in which order.
class Probe : public engine::RefCounted {
public:
    struct Entry {
        std::string label;
        bool onMain;
        size_t requestsSeen;  // downloads the server had received when the call ran
    };

    // A call carrying its label as an engine string.
    void note(engine::RefCounted* label) { add(static_cast<engine::String*>(label)->str()); }
    // The node-and-data form: the data is a label.
    void noteND(engine::Node* /*node*/, void* data) { add(static_cast<const char*>(data)); }
    // The facts refresh that the waiting worker asks the main thread for.
    void refresh(engine::RefCounted* /*unused*/) { add("refresh"); }

    // A worker call that holds the worker until open().
    void hold(engine::RefCounted* /*unused*/) {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return opened_; });
    }
    bool awaitHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(kWait), [this] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        opened_ = true;
        cv_.notify_all();
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        opened_ = false;
    }

    // A main call that queues another main call while the drain runs.
    void queueAnother(engine::RefCounted* label) {
        add(static_cast<engine::String*>(label)->str());
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&Probe::note), text("queued by a drained call"));
    }
    // A worker call that answers on the main thread with its own label.
    void bounce(engine::RefCounted* label) {
        add(static_cast<engine::String*>(label)->str());
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&Probe::note),
                                                text(static_cast<engine::String*>(label)->str() + " back"));
    }
    // A worker call that reports the worker thread's stack size and name.
    void describeThread(engine::RefCounted* /*unused*/) {
        pthread_attr_t attr;
        size_t stack = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
        }
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof name);
        add(std::string(name) + " " + std::to_string(stack));
    }

    std::vector<Entry> entries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }
    std::vector<std::string> labels(bool onMain) const {
        std::vector<std::string> out;
        for (const Entry& e : entries())
            if (e.onMain == onMain) out.push_back(e.label);
        return out;
    }
    bool awaitCount(size_t n, double seconds = kWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return entries_.size() >= n; });
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

    std::function<size_t()> requestCount;  // set by tests that download

private:
    void add(const std::string& label) {
        size_t seen = requestCount ? requestCount() : 0;
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back({label, engine::isMainThread(), seen});
        cv_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Entry> entries_;
    bool held_ = false;
    bool opened_ = false;
};

// The app id and channel as the host reports them, one answer per read; the last repeats.
class ScriptedFacts {
public:
    void script(std::vector<std::string> ids, std::vector<std::string> channels) {
        std::lock_guard<std::mutex> lock(mutex_);
        ids_ = std::move(ids);
        channels_ = std::move(channels);
        idReads_ = channelReads_ = 0;
    }
    int channelReads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return channelReads_;
    }
    QYBackThread::FactSource appId() {
        return [this] { return next(ids_, idReads_); };
    }
    QYBackThread::FactSource channel() {
        return [this] { return next(channels_, channelReads_); };
    }

private:
    std::string next(const std::vector<std::string>& answers, int& reads) {
        std::lock_guard<std::mutex> lock(mutex_);
        int i = reads++;
        if (answers.empty()) return "";
        return answers[std::min<size_t>(static_cast<size_t>(i), answers.size() - 1)];
    }

    mutable std::mutex mutex_;
    std::vector<std::string> ids_, channels_;
    int idReads_ = 0, channelReads_ = 0;
};

// Stands in for the worker's 3-second sleep: records each sleep and, when stepping, holds it
// until the test lets that round end.
class Stepper {
public:
    void setStepping(bool stepping) {
        std::lock_guard<std::mutex> lock(mutex_);
        stepping_ = stepping;
        calls_ = permits_ = 0;
        seconds_.clear();
    }
    QYBackThread::Sleeper sleeper() {
        return [this](int seconds) {
            std::unique_lock<std::mutex> lock(mutex_);
            seconds_.push_back(seconds);
            int mine = ++calls_;
            cv_.notify_all();
            cv_.wait(lock, [&] { return !stepping_ || permits_ >= mine || Thread::isExit(); });
        };
    }
    bool awaitCalls(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(kWait), [&] { return calls_ >= n; });
    }
    void permit(int n) {
        std::lock_guard<std::mutex> lock(mutex_);
        permits_ = n;
        cv_.notify_all();
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        stepping_ = false;
        cv_.notify_all();
    }
    std::vector<int> seconds() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seconds_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stepping_ = false;
    int calls_ = 0, permits_ = 0;
    std::vector<int> seconds_;
};

bool waitUntil(const std::function<bool()>& done, double seconds = kWait) {
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (SteadyClock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class HandOff : public ::testing::Test {
protected:
    static void SetUpTestSuite() { curl_global_init(0); }

    void SetUp() override {
        engine::testing::resetAll();
        facts.script({"ABC"}, {"c1"});
        QYBackThread::setAppFactSources(facts.appId(), facts.channel());
        QYBackThread::setFactsWaitSleeperForTests(stepper.sleeper());
        manager = QYThreadManager::Instance();
        ASSERT_TRUE(manager->resetForTests());
        ASSERT_TRUE(waitUntil([&] { return manager->worker()->hasAppFacts(); }));
    }

    void TearDown() override {
        probe->open();
        stepper.release();
        // The worker stops here, so that nothing of this test runs on; the next test starts a
        // fresh one.
        EXPECT_TRUE(manager->shutdown(kWait));
        manager->setAppFactsRefresh(nullptr, nullptr);
        engine::Application::resetForTests();
        QYBackThread::setFactsWaitSleeperForTests(nullptr);
        QYBackThread::setAppFactSources(nullptr, nullptr);
    }

    void drain() { engine::Director::shared().tick(0.2f); }

    // Holds the worker inside a call, so that what is queued next waits and its order shows.
    void holdWorker() {
        probe->close();
        manager->FuncToBack(probe.get(), engine::handler(&Probe::hold), nullptr, false);
        ASSERT_TRUE(probe->awaitHeld());
    }

    void toBack(const std::string& label, bool first) {
        engine::String* object = text(label);
        manager->FuncToBack(probe.get(), engine::handler(&Probe::note), object, first);
        object->release();  // FuncToBack retains its object
    }

    ScriptedFacts facts;
    Stepper stepper;
    QYThreadManager* manager = nullptr;
    engine::RefPtr<Probe> probe = engine::RefPtr<Probe>::adopt(new Probe);
    engine::LogCapture log{/*quiet=*/true};
};

enum class Queue { Main, Back, BackFirst, Download };

struct Step {
    Queue queue;
    const char* label;
};

TEST_F(HandOff, QueueOrders) {
    struct Row {
        const char* name;
        std::vector<Step> steps;          // queued while the worker is busy
        std::vector<std::string> order;   // what ran, in order
    };
    const Row rows[] = {
        {"main queue runs newest first", {{Queue::Main, "a"}, {Queue::Main, "b"}, {Queue::Main, "c"}}, {"c", "b", "a"}},
        {"worker calls run oldest first", {{Queue::Back, "a"}, {Queue::Back, "b"}}, {"a", "b"}},
        {"bFirst runs before every waiting call",
         {{Queue::Back, "a"}, {Queue::Back, "b"}, {Queue::BackFirst, "c"}},
         {"c", "a", "b"}},
        {"of two bFirst calls the later runs first", {{Queue::BackFirst, "a"}, {Queue::BackFirst, "b"}}, {"b", "a"}},
        {"downloads run newest first", {{Queue::Download, "/d1"}, {Queue::Download, "/d2"}}, {"/d2", "/d1"}},
        {"no download starts while a call waits",
         {{Queue::Download, "/d1"}, {Queue::Back, "a"}, {Queue::Download, "/d2"}, {Queue::Back, "b"}},
         {"a", "b", "/d2", "/d1"}},
    };
    LoopbackServer server;
    ASSERT_TRUE(server.listening());
    server.on("/d1", HttpAnswer::ok("one"));
    server.on("/d2", HttpAnswer::ok("two"));
    probe->requestCount = [&server] { return server.requestCount(); };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        probe->clear();
        server.clearRequests();
        holdWorker();
        for (const Step& step : row.steps) {
            switch (step.queue) {
                case Queue::Main: manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text(step.label)); break;
                case Queue::Back: toBack(step.label, false); break;
                case Queue::BackFirst: toBack(step.label, true); break;
                case Queue::Download: {
                    QYDownLoadInfo* info = new QYDownLoadInfo(server.url(step.label), "", "", nullptr, nullptr);
                    manager->FuncDownFileToBack(info);
                    info->release();
                    break;
                }
            }
        }
        EXPECT_TRUE(probe->entries().empty()) << "ran while the worker was busy";
        probe->open();
        ASSERT_TRUE(manager->worker()->waitIdleForTests(kWait));
        drain();

        // The worker's calls, with the downloads placed by how many the server had seen.
        std::vector<std::string> order;
        std::vector<testsupport::HttpRequest> downloads = server.requests();
        size_t placed = 0;
        for (const Probe::Entry& e : probe->entries()) {
            if (e.onMain) continue;
            for (; placed < e.requestsSeen && placed < downloads.size(); ++placed) order.push_back(downloads[placed].path);
            order.push_back(e.label);
        }
        for (; placed < downloads.size(); ++placed) order.push_back(downloads[placed].path);
        for (const std::string& label : probe->labels(/*onMain=*/true)) order.push_back(label);
        EXPECT_EQ(order, row.order);
    }
    probe->requestCount = nullptr;
}

TEST_F(HandOff, BothCallFormsRunAndLogAsTheyQueue) {
    static const char kData[] = "nd";
    manager->FuncToMainND(probe.get(), engine::handler(&Probe::noteND), nullptr, const_cast<char*>(kData));
    manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("one"));
    manager->FuncToMain(probe.get(), nullptr, text("no function"));  // an empty form is skipped
    manager->FuncToBack(probe.get(), engine::handler(&Probe::noteND), nullptr, const_cast<char*>(kData), false);
    ASSERT_TRUE(probe->awaitCount(1));
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/false), std::vector<std::string>{"nd"});
    EXPECT_EQ(probe->labels(/*onMain=*/true), (std::vector<std::string>{"one", "nd"}));
    EXPECT_EQ(log.count("把函数加到主线程"), 3);
    EXPECT_EQ(log.count("把函数加到后台线程 bFirst=0"), 1);
    EXPECT_EQ(log.count("主线程开始执行"), 1);  // only one-object calls log it
}

TEST_F(HandOff, DrainRunsEveryFifthOfASecondOfEngineTime) {
    manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("a"));
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < 11; ++i) director.tick(1.0f / 60);
    EXPECT_TRUE(probe->entries().empty());
    director.tick(1.0f / 60);
    EXPECT_EQ(probe->labels(/*onMain=*/true), std::vector<std::string>{"a"});
}

TEST_F(HandOff, CallsQueuedInTheBackgroundRunAfterReturning) {
    engine::Director& director = engine::Director::shared();
    director.stopLoop();
    manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("a"));
    for (int i = 0; i < 10; ++i) drain();
    EXPECT_TRUE(probe->entries().empty());
    director.startLoop();
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/true), std::vector<std::string>{"a"});
}

TEST_F(HandOff, DrainedCallThatQueuesMoreRunsItAtTheNextDrain) {
    manager->FuncToMain(probe.get(), engine::handler(&Probe::queueAnother), text("first"));
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/true), std::vector<std::string>{"first"});
    EXPECT_EQ(manager->queuedMainCalls(), 1);
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/true), (std::vector<std::string>{"first", "queued by a drained call"}));
}

// Main keeps queuing to the worker while every worker task queues its answer to main; neither
// side ever waits for the other's lock while holding its own.
TEST_F(HandOff, CrossQueuingInBothDirectionsNeverDeadlocks) {
    const int kCalls = 300;
    auto deadline = SteadyClock::now() + std::chrono::seconds(20);
    int queued = 0;
    while (probe->labels(/*onMain=*/true).size() < static_cast<size_t>(kCalls)) {
        ASSERT_LT(SteadyClock::now(), deadline) << "hand-off stalled";
        if (queued < kCalls) {
            engine::String* label = text("call " + std::to_string(queued++));
            manager->FuncToBack(probe.get(), engine::handler(&Probe::bounce), label, false);
            label->release();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        drain();
    }
    std::vector<std::string> back = probe->labels(/*onMain=*/false);
    ASSERT_EQ(back.size(), static_cast<size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(back[i], "call " + std::to_string(i));  // oldest first
}

TEST_F(HandOff, ReferenceCountsStayBalancedAcrossManyRoundTrips) {
    const int probeCount = probe->retainCount();
    const int strings = engine::RefCounted::liveObjectCount("engine::String");
    const int kRounds = 2000;
    for (int i = 0; i < kRounds; ++i) {
        engine::String* label = text("r" + std::to_string(i));
        manager->FuncToBack(probe.get(), engine::handler(&Probe::bounce), label, false);
        label->release();
        if (i % 50 == 0) drain();
    }
    // Java-host threads queue to main at the same time.
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t)
        hosts.emplace_back([this, t] {
            for (int i = 0; i < 100; ++i)
                manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("host " + std::to_string(t)));
        });
    for (std::thread& h : hosts) h.join();
    ASSERT_TRUE(manager->worker()->waitIdleForTests(kWait));
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/true).size(), static_cast<size_t>(kRounds + 400));
    EXPECT_EQ(manager->queuedMainCalls(), 0);
    EXPECT_EQ(probe->retainCount(), probeCount);
    EXPECT_EQ(engine::RefCounted::liveObjectCount("QYBackScheduleNode"), 0);
    EXPECT_EQ(engine::RefCounted::liveObjectCount("engine::String"), strings);
}

TEST_F(HandOff, WorkerWaitsForTheAppFactsAndThenRunsEverythingInOrder) {
    struct Row {
        const char* name;
        int platform;
        std::vector<std::string> ids, channels;
        int rounds;        // sleeps before the facts are complete
        int channelReads;  // the channel is asked only once an id is there, on Android
    };
    const Row rows[] = {
        {"Android waits for the id, then for the channel", 3, {"", "", "ABC"}, {"", "c1"}, 3, 2},
        {"iPhone needs the id alone", 4, {"", "ABC"}, {"never asked"}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Application::setTargetPlatform(row.platform);
        facts.script(row.ids, row.channels);
        stepper.setStepping(true);
        manager->setAppFactsRefresh(probe.get(), engine::handler(&Probe::refresh));
        probe->clear();
        log.clear();
        ASSERT_TRUE(manager->resetForTests());
        toBack("a", false);
        toBack("b", false);
        // In the background: the drain is stopped, so the refreshes pile up (kept as specified).
        engine::Director::shared().stopLoop();
        for (int round = 1; round <= row.rounds; ++round) {
            ASSERT_TRUE(stepper.awaitCalls(round));
            EXPECT_TRUE(probe->entries().empty()) << "a call ran before the app facts arrived";
            EXPECT_EQ(manager->queuedMainCalls(), round);  // one refresh per round
            if (round < row.rounds) stepper.permit(round);
        }
        engine::Director::shared().startLoop();
        drain();
        EXPECT_EQ(probe->labels(/*onMain=*/true), std::vector<std::string>(row.rounds, "refresh"));
        EXPECT_FALSE(manager->worker()->hasAppFacts());
        EXPECT_EQ(stepper.seconds(), std::vector<int>(row.rounds, 3));

        stepper.permit(row.rounds);
        ASSERT_TRUE(probe->awaitCount(row.rounds + 2));
        EXPECT_EQ(probe->labels(/*onMain=*/false), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(facts.channelReads(), row.channelReads);
        EXPECT_EQ(log.count("QYBackThread::doIt begin 等待，因为取不到appid OSUtils::getAppID()="), row.rounds);
        EXPECT_TRUE(log.contains("QYBackThread::doIt appid=ABC"));
    }
}

TEST_F(HandOff, AfterStopThreadNothingFurtherRuns) {
    struct Row {
        const char* name;
        bool busy;          // the worker is inside a call when the flag is set
        bool waitingFacts;  // the worker still waits for the app id (with its real 3-second sleep)
    };
    const Row rows[] = {
        {"a busy worker finishes its call, then stops", true, false},
        {"an idle worker stops within a second", false, false},
        {"a worker waiting for the app id stops", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        probe->clear();
        if (row.waitingFacts) {
            facts.script({""}, {""});
            QYBackThread::setFactsWaitSleeperForTests(nullptr);
            ASSERT_TRUE(manager->resetForTests());
            toBack("queued while waiting", false);
        }
        if (row.busy) {
            holdWorker();
            toBack("queued before the stop", false);
        }
        auto stopped = SteadyClock::now();
        Thread::StopThread();
        toBack("queued after the stop", false);
        probe->open();
        ASSERT_TRUE(waitUntil([&] { return manager->worker()->finishedThreads() == 1; }, row.waitingFacts ? 3.0 : 1.0));
        EXPECT_LT(std::chrono::duration<double>(SteadyClock::now() - stopped).count(), 1.0);
        EXPECT_TRUE(probe->labels(/*onMain=*/false).empty());
        EXPECT_EQ(manager->worker()->queuedCalls(), (row.busy || row.waitingFacts) ? 2 : 1);  // still queued

        facts.script({"ABC"}, {"c1"});
        QYBackThread::setFactsWaitSleeperForTests(stepper.sleeper());
        ASSERT_TRUE(manager->resetForTests());
    }
}

TEST_F(HandOff, WorkerRunsOnItsOwnNamedThreadWithA256KiBStack) {
    manager->FuncToBack(probe.get(), engine::handler(&Probe::describeThread), nullptr, false);
    ASSERT_TRUE(probe->awaitCount(1));
    EXPECT_EQ(probe->labels(/*onMain=*/false), std::vector<std::string>{"QYBackThread 262144"});
}

class NodeProbe : public engine::Node {
public:
    void touch(engine::RefCounted* /*unused*/) { touched = true; }
    bool touched = false;
};

TEST_F(HandOff, NodeIsRefusedAsWorkerTarget) {
    engine::RefPtr<NodeProbe> node = engine::RefPtr<NodeProbe>::adopt(new NodeProbe);
    int before = engine::assertionCount();
    manager->FuncToBack(node.get(), engine::handler(&NodeProbe::touch), nullptr, false);
    EXPECT_EQ(engine::assertionCount(), before + 1);
    EXPECT_EQ(manager->worker()->queuedCalls(), 0);
    ASSERT_TRUE(manager->worker()->waitIdleForTests(kWait));
    EXPECT_FALSE(node->touched);
    EXPECT_EQ(node->retainCount(), 1);
}

TEST_F(HandOff, DownloadAnswerReachesItsTargetOnTheMainThread) {
    LoopbackServer server;
    ASSERT_TRUE(server.listening());
    server.on("/icon", HttpAnswer::ok("icon bytes"));
    QYDownLoadInfo* info =
        new QYDownLoadInfo(server.url("/icon"), "", "", probe.get(), engine::handler(&Probe::note));
    manager->FuncDownFileToBack(info);
    info->release();
    ASSERT_TRUE(manager->worker()->waitIdleForTests(kWait));
    EXPECT_TRUE(probe->entries().empty());
    drain();
    EXPECT_EQ(probe->labels(/*onMain=*/true), std::vector<std::string>{"icon bytes"});
    EXPECT_EQ(engine::RefCounted::liveObjectCount("QYDownLoadInfo"), 0);
}

TEST_F(HandOff, ShutdownJoinsTheWorker) {
    toBack("a", false);
    ASSERT_TRUE(probe->awaitCount(1));
    EXPECT_TRUE(manager->shutdown(1.0));
    EXPECT_EQ(manager->worker()->finishedThreads(), 1);
    EXPECT_TRUE(manager->shutdown(1.0));  // a second call changes nothing
    manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("after"));
    drain();  // the drain is no longer scheduled
    EXPECT_EQ(manager->queuedMainCalls(), 1);
}

// The exit test's worker task and what it found. The server is never destroyed: the task still
// talks to it after every static destructor has run.
struct ExitRun {
    LoopbackServer* server = nullptr;
    std::atomic<bool> armed{false};
    std::atomic<int> found{0};  // 1: the settings cache still held its value; 2: it did not
};
ExitRun& exitRun() {
    static ExitRun* run = new ExitRun;
    return *run;
}

// On the worker: an exchange that hangs until the process is past its static destruction, then
// the settings cache, as the worker's tasks read it.
class ExitTask : public engine::RefCounted {
public:
    void run(engine::RefCounted* /*unused*/) {
        std::string out;
        QYDownloadManager::Instance()->download_file(out, exitRun().server->url("/hang"));
        bool kept = QYConfigCachaManager::Instance()->get("exit.check", std::string()) == "kept";
        exitRun().found = kept ? 1 : 2;
    }
};

// Registered before any manager is made, so it runs after every manager's exit-time destruction.
// The hung exchange ends now, and the worker goes on with the managers it uses.
void afterStaticDestruction() {
    ExitRun& run = exitRun();
    if (!run.armed) return;
    if (QYThreadManager::workerEndedAtExit()) std::_Exit(4);  // the thread manager was destroyed
    run.server->releaseSilent();
    for (int i = 0; i < 5000 && run.found == 0; ++i) usleep(1000);
    std::_Exit(run.found == 1 ? 0 : 10 + run.found);
}
const bool g_afterStaticDestruction = (std::atexit(&afterStaticDestruction), true);

// The process exits cleanly while the worker hangs inside a network exchange: the wait for it
// runs out, and the managers it uses are left for it instead of being destroyed under it.
TEST_F(HandOff, ExitWhileAnExchangeHangsLeavesTheWorkersManagers) {
    ASSERT_TRUE(g_afterStaticDestruction);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitRun& run = exitRun();
            run.server = new LoopbackServer;
            run.server->on("/hang", HttpAnswer::silent());
            QYConfigCachaManager::Instance()->putString("kept", "exit.check");
            ExitTask* task = new ExitTask;
            manager->FuncToBack(task, engine::handler(&ExitTask::run), nullptr, false);
            task->release();
            if (!run.server->waitForRequests(1, std::chrono::seconds(5))) std::_Exit(2);
            if (manager->shutdown(0.2)) std::_Exit(3);  // the exchange cannot end yet
            run.armed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A host thread's hand-off that comes before the main thread has made the manager: the manager
// it makes schedules no drain from that thread, and the call runs on the main thread at a drain
// once the main thread has used the hand-off.
TEST(HandOffBeforeLaunch, FirstCallFromAHostThreadRunsOnTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::testing::resetAll();  // this thread is the main thread
            QYBackThread::setAppFactSources([] { return std::string("ABC"); }, [] { return std::string("c1"); });
            engine::RefPtr<Probe> probe = engine::RefPtr<Probe>::adopt(new Probe);
            std::thread host([&] {
                QYThreadManager::Instance()->FuncToMain(probe.get(), engine::handler(&Probe::note), text("early"));
            });
            host.join();
            QYThreadManager* manager = QYThreadManager::Instance();
            engine::Director& director = engine::Director::shared();
            director.tick(0.2f);
            if (!probe->entries().empty()) std::_Exit(2);  // no drain was scheduled off the main thread
            manager->FuncToMain(probe.get(), engine::handler(&Probe::note), text("from main"));
            director.tick(0.2f);
            if (probe->labels(/*onMain=*/true) != std::vector<std::string>{"from main", "early"}) std::_Exit(3);
            std::exit(manager->shutdown(5.0) ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
