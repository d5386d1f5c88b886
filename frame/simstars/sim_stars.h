#pragma once
// Star pictures for demo mode: a noisy background and one star, so that guiding
// and focusing can be tried without a camera. Both overwrite every pixel of a
// frame that already has its window's size; the levels follow the frame's
// exposure time and, unless it is a normalised picture, its previous MaxPix.
#include <cstdint>
#include <random>

#include "frame/record/ccd_frame.h"

namespace kov {

// The uniform random numbers of the simulated noise, one per pixel in pixel
// order. Program-wide, so a test can seed it.
struct SimStarRandom {
    std::mt19937 engine;
    // A number in [0, 1).
    float next() { return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f); }
};
SimStarRandom& simStarRandom();

// A sharp 2 x 2 star whose lower left pixel is at round(Width/2 + ox - 1),
// round(Height/2 + oy - 1). A star that would not fit leaves the background
// only, and then the statistics are not recomputed.
void makeGuideStar(CCDFrame& frame, int16_t ox, int16_t oy);

// A star at (Width/2 + ox, Height/2 + oy) whose size and peak follow |focus|
// (0 is sharp), shared with its neighbours by its sub-pixel position.
void makeFocusStar(CCDFrame& frame, float ox, float oy, float focus);

} // namespace kov
