// Every engine test runs in strict mode: a test that leaves engine assertion entries it did not
// announce with engine::testing::expectAssertions fails.
#include <gtest/gtest.h>

#include "engine/Testing.h"

namespace {
const bool g_strict = engine::testing::installStrictMode();
}  // namespace
