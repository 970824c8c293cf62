#pragma once
// The fixture of every test that uses the VM. Before each test: no callback of the previous one
// still running, the stand-in's answers and log reset, no missing-method rules, the native resets
// registered with addTestReset, an empty check log. After it: no exception left pending, nothing
// printed by -Xcheck:jni, and no entry point called off the GL thread.

#include <gtest/gtest.h>
#include <jni.h>

#include "engine/Log.h"
#include "support/jvm/HostKit.h"
#include "support/jvm/JvmEnvironment.h"

namespace jvm {

class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    JNIEnv* env() const { return jvm::env(); }

    engine::LogCapture log_{/*quiet=*/true};  // every engine log line of the test
};

}  // namespace jvm
