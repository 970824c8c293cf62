#pragma once
// The fixture of the facade suites: the VM fixture (answers, call log and missing rules reset,
// no JNI warning allowed), with the facade's caches and the engine's language back to their
// first state before every test. Keys name the stand-in's methods as its call log does.

#include <string>
#include <vector>

#include "support/jvm/JvmTest.h"

namespace facade_test {

inline const std::string kDevice = "QYAndroidDevice.";
inline const std::string kBridge = "AndroidAdManager.";
inline const std::string kText = "()Ljava/lang/String;";

class FacadeTest : public jvm::JvmTest {
protected:
    void SetUp() override;

    // The facade's own log lines: everything but the engine's JNI support lines ("jni: ...").
    std::vector<std::string> facadeLines() const;
    int countLine(const std::string& line) const;  // lines equal to line
};

}  // namespace facade_test
