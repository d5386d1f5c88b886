#pragma once
// The errors of the simulated mount, as guider simulators model them: a
// periodic error of the RA worm, a steady declination drift, play in the
// declination gear, and seeing that shifts and blurs the whole field per
// exposure.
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
    // Seeing: the atmosphere moves the image of the whole field about, and
    // that motion changes within a coherence time kSeeingCoherence. A
    // picture records the motion's mean over its exposure: for exposures up
    // to the coherence time the full short-exposure motion (per axis
    // kSeeingMotionShare of the seeing FWHM), for longer ones about
    // 1 / sqrt(exposure / coherence time) of it, the draws of independent
    // stretches averaging out. What the motion does within the exposure
    // blurs the stars instead, so the blur grows with the exposure until a
    // long exposure shows the whole seeing FWHM.
    //
    // Per axis spread of an exposure's field shift, arcseconds.
    double seeingMotion(double exposure) const;
    // Per axis spread (sigma) the seeing adds to a star's image, arcseconds:
    // what the seeing FWHM holds beyond the exposure's field shift.
    double seeingBlur(double exposure) const;
    // Seeing shift of the exposure with this key and length (seconds): two
    // normal draws of seeingMotion's spread, the same for the same seed, key
    // and length.
    Offset seeing(uint64_t exposureKey, double exposure) const;
    // Play of the gear: lag is load minus driven position (degrees); after the
    // driven position moves by move degrees, the load follows only once the
    // play of width degrees is taken up.
    static double play(double lag, double move, double width);

private:
    SkySettings s_;
};

// The time within which the seeing's image motion changes, seconds.
inline constexpr double kSeeingCoherence = 0.2;
// Per axis spread of the image motion in exposures up to the coherence time,
// as a share of the seeing FWHM (0.6 arcseconds on a 2 arcsecond night).
inline constexpr double kSeeingMotionShare = 0.3;

// splitmix64 step: the sky's source of deterministic numbers.
uint64_t mix(uint64_t& state);
// A number in [0, 1) from the state.
double unit(uint64_t& state);

} // namespace kov::sky
