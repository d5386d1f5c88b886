/*
 * Keeps a test's time in plain numbers and converts between milliseconds since 1970 and calendar
 * fields by integer arithmetic, without the machine's clock or time zone. sleepMs and advanceMs
 * both end in advanceUs, which moves the performance counter, the tick count and the UTC time
 * together. Local time is not stored but derived from UTC and the current bias.
 */
#include "platform/testing/fake_clock.h"

namespace kov {
namespace {

// Counts years from March, so a leap day comes last in its year; 400 years make an era of 146097
// days. 1970-01-01 counts as year 1969, day 306, and gives 0.
int64_t daysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Rounds down, not toward zero: -1 ms belongs to day -1, with 86399999 ms of that day gone.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

WallTime wallTimeFromEpochMs(int64_t ms)
{
    const int64_t days = floorDiv(ms, 86'400'000);
    int64_t rest = ms - days * 86'400'000;
    WallTime w;
    w.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    w.second = static_cast<int>(rest % 60);
    w.minute = static_cast<int>(rest / 60 % 60);
    w.hour = static_cast<int>(rest / 3600);
    // Adding 11 keeps the sum positive for days before 1970: day 0 gives 4, day -1 gives 3.
    w.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday

    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    w.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    w.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    w.year = static_cast<int>(yoe + era * 400 + (w.month <= 2));
    return w;
}

int64_t epochMsFromWallTime(const WallTime& t)
{
    const int64_t days = daysFromCivil(t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60'000 + t.second * 1000 + t.millisecond;
}

WallTime FakeClock::utcTime()
{
    return wallTimeFromEpochMs(utcMs_);
}

WallTime FakeClock::localTime()
{
    return wallTimeFromEpochMs(utcMs_ - int64_t{currentBias_} * 60'000);
}

void FakeClock::sleepMs(int ms)
{
    ++sleepCalls_;
    if (ms > 0) {
        sleptMs_ += ms;
        advanceMs(ms);
    }
    if (onSleep_)
        onSleep_(ms);
}

void FakeClock::advanceMs(int64_t ms)
{
    advanceUs(ms * 1000);
}

void FakeClock::advanceUs(int64_t us)
{
    perf_ += us * (kFrequency / 1'000'000);
    // Carries the remainder: three steps of 400 us advance one millisecond and keep 200 us.
    subMsUs_ += us;
    const int64_t wholeMs = subMsUs_ / 1000;
    subMsUs_ -= wholeMs * 1000;
    tick_ += static_cast<uint32_t>(wholeMs); // wraps like the system tick count
    utcMs_ += wholeMs;
}

void FakeClock::setUtcTime(const WallTime& t)
{
    utcMs_ = epochMsFromWallTime(t);
}

void FakeClock::setLocalTime(const WallTime& t)
{
    utcMs_ = epochMsFromWallTime(t) + int64_t{currentBias_} * 60'000;
}

void FakeClock::setTimeZoneBias(int standardMinutes, int currentMinutes)
{
    standardBias_ = standardMinutes;
    currentBias_ = currentMinutes;
}

} // namespace kov
