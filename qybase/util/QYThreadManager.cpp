/*
 * Carries calls between the main thread and one worker thread through locked queues of records.
 * The worker first waits until the app facts can be read, then takes one record at a time, calls
 * before downloads. Results come back through a main queue, which a repeating timer empties on the
 * main thread. Idle waits share one counter and one condition variable, raised when work for the
 * worker is queued or finished or a stop is requested. The stop flag is shared by all Thread
 * objects, and exit waits a limited time for the worker to end.
 */
#include "util/QYThreadManager.h"

#include <errno.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"
#include "engine/Values.h"
#include "engine/jni/JniSupport.h"
#include "util/CScopeGuard.h"
#include "util/OSUtils.h"
#include "util/QYBackScheduleNode.h"
#include "util/QYDownLoadInfo.h"
#include "util/QYDownloadManager.h"
#include "util/QYFileManager.h"
#include "util/Utils.h"

namespace {

constexpr int kWorkerStackSize = 262144;  // 256 KiB
constexpr int kFactsWaitSeconds = 3;
constexpr double kIdleSeconds = 1.0;
// A call queued for the main thread waits for the next drain, so it can start about 0.2 s late.
constexpr float kDrainInterval = 0.2f;
constexpr double kExitWaitSeconds = 5.0;

// The wake-ups of every worker. Never destroyed: a worker may still wait while statics go.
struct WakeState {
    std::mutex mutex;
    std::condition_variable cv;
    // A generation number, not a count of pending work. A waiter reads it before looking at the
    // queues and sleeps only while it is unchanged, so a wake-up between the look and the sleep is
    // not lost.
    uint64_t count = 0;
};

WakeState& wakeState() {
    static WakeState* state = new WakeState;
    return *state;
}

// The app-fact sources and the sleep seam, read by the worker.
struct WorkerSeams {
    std::mutex mutex;
    QYBackThread::FactSource appId = &OSUtils::getAppID;
    QYBackThread::FactSource channel = &OSUtils::getUmengChannel;
#if TOVARINE_TEST_SEAMS
    QYBackThread::Sleeper sleeper;
#endif
};

WorkerSeams& workerSeams() {
    static WorkerSeams* seams = new WorkerSeams;
    return *seams;
}

// The member pointer picks which source to read. The function is copied under the lock and called
// outside it, so a slow source does not hold up setAppFactSources. An empty function gives an
// empty text, which counts as a fact not yet known.
std::string readFact(QYBackThread::FactSource WorkerSeams::*which) {
    QYBackThread::FactSource source;
    {
        WorkerSeams& seams = workerSeams();
        std::lock_guard<std::mutex> lock(seams.mutex);
        source = seams.*which;
    }
    return source ? source() : std::string();
}

void sleepWhileWaitingForFacts(int seconds, void (*defaultSleep)(double)) {
#if TOVARINE_TEST_SEAMS
    QYBackThread::Sleeper sleeper;
    {
        WorkerSeams& seams = workerSeams();
        std::lock_guard<std::mutex> lock(seams.mutex);
        sleeper = seams.sleeper;
    }
    if (sleeper) {
        sleeper(seconds);
        return;
    }
#endif
    defaultSleep(seconds);
}

void logMainStart() { engine::log("主线程开始执行"); }

// The thread manager from its construction until its destruction at exit.
std::atomic<QYThreadManager*> g_liveManager{nullptr};

}  // namespace

// Thread

std::atomic<bool> Thread::m_bIsExit{false};

Thread::Thread(int threadCount, int stackSize)
    : m_threadCount(threadCount),
      m_stackSize(stackSize),
      m_threads(nullptr),
      m_started(0),
      m_dieCount(0),
      m_arg(nullptr) {
    m_mutex.Init();
}

Thread::~Thread() { delete[] m_threads; }

