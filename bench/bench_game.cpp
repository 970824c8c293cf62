// The game screen: starting a level (the stage record, its 24 characters, the shuffle, the board
// refilled and its pop-in begun, the question picture placed) and one frame of the screen during
// the pop-in, beside the floor: one engine tick of an empty scene. Each figure also reports its
// ratio to the floor ("x_floor"). Targets: a level start under 1 ms, a pop-in frame under 0.5 ms.

#include <benchmark/benchmark.h>

#include <chrono>

#include "GameScene.h"
#include "SelectWordLayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "support/ScreenFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60;

double secondsPerTick(int ticks) {
    engine::Director& director = engine::Director::shared();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) director.tick(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / ticks;
}

// One engine tick of an empty running scene, measured once per program.
double tickFloor() {
    static const double floor = [] {
        testsupport::ScreenFixture screen(testsupport::FrameSize{1536, 2048});
        screen.enter(engine::Scene::create());
        secondsPerTick(200);
        return secondsPerTick(5000);
    }();
    return floor;
}

GameScene* enterGame(testsupport::ScreenFixture& screen) {
    engine::Scene* scene = GameScene::scene(0);
    screen.enter(scene);
    return dynamic_cast<GameScene*>(scene->children().front());
}

void BM_EngineTickFloor(benchmark::State& state) {
    testsupport::ScreenFixture screen(testsupport::FrameSize{1536, 2048});
    screen.enter(engine::Scene::create());
    engine::Director& director = engine::Director::shared();
    for (auto _ : state) director.tick(kFrame);
}
BENCHMARK(BM_EngineTickFloor);

void BM_LevelStart(benchmark::State& state) {
    const double floor = tickFloor();
    testsupport::ScreenFixture screen(testsupport::FrameSize{1536, 2048});
    GameScene* game = enterGame(screen);
    for (auto _ : state) {
        game->initGame();
        state.PauseTiming();
        screen.stepFrames(1);  // the release pool drained, as after every frame
        state.ResumeTiming();
    }
    state.counters["x_floor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * floor, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMicrosecond);

void BM_PopInFrame(benchmark::State& state) {
    const double floor = tickFloor();
    testsupport::ScreenFixture screen(testsupport::FrameSize{1536, 2048});
    GameScene* game = enterGame(screen);
    engine::Director& director = engine::Director::shared();
    long levels = 0;
    for (auto _ : state) {
        if (game->board()->wordsReady()) {
            state.PauseTiming();
            game->initGame();
            ++levels;
            state.ResumeTiming();
        }
        director.tick(kFrame);
    }
    state.counters["levels"] = static_cast<double>(levels);  // pop-ins that ran to their end
    state.counters["x_floor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * floor, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_PopInFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
