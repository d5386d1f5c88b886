#pragma once
// Charts built as frames (the histogram window's bars, the camera window's
// mini histogram) are drawn through the normal frame rendering in black and
// white: for the one rendering the colour table is "S", not inverted, and the
// display-range mode Max/Min. The palette is built for the chart and not
// rebuilt afterwards; the next colour-table build notices the change.
#include <cstdint>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// Holds the black-and-white settings while it lives and restores the
// display-range mode, the colour table letter and the inversion when it goes.
class BlackWhiteRendering {
public:
    BlackWhiteRendering();
    ~BlackWhiteRendering();
    BlackWhiteRendering(const BlackWhiteRendering&) = delete;
    BlackWhiteRendering& operator=(const BlackWhiteRendering&) = delete;

private:
    bool inverse_;
    std::string colTable_;
    int32_t displayRange_;
};

// A chart frame of width x height pixels, all 0, shown from 0 (black) to 1 (white).
CCDFrame blankChart(int32_t width, int32_t height);

// Sets rows 0 ... height - 1 of column x to 1 (row 0 is the bottom edge).
void setBar(CCDFrame& chart, int32_t x, int32_t height);

} // namespace kov
