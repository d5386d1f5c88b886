#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/kernels/kernels.h"

namespace kov {

namespace {

// Mean and standard deviation of the outermost rows and columns: the background
// of a guide window and its noise.
struct Background {
    double mean = 0;
    double sigma = 0;
};

Background borderBackground(const float* p, int32_t w, int32_t h)
{
    double s = 0, ss = 0;
    auto add = [&](double v) {
        s += v;
        ss += v * v;
    };
    for (int32_t x = 0; x < w; ++x) {
        add(p[x]);
        add(p[static_cast<std::size_t>(h - 1) * w + x]);
    }
    for (int32_t y = 1; y < h - 1; ++y) {
        add(p[static_cast<std::size_t>(y) * w]);
        add(p[static_cast<std::size_t>(y) * w + w - 1]);
    }
    const double n = 2.0 * w + 2.0 * (h - 2);
    Background b;
    b.mean = s / n;
    b.sigma = std::sqrt(std::max(0.0, ss / n - b.mean * b.mean));
    return b;
}

} // namespace

StarCentre GetFourierCenter(const float* p, int32_t w, int32_t h)
{
    StarCentre r;
    if (!p || w < 3 || h < 3)
        return r;

    // 1. Peak: the 3 x 3 box with the largest sum leaving out its brightest pixel,
    //    so a single hot pixel or cosmic-ray hit does not win over a star. When no
    //    box stands out from the background that way, the star falls on a single
    //    pixel (sharply focused): then the box with the largest whole sum counts.
    std::vector<float> colSum(static_cast<std::size_t>(w)), colMax(static_cast<std::size_t>(w));
    float best = -std::numeric_limits<float>::infinity();
    float bestWhole = -std::numeric_limits<float>::infinity();
    int32_t px = 1, py = 1, wx1 = 1, wy1 = 1;
    for (int32_t y = 1; y < h - 1; ++y) {
        const float* a = p + static_cast<std::size_t>(y - 1) * w;
        const float* b = a + w;
        const float* c = b + w;
        for (int32_t x = 0; x < w; ++x) {
            colSum[static_cast<std::size_t>(x)] = a[x] + b[x] + c[x];
            colMax[static_cast<std::size_t>(x)] = std::max(a[x], std::max(b[x], c[x]));
        }
        for (int32_t x = 1; x < w - 1; ++x) {
            const std::size_t i = static_cast<std::size_t>(x);
            const float top = std::max(colMax[i - 1], std::max(colMax[i], colMax[i + 1]));
            const float whole = colSum[i - 1] + colSum[i] + colSum[i + 1];
            const float s = whole - top;
            if (s > best) {
                best = s;
                px = x;
                py = y;
            }
            if (whole > bestWhole) {
                bestWhole = whole;
                wx1 = x;
                wy1 = y;
            }
        }
    }
    const Background back = borderBackground(p, w, h);
    const double bg = back.mean;
    double peak = best / 8.0 - bg;
    // The mean of eight noisy pixels scatters by sigma / sqrt(8); five times that
    // is a star, less is noise.
    if (!(peak > 5.0 * back.sigma / std::sqrt(8.0))) {
        px = wx1;
        py = wy1;
        peak = p[static_cast<std::size_t>(py) * w + px] - bg;
        for (int32_t y = py - 1; y <= py + 1; ++y)
            for (int32_t x = px - 1; x <= px + 1; ++x)
                peak = std::max(peak, p[static_cast<std::size_t>(y) * w + x] - bg);
    }
    if (!(peak > 0))
        return r;

    // 2. Size: the pixels above half the peak within a box around it give the FWHM.
    const int32_t box = std::max<int32_t>(4, std::min(w, h) / 4);
    int32_t count = 0;
    for (int32_t y = std::max(0, py - box); y <= std::min(h - 1, py + box); ++y)
        for (int32_t x = std::max(0, px - box); x <= std::min(w - 1, px + box); ++x)
            count += p[static_cast<std::size_t>(y) * w + x] - bg > peak / 2 ? 1 : 0;
    const double fwhm = 2 * std::sqrt(std::max(count, 1) / 3.14159265358979);
    const double sigma = std::clamp(fwhm / 2.3548, 0.7, std::max(w, h) / 4.0);
    const int32_t reach = static_cast<int32_t>(std::ceil(3 * sigma));

    // 3. Gaussian-weighted centroid, repeated from the peak until it settles.
    double cx = px, cy = py;
    std::vector<double> wx(static_cast<std::size_t>(2 * reach + 1)), wy(wx.size());
    const double k = -0.5 / (sigma * sigma);
    for (int iter = 0; iter < 30; ++iter) {
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::lround(cx)) - reach);
        const int32_t x1 = std::min(w - 1, static_cast<int32_t>(std::lround(cx)) + reach);
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::lround(cy)) - reach);
        const int32_t y1 = std::min(h - 1, static_cast<int32_t>(std::lround(cy)) + reach);
        for (int32_t x = x0; x <= x1; ++x)
            wx[static_cast<std::size_t>(x - x0)] = std::exp(k * (x - cx) * (x - cx));
        for (int32_t y = y0; y <= y1; ++y)
            wy[static_cast<std::size_t>(y - y0)] = std::exp(k * (y - cy) * (y - cy));
        double s = 0, sx = 0, sy = 0;
        for (int32_t y = y0; y <= y1; ++y) {
            const float* row = p + static_cast<std::size_t>(y) * w;
            double rs = 0, rsx = 0;
            for (int32_t x = x0; x <= x1; ++x) {
                const double v = (row[x] - bg) * wx[static_cast<std::size_t>(x - x0)];
                rs += v;
                rsx += v * x;
            }
            const double wyy = wy[static_cast<std::size_t>(y - y0)];
            s += rs * wyy;
            sx += rsx * wyy;
            sy += rs * wyy * y;
        }
        if (!(s > 0))
            break;
        const double nx = std::clamp(sx / s, 0.0, w - 1.0);
        const double ny = std::clamp(sy / s, 0.0, h - 1.0);
        const double moved = std::fabs(nx - cx) + std::fabs(ny - cy);
        cx = nx;
        cy = ny;
        if (moved < 1e-4)
            break;
    }
    r.x = cx;
    r.y = cy;
    r.found = true;
    return r;
}

} // namespace kov