bool Thread::startThreads(void* arg) {
    // Stored before any thread is created, since threadProc reads it from the new thread.
    m_arg = arg;
    if (m_threadCount <= 0) return true;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
    if (m_stackSize > 0) pthread_attr_setstacksize(&attr, static_cast<size_t>(m_stackSize));

    // Old handles are dropped here without a join, so threads from an earlier start must have been
    // waited for first.
    delete[] m_threads;
    m_threads = new pthread_t[m_threadCount];
    m_started = 0;
    bool ok = true;
    for (int i = 0; i < m_threadCount; ++i) {
        // The index is m_started, not i, so the handles stay packed when a creation fails: of
        // three threads with the second failing, slots 0 and 1 hold the first and third. The ones
        // that did start keep running although the result is false.
        if (pthread_create(&m_threads[m_started], &attr, &Thread::threadProc, this) == 0)
            ++m_started;
        else
            ok = false;
    }
    pthread_attr_destroy(&attr);
    return ok;
}

// The Thread object must outlive this function, because it is still used after doIt returns.
void* Thread::threadProc(void* self) {
    Thread* thread = static_cast<Thread*>(self);
    thread->doIt(thread->m_arg);
    thread->setthreaddie();
    return nullptr;
}

void Thread::setthreaddie() {
    {
        // The count goes up before the wake-up, so a thread woken by it already reads the new
        // value.
        CScopeGuard guard(m_mutex);
        ++m_dieCount;
    }
    wakeAll();
}

int Thread::finishedThreads() const {
    CScopeGuard guard(m_mutex);
    return m_dieCount;
}

// Waits without limit. A worker that loops until the stop flag is set has to be told to stop
// first, or this never returns.
void Thread::waitThreadsTermination() {
    for (int i = 0; i < m_started; ++i) pthread_join(m_threads[i], nullptr);
    m_started = 0;
    delete[] m_threads;
    m_threads = nullptr;
}

// The limit covers all the threads together, because the timed join takes an absolute time on the
// realtime clock. A timeout of zero or less only collects threads that have already ended. False
// leaves the rest in the list, to be waited for again.
bool Thread::waitThreadsTermination(double timeoutSeconds) {
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long nanos = static_cast<long long>(timeoutSeconds * 1e9);
    if (nanos < 0) nanos = 0;
    deadline.tv_sec += static_cast<time_t>(nanos / 1000000000LL);
    deadline.tv_nsec += static_cast<long>(nanos % 1000000000LL);
    // The nanosecond part must stay below one billion. With 700000000 on the clock and a timeout
    // of 0.5 s the sum is 1200000000, which becomes one second more and 200000000.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // Joined threads leave the front of the list, so a later call waits only for the rest.
    while (m_started > 0) {
        pthread_t first = m_threads[0];
        if (pthread_equal(first, pthread_self())) return false;  // a thread cannot join itself
        if (pthread_timedjoin_np(first, nullptr, &deadline) != 0) return false;
        for (int i = 1; i < m_started; ++i) m_threads[i - 1] = m_threads[i];
        --m_started;
    }
    delete[] m_threads;
    m_threads = nullptr;
    return true;
}

void Thread::StopThread() {
    // Set before wakeAll takes the wake mutex: a waiter either sees the flag when it tests its
    // condition, or is already asleep and gets the notification.
    m_bIsExit.store(true, std::memory_order_release);
    wakeAll();
}

#if TOVARINE_TEST_SEAMS
void Thread::resetStopForTests() { m_bIsExit.store(false, std::memory_order_release); }
#endif

uint64_t Thread::wakeCount() {
    WakeState& state = wakeState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

void Thread::wakeAll() {
    WakeState& state = wakeState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        ++state.count;
    }
    state.cv.notify_all();
}

// Returns once the count differs from seen, a stop is requested or the time runs out; the caller
// can't tell which and must look again. Read seen before checking the state being waited for,
// otherwise a change in between costs the full timeout.
void Thread::waitForWake(uint64_t seen, double timeoutSeconds) {
    WakeState& state = wakeState();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                      [&] { return state.count != seen || isExit(); });
}

void Thread::sleepUnlessStopped(double seconds) {
    WakeState& state = wakeState();
    std::unique_lock<std::mutex> lock(state.mutex);
    // Only the stop flag ends this early. Newly queued work also notifies the variable, but the
    // condition is tested again and the sleep goes on for the time left.
    state.cv.wait_for(lock, std::chrono::duration<double>(seconds), [] { return isExit(); });
}

