#pragma once
// How far a move by a fraction of the camera field goes: a relative slew for
// an ASCOM telescope, or a move time at the guide speeds. Plain computations;
// the moves themselves are Scope_MoveField's.
#include <cstdint>
#include <optional>
#include <string>

namespace kov {

// The camera field of the current model and binning with the optics.
struct CameraField {
    int32_t width = 0;    // pixels of the current binning (AktMaxX)
    int32_t height = 0;   // AktMaxY
    double pixWidthX = 0; // 0.1 um
    double pixWidthY = 0; // 0.1 um
    int32_t binX = 1;
    int32_t binY = 1;
    double focalLength = 0; // effective focal length, mm
};

// The field of the current camera model and binning (whose picture size is what
// the camera window holds as AktMaxX/AktMaxY) with the effective focal length;
// nullopt when no camera model is chosen or its binning has no picture size.
std::optional<CameraField> currentCameraField();

// The fraction of the field a move kind ([Teleskop] MoveArt) steps by: 0 for
// "Normal" (a timed move), 0.5, 0.75, 0.875, and 1 for any other kind.
double moveArtFraction(int moveArt);

// The farthest a move goes in right ascension: half a day, reached at the pole.
inline constexpr double kMaxRaOffsetHours = 12.0;

// A right-ascension offset in hours for an east-west distance in mm on the
// chip (signed) at a declination: the angle over 15, widened by
// 1 / cos(declination), at most kMaxRaOffsetHours either way (also at the
// pole, where it would be infinite).
double raOffsetHours(double mm, double focalLength, double declinationDeg);

// The relative slew of a field move ("N" and "S" exact, any other direction
// east-west, "W" negated): hours and degrees.
struct FieldOffset {
    double dRA = 0;
    double dDE = 0;
};
FieldOffset fieldOffset(const std::string& dir, double fraction, const CameraField& field,
                        double declinationDeg);

// A field move at the guide speeds (pixels per second): the move time and
// whether backlash was added. "N" adds the backlash unless the last declination
// direction was "P" (north), "S" unless it was "M" (south). A guide speed of 0
// gives nullopt: no move can be timed at that speed.
struct GuideSpeeds {
    double north = 0, east = 0, south = 0, west = 0; // GuidePixPerSecN, O, S, W
    int32_t backlashMs = 0;
};
struct GuideMove {
    int32_t ms = 0;
    bool backlash = false;
};
std::optional<GuideMove> guideMove(const std::string& dir, double fraction, const CameraField& field,
                                   const GuideSpeeds& speeds, const std::string& lastDecDir);

} // namespace kov
