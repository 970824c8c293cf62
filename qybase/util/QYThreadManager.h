#pragma once
// The worker thread and the main-thread hand-off.
//
// The system has one main thread (the engine's frame loop) and one worker of its own. Network
// exchanges, their retries and their sleeps run on the worker; scenes, nodes and most managers
// live on the main thread. QYThreadManager joins the two: it owns the worker (QYBackThread) and
// a main-thread queue that an engine timer drains every 0.2 seconds. Work travels both ways as
// queued member-function calls (QYBackScheduleNode); the worker also runs queued downloads.
// Before the worker runs anything it waits until the host has reported the app id and, on
// Android, the distribution channel.
//
// Locks: the main lock and the back lock are each held only while a queue changes, never
// while queued work runs and never both at once, so queued work may queue more work in either
// direction.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Handlers.h"
#include "engine/RefCounted.h"
#include "util/CMutex.h"
#include "util/Singleton.h"

namespace engine {
class Array;
class Node;
}  // namespace engine
class QYDownLoadInfo;

// A small POSIX thread base: a number of joinable threads of one stack size, each running
// doIt with the argument given to startThreads, and one class-wide stop flag.
class Thread {
public:
    Thread(int threadCount, int stackSize);  // starts nothing yet
    virtual ~Thread();                       // frees the handles; does not join
    virtual void doIt(void* arg) = 0;

    // Starts the threads; a count of 0 or less starts nothing and gives true. False when a
    // creation failed (the others still run).
    bool startThreads(void* arg);
    void waitThreadsTermination();  // joins every thread, then frees the handles
    // Joins the threads that end within timeoutSeconds; true when every thread has ended and
    // been joined (the handles are then freed).
    bool waitThreadsTermination(double timeoutSeconds);
    int finishedThreads() const;  // threads whose doIt has returned

    static void StopThread();  // sets the stop flag (never cleared) and wakes sleeping threads
    static bool isExit() { return m_bIsExit.load(std::memory_order_acquire); }

#if TOVARINE_TEST_SEAMS
    static void resetStopForTests();  // clears the stop flag; only once every thread has ended
#endif

protected:
    static void* threadProc(void* self);
    void setthreaddie();

    // Wake-ups shared by every thread of this kind: queueing work and StopThread raise the
    // count. waitForWake returns once the count differs from `seen`, the stop flag is set, or
    // the time is up.
    static uint64_t wakeCount();
    static void wakeAll();
    static void waitForWake(uint64_t seen, double timeoutSeconds);
    static void sleepUnlessStopped(double seconds);  // returns early when StopThread is called

private:
    int m_threadCount;
    int m_stackSize;
    pthread_t* m_threads;
    int m_started;
    mutable CMutex m_mutex;
    int m_dieCount;
    void* m_arg;

    static std::atomic<bool> m_bIsExit;
};

// The worker: one thread with a 256 KiB stack, a call queue and a download queue. Calls come
// before downloads; calls run oldest first unless queued with bFirst, which runs next; downloads
// run newest first.
class QYBackThread : public Thread {
public:
    QYBackThread();
    ~QYBackThread() override;  // stops the worker; the thread must have ended

    // Queues a one-object call; retains target and object. bFirst true runs it before every
    // waiting call, false after them.
    void schedule(engine::RefCounted* target, engine::ObjectHandler callback, engine::RefCounted* object,
                  bool bFirst);
    void schedule(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node, void* data,
                  bool bFirst);
    void addDownTask(QYDownLoadInfo* info);  // retains the record
    void doIt(void* arg) override;

    // Run by the worker on each round of its wait for the app facts, before it sleeps. The
    // thread manager queues the facts refresh for the main thread here. Set before starting.
    void setWaitingCall(std::function<void()> call) { m_waitingCall = std::move(call); }

    // Where the worker reads the app id and the distribution channel: the host facade's
    // answers unless replaced (a null source restores the facade).
    using FactSource = std::function<std::string()>;
    static void setAppFactSources(FactSource appId, FactSource channel);

