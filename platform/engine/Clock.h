#pragma once
// Wall-clock time for the project's time helpers. Real time by default; after set() or
// advance() a fake clock that only tests move, optionally advanced by every director tick
// (linkToFrames). Safe from any thread.

#include <cstdint>
#include <ctime>

namespace engine {

// The zone a calendar date is read in: the process's own (TZ), or a fixed offset from UTC.
struct TimeZone {
    static TimeZone processLocal() { return TimeZone(); }
    static TimeZone fixed(int secondsEastOfUtc) { return TimeZone(false, secondsEastOfUtc); }

    bool local = true;
    int secondsEast = 0;

private:
    TimeZone() = default;
    TimeZone(bool isLocal, int offset) : local(isLocal), secondsEast(offset) {}
};

class Clock {
public:
    static std::int64_t nowSeconds();  // seconds since the epoch, as time() gives
    static std::int64_t nowMicros();   // microseconds since the epoch, as gettimeofday() gives
    static std::tm localDate(const TimeZone& zone = TimeZone::processLocal());  // as localtime() gives

    static void set(std::int64_t epochSeconds, int micros = 0);  // the fake clock, at this time
    static void advance(double seconds);  // moves the fake clock (from now, if it was real); may be < 0
    static void linkToFrames(bool linked);  // when linked, each frame() advances the fake clock by dt
    static void frame(double dt);           // called by the director once per tick
    static bool isFake();

    static void resetForTests();  // the real clock again, not linked
};

}  // namespace engine
