#pragma once
// What the simulated sky is made of: the seed of its stars and mount errors,
// which mount errors are on, their sizes, the optics between sky and chip, the
// guide rate and the focuser. One copy lives in the shared sky record, so
// every simulator in every process uses the same values.
#include <cstdint>

namespace kov::sky {

// Mount errors and camera geometry that can be switched off one by one.
enum SkyError : uint32_t {
    kPeriodicError = 1, // worm error of the right-ascension axis
    kDecDrift = 2,      // declination drift of an imperfect polar alignment
    kDecBacklash = 4,   // play in the declination gear
    kSeeing = 8,        // image motion and blur, averaging with the exposure (mount_errors.h)
    kCameraAngle = 16,  // chip turned against north
    kAllErrors = 31,
};

struct SkySettings {
    uint32_t seed = 1;
    uint32_t errors = kAllErrors;
    double peAmplitude = 2.0;    // arcseconds on the RA axis
    double pePeriod = 240.0;     // seconds
    double decDrift = 5.0;       // arcseconds per minute, north positive
    double decBacklash = 5.0;    // arcseconds of dead travel on reversal
    double seeingFwhm = 2.0;     // arcseconds
    double cameraAngle = 10.0;   // degrees the sky is turned on the chip (star_field.h)
    double plateScale = 0.93;    // arcseconds per physical pixel (9 um pixels at 2 m)
    double guideRate = 7.5205;   // arcseconds per second (half the sidereal rate)
    double starDensity = 1.0;    // stars per square arcminute
    double starSigma = 1.4;      // star image at best focus, pixels
    double bestFocus = 5000.0;   // focuser steps
    double blurPerStep = 0.02;   // added star sigma in pixels per step from best focus
    double focuserSlow = 10.0;   // steps per second
    double focuserFast = 100.0;  // steps per second
    double focuserMax = 10000.0; // travel from 0 to here, steps

    bool on(SkyError e) const { return (errors & e) != 0; }
    // Every value finite and within its range.
    bool valid() const;

    // The settings of a fresh sky: the defaults above, with the seed from
    // KOVALO_SKY_SEED and the errors from KOVALO_SKY_ERRORS ("all", "none" or a
    // comma list of pe, drift, backlash, seeing, angle).
    static SkySettings fromEnvironment();
    // Parses a KOVALO_SKY_ERRORS text; false for an unknown word.
    static bool parseErrors(const char* text, uint32_t& errors);
};

static_assert(sizeof(SkySettings) == 2 * 4 + 15 * 8, "SkySettings is part of the shared record");

} // namespace kov::sky
