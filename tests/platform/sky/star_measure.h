// Measuring stars in the emulated camera's pictures, as a guider would: the
// centroid above the local background, its spread and signal-to-noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov::test {

struct Picture {
    std::vector<uint16_t> px;
    int width = 0, height = 0;
    double at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

struct StarImage {
    double x = 0, y = 0; // centroid, pixels of the picture (pixel k covers [k, k + 1))
    double fwhm = 0;     // from the second moments, pixels
    double snr = 0;
    bool found = false;
};

// The star nearest (x, y): a box of the given half size is centred on the
// centroid until it settles; the background is the mean of the box's rim.
StarImage measureStar(const Picture& p, double x, double y, int half);
// The star with the brightest pixel at least margin pixels inside the picture.
StarImage brightestStar(const Picture& p, int margin, int half);

} // namespace kov::test
