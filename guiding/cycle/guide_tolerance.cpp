/*
 * Caps both tolerances of the guide window at three quarters of the sub-frame side.
 */
#include "guiding/cycle/guide_tolerance.h"

#include <algorithm>

#include "core/numtext/numtext.h"

namespace kov {

int16_t guideToleranceMaximum(int32_t guideSize)
{
    // A side of 50 gives 37.5 and so 38; 30 gives 22.5 and so 22.
    return static_cast<int16_t>(RoundEven(0.75 * guideSize));
}

void fitGuideTolerance(int16_t& maxXScale, int16_t& maxYScale, int32_t guideSize)
{
    const int16_t top = guideToleranceMaximum(guideSize);
    maxXScale = std::min(maxXScale, top);
    maxYScale = std::min(maxYScale, top);
}

} // namespace kov
