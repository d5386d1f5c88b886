/*
 * Turns the sky settings into errors for one moment or one exposure. Random values come from a
 * generator state rebuilt inside each call, so nothing carries over between calls. seeingMotion
 * gives the spread that both the field shift and the star blur are worked out from.
 */
#include "platform/sky/mount_errors.h"

#include <algorithm>
#include <cmath>

namespace kov::sky {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFwhmPerSigma = 2.3548200450309493; // 2 sqrt(2 ln 2)
} // namespace

uint64_t mix(uint64_t& s)
{
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double unit(uint64_t& s)
{
    // The top 53 bits fit a double exactly, so the result cannot round up to 1.
    return static_cast<double>(mix(s) >> 11) * (1.0 / 9007199254740992.0);
}

double MountErrors::periodicError(double t) const
{
    if (!s_.on(kPeriodicError))
        return 0;
    uint64_t state = s_.seed * 0x2545F4914F6CDD1Dull + 0x5045; // the worm's phase
    const double phase = kTwoPi * unit(state);
    return s_.peAmplitude * std::sin(kTwoPi * t / s_.pePeriod + phase);
}

double MountErrors::drift(double t) const
{
    return s_.on(kDecDrift) ? s_.decDrift * t / 60.0 : 0.0;
}

double MountErrors::seeingMotion(double exposure) const
{
    if (!s_.on(kSeeing) || s_.seeingFwhm <= 0)
        return 0;
    const double shortExposure = kSeeingMotionShare * s_.seeingFwhm;
    // An exposure of 0.8 s gives sqrt(0.2 / 0.8), half the short-exposure motion.
    return exposure <= kSeeingCoherence ? shortExposure
                                        : shortExposure * std::sqrt(kSeeingCoherence / exposure);
}

double MountErrors::seeingBlur(double exposure) const
{
    if (!s_.on(kSeeing) || s_.seeingFwhm <= 0)
        return 0;
    // Variances subtract: a FWHM of 2 and a short exposure give 0.85 and 0.6, leaving a blur of
    // about 0.6.
    const double whole = s_.seeingFwhm / kFwhmPerSigma, motion = seeingMotion(exposure);
    return std::sqrt(std::max(0.0, whole * whole - motion * motion));
}

Offset MountErrors::seeing(uint64_t exposureKey, double exposure) const
{
    const double spread = seeingMotion(exposure);
    if (spread <= 0)
        return {};
    uint64_t state = (static_cast<uint64_t>(s_.seed) << 32) ^ exposureKey ^ 0x5EE1A6ull;
    mix(state);
    // Box-Muller: two independent normal draws.
    const double u1 = 1.0 - unit(state); // (0, 1]
    const double u2 = unit(state);
    // u1 is never 0, so the logarithm stays finite.
    const double r = std::sqrt(-2.0 * std::log(u1)) * spread;
    return {r * std::cos(kTwoPi * u2), r * std::sin(kTwoPi * u2)};
}

double MountErrors::play(double lag, double move, double width)
{
    // With width 4 and lag 2, a move of 3 leaves lag -1 and the load stands; a move of 5 is held
    // at -2, so the load follows by 1.
    return std::clamp(lag - move, -width / 2, width / 2);
}

} // namespace kov::sky
