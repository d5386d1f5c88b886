#pragma once
// Time as the program sees it: the performance counter, the tick count, the
// wall clock and the time-zone bias. The system clock reads CLOCK_MONOTONIC and
// the local time; tests use FakeClock (platform/testing), whose sleep advances
// its own time so that a 60 s countdown costs no real time.
#include <cstdint>

namespace kov {

struct WallTime {
    int year = 0, month = 0, day = 0;      // calendar date
    int hour = 0, minute = 0, second = 0;  // time of day
    int millisecond = 0;
    int dayOfWeek = 0;  // 0 Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Performance counter and its frequency in counts per second.
    virtual int64_t perfCounter() = 0;
    virtual int64_t perfFrequency() = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
    virtual uint32_t tickCount() = 0;
    virtual WallTime localTime() = 0;
    virtual WallTime utcTime() = 0;
    // Standard bias in minutes: UTC = local time + bias (e.g. -60 in Central Europe), and
    // the bias in force now (daylight saving included).
    virtual int timeZoneStandardBias() = 0;
    virtual int timeZoneCurrentBias() = 0;
    // Give up the processor for about this long (the program's event-processing waits).
    virtual void sleepMs(int ms) = 0;
};

}  // namespace kov
