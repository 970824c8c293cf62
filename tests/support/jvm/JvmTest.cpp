/*
 * Brackets the body of each VM test: shared state is cleared before it, and whatever the body
 * leaves behind turns into a failure of that same test.
 */
#include "support/jvm/JvmTest.h"

#include <iostream>

#include "engine/jni/JniSupport.h"

namespace jvm {

void JvmTest::SetUp() {
    ASSERT_TRUE(HostKit::awaitIdle(2000)) << "a callback of an earlier test is still running";
    HostKit::reset();
    engine::jni_seam::clearMissing();
    runTestResets();
    // Comes after the resets, so output they cause in the VM is not charged to this test.
    clearCheckLog();
    log_.clear();
}

void JvmTest::TearDown() {
    EXPECT_TRUE(HostKit::awaitIdle(2000)) << "a posted callback did not finish";
    if (JNIEnv* e = env()) {
        EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
        // A pending exception would stay on this thread and reach the next test.
        e->ExceptionClear();
    }
    std::string printed = checkLog();
    EXPECT_TRUE(printed.empty()) << "the VM printed during the test:\n" << printed;
    clearCheckLog();
    EXPECT_EQ(log_.count("off the GL thread"), 0) << "an entry point was called off the GL thread";
    if (HasFailure()) {
        std::cerr << "engine log of the test:\n";
        for (const engine::LogEntry& e : log_.entries())
            std::cerr << "  [" << e.thread << "] " << e.tag << ": " << e.text << "\n";
    }
}

}  // namespace jvm
