/*
 * Builds charts as ordinary frames and switches the shared display settings to black and white
 * while a guard object lives. The chart must be rendered during that time, since the destructor
 * puts the old settings back.
 */
#include "display/render/chart_render.h"

#include <algorithm>

#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "frame/io/picture_files.h"

namespace kov {

BlackWhiteRendering::BlackWhiteRendering()
{
    auto& s = settings();
    inverse_ = s.Inverse;
    colTable_ = s.ColTable;
    s.ColTable = "S";
    s.Inverse = false;
    BuildColorTable();
    auto& link = pictureDisplayLink();
    displayRange_ = link.DisplayRange;
    link.DisplayRange = 0;
}

BlackWhiteRendering::~BlackWhiteRendering()
{
    pictureDisplayLink().DisplayRange = displayRange_;
    auto& s = settings();
    s.ColTable = colTable_;
    s.Inverse = inverse_;
}

CCDFrame blankChart(int32_t width, int32_t height)
{
    CCDFrame chart;
    chart.resizePicture(width, height);
    chart.markValid();
    chart.Max = 1.0f;
    chart.Min = 0.0f;
    chart.MaxPix = 1.0f;
    chart.ColTable = "S";
    return chart;
}

void setBar(CCDFrame& chart, int32_t x, int32_t height)
{
    // A bar of 120 in a chart of 100 rows fills all 100; x is not limited and must be a valid
    // column.
    height = std::min(height, chart.Height);
    float* p = chart.mutablePixels();
    for (int32_t y = 0; y < height; ++y)
        p[static_cast<std::ptrdiff_t>(y) * chart.Width + x] = 1.0f;
}

} // namespace kov
