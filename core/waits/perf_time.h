#pragma once
// The high-resolution clock of the program: seconds as a fixed-point number
// with four decimals (steps of 0.1 ms), as the exposure timing and the guiding
// partner compare them.
#include <compare>
#include <cstdint>

namespace kov {

// Seconds with four fixed decimals.
struct PerfSeconds {
    int64_t tenThousandths = 0;
    double seconds() const { return static_cast<double>(tenThousandths) / 10000.0; }
    friend auto operator<=>(const PerfSeconds&, const PerfSeconds&) = default;
};

// Reads the performance-counter frequency; called once at start.
void InitPerfTimer();
// The performance counter in seconds, rounded to the nearest 0.1 ms step.
// Before InitPerfTimer it reads the frequency itself rather than divide by 0.
PerfSeconds GetPerfTime();

} // namespace kov
