#pragma once
// The real clock: CLOCK_MONOTONIC as performance counter (1 GHz) and tick
// count, the C library's local time and time-zone rules for the wall clock and
// the biases (so TZ decides, as everywhere on the system).
#include "platform/clock.h"

#include <ctime>

namespace kov {

// The time-zone bias in minutes (UTC = local time + bias) in force at that moment.
int timeZoneBiasAt(time_t t);

class SystemClock : public Clock {
public:
    int64_t perfCounter() override;
    int64_t perfFrequency() override { return 1'000'000'000; }
    uint32_t tickCount() override;
    WallTime localTime() override;
    WallTime utcTime() override;
    // Standard bias: of the current year's January and July offsets, the one without daylight saving.
    int timeZoneStandardBias() override;
    int timeZoneCurrentBias() override;
    void sleepMs(int ms) override;
};

} // namespace kov
