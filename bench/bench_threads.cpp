// Round trips main -> worker -> main through the hand-off: how many queued calls per second the
// two queues carry, and how long one call takes from FuncToBack to its answer on the main thread
// when the main queue is drained by the real 0.2-second timer of a 60-frame-per-second loop.
// The "ratio" counter of BM_QueuedRoundTripsOverFloor is the hand-off's time for a batch over
// the time of the same round trips through two plain mutex and condition-variable queues.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Testing.h"
#include "engine/Values.h"
#include "util/QYThreadManager.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Receives the worker's answers on the main thread.
class Pinger : public engine::RefCounted {
public:
    void onWorker(engine::RefCounted* /*unused*/) {
        reachedWorker = SteadyClock::now();
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&Pinger::onMain), nullptr);
    }
    void onMain(engine::RefCounted* /*unused*/) { answers.fetch_add(1, std::memory_order_relaxed); }

    std::atomic<long> answers{0};
    SteadyClock::time_point reachedWorker;
};

// The engine and a worker that has its app facts; the log kept in memory and dropped often.
struct HandOffSetup {
    HandOffSetup() {
        engine::testing::resetAll();
        QYBackThread::setAppFactSources([] { return std::string("bench.appid"); },
                                        [] { return std::string("bench"); });
        manager = QYThreadManager::Instance();
        manager->resetForTests();
        while (!manager->worker()->hasAppFacts()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QYThreadManager* manager;
    engine::LogCapture log{/*quiet=*/true};
    engine::RefPtr<Pinger> pinger = engine::RefPtr<Pinger>::adopt(new Pinger);
};

HandOffSetup& setup() {
    static HandOffSetup* s = new HandOffSetup;  // kept to the end: the worker outlives the runs
    return *s;
}

// Calls per second: a batch queued to the worker, every call answering on main; each tick of
// 0.2 s of engine time drains the main queue, so only the hand-off itself is timed.
void BM_QueuedRoundTrips(benchmark::State& state) {
    HandOffSetup& s = setup();
    const long batch = state.range(0);
    for (auto _ : state) {
        long target = s.pinger->answers.load() + batch;
        for (long i = 0; i < batch; ++i)
            s.manager->FuncToBack(s.pinger.get(), engine::handler(&Pinger::onWorker), nullptr, false);
        while (s.pinger->answers.load() < target) engine::Director::shared().tick(0.2f);
        state.PauseTiming();
        s.log.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * batch),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueuedRoundTrips)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime();

// The floor: a queue of a mutex and a condition variable.
class PlainQueue {
public:
    void push(long value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(value);
        }
        ready_.notify_one();
    }
    // Waits for at least one item, then takes them all.
    void takeAll(std::deque<long>& out) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !items_.empty(); });
        out.swap(items_);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<long> items_;
};

// Main queues calls to a worker of its own, which answers each through a second queue.
struct PlainHandOff {
    PlainHandOff() : worker([this] { run(); }) {}
    void run() {
        std::deque<long> calls;
        for (;;) {
            calls.clear();
            toWorker.takeAll(calls);
            for (long call : calls) toMain.push(call);
        }
    }
    void roundTrips(long batch) {
        for (long i = 0; i < batch; ++i) toWorker.push(i);
        std::deque<long> answers;
        for (long received = 0; received < batch;) {
            answers.clear();
            toMain.takeAll(answers);
            received += static_cast<long>(answers.size());
        }
    }
    PlainQueue toWorker, toMain;
    std::thread worker;
};

PlainHandOff& plainHandOff() {
    static PlainHandOff* p = [] {
        auto* handOff = new PlainHandOff;  // kept to the end, like the hand-off's worker
        handOff->worker.detach();
        return handOff;
    }();
    return *p;
}

// Both round trips of a batch interleaved in one loop, so drift of the machine affects them
// alike; the captured log lines are dropped between iterations, outside both timings.
void BM_QueuedRoundTripsOverFloor(benchmark::State& state) {
    HandOffSetup& s = setup();
    PlainHandOff& plain = plainHandOff();
    const long batch = state.range(0);
    using Clock = SteadyClock;
    Clock::duration ours{0}, floor{0};
    for (auto _ : state) {
        long target = s.pinger->answers.load() + batch;
        auto t0 = Clock::now();
        for (long i = 0; i < batch; ++i)
            s.manager->FuncToBack(s.pinger.get(), engine::handler(&Pinger::onWorker), nullptr, false);
        while (s.pinger->answers.load() < target) engine::Director::shared().tick(0.2f);
        auto t1 = Clock::now();
        plain.roundTrips(batch);
        auto t2 = Clock::now();
        ours += t1 - t0;
        floor += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        s.log.clear();
    }
    auto us = [&](Clock::duration d) {
        return state.iterations() ? std::chrono::duration<double, std::micro>(d).count() / state.iterations() : 0;
    };
    state.counters["ours_us"] = us(ours);
    state.counters["floor_us"] = us(floor);
    state.counters["ratio"] = floor.count() > 0 ? us(ours) / us(floor) : 0;
}
BENCHMARK(BM_QueuedRoundTripsOverFloor)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One call's latency from FuncToBack to its answer on main, with the frame loop ticking in real
// time at 60 frames per second and the drain on its 0.2-second timer.
void BM_OneCallLatency(benchmark::State& state) {
    HandOffSetup& s = setup();
    engine::Director& director = engine::Director::shared();
    const auto frame = std::chrono::microseconds(16667);
    double toWorkerTotal = 0;
    int phase = 0;
    for (auto _ : state) {
        // Calls arrive at any point of the drain's 0.2-second period: start 0 to 11 frames
        // after the last drain.
        auto last = SteadyClock::now();
        for (int i = 0; i < phase; ++i) {
            std::this_thread::sleep_until(last + frame);
            auto now = SteadyClock::now();
            director.tick(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        phase = (phase + 5) % 12;
        long target = s.pinger->answers.load() + 1;
        auto start = SteadyClock::now();
        s.manager->FuncToBack(s.pinger.get(), engine::handler(&Pinger::onWorker), nullptr, false);
        while (s.pinger->answers.load() < target) {
            std::this_thread::sleep_until(last + frame);
            auto now = SteadyClock::now();
            director.tick(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        auto end = SteadyClock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        toWorkerTotal += std::chrono::duration<double>(s.pinger->reachedWorker - start).count();
        s.log.clear();
    }
    state.counters["to_worker_us"] = toWorkerTotal / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_OneCallLatency)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
