// One frame of a 200-row table of plain cells during a fling (the deceleration step, the cells
// that leave and enter the window taken from and returned to the pools, their layout), beside the
// floor: one engine tick of the same table at rest. The allocations of each figure are counted
// with a replaced operator new, from the point where the pools are warm.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/QYTableView.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"
#include "support/PlainTable.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Out of line, so that the compiler never pairs a malloc it sees with a delete it inlines.
__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace {

using engine::Point;

struct Table {
    testsupport::PlainTable source{200};
    QYTableView* table = nullptr;

    Table() {
        engine::setMainThread();
        source.logging = false;
        table = QYTableView::create(&source, engine::Size(1080, 1600), engine::ScrollView::Vertical);
        table->retain();
        table->setDelegate(&source);
        table->onEnter();
        engine::ReleasePool::shared().drain();
    }
    ~Table() {
        table->onExit();
        table->cleanup();
        table->release();
        engine::ReleasePool::shared().drain();
    }

    // A quick flick, down or up the list by turns, that leaves the table decelerating.
    void fling() {
        static bool down = true;
        const float dy = down ? 600.0f : -600.0f;
        down = !down;
        table->injectDrag(Point(500, 800 - dy / 2), Point(500, 800 + dy / 2), 4);
    }

    static void frame() {
        engine::Scheduler::shared().update(1.0f / 60);
        engine::ReleasePool::shared().drain();
    }
};

void BM_TableFlingFrame(benchmark::State& state) {
    Table t;
    // Warm the pools: a few flings each way over the whole table.
    for (int i = 0; i < 40; ++i) {
        t.fling();
        for (int f = 0; f < 200 && (t.table->isDecelerating() || t.table->isAnimating()); ++f) Table::frame();
    }
    const int made = t.source.made;
    t.fling();
    long frames = 0;
    long outside = 0;  // allocated while the timing is paused: the flick itself
    const long before = g_allocations.load();
    for (auto _ : state) {
        // A new flick every 30 frames, while the last one still moves fast.
        if (frames % 30 == 29 || !t.table->isDecelerating()) {
            state.PauseTiming();
            const long paused = g_allocations.load();
            t.table->settle();
            t.fling();
            outside += g_allocations.load() - paused;
            state.ResumeTiming();
        }
        Table::frame();
        ++frames;
    }
    const long allocations = g_allocations.load() - before - outside;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["new cells"] = t.source.made - made;
    state.counters["cells in use"] = t.table->usedCellCount();
}
BENCHMARK(BM_TableFlingFrame)->Unit(benchmark::kMicrosecond);

// The floor: one tick of the same table at rest (the scheduler and the pool drain, no motion).
void BM_TickFloor(benchmark::State& state) {
    Table t;
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        Table::frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TickFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
