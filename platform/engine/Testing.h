#pragma once
// Test support for the engine: one call that rebuilds every engine singleton, and strict mode,
// which fails a test that leaves engine-assertion entries it did not announce.
//
// Strict mode is a GoogleTest listener, compiled only into the test programs that include this
// header after <gtest/gtest.h>. A test program turns it on once, before the tests run, e.g. at
// namespace scope:  const bool strict = engine::testing::installStrictMode();
// A test that provokes engine assertions on purpose announces them with expectAssertions(n).

#include <string>

namespace engine {
namespace testing {

// Rebuilds every engine singleton: the director and its scene stack, the dispatchers, the
// notification center, the scheduler and action manager, the view and the application's
// answers, the file roots and search paths, the store file, the clock, the audio and message
// box recorders, the texture cache, and finally drains the release pool. The calling thread
// becomes the main thread.
void resetAll();

// Strict-mode bookkeeping for the running test (used by the listener).
void expectAssertions(int count);  // this test expects `count` more assertion entries
void beginStrictTest();            // zero counts, at the start of each test
int expectedAssertions();
// Empty when the assertion entries since beginStrictTest() are exactly the announced ones;
// otherwise the failure text.
std::string strictModeFailure();

}  // namespace testing
}  // namespace engine

#if defined(GOOGLETEST_INCLUDE_GTEST_GTEST_H_) || defined(GTEST_INCLUDE_GTEST_GTEST_H_)
namespace engine {
namespace testing {

class StrictModeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { beginStrictTest(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::string failure = strictModeFailure();
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
};

// Appends the listener once per program; returns true.
inline bool installStrictMode() {
    static bool installed = false;
    if (!installed) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new StrictModeListener);
        installed = true;
    }
    return true;
}

}  // namespace testing
}  // namespace engine
#endif
