/*
 * Checks a clock that follows the system time until it is set or linked to frames, and from then
 * on moves only when told. Tests set a moment, advance it by hand or by frames, and read it as
 * seconds, microseconds or a calendar date. The clock is process-wide state, so the fixture resets
 * it before and after each test. Only a reset brings the real time back.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using engine::Clock;
using engine::TimeZone;

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::resetForTests(); }
    void TearDown() override { Clock::resetForTests(); }
};

TEST_F(ClockTest, RealClockByDefault) {
    EXPECT_FALSE(Clock::isFake());
    // Bounds from gettimeofday, the clock it reads: time() may lag it by a tick across a second.
    auto realSeconds = [] {
        struct timeval now;
        gettimeofday(&now, nullptr);
        return static_cast<std::int64_t>(now.tv_sec);
    };
    // Reading the system time on both sides traps the clock's value between two bounds, so a
    // second that turns over in the middle does no harm.
    std::int64_t before = realSeconds();
    std::int64_t now = Clock::nowSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, realSeconds());
    EXPECT_LE(std::abs(now - static_cast<std::int64_t>(std::time(nullptr))), 1);
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    std::int64_t micros = Clock::nowMicros();
    EXPECT_GE(micros, static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec);
    // The 5 s allowance leaves room for a slow machine while still catching a wrong unit.
    EXPECT_LT(micros - (static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec), 5000000);
    Clock::frame(100.0);  // not linked: nothing happens
    EXPECT_FALSE(Clock::isFake());
}

TEST_F(ClockTest, FakeClockMovesOnlyWhenTold) {
    // The steps build on each other: 1700000000.25 plus 1.5 gives 1700000001.75, and going back
    // 3600 gives 1699996401.75.
    struct Row {
        const char* name;
        void (*step)();
        std::int64_t micros;
        std::int64_t seconds;
    } rows[] = {
        {"set", [] { Clock::set(1700000000, 250000); }, 1700000000250000LL, 1700000000},
        {"advance", [] { Clock::advance(1.5); }, 1700000001750000LL, 1700000001},
        {"set back an hour", [] { Clock::advance(-3600); }, 1699996401750000LL, 1699996401},
        {"unlinked frame", [] { Clock::frame(0.5); }, 1699996401750000LL, 1699996401},
        {"before the epoch", [] { Clock::set(-1, 500000); }, -500000, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.step();
        EXPECT_TRUE(Clock::isFake());
        EXPECT_EQ(Clock::nowMicros(), row.micros);
        // Seconds round down, not towards zero: half a second before the epoch is -500000
        // microseconds and second -1, where plain integer division would give 0.
        EXPECT_EQ(Clock::nowSeconds(), row.seconds);
    }
}

TEST_F(ClockTest, LocalDateInAFixedZone) {
    struct Row {
        const char* name;
        // 1709251199 is the last second of 29 February 2024 in UTC, so eight hours east it is
        // already 07:59:59 on 1 March, a Friday (5).
        std::int64_t at;
        int offset;
        int year, month, day, hour, minute, second, weekday;
    } rows[] = {
        {"UTC", 1709251199, 0, 2024, 2, 29, 23, 59, 59, 4},
        {"east of UTC crosses midnight", 1709251199, 8 * 3600, 2024, 3, 1, 7, 59, 59, 5},
        {"west of UTC", 1709251199, -5 * 3600, 2024, 2, 29, 18, 59, 59, 4},
        {"new year in Beijing", 1704038400, 8 * 3600, 2024, 1, 1, 0, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clock::set(row.at);
        std::tm d = Clock::localDate(TimeZone::fixed(row.offset));
        // std::tm counts years from 1900 and months from 0, hence the two corrections.
        EXPECT_EQ(d.tm_year + 1900, row.year);
        EXPECT_EQ(d.tm_mon + 1, row.month);
        EXPECT_EQ(d.tm_mday, row.day);
        EXPECT_EQ(d.tm_hour, row.hour);
        EXPECT_EQ(d.tm_min, row.minute);
        EXPECT_EQ(d.tm_sec, row.second);
        EXPECT_EQ(d.tm_wday, row.weekday);
        EXPECT_EQ(d.tm_gmtoff, row.offset);
    }
}

TEST_F(ClockTest, ProcessZoneFollowsTheFakeClock) {
    Clock::set(1709251199);
    std::time_t t = 1709251199;
    std::tm expected{};
    // Asking the system for the same moment keeps the test independent of the zone the machine is
    // set to.
    localtime_r(&t, &expected);
    std::tm d = Clock::localDate();
    EXPECT_EQ(d.tm_mday, expected.tm_mday);
    EXPECT_EQ(d.tm_hour, expected.tm_hour);
    EXPECT_EQ(d.tm_min, expected.tm_min);
}

TEST_F(ClockTest, LinkedClockAdvancesWithFrames) {
    Clock::set(1000);
    Clock::linkToFrames(true);
    for (int i = 0; i < 3; ++i) Clock::frame(0.016);
    // 1000 s plus three frames of 0.016 s, which is 48000 microseconds.
    EXPECT_EQ(Clock::nowMicros(), 1000048000);
    Clock::linkToFrames(false);
    Clock::frame(1.0);
    EXPECT_EQ(Clock::nowMicros(), 1000048000);

    Clock::resetForTests();
    std::int64_t before = std::time(nullptr);
    Clock::linkToFrames(true);  // a real clock becomes a fake one at the present time
    EXPECT_TRUE(Clock::isFake());
    std::int64_t start = Clock::nowMicros();
    // Linking must start from the present, not from zero or the earlier fake 1000 s.
    EXPECT_GE(start / 1000000, before);
    Clock::frame(2.0);
    EXPECT_EQ(Clock::nowMicros(), start + 2000000);
}

TEST_F(ClockTest, AdvancesFromManyThreadsAddUp) {
    Clock::set(0);
    auto work = [] {
        // Two threads adding 1000 steps of 1000 microseconds make 2000000. A lost update or a step
        // rounded down would leave the sum short.
        for (int i = 0; i < 1000; ++i) Clock::advance(0.001);
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(Clock::nowMicros(), 2000000);
}

TEST_F(ClockTest, ResetGivesTheRealClockBack) {
    Clock::set(5);
    Clock::linkToFrames(true);
    Clock::resetForTests();
    EXPECT_FALSE(Clock::isFake());
    // A clock still stuck near the fake 5 s would fall far below this bound.
    EXPECT_GE(Clock::nowSeconds(), static_cast<std::int64_t>(1700000000));
}

}  // namespace
