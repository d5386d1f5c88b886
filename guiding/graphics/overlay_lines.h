#pragma once
// The marking lines over the guide picture: the star cross at the measured
// deviation, the tolerance band of each axis (within which no correction is
// sent), their line style and the colours of all marking lines.
#include <cstdint>

#include "guiding/graphics/guide_elements.h"

namespace kov {

// BrightnessGraph: the star cross through the star's deviation (pixels from
// the picture's centre, positive y up) on a picture of width x height.
// Nothing moves for an empty picture.
void placeStarCross(GuideElements& e, int32_t width, int32_t height, double devX, double devY);

// SetXBoarders / SetYBoarders: the band of v pixels of a guide picture of
// guideSize pixels, centred on the picture, and its label. False (nothing
// changed) for a guide size of 0 or less.
bool placeXBorders(GuideElements& e, int32_t v, int32_t guideSize);
bool placeYBorders(GuideElements& e, int32_t v, int32_t guideSize);

// The tolerance scroll bars with "x = y": moving one moves the other to the
// same value when checked; both bands follow. The bars' values are given back.
struct ToleranceBars {
    int32_t x = 0;
    int32_t y = 0;
    bool quard = false; // "x = y"
};
void setToleranceX(GuideElements& e, ToleranceBars& bars, int32_t v, int32_t guideSize);
void setToleranceY(GuideElements& e, ToleranceBars& bars, int32_t v, int32_t guideSize);

// "Linien:" entries.
enum class LineStyle { Breit = 0, Schmal = 1, Aus = 2 };
// cboLinienArt_Change: index of the chosen entry, or -1 for typed text that
// selects none (the star's vertical line is shown again, nothing else changes).
void applyLineStyle(GuideElements& e, int index);

// setCols: the star cross in the X and Y colours, the tolerance lines and the
// drift field's grid in the frame colour.
void applyColours(GuideElements& e, uint32_t xLine, uint32_t yLine, uint32_t guideFrame);

} // namespace kov
