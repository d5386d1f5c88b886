#pragma once
// A clock for tests. Time stands still until the test or the code under test
// moves it: sleepMs and advanceMs move the performance counter, the tick count
// and both wall clocks together, so a 60 s countdown costs no real time.
// The performance counter runs at 10 MHz (0.1 us per count).
// Start: UTC 2024-01-15 12:00:00.000 (a Monday), tick count 1000000, both
// time-zone biases -60 (Central European standard time, local 13:00).
#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace kov {

class FakeClock : public Clock {
public:
    static constexpr int64_t kFrequency = 10'000'000;

    int64_t perfCounter() override { return perf_; }
    int64_t perfFrequency() override { return kFrequency; }
    uint32_t tickCount() override { return tick_; }
    WallTime localTime() override;
    WallTime utcTime() override;
    int timeZoneStandardBias() override { return standardBias_; }
    int timeZoneCurrentBias() override { return currentBias_; }
    // Advances all clocks by ms, counts the call, then runs the sleep hook.
    void sleepMs(int ms) override;

    void advanceMs(int64_t ms);
    void advanceUs(int64_t us); // for sub-millisecond steps of the performance counter
    void setPerfCounter(int64_t counts) { perf_ = counts; }
    void setTickCount(uint32_t ms) { tick_ = ms; }
    // Sets the UTC wall clock; the local one follows through the current bias.
    void setUtcTime(const WallTime& t);
    // Sets the local wall clock; UTC = local + current bias.
    void setLocalTime(const WallTime& t);
    void setTimeZoneBias(int standardMinutes, int currentMinutes);

    int sleepCalls() const { return sleepCalls_; }
    int64_t sleptMs() const { return sleptMs_; }
    // Runs after every sleepMs with the milliseconds slept (e.g. press Escape after a while).
    void onSleep(std::function<void(int)> hook) { onSleep_ = std::move(hook); }

private:
    int64_t perf_ = 123'456'789;
    uint32_t tick_ = 1'000'000;
    int64_t utcMs_ = 1'705'320'000'000; // 2024-01-15 12:00:00 UTC
    int64_t subMsUs_ = 0;               // microseconds not yet carried into tick_ and utcMs_
    int standardBias_ = -60;
    int currentBias_ = -60;
    int sleepCalls_ = 0;
    int64_t sleptMs_ = 0;
    std::function<void(int)> onSleep_;
};

// Calendar conversions used by the clocks (proleptic Gregorian, milliseconds since 1970 UTC).
WallTime wallTimeFromEpochMs(int64_t ms);
int64_t epochMsFromWallTime(const WallTime& t);

} // namespace kov
