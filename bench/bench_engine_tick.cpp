// One engine tick (scheduler with the action manager, then the pool drain) over a scene of 500
// nodes: 24 run the board's pop-in sequence and 200 turn for ever.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"

namespace {

using namespace engine;

class Board : public Node {
public:
    void wordsReady(RefCounted*) { ++readyCount; }
    int readyCount = 0;
};

void startPopIn(Board* board, const std::vector<Node*>& labels) {
    CallObject* done = CallObject::create(board, handler(&Board::wordsReady), nullptr);
    for (size_t n = 0; n < labels.size(); ++n) {
        labels[n]->stopAllActions();
        labels[n]->setVisible(false);
        labels[n]->setScale(0.6f);
        labels[n]->runAction(Sequence::create(Delay::create(static_cast<float>(n) * 0.08f), Show::create(),
                                              ScaleTo::create(0.2f, 1.7f), ScaleTo::create(0.2f, 1.0f), done,
                                              nullptr));
    }
}

void BM_EngineTick(benchmark::State& state) {
    setMainThread();
    Board* board = new Board;
    board->onEnter();
    std::vector<Node*> labels;
    for (int i = 0; i < 500; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 40));
        n->setPosition(static_cast<float>(i % 25) * 40, static_cast<float>(i / 25) * 40);
        board->addChild(n, i % 3, i);
        if (i < 24)
            labels.push_back(n);
        else if (i < 224)
            n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    }
    startPopIn(board, labels);
    ReleasePool::shared().drain();

    const float dt = 1.0f / 60;
    int ticks = 0;
    for (auto _ : state) {
        Scheduler::shared().update(dt);
        ReleasePool::shared().drain();
        // The pop-in lasts 2.24 s; start it again every 3 s so it is always part of the tick.
        if (++ticks % 180 == 0) {
            state.PauseTiming();
            startPopIn(board, labels);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(board->readyCount);

    board->onExit();
    board->cleanup();
    board->release();
    ReleasePool::shared().drain();
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);

}  // namespace
