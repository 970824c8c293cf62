// The host's frame times (System.nanoTime: any long, wrapping around at the end of the range)
// turned into frame steps, without a JVM: the surface's natives called as the GL thread calls
// them, on a surface with no application to launch.

#include <gtest/gtest.h>

#include <climits>

#include "com_tovarine_engine_GameSurface.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr long long kFrame = 1000000000LL / 60;

TEST(FrameTimes, StepsFollowTheHostsClockAcrossItsWrapAround) {
    engine::LogCapture log;
    Java_com_tovarine_engine_GameSurface_nativeSurfaceCreated(nullptr, nullptr, 720, 1280);
    engine::Director& director = engine::Director::shared();
    struct Row {
        const char* name;
        long long nanos;
        double dt;
    };
    const Row rows[] = {
        {"the first frame", LLONG_MAX - kFrame / 2, 1.0 / 60},
        {"one frame later, past the end of the range", LLONG_MIN + kFrame / 2, kFrame / 1e9},
        {"a slow frame", LLONG_MIN + kFrame / 2 + 50000000, 0.05},
        {"back across the wrap: not after, one frame's worth", LLONG_MAX, 1.0 / 60},
        {"half the range back: not after", 0, 1.0 / 60},
        {"the farthest time back: not after", LLONG_MIN, 1.0 / 60},
    };
    double total = director.totalTime();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Java_com_tovarine_engine_GameSurface_nativeStepFrame(nullptr, nullptr, row.nanos));
        total += row.dt;
        EXPECT_NEAR(director.totalTime(), total, 1e-6);
    }
    EXPECT_EQ(log.count("not after"), 3);
}

}  // namespace
