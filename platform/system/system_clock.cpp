/*
 * Reads the POSIX clocks and turns them into counters, calendar fields and time-zone biases. The
 * performance counter and the tick count use the monotonic clock, so setting the wall clock does
 * not move them; the wall times use CLOCK_REALTIME. The public bias functions call tzset() before
 * biasAt(), because localtime_r need not take up a changed TZ by itself.
 */
#include "platform/system/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kov {
namespace {

WallTime fromTm(const std::tm& tm, long nanoseconds)
{
    WallTime w;
    w.year = tm.tm_year + 1900;
    w.month = tm.tm_mon + 1;
    w.day = tm.tm_mday;
    w.hour = tm.tm_hour;
    w.minute = tm.tm_min;
    w.second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second shows as :59
    w.millisecond = static_cast<int>(nanoseconds / 1'000'000);
    w.dayOfWeek = tm.tm_wday;
    return w;
}

timespec realNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

int biasAt(time_t t, bool* dst = nullptr)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    if (dst)
        *dst = tm.tm_isdst > 0;
    // tm_gmtoff counts seconds east of UTC, so the sign flips: one hour east is 3600 and gives a
    // bias of -60.
    return static_cast<int>(-tm.tm_gmtoff / 60);
}

} // namespace

int timeZoneBiasAt(time_t t)
{
    tzset();
    return biasAt(t);
}

int64_t SystemClock::perfCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

uint32_t SystemClock::tickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
    return static_cast<uint32_t>(ms); // wraps at 2^32 like the system tick count
}

WallTime SystemClock::localTime()
{
    const timespec ts = realNow();
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return fromTm(tm, ts.tv_nsec);
}

WallTime SystemClock::utcTime()
{
    const timespec ts = realNow();
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    return fromTm(tm, ts.tv_nsec);
}

int SystemClock::timeZoneStandardBias()
{
    tzset();
    const time_t now = realNow().tv_sec;
    std::tm tm{};
    localtime_r(&now, &tm);
    // Mid-January and mid-July of this year: the one without daylight saving gives the standard bias.
    std::tm probe{};
    probe.tm_year = tm.tm_year;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    probe.tm_mon = 0;
    // timegm reads the probe as UTC, not local time; the hours between them do not matter, as the
    // probe only has to fall near mid-month.
    const time_t january = timegm(&probe);
    probe.tm_mon = 6;
    const time_t july = timegm(&probe);
    bool dstJanuary = false;
    bool dstJuly = false;
    const int biasJanuary = biasAt(january, &dstJanuary);
    const int biasJuly = biasAt(july, &dstJuly);
    if (dstJanuary && !dstJuly)
        return biasJuly; // southern hemisphere
    // Also the answer when both probes or neither report daylight saving.
    return biasJanuary;
}

int SystemClock::timeZoneCurrentBias()
{
    tzset();
    return biasAt(realNow().tv_sec);
}

void SystemClock::sleepMs(int ms)
{
    // Zero or a negative time does not sleep, it only lets other threads run.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        std::this_thread::yield();
}

} // namespace kov
