/*
 * Checks logging through a capture object that records the tag, text and thread name of each line.
 * It also pins the difference between the two kinds of assertion: assertLog counts, logs and
 * carries on, while fatalAssert logs and then calls a handler, or aborts if none is set.
 */
#include "engine/Testing.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Log, CaptureKeepsTagTextAndThread) {
    engine::LogCapture capture;
    engine::log("plain %d", 7);
    engine::logTag("fennick", "tagged %s", "x");
    // The join makes sure the third entry is in place before the entries are read.
    std::thread([] {
        pthread_setname_np(pthread_self(), "qy-worker");
        engine::log("from the worker");
    }).join();

    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].tag, "engine");
    EXPECT_EQ(entries[0].text, "plain 7");
    EXPECT_EQ(entries[1].tag, "fennick");
    EXPECT_EQ(entries[1].text, "tagged x");
    EXPECT_EQ(entries[2].thread, "qy-worker");
}

TEST(Log, FormatHasNoLengthLimit) {
    std::string big(100000, 'a');
    EXPECT_EQ(engine::format("%s!", big.c_str()).size(), big.size() + 1);
}

TEST(Log, AssertLogCountsAndIsNotFatal) {
    engine::testing::expectAssertions(1);
    engine::LogCapture capture;
    // The count is shared by the whole process, so it starts again from zero here.
    engine::resetAssertionCount();
    // The condition is handed back, so a caller can branch on the result.
    EXPECT_TRUE(engine::assertLog(true, "fine"));
    EXPECT_FALSE(engine::assertLog(false, "null child"));
    EXPECT_EQ(engine::assertionCount(), 1);
    EXPECT_TRUE(capture.contains("engine assertion: null child"));
}

TEST(Log, FatalAssertWritesTheLineThenCallsTheHandler) {
    engine::LogCapture capture;
    std::string seen;
    engine::setFatalHandler([&](const char* file, int line) { seen = engine::format("%s:%d", file, line); });
    engine::fatalAssert("sqlite_base.cpp", 42);
    // The handler refers to a local variable, so it has to go before the test returns.
    engine::setFatalHandler(nullptr);
    EXPECT_EQ(seen, "sqlite_base.cpp:42");
    EXPECT_EQ(capture.texts("fennick"), std::vector<std::string>{"ASSERT in 'sqlite_base.cpp' at 42."});
}

TEST(LogDeathTest, FatalAssertAbortsByDefault) {
    // This style runs the test afresh in a new process, which suits a program that also starts
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(engine::fatalAssert("x.cpp", 3), "ASSERT in 'x.cpp' at 3.");
}

}  // namespace