// QYBackThread

QYBackThread::QYBackThread()
    : Thread(1, kWorkerStackSize),
      m_calls(new engine::Array),
      m_downloads(new engine::Array),
      m_busy(false),
      m_factsReady(false) {
    m_backLock.Init();
}

// Sets the stop flag but does not join, so the thread must have been joined before the object is
// deleted; otherwise it would go on using the released queues.
QYBackThread::~QYBackThread() {
    StopThread();
    m_calls->release();
    m_downloads->release();
}

// An empty function restores the OSUtils default. A worker still waiting for its facts uses the
// new source at its next read.
void QYBackThread::setAppFactSources(FactSource appId, FactSource channel) {
    WorkerSeams& seams = workerSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    seams.appId = appId ? std::move(appId) : QYBackThread::FactSource(&OSUtils::getAppID);
    seams.channel = channel ? std::move(channel) : QYBackThread::FactSource(&OSUtils::getUmengChannel);
}

#if TOVARINE_TEST_SEAMS
void QYBackThread::setFactsWaitSleeperForTests(Sleeper sleeper) {
    WorkerSeams& seams = workerSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    seams.sleeper = std::move(sleeper);
}

bool QYBackThread::waitIdleForTests(double timeoutSeconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        uint64_t seen = wakeCount();
        {
            CScopeGuard guard(m_backLock);
            // Empty queues are not enough: a record leaves its queue before it runs, and m_busy
            // covers that time.
            if (m_calls->empty() && m_downloads->empty() && !m_busy) return true;
        }
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        waitForWake(seen, left);
    }
}
#endif

// The worker takes from the end of the array, so ordinary calls go in at the front and run in the
// order they were queued. After A, B and then C with bFirst the array is B, A, C and the calls run
// as C, A, B. Of several bFirst calls the latest runs first.
void QYBackThread::schedule(engine::RefCounted* target, engine::ObjectHandler callback, engine::RefCounted* object,
                            bool bFirst) {
    QYBackScheduleNode* record = new QYBackScheduleNode(target, callback, object);
    {
        CScopeGuard guard(m_backLock);
        if (bFirst)
            m_calls->add(record);  // the end the worker takes next
        else
            m_calls->insert(record, 0);
        // Done while the lock is held. After unlocking, the worker might already have run and
        // released the record, and this would then be the last release, on the wrong thread.
        record->release();  // the queue's reference is the only one now
    }
    engine::log("把函数加到后台线程 bFirst=%d", bFirst ? 1 : 0);
    wakeAll();
}

void QYBackThread::schedule(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node,
                            void* data, bool bFirst) {
    QYBackScheduleNode* record = new QYBackScheduleNode(target, callback, node, data);
    {
        CScopeGuard guard(m_backLock);
        if (bFirst)
            m_calls->add(record);
        else
            m_calls->insert(record, 0);
        record->release();
    }
    engine::log("把函数加到后台线程 bFirst=%d", bFirst ? 1 : 0);
    wakeAll();
}

void QYBackThread::addDownTask(QYDownLoadInfo* info) {
    if (info == nullptr) return;
    {
        CScopeGuard guard(m_backLock);
        // Added at the end the worker takes from, so the latest download starts first: A, B and C
        // queued during a long task are fetched as C, B, A.
        m_downloads->add(info);
    }
    wakeAll();
}

int QYBackThread::queuedCalls() const {
    CScopeGuard guard(m_backLock);
    return m_calls->count();
}

int QYBackThread::queuedDownloads() const {
    CScopeGuard guard(m_backLock);
    return m_downloads->count();
}

void QYBackThread::doIt(void* /*arg*/) {
    pthread_setname_np(pthread_self(), "QYBackThread");
    // Attach to the VM while the 256 KiB stack is still fresh: a late attach can fail there.
    if (engine::jni::javaVM() != nullptr) engine::jni::env();
    if (!waitForAppFacts()) return;
    runQueues();
}

