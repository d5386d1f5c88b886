#pragma once
// The camera window's mini histogram: a small bar chart of the last preview's
// brightness distribution on a logarithmic count scale.
#include "display/model/histogram.h"
#include "frame/record/ccd_frame.h"

namespace kov {

class CamWindow;

inline constexpr int32_t kMiniHistColumns = 256;
inline constexpr int32_t kMiniHistRows = 64;

// The chart of a coarse histogram: 256 x 64, column c the bar of bin c + 1,
// 64 x log10(count) / log10(fullest) rows high (bin 0 is neither drawn nor
// counted for the fullest; a fullest count of 1 or less draws nothing).
CCDFrame miniHistogramChart(const HistogrammDaten& h);

// Draws the chart from the coarse histogram left by CalcMiniHistogram into
// the window's Image2, in black and white.
void PaintMiniHist(CamWindow& w);

} // namespace kov
