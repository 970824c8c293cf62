// The level select over a 2,000-stage list, with the game launched on the package root at
// 1080x1920 and every stage opened:
//   BM_OpenLevelSelect     the scene built (table, the visible lines and their slots) and
//                          entered on the next frame (the target: under 5 ms);
//   BM_OpenFloor           the same frame with an empty scene entered instead;
//   BM_ScrollFrame         one frame of a fling down the map, lines leaving and entering the
//                          window refilled from the pool (the target: under 0.3 ms);
//   BM_RestFrameFloor      one frame of the same screen at rest.

#include <benchmark/benchmark.h>

#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/QYStageScene.h"
#include "base/QYTableView.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int kStages = 2000;

testsupport::ScreenFixture& screen() {
    static testsupport::ScreenFixture* fixture = [] {
        auto* made = new testsupport::ScreenFixture(testsupport::FrameSize{1080, 1920});
        QYStageManagerBase* stages = made->app()->getStageManager();
        stages->m_total_stage_index = kStages;
        stages->m_max_open_stage = kStages - 1;
        stages->m_playing_stage_index = kStages / 2;
        return made;
    }();
    return *fixture;
}

void BM_OpenLevelSelect(benchmark::State& state) {
    testsupport::ScreenFixture& fixture = screen();
    for (auto _ : state) {
        engine::Director::shared().replace(QYStageScene::scene());
        fixture.stepFrames(1);
    }
    state.counters["target ms"] = 5;
}
BENCHMARK(BM_OpenLevelSelect)->Unit(benchmark::kMillisecond);

void BM_OpenFloor(benchmark::State& state) {
    testsupport::ScreenFixture& fixture = screen();
    for (auto _ : state) {
        engine::Director::shared().replace(engine::Scene::create());
        fixture.stepFrames(1);
    }
}
BENCHMARK(BM_OpenFloor)->Unit(benchmark::kMillisecond);

QYTableView* openedTable() {
    testsupport::ScreenFixture& fixture = screen();
    engine::Scene* scene = QYStageScene::scene();
    engine::Director::shared().replace(scene);
    fixture.step(1.0);
    return static_cast<QYStageScene*>(scene->children().front())->table();
}

void BM_ScrollFrame(benchmark::State& state) {
    testsupport::ScreenFixture& fixture = screen();
    QYTableView* table = openedTable();
    bool down = true;
    auto fling = [&] {
        const float dy = down ? 900.0f : -900.0f;
        down = !down;
        table->injectDrag(engine::Point(700, 1300 - dy / 2), engine::Point(700, 1300 + dy / 2), 4);
    };
    // Warm the pool of lines.
    for (int i = 0; i < 10; ++i) {
        fling();
        fixture.stepFrames(30);
    }
    long frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0 || !table->isDecelerating()) {
            state.PauseTiming();
            table->settle();
            fling();
            state.ResumeTiming();
        }
        fixture.stepFrames(1);
        ++frames;
    }
    state.counters["target ms"] = 0.3;
    state.counters["lines in use"] = table->usedCellCount();
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_RestFrameFloor(benchmark::State& state) {
    testsupport::ScreenFixture& fixture = screen();
    openedTable();
    for (auto _ : state) fixture.stepFrames(1);
}
BENCHMARK(BM_RestFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