// Nothing queued runs until this succeeds. The app id is needed on every device, the channel only
// on device type 3, where it is not even read while the id is empty. False means a stop was
// requested during the wait.
bool QYBackThread::waitForAppFacts() {
    for (;;) {
        std::string appId = readFact(&WorkerSeams::appId);
        std::string channel;
        bool android = Utils::getDeviceType() == 3;
        if (!appId.empty() && android) channel = readFact(&WorkerSeams::channel);
        if (!appId.empty() && (!android || !channel.empty())) {
            m_factsReady.store(true, std::memory_order_release);
            engine::log("QYBackThread::doIt appid=%s", appId.c_str());
            return true;
        }
        if (isExit()) return false;
        engine::log("QYBackThread::doIt begin 等待，因为取不到appid OSUtils::getAppID()=%s 友盟渠道=%s", appId.c_str(),
                    channel.c_str());
        // Runs on the worker in each failed round. The manager uses it to queue a refresh on the
        // main thread, so the facts may be there after the sleep. It is set before the thread
        // starts and is therefore read without a lock.
        if (m_waitingCall) m_waitingCall();
        sleepWhileWaitingForFacts(kFactsWaitSeconds, &Thread::sleepUnlessStopped);
    }
}

void QYBackThread::runQueues() {
    for (;;) {
        // Read before the queues are examined: a record added after the check changes the count,
        // and waitForWake below returns at once.
        uint64_t seen = wakeCount();
        QYBackScheduleNode* call = nullptr;
        QYDownLoadInfo* download = nullptr;
        {
            CScopeGuard guard(m_backLock);
            // A stop takes effect between records: the running one finishes, and those still
            // queued stay there unrun.
            if (isExit()) break;
            // Calls before downloads; from each queue the last record.
            if (!m_calls->empty())
                call = static_cast<QYBackScheduleNode*>(m_calls->takeLast());
            else if (!m_downloads->empty())
                download = static_cast<QYDownLoadInfo*>(m_downloads->takeLast());
            // Set under the same lock as the removal, so no observer finds the queues empty and
            // the worker idle while a record is in hand.
            m_busy = call != nullptr || download != nullptr;
        }
        if (call != nullptr) {
            call->run();
            // takeLast handed over the queue's reference; this gives it up. Only one record is
            // taken per round, so a call queued during a download runs before the next download.
            call->release();
        } else if (download != nullptr) {
            QYDownloadManager::Instance()->download_file(download);
            download->release();
        } else {
            // Nothing to do: sleep a second, or less when work is queued or the stop flag is set.
            waitForWake(seen, kIdleSeconds);
            continue;
        }
        {
            CScopeGuard guard(m_backLock);
            m_busy = false;
        }
        wakeAll();
    }
}

// QYThreadManager

QYThreadManager::QYThreadManager()
    : m_mainQueue(nullptr),
      m_thread(nullptr),
      m_shutDown(false),
      m_workerJoined(false),
      m_gaveUp(false),
      m_refreshTarget(nullptr),
      m_refreshCallback(nullptr) {
    markNotHeap();  // a function-local static: never deleted by a release
    // The worker uses these. Made before this manager is complete, they are destroyed after
    // it, and this manager's destruction stops and joins the worker first.
    QYDownloadManager::Instance();
    QYFileManager::Instance();

    // The lock and the queue must exist before startWorker, as the new thread may post to the main
    // queue at once.
    m_mainLock.Init();
    m_mainQueue = new engine::Array;
    installAnswerHandoff();
    startWorker();
    scheduleDrainIfMain();
    g_liveManager.store(this);
}

// Runs only once the worker has ended (see leftAtExit).
QYThreadManager::~QYThreadManager() {
    shutdownAtExit();
    g_liveManager.store(nullptr);
    // The installed function holds a plain pointer to this manager, so it has to go before the
    // manager does.
    QYDownloadManager::setAnswerHandoff(nullptr);
    // This runs during static destruction: the targets of records still queued (other managers
    // of the process, such as the facts refresh target) may already be gone, so the worker, its
    // queues and the main queue are left as they are rather than released into destroyed
    // objects.
}

