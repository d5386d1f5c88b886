#pragma once
// The camera window's mini histogram: a small bar chart of the last preview's
// brightness distribution on a logarithmic count scale.

namespace kov {

class CamWindow;

// Draws the chart from the coarse histogram left by CalcMiniHistogram.
void PaintMiniHist(CamWindow& w);

} // namespace kov
