#pragma once
// The play of the declination drive from a calibration run's points.
//
// Each step of the run moves the star by its direction's travel; the first
// steps after a reversal lose the play. The spread of one measured position
// (seeing of 2 arcseconds is about a pixel) is a sizeable part of the play
// (5 arcseconds are some 5 pixels): measured from one leg's two ends against
// the speed of two of its steps, the play scatters by the speed's error times
// the whole leg's time, half a second, as much as the play of a good mount.
// A fit of every declination point at once keeps it to a tenth of that.
#include <vector>

#include "guiding/calibrate/calibration_eval.h"

namespace kov {

struct BacklashFitParams {
    float stepSeconds = 2;           // length of one step of the run
    float resolutionSeconds = 1e-4f; // the search ends when the play is known this closely
};

// The play in seconds, never below 0, from the declination legs (codes "D+"
// and "D-" from index 1 on; index 0, taken before any move, and the points
// before a leg has taken up the play are left out). Below 0 when the points
// cannot carry the fit (too few, or only one direction).
float fitDeclinationBacklash(const std::vector<ScopeTestPoint>& points, const BacklashFitParams& params);

} // namespace kov