void QYThreadManager::installAnswerHandoff() {
    // A download record's answer reaches its target through the main queue, which adopts the
    // answer's one reference.
    QYDownloadManager::setAnswerHandoff(
        [this](engine::RefCounted* target, engine::ObjectHandler callback, engine::String* answer) {
            FuncToMain(target, callback, answer);
        });
}

void QYThreadManager::startWorker() {
    m_thread = new QYBackThread;
    // Must come before startThreads, because the worker reads this callback without a lock.
    m_thread->setWaitingCall([this] { queueAppFactsRefresh(); });
    m_workerJoined = false;
    m_thread->startThreads(nullptr);
}

void QYThreadManager::scheduleDrainIfMain() {
    // On another thread this does nothing, and records queued there wait for the timer the main
    // thread set up. The test order also means m_shutDown is read on the main thread only.
    if (!engine::isMainThread() || m_shutDown) return;
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    engine::TimerHandler drain = engine::handler(&QYThreadManager::scheduleFun);
    if (!scheduler.isScheduled(drain, this))
        scheduler.schedule(drain, this, kDrainInterval, engine::Scheduler::kRepeatForever, 0, false);
}

void QYThreadManager::FuncToMain(engine::RefCounted* target, engine::ObjectHandler callback,
                                 engine::RefCounted* object) {
    // With kAdopt the record takes over the caller's reference to the object, so the caller must
    // not release it afterwards.
    QYBackScheduleNode* record = new QYBackScheduleNode(target, callback, object, QYBackScheduleNode::kAdopt);
    {
        CScopeGuard guard(m_mainLock);
        // Inserted at the front while the drain runs front to back: A, B and C queued between two
        // drains run as C, B, A. Callers must not rely on queuing order.
        m_mainQueue->insert(record, 0);
        record->release();
    }
    engine::log("把函数加到主线程");
    scheduleDrainIfMain();
}

void QYThreadManager::FuncToMainND(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node,
                                   void* data) {
    QYBackScheduleNode* record = new QYBackScheduleNode(target, callback, node, data, QYBackScheduleNode::kAdopt);
    {
        CScopeGuard guard(m_mainLock);
        m_mainQueue->insert(record, 0);
        record->release();
    }
    engine::log("把函数加到主线程");
    scheduleDrainIfMain();
}

namespace {

// A node would run on the worker and could be destroyed there by the record's last release.
bool acceptableWorkerTarget(engine::RefCounted* target) {
    // A null target passes this test, since the cast of null gives null.
    if (dynamic_cast<engine::Node*>(target) == nullptr) return true;
    engine::assertLog(false, "FuncToBack: a node cannot be the target of a worker call");
    return false;
}

}  // namespace

void QYThreadManager::FuncToBack(engine::RefCounted* target, engine::ObjectHandler callback,
                                 engine::RefCounted* object, bool bFirst) {
    // Comes first so that, for a call made on the main thread, the drain is already running when
    // the worker sends something back.
    scheduleDrainIfMain();
    if (m_thread == nullptr || !acceptableWorkerTarget(target)) return;
    m_thread->schedule(target, callback, object, bFirst);
}

void QYThreadManager::FuncToBack(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node,
                                 void* data, bool bFirst) {
    scheduleDrainIfMain();
    if (m_thread == nullptr || !acceptableWorkerTarget(target)) return;
    m_thread->schedule(target, callback, node, data, bFirst);
}

void QYThreadManager::FuncDownFileToBack(QYDownLoadInfo* info) {
    scheduleDrainIfMain();
    if (m_thread == nullptr) return;
    m_thread->addDownTask(info);
}

