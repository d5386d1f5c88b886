#pragma once
// The tolerance of the guide window: its scroll bars reach three quarters of
// the sub-frame side, and a tolerance above that is lowered to it whenever the
// window refreshes, so the dead band the corrections use is the one shown.
#include <cstdint>

namespace kov {

// nint(0.75 x guideSize), halves to even.
int16_t guideToleranceMaximum(int32_t guideSize);

// Lowers either tolerance to the maximum when above it.
void fitGuideTolerance(int16_t& maxXScale, int16_t& maxYScale, int32_t guideSize);

} // namespace kov
