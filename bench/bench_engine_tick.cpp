// One engine tick (scheduler with the action manager, then the pool drain) over a scene of 500
// nodes: 24 run the board's pop-in sequence and 200 turn for ever; with 0 or 200 scheduled
// callbacks besides. The floor does the same work on plain structs in the same loop (no
// reference counts, no removal safety, no virtual calls but the callbacks'), so the "ratio"
// counter is the engine's tick over the floor's. "actions_direct_us" is the same 224 action
// objects stepped by a bare loop through their virtual step() and isDone(), without the action
// manager or the scheduler: what the virtual road alone costs (the manager steps these kinds
// without it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kNodes = 500;
constexpr int kPopIns = 24;
constexpr int kSpinning = 200;
constexpr float kDt = 1.0f / 60;
constexpr int kRestartTicks = 180;   // the pop-in lasts 2.24 s: start it again every 3 s

// The interval of the i-th scheduled callback: every tick, or every 0.05, 0.1 or 0.15 s.
float callbackInterval(int i) { return static_cast<float>(i % 4) * 0.05f; }

class Board : public Node {
public:
    void wordsReady(RefCounted*) { ++readyCount; }
    void onTimer(float) { ++timerCount; }
    int readyCount = 0;
    int timerCount = 0;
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

// The engine's scene: the board on the stage and its 500 children.
struct EngineScene {
    explicit EngineScene(int callbacks) {
        board->onEnter();
        for (int i = 0; i < kNodes; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(40, 40));
            n->setPosition(static_cast<float>(i % 25) * 40, static_cast<float>(i / 25) * 40);
            board->addChild(n, i % 3, i);
            if (i < kPopIns)
                labels.push_back(n);
            else if (i < kPopIns + kSpinning)
                n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        }
        for (int i = 0; i < callbacks; ++i) {
            Board* target = new Board;
            target->onEnter();
            target->schedule(handler(&Board::onTimer), callbackInterval(i));
            timerTargets.push_back(target);
        }
        startPopIn(board, labels);
        ReleasePool::shared().drain();
    }
    ~EngineScene() {
        for (Board* target : timerTargets) {
            target->onExit();
            target->cleanup();
            target->release();
        }
        board->onExit();
        board->cleanup();
        board->release();
        ReleasePool::shared().drain();
    }
    void tick() {
        Scheduler::shared().update(kDt);
        ReleasePool::shared().drain();
    }

    Board* board = new Board;
    std::vector<Node*> labels;
    std::vector<Board*> timerTargets;
};

