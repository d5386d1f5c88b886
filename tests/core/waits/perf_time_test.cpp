/*
 * Checks the conversion of the performance counter into steps of 0.1 ms, rounded to the nearest
 * step with halves going up. InitPerfTimer stores the clock's frequency in the common state, so it
 * has to run before GetPerfTime and after any change of clock.
 */
#include <gtest/gtest.h>

#include "core/waits/common_state.h"
#include "core/waits/perf_time.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

TEST(GetPerfTime, FourDecimalsRoundedToTheNearestStep)
{
    ScopedProgram program;
    ScopedServices services;
    InitPerfTimer();
    EXPECT_EQ(commonState().PerfFreq, FakeClock::kFrequency);
    struct Case {
        int64_t counter;
        int64_t steps;
    };
    // 10 MHz: 1000 counts per 0.1 ms step.
    const Case cases[] = {
        {0, 0}, {499, 0}, {500, 1}, {1499, 1}, {123'456'789, 123'457}, {10'000'000, 10'000}};
    for (const auto& c : cases) {
        services.clock().setPerfCounter(c.counter);
        EXPECT_EQ(GetPerfTime().tenThousandths, c.steps) << c.counter;
    }
}

TEST(GetPerfTime, LongUptimeAtANanosecondFrequencyDoesNotOverflow)
{
    class NanoClock : public FakeClock {
    public:
        int64_t perfFrequency() override { return 1'000'000'000; }
    };
    ScopedProgram program;
    ScopedServices services;
    auto nano = std::make_shared<NanoClock>();
    // Replaces the fake clock before InitPerfTimer, which would otherwise store the 10 MHz
    // frequency. A step is then 100,000 counts, and the extra 123,450,000 counts make 1234.5
    // steps, rounded to 1235.
    kov::services().clock = nano;
    // 200 days of uptime in nanoseconds: counter * 10000 would not fit 64 bits.
    nano->setPerfCounter(17'280'000'000'000'000 + 123'450'000);
    InitPerfTimer();
    EXPECT_EQ(GetPerfTime().tenThousandths, 172'800'001'235);
}

} // namespace
} // namespace kov
