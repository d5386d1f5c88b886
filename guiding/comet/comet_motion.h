#pragma once
// A comet's motion against the stars, in the two forms the user may enter it
// (position angle and speed, or drifts in right ascension and declination),
// and that motion as a drift of the guide star across the guide chip.
//
// Angles in degrees, counted from north (declination drift positive) towards
// positive right-ascension drift; speeds and drifts in arcseconds per minute;
// pixel drifts in binned pixels per minute.
#include <cstdint>
#include <string>

namespace kov {

struct CometDrift {
    double ra = 0; // arcseconds per minute
    double de = 0;
    bool operator==(const CometDrift&) const = default;
};

struct CometPosSpeed {
    double posWinkel = 0; // 0 to 360
    double speed = 0;
};

// Position angle and speed to drifts (any angle, 3600 acts like 0).
CometDrift cometDriftFromPosSpeed(double posWinkel, double speed);
// Drifts to position angle (0 to 360) and speed; feeding the result back
// through cometDriftFromPosSpeed gives the drifts again. No drift is angle 0.
CometPosSpeed cometPosSpeedFromDrift(const CometDrift& drift);

// What the pixel drift depends on: the chip at the current binning, the
// camera's pixel size, the guide scope and where the guide window sits.
struct CometChip {
    int32_t width = 0; // binned pixels of the current binning
    int32_t height = 0;
    double pixWidthX = 0; // 0.1 um
    double pixWidthY = 0;
    double focalLength = 0; // guide scope, mm
    std::string mirrorArt;  // "K" both axes, "H" east-west, "V" north-south
    int32_t guideSize = 0;  // side of the guide sub-frame
    int32_t guideX = 0;     // guide centre on the chip
    int32_t guideY = 0;
};

inline constexpr double kCometNoLimit = 1000000; // minutes shown when nothing drifts

struct CometMove {
    double pixelDriftX = 0; // pixels per minute
    double pixelDriftY = 0;
    double roomX = 0; // whole pixels to the chip's edge in the drift's direction
    double roomY = 0;
    double maxGuideMinutes = kCometNoLimit; // until the sub-frame reaches an edge
    // False when the chip's scale is unknown on an axis (no pixel size or no
    // focal length): that axis does not drift.
    bool scaleKnown = true;
};

// CalcCometMoveValue: arcseconds per minute to pixels per minute with the
// chip's scale and the mirror code, and the minutes the sub-frame can follow.
CometMove cometMove(const CometDrift& drift, const CometChip& chip);

// Minutes by which the guide sub-frame has moved with the comet. The shift
// belongs to a continuous run only and counts from its start; a single
// picture or a calibration cycle reads the window at the guide centre.
// Seconds are since midnight; a run that passed midnight counts on.
double cometShiftMinutes(bool continuousRun, double nowSeconds, double runStartSeconds);

} // namespace kov
