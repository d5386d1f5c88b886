#pragma once
// The guide window's program-wide state that other parts read: the
// declination the correction times are scaled for, the drift field's size,
// whether the last correction moved the telescope, and the comet drift. Two
// more values belong with it but live where their writers sit below the
// guide window: the last declination direction (scopeState().LastDecDir,
// written by the telescope's timed moves too) and the partner's break
// (partnerState().GClientBreak and GClientBreakTime, written by the partner
// through the automation class).
#include <cstdint>

#include "platform/program.h"

namespace kov {

struct GuideState {
    int16_t DEC = 0;        // declination in degrees for the correction-time factor; 0 at start
    int16_t FieldSize = 0;  // size of the drift field
    bool MustMove = false;  // the last correction issued a move
    double PixelDriftX = 0; // comet drift on the guide chip, pixels per minute
    double PixelDriftY = 0;
    double RADriftDegP = 0; // comet drift in the sky, arcseconds per minute
    double DEDriftDegP = 0;
};

inline GuideState& guideState()
{
    return program().get<GuideState>();
}

} // namespace kov
