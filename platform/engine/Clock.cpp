/*
 * Answers time from the system or from a stored microsecond count, chosen by one flag. The flag,
 * the count and the frame link share a mutex. The count means something only while the clock is
 * fake, so operations that move it or link it first switch over from real time.
 */
#include "engine/Clock.h"

#include <sys/time.h>

#include <cmath>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    bool fake = false;
    bool linked = false;
    std::int64_t micros = 0;
};

ClockState& state() {
    static ClockState* s = new ClockState;  // never destroyed
    return *s;
}

std::int64_t realMicros() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Rounds to the nearest microsecond on each call: a step of 1/60 second moves the clock by 16667.
std::int64_t toMicros(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

// Caller holds the mutex.
void makeFake(ClockState& s) {
    // Starts the fake clock at the present moment, so switching over causes no jump. A clock that
    // is already fake keeps its time.
    if (!s.fake) {
        s.micros = realMicros();
        s.fake = true;
    }
}

}  // namespace

std::int64_t Clock::nowMicros() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fake ? s.micros : realMicros();
}

std::int64_t Clock::nowSeconds() {
    std::int64_t us = nowMicros();
    // Rounds down for times before the epoch too, where plain division would round towards zero:
    // -1 microsecond gives -1 second, not 0.
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

std::tm Clock::localDate(const TimeZone& zone) {
    std::time_t t = static_cast<std::time_t>(nowSeconds());
    std::tm out{};
    if (zone.local) {
        localtime_r(&t, &out);
    } else {
        // Shifting the time and reading it as UTC gives the zone's calendar fields; the offset is
        // then written in, because gmtime_r reports UTC.
        std::time_t shifted = t + zone.secondsEast;
        gmtime_r(&shifted, &out);
        out.tm_isdst = 0;
        out.tm_gmtoff = zone.secondsEast;
    }
    return out;
}

void Clock::set(std::int64_t epochSeconds, int micros) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fake = true;
    s.micros = epochSeconds * 1000000 + micros;
}

void Clock::advance(double seconds) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    makeFake(s);
    s.micros += toMicros(seconds);
}

void Clock::linkToFrames(bool linked) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (linked) makeFake(s);
    // Unlinking leaves the clock fake, stopped at its last time.
    s.linked = linked;
}

void Clock::frame(double dt) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A linked clock is always fake: linking makes it so, and only the reset, which also unlinks,
    // makes it real again.
    if (s.linked) s.micros += toMicros(dt);
}

bool Clock::isFake() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fake;
}

void Clock::resetForTests() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fake = false;
    s.linked = false;
    s.micros = 0;
}

}  // namespace engine
