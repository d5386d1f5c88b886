#pragma once
// The display bitmap of a colour picture (three planes red, green, blue stacked
// in y, or four with a second green plane), drawn with the display panel's
// channel factors; the colour table, the inversion and the display-range mode
// play no part. Output layout as in grey_render.h.
//
// Each channel value v(P) of a sample P, with range = Max - Min (65536 when
// they are equal): linear (gamma Log 0) (P - Min) x 255 / range; with gamma,
// t = P x Log / range, scale = 255 x Log / ((e^Log - 1) x range) and
// v(P) = (e^t - 1) / t x scale x (P - Min), whose value at t = 0 is its limit
// scale x (P - Min). A channel is v x its factor (green with four planes: the
// mean of both green planes' v, times the factor), clamped to 0 ... 255 and
// rounded to the nearest whole number, halves to even.
//
// The mapping is evaluated once per render into a table over the picture's
// data range (the smaller of MinPix and Min up to the larger of MaxPix and
// Max, in kColourBins steps); each sample costs a multiply, a clamp and a load.
#include <cstddef>
#include <cstdint>

#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr int kColourBins = 65536;

struct ColourFactors {
    float red = 1;
    float green = 1;
    float blue = 1;
};

// One channel value before its factor, computed directly (reference for tests).
double colourChannelValue(double p, double max, double min, double gamma);

// Renders a three- or four-plane frame; planes of planeHeight rows, the output
// holds width x planeHeight pixels. False (nothing written) for another plane
// count or a plane height that does not fit the frame.
bool renderColourPlanes(const CCDFrame& frame, int32_t planeHeight, const ColourFactors& factors,
                        uint32_t* out, std::ptrdiff_t outStride);

} // namespace kov
