/*
 * CalcMiniHistogram ignores both arguments and returns without changing any state.
 */
#include "display/histogram/histogram.h"

namespace kov {

void CalcMiniHistogram(const CCDFrame&, const std::string&) {}

} // namespace kov
