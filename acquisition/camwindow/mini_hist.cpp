/*
 * Turns bin counts into a bar chart and hands it to the camera window's surface. Building and
 * drawing fail separately, and a standard exception from either ends in an error box instead of
 * reaching the caller.
 */
#include "acquisition/camwindow/mini_hist.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "acquisition/camwindow/cam_window.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "display/render/chart_render.h"

namespace kov {

CCDFrame miniHistogramChart(const HistogrammDaten& h)
{
    CCDFrame chart = blankChart(kMiniHistColumns, kMiniHistRows);
    const auto bins = static_cast<int32_t>(std::min<size_t>(h.Bins.size(), kMiniHistColumns + 1));
    double m = 0;
    for (int32_t k = 1; k < bins; ++k)
        m = std::max<double>(m, h.Bins[k]);
    m = RoundEven(m);
    // A fullest count of 1 has the logarithm 0, which would be the divisor below; a histogram
    // without bins leaves m at 0 and takes the same exit.
    if (m <= 1)
        return chart;
    const double decades = std::log10(m);
    for (int32_t k = 1; k < bins; ++k) {
        if (h.Bins[k] > 0) {
            // With a fullest count of 1000, a count of 10 gives 64 x 1 / 3 = 21.3, so 21 rows; a
            // count of 1 gives none.
            const double n = RoundEven(kMiniHistRows * std::log10(double(h.Bins[k])) / decades);
            setBar(chart, k - 1, static_cast<int32_t>(std::clamp(n, 0.0, double(kMiniHistRows))));
        }
    }
    return chart;
}

void PaintMiniHist(CamWindow& w)
{
    CCDFrame chart;
    try {
        chart = miniHistogramChart(objHistogramm());
    } catch (const std::exception& e) {
        ShowModuleError("PaintMiniHist", e.what());
    }
    // The settings come back even when the drawing fails.
    BlackWhiteRendering bw;
    try {
        if (w.surface && chart.Width > 0)
            w.surface->renderMiniHistogram(chart);
    } catch (const std::exception& e) {
        ShowModuleError("PaintMiniHist", e.what());
    }
}

} // namespace kov