void QYThreadManager::scheduleFun(float /*dt*/) {
    // By the first drain the launch has made the managers the worker's tasks use. Exit handlers
    // run in reverse order of registration, so this one stops and joins the worker before any
    // of them is destroyed.
    static bool exitHandlerRegistered = false;
    if (!exitHandlerRegistered) {
        exitHandlerRegistered = true;
        std::atexit([] { QYThreadManager::Instance()->shutdownAtExit(); });
    }
    std::vector<engine::RefCounted*> records;
    {
        CScopeGuard guard(m_mainLock);
        // The whole queue moves to a local list, and the callbacks run without the lock. A
        // callback can therefore queue further calls; those wait for the next drain.
        m_mainQueue->takeAll(records);
    }
    // Front to back: the calls queued since the last drain, newest first.
    for (engine::RefCounted* record : records) static_cast<QYBackScheduleNode*>(record)->run(&logMainStart);
    // A separate pass, so no record is released until the whole batch has run.
    for (engine::RefCounted* record : records) record->release();
}

int QYThreadManager::queuedMainCalls() const {
    CScopeGuard guard(m_mainLock);
    return m_mainQueue->count();
}

void QYThreadManager::setAppFactsRefresh(engine::RefCounted* target, engine::ObjectHandler callback) {
    // The new target is retained before the old one is released, so setting the same target again
    // cannot destroy it. The old one is released outside the lock, since that may run a
    // destructor. A null target turns the refresh off.
    if (target != nullptr) target->retain();
    engine::RefCounted* old = nullptr;
    {
        CScopeGuard guard(m_mainLock);
        old = m_refreshTarget;
        m_refreshTarget = target;
        m_refreshCallback = target != nullptr ? callback : nullptr;
    }
    if (old != nullptr) old->release();
}

void QYThreadManager::queueAppFactsRefresh() {
    engine::RefCounted* target = nullptr;
    engine::ObjectHandler callback = nullptr;
    {
        CScopeGuard guard(m_mainLock);
        target = m_refreshTarget;
        callback = m_refreshCallback;
        // Taken under the lock, this extra reference keeps the target alive if it is replaced
        // before FuncToMain has queued the record.
        if (target != nullptr) target->retain();
    }
    if (target == nullptr) return;
    FuncToMain(target, callback, nullptr);
    target->release();
}

// Can be called again: true at once after a successful join, another wait after one that ran out.
// Only a call on the main thread also removes the drain timer; records still in the main queue are
// not run here.
bool QYThreadManager::shutdown(double timeoutSeconds) {
    if (engine::isMainThread()) {
        m_shutDown = true;
        engine::Director::shared().scheduler().unschedule(engine::handler(&QYThreadManager::scheduleFun), this);
    }
    Thread::StopThread();
    if (m_thread == nullptr || m_workerJoined) return true;
    m_workerJoined = m_thread->waitThreadsTermination(timeoutSeconds);
    m_gaveUp = !m_workerJoined;
    if (!m_workerJoined)
        engine::log("QYThreadManager: the worker did not end within %.1f s and stays allocated", timeoutSeconds);
    return m_workerJoined;
}

bool QYThreadManager::shutdownAtExit() {
    // After a wait that already ran out, exit does not wait again.
    return shutdown(m_gaveUp ? 0.0 : kExitWaitSeconds);
}

bool QYThreadManager::workerEndedAtExit() {
    QYThreadManager* manager = g_liveManager.load();
    // No live manager, because none was made or it is already destroyed, counts as an ended
    // worker.
    return manager == nullptr || manager->shutdownAtExit();
}

#if TOVARINE_TEST_SEAMS
bool QYThreadManager::resetForTests() {
    // The worker must be joined before its object is deleted; if it does not end in time, nothing
    // is rebuilt and the stop flag stays set.
    if (!shutdown(5.0)) return false;
    delete m_thread;
    m_thread = nullptr;
    std::vector<engine::RefCounted*> records;
    {
        CScopeGuard guard(m_mainLock);
        m_mainQueue->takeAll(records);
    }
    for (engine::RefCounted* record : records) record->release();
    // Cleared after the old worker is gone and before the new one starts, which would otherwise
    // leave its loop at once.
    Thread::resetStopForTests();
    m_shutDown = false;
    installAnswerHandoff();
    startWorker();
    scheduleDrainIfMain();
    return true;
}
#endif
