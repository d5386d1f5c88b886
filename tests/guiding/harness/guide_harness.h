#pragma once
// The guide loop without windows: the guide cycle, the corrections and the
// calibration against the simulated telescope and the emulated camera in one
// simulated sky, on the test clock, with fixed seeds. The same run can be
// made with corrections off (the mount's errors as they are), and the sky's
// errors can be switched off one by one to find what guiding itself costs.
//
// Two measures of each run: the deviations the guider measured (only while
// it sees the star), and the pointing error, where the guide star stands on
// the sky relative to the chip at each guide picture, without the seeing of
// that picture: what a long exposure of the main camera records.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "guiding/calibrate/calibration_eval.h"
#include "platform/sky/sky_settings.h"

namespace kov::test {

// The guide settings are the ones the guide window works with when nobody
// changed them (what a fresh settings file reads, a new guide setting's
// values and the window's own boxes), so the harness never reports better
// than the program; a test holds them to the program's defaults.
struct HarnessOptions {
    uint32_t seed = 1;
    uint32_t errors = sky::kAllErrors;
    double rightAscension = 6.0; // hours
    double declination = 20.0;   // degrees
    double exposure = 3.0;       // seconds per guide picture ([Capture] IntTimeGuide)
    double guideRate = 0;        // the mount's pulse speed, arcseconds per second; 0: the sky's
    double decBacklash = -1;     // dead travel of the declination gear, arcseconds; below 0: the sky's
    int32_t guideSize = 32;      // a calibration leaves 128, as in the window
    int16_t tolerance = 4;       // MaxXScale and MaxYScale, pixels
    uint8_t SN = 4;              // the star's least signal
    uint8_t guideArt = 1;        // Fourier
    std::string centroid = "3x3";
    float korrFaktor = 70;
    int16_t pauseAfterMove = 1000;
    int32_t guideTime = 200;
    int16_t guideTimeMin = 100, guideTimeMax = 3000;
    // A mirror in the light path turns the guide picture left to right or
    // upside down.
    bool flipX = false;
    bool flipY = false;
};

// Population standard deviation about the mean per axis, and both together.
struct Rms {
    double x = 0, y = 0, total = 0;
};

struct HarnessResult {
    int cycles = 0;
    int found = 0;  // cycles that saw the star
    int moves = 0;  // cycles that moved the telescope
    Rms measuredPx; // the guider's deviations, picture x and y
    // The same deviations' root mean square about the guide centre (not their
    // mean): what the saved protocol's rows give for how well the star was held.
    Rms fromCentrePx;
    Rms measuredArcsec;
    Rms pointingArcsec; // right ascension (x) and declination (y) on the sky
    Rms pointingPx;
};

class GuideHarness {
public:
    explicit GuideHarness(HarnessOptions options = {});
    ~GuideHarness();
    GuideHarness(const GuideHarness&) = delete;
    GuideHarness& operator=(const GuideHarness&) = delete;

    // What a calibration must find on this mount: the speeds of the guide
    // rate along the picture's axes, the dead time of the declination gear,
    // and the picture's mirroring.
    ScopeBehaviour expectedBehaviour() const;
    // Makes the values the active guide setting (as the settings dialog
    // would: speeds to one decimal, backlash in ms, mirroring as MirrorArt).
    void useSetting(const ScopeBehaviour& b);

    // Runs the guide loop for the simulated minutes, correcting or only watching.
    HarnessResult run(double minutes, bool guide);
    // A calibration through the direction buttons; nothing when it failed.
    std::optional<ScopeBehaviour> calibrate();

    double plateScale() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Demo mode: no camera and no telescope, a simulated star that the direction
// buttons move and that drifts by itself.
class DemoGuideHarness {
public:
    DemoGuideHarness();
    ~DemoGuideHarness();
    DemoGuideHarness(const DemoGuideHarness&) = delete;
    DemoGuideHarness& operator=(const DemoGuideHarness&) = delete;

    std::optional<ScopeBehaviour> calibrate();
    void useSetting(const ScopeBehaviour& b);
    // Puts the simulated star at an offset from the centre.
    void placeStar(float x, float y);
    // One guide cycle with corrections on; the deviation it measured.
    bool cycle(float& devX, float& devY);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace kov::test