// The engine's action objects on their own nodes, stepped by a bare loop.
struct DirectActions {
    DirectActions() {
        for (int i = 0; i < kNodes; ++i) {
            Node* n = new Node;
            n->onEnter();
            nodes.push_back(n);
            if (i >= kPopIns && i < kPopIns + kSpinning)
                add(RepeatForever::create(RotateBy::create(2.0f, 360)), n);
        }
        startPopIn();
        ReleasePool::shared().drain();
    }
    ~DirectActions() {
        for (Running& r : running) r.action->release();
        for (Node* n : nodes) {
            n->onExit();
            n->release();
        }
        ReleasePool::shared().drain();
    }
    void add(Action* action, Node* node) {
        action->retain();
        action->start(node);
        running.push_back({action, false});
    }
    void startPopIn() {
        for (auto it = running.begin(); it != running.end();) {
            if (dynamic_cast<Sequence*>(it->action)) {
                it->action->release();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        CallObject* done = CallObject::create(&board, handler(&Board::wordsReady), nullptr);
        for (int n = 0; n < kPopIns; ++n) {
            nodes[n]->setVisible(false);
            nodes[n]->setScale(0.6f);
            add(Sequence::create(Delay::create(static_cast<float>(n) * 0.08f), Show::create(),
                                 ScaleTo::create(0.2f, 1.7f), ScaleTo::create(0.2f, 1.0f), done, nullptr),
                nodes[n]);
        }
        ReleasePool::shared().drain();
    }
    void tick() {
        for (Running& r : running) {
            if (r.done) continue;
            r.action->step(kDt);
            r.done = r.action->isDone();
        }
    }

    struct Running {
        Action* action;
        bool done;
    };
    Board board;
    std::vector<Node*> nodes;
    std::vector<Running> running;
};

// The floor: the same nodes, actions and callbacks as plain structs.
struct PlainNode {
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    bool visible = true;
};

struct PlainSpin {  // RepeatForever(RotateBy(2, 360)), restarting with the overshoot
    PlainNode* node;
    double elapsed = 0;
    float start = 0;
};

struct PlainPopIn {  // Delay(n * 0.08), Show, ScaleTo(0.2, 1.7), ScaleTo(0.2, 1.0), the shared call
    PlainNode* node;
    float delay;
    double elapsed = 0;
    bool done = false;
};

struct PlainTimer {
    void (*callback)(void* target, float dt);
    void* target;
    double interval;
    double elapsed = 0;
    double sinceLast = 0;
    bool paused = false;
};

struct PlainScene {
    explicit PlainScene(int callbacks) : nodes(kNodes) {
        for (int i = 0; i < kNodes; ++i) {
            nodes[i].x = static_cast<float>(i % 25) * 40;
            nodes[i].y = static_cast<float>(i / 25) * 40;
            if (i >= kPopIns && i < kPopIns + kSpinning) spins.push_back({&nodes[i]});
        }
        for (int i = 0; i < callbacks; ++i) timers.push_back({&PlainScene::onTimer, &timerCount, callbackInterval(i)});
        startPopIn();
    }
    __attribute__((noinline)) static void onTimer(void* count, float) { ++*static_cast<int*>(count); }

    void startPopIn() {
        popIns.clear();
        for (int n = 0; n < kPopIns; ++n) {
            nodes[n].visible = false;
            nodes[n].scaleX = nodes[n].scaleY = 0.6f;
            popIns.push_back({&nodes[n], static_cast<float>(n) * 0.08f});
        }
    }

    void tick() {
        for (PlainPopIn& p : popIns) {
            if (p.done) continue;
            p.elapsed += kDt;
            double t = p.elapsed - p.delay;
            if (t < 0) continue;
            p.node->visible = true;
            float s = t < 0.2 ? 0.6f + 1.1f * static_cast<float>(t / 0.2)
                              : 1.7f - 0.7f * static_cast<float>(std::min(1.0, (t - 0.2) / 0.2));
            p.node->scaleX = p.node->scaleY = s;
            if (t >= 0.4 - 1e-6) {
                p.done = true;
                if (++finished == kPopIns) ++readyCount;
            }
        }
        for (PlainSpin& s : spins) {
            s.elapsed += kDt;
            if (s.elapsed >= 2.0 - 1e-6) {
                s.node->rotation = s.start + 360;
                s.start = s.node->rotation;
                s.elapsed -= 2.0;
            }
            s.node->rotation = s.start + 360 * static_cast<float>(s.elapsed / 2.0);
        }
        for (PlainTimer& t : timers) {
            if (t.paused) continue;
            t.elapsed += kDt;
            t.sinceLast += kDt;
            if (t.elapsed < t.interval - 1e-6) continue;
            float since = static_cast<float>(t.sinceLast);
            t.sinceLast = 0;
            t.elapsed = t.interval > 0 ? std::fmod(t.elapsed - t.interval, t.interval) : 0;
            t.callback(t.target, since);
        }
    }

    std::vector<PlainNode> nodes;
    std::vector<PlainSpin> spins;
    std::vector<PlainPopIn> popIns;
    std::vector<PlainTimer> timers;
    int finished = 0;
    int readyCount = 0;
    int timerCount = 0;
};

// Both ticks interleaved in one loop, so drift of the machine affects them alike. The reported
// time is the engine's tick.
void BM_EngineTick(benchmark::State& state) {
    setMainThread();
    const int callbacks = static_cast<int>(state.range(0));
    EngineScene ours(callbacks);
    PlainScene floor(callbacks);
    DirectActions direct;
    Clock::duration oursTotal{0}, floorTotal{0}, directTotal{0};
    int ticks = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.tick();
        auto t1 = Clock::now();
        floor.tick();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        direct.tick();
        auto t3 = Clock::now();
        oursTotal += t1 - t0;
        floorTotal += t2 - t1;
        directTotal += t3 - t2;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (++ticks % kRestartTicks == 0) {
            startPopIn(ours.board, ours.labels);
            floor.startPopIn();
            direct.startPopIn();
        }
    }
    benchmark::DoNotOptimize(ours.board->readyCount);
    benchmark::DoNotOptimize(floor.readyCount);
    auto us = [&](Clock::duration d) {
        return state.iterations() ? std::chrono::duration<double, std::micro>(d).count() / state.iterations() : 0;
    };
    state.counters["ours_us"] = us(oursTotal);
    state.counters["floor_us"] = us(floorTotal);
    state.counters["actions_direct_us"] = us(directTotal);
    state.counters["ratio"] = floorTotal.count() > 0 ? us(oursTotal) / us(floorTotal) : 0;
}
BENCHMARK(BM_EngineTick)->ArgName("callbacks")->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