    int queuedCalls() const;
    int queuedDownloads() const;
    bool hasAppFacts() const { return m_factsReady.load(std::memory_order_acquire); }

#if TOVARINE_TEST_SEAMS
    // Replaces the 3-second sleep of the wait for the app facts (null restores it).
    using Sleeper = std::function<void(int seconds)>;
    static void setFactsWaitSleeperForTests(Sleeper sleeper);
    // True once both queues are empty and no task runs, within timeoutSeconds.
    bool waitIdleForTests(double timeoutSeconds) const;
#endif

private:
    bool waitForAppFacts();  // false when the stop flag ended the wait
    void runQueues();

    engine::Array* m_calls;      // QYBackScheduleNode; the worker takes the last
    engine::Array* m_downloads;  // QYDownLoadInfo; the worker takes the last
    mutable CMutex m_backLock;   // guards both queues and m_busy
    bool m_busy;
    std::function<void()> m_waitingCall;
    std::atomic<bool> m_factsReady;
};

// The hand-off between the main thread and the worker; reached through Instance(), first from
// the main thread during launch. Reference rules: a queued record retains its target. FuncToMain
// and FuncToMainND take over the caller's one reference to the object or node (pass a new
// object, or retain one you keep); FuncToBack retains its object.
class QYThreadManager : public engine::RefCounted, public Singleton<QYThreadManager> {
public:
    // Any thread: queued for the next drain on the main thread, newest first.
    void FuncToMain(engine::RefCounted* target, engine::ObjectHandler callback, engine::RefCounted* object);
    void FuncToMainND(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node, void* data);
    // Main thread: queued on the worker. The target must be a process-lifetime manager: a node
    // is refused with an engine assertion entry (it would run and die off the main thread).
    void FuncToBack(engine::RefCounted* target, engine::ObjectHandler callback, engine::RefCounted* object,
                    bool bFirst);
    void FuncToBack(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node, void* data,
                    bool bFirst);
    void FuncDownFileToBack(QYDownLoadInfo* info);  // retains the record

    void scheduleFun(float dt);  // the drain, on the engine's scheduler every 0.2 s

    // The main-thread call that the waiting worker queues every 3 seconds while the app id or
    // channel is missing: the server protocol manager's re-read of the host's facts. Retains
    // the target; null clears it.
    void setAppFactsRefresh(engine::RefCounted* target, engine::ObjectHandler callback);

    // Clean shutdown before static destruction: the app's exit path and test teardown call it;
    // an exit handler registered at the first drain and the destructor call it too. Unschedules
    // the drain, sets the stop flag and waits up to timeoutSeconds for the worker to end. True
    // when it ended and was joined; otherwise the worker and its queues stay allocated for good.
    bool shutdown(double timeoutSeconds = 5.0);

    // At exit, whether the worker has ended (true also when there never was one): the first
    // call waits for it as shutdown() does, later calls only look. The managers the worker uses
    // (this one, the transport, the settings cache) are left undestroyed while it has not.
    static bool workerEndedAtExit();
    static bool leftAtExit() { return !workerEndedAtExit(); }

    QYBackThread* worker() const { return m_thread; }
    int queuedMainCalls() const;

#if TOVARINE_TEST_SEAMS
    // Joins the worker, drops both queues unrun, clears the stop flag, starts a fresh worker and
    // schedules the drain again (after an engine reset). Main thread only.
    bool resetForTests();
#endif

protected:
    QYThreadManager();
    ~QYThreadManager() override;

private:
    void installAnswerHandoff();
    void startWorker();
    void scheduleDrainIfMain();  // the drain is scheduled from the main thread only
    void queueAppFactsRefresh();
    bool shutdownAtExit();

    mutable CMutex m_mainLock;        // guards m_mainQueue and the refresh call
    engine::Array* m_mainQueue;       // QYBackScheduleNode; inserted at the front
    QYBackThread* m_thread;
    std::atomic<bool> m_shutDown;     // no drain is scheduled again after shutdown
    bool m_workerJoined;
    bool m_gaveUp;                    // a shutdown wait ran out: the worker is left as it is
    engine::RefCounted* m_refreshTarget;
    engine::ObjectHandler m_refreshCallback;
};
