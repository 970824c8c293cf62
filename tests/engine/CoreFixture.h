#pragma once
// A fixture for the node, scheduler and action tests: this thread is the main thread, the
// scheduler, action manager and release pool start empty, and ticks are driven by hand.

#include <gtest/gtest.h>

#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RefCounted.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"

namespace enginetest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setMainThread();
        reset();
        engine::resetAssertionCount();
        liveObjects_ = engine::RefCounted::liveObjectCount();
    }

    void TearDown() override {
        reset();
        EXPECT_EQ(engine::RefCounted::liveObjectCount(), liveObjects_) << "an engine object leaked";
    }

    static void reset() {
        engine::ReleasePool::shared().drain();
        engine::ActionManager::shared().resetForTests();
        engine::Scheduler::shared().resetForTests();
        engine::ReleasePool::shared().drain();
    }

    // One engine tick as the director runs it: scheduler (actions first), then the pool drain.
    static void tick(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) {
            engine::Scheduler::shared().update(dt);
            engine::ReleasePool::shared().drain();
        }
    }

    // A node that this test owns (one reference), running as if on the stage.
    template <class T = engine::Node>
    static T* stageNode() {
        T* node = new T;
        node->onEnter();
        return node;
    }

    engine::LogCapture log_;

private:
    int liveObjects_ = 0;
};

}  // namespace enginetest
