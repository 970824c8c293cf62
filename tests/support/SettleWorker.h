#pragma once
// Waits until the worker thread has nothing left and the main thread has run every call it
// posted; a test fails when the worker never idles or answers keep arriving.

#include <gtest/gtest.h>

#include "util/QYThreadManager.h"

namespace testsupport {

inline void settleWorker() {
    QYThreadManager* threads = QYThreadManager::Instance();
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(threads->worker()->waitIdleForTests(20.0)) << "the worker never became idle";
        if (threads->queuedMainCalls() == 0) return;
        threads->scheduleFun(0);
    }
    ADD_FAILURE() << "answers kept arriving";
}

}  // namespace testsupport
