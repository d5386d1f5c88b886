#pragma once
// The errors of the simulated mount, as guider simulators model them: a
// periodic error of the RA worm, a steady declination drift, play in the
// declination gear, and seeing that shifts the whole field per exposure.
// Everything follows from the seed and the time since the errors started, so
// the same seed and the same times give the same errors.
#include <cstdint>

#include "platform/sky/sky_settings.h"

namespace kov::sky {

struct Offset {
    double east = 0, north = 0; // arcseconds on the sky
};

class MountErrors {
public:
    explicit MountErrors(const SkySettings& s) : s_(s) {}

    // Error of the RA axis in arcseconds, t seconds after the errors started:
    // a sine of the worm period whose phase comes from the seed.
    double periodicError(double t) const;
    // Declination error in arcseconds after t seconds.
    double drift(double t) const;
    // Seeing shift of the exposure with this key: two normal draws whose
    // spread gives the seeing FWHM, the same for the same seed and key.
    Offset seeing(uint64_t exposureKey) const;
    // Play of the gear: lag is load minus driven position (degrees); after the
    // driven position moves by move degrees, the load follows only once the
    // play of width degrees is taken up.
    static double play(double lag, double move, double width);

private:
    SkySettings s_;
};

// splitmix64 step: the sky's source of deterministic numbers.
uint64_t mix(uint64_t& state);
// A number in [0, 1) from the state.
double unit(uint64_t& state);

} // namespace kov::sky
