#include "FacadeFixture.h"

#include "engine/Application.h"
#include "util/OSUtils.h"

namespace facade_test {
namespace {

// The caches live for the whole process; every test starts with them unfetched.
const bool g_resetRegistered = [] {
    jvm::addTestReset([] {
        OSUtils::resetCachesForTests();
        engine::Application::resetForTests();
    });
    return true;
}();

}  // namespace

void FacadeTest::SetUp() {
    (void)g_resetRegistered;
    jvm::JvmTest::SetUp();
}

std::vector<std::string> FacadeTest::facadeLines() const {
    std::vector<std::string> lines;
    for (const std::string& text : log_.texts())
        if (text.rfind("jni: ", 0) != 0) lines.push_back(text);
    return lines;
}

int FacadeTest::countLine(const std::string& line) const {
    int n = 0;
    for (const std::string& text : log_.texts())
        if (text == line) ++n;
    return n;
}

}  // namespace facade_test
