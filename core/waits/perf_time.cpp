#include "core/waits/perf_time.h"

#include "core/waits/common_state.h"
#include "platform/services.h"

namespace kov {

void InitPerfTimer()
{
    commonState().PerfFreq = clock().perfFrequency();
}

PerfSeconds GetPerfTime()
{
    auto& state = commonState();
    if (state.PerfFreq <= 0)
        InitPerfTimer();
    const int64_t freq = state.PerfFreq;
    const int64_t counter = clock().perfCounter();
    // Split into whole seconds and the rest so that a long uptime at a
    // nanosecond frequency cannot overflow the multiplication.
    const int64_t whole = counter / freq;
    const int64_t rest = counter % freq;
    const int64_t steps = (rest * 10000 + freq / 2) / freq;
    return PerfSeconds{whole * 10000 + steps};
}

} // namespace kov
