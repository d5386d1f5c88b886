#pragma once
// Evaluation of a calibration run: from the star positions measured after
// every step, the speed of each direction in pixels per second, the backlash
// of the declination drive and whether the picture is mirrored.
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

// One measured position: the star's deviation from the sub-frame centre
// after a step, and the code of the step's leg ("S" start, "D+" north, "D-"
// south, "A-" west, "A+" east).
struct ScopeTestPoint {
    float X = 0;
    float Y = 0;
    std::string Dir;
};

// Error number of a leg whose speed cannot be measured (no step after the
// star crossed the start, or no travel in them).
inline constexpr int32_t kLegNotMeasurable = 1002;

struct ScopeBehaviour {
    float vN = 0, vE = 0, vS = 0, vW = 0; // pixels per second
    float backlash = 0;                   // seconds, never below 0
    bool mirrorNS = false;                // north moves the star to positive y
    bool mirrorEW = false;                // east moves the star to negative x

    // As the settings dialog takes them: speeds to one decimal and the
    // backlash in whole milliseconds, halves to even.
    float speedShown(float v) const;
    int16_t backlashMs() const;
};

struct CalibrationEvaluation {
    // False when a leg that is measured had fewer than four points: nothing
    // may be stored then.
    bool enoughPositions = true;
    ScopeBehaviour result;
};

// The points of one run in order (index 0 the start point), each step
// testMoveSeconds long. A leg that cannot be measured raises KovError 1002.
CalibrationEvaluation evaluateScopeBehaviour(const std::vector<ScopeTestPoint>& points,
                                             float testMoveSeconds);

} // namespace kov
