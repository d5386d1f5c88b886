#pragma once
// One picture of the camera window. cmdPicStart_Click is the handler of the
// three start buttons ("Vorschau" 0, "Einzelbild" 1, "Ausschnitt" 2);
// EinzelBild is the exposure road every camera-window picture takes.
#include <cstdint>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

class CamWindow;

// Codes of the series combination.
inline constexpr int32_t kSerienNone = 98;
inline constexpr int32_t kSerienAdd = 11;
inline constexpr int32_t kSerienMultiply = 14;
inline constexpr int32_t kSerienMean = 15;

// The start buttons. A start while an exposure of the window runs (the
// automation interface can call in during the exposure's waits) is refused:
// false, nothing exposed.
bool cmdPicStart_Click(CamWindow& w, int16_t index);

// The exposure road. Leaves the picture in objCCDTempFrame (or an invalid
// frame), and in the window's objCCDFrame when it stays in the window.
void EinzelBild(CamWindow& w, bool blnWithDoc, bool blnCorrections, bool blnGuideChip);

// The status line of panel 2 for a picture: maximum position and value, centroid.
std::string maxValueLine(const CCDFrame& frame);

// The size test of the dark and flat steps before an exposure of the window
// x1..x2, y1..y2 (the sub-frame when Ausschnitt is set), so that no exposure
// is taken only to be thrown away: false, with the messages of the steps,
// when an active dark or flat (cut to the sub-frame) does not fit.
bool correctionsFit(CamWindow& w, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
// The same for the window's next picture: the whole chip of the current
// binning, or the sub-frame of its boxes when Ausschnitt is set.
bool correctionsFitWindow(CamWindow& w);

// The dark, flat and combination steps on the new picture; false when the
// picture was discarded (a size that does not fit).
bool applyCorrections(CamWindow& w, CCDFrame& picture, const CCDFrame& previous, int32_t x1, int32_t x2,
                      int32_t y1, int32_t y2);

} // namespace kov
