#include "platform/ftd2xx/emu/chip_model.h"

#include <algorithm>
#include <cmath>

#include "platform/sky/mount_errors.h"

namespace kov::emu {

namespace {

constexpr float kBias = 1000.0f;
constexpr float kReadNoise = 8.0f;
constexpr float kSkyRate = 15.0f; // ADU per second and pixel with the shutter open

// Share of a star's image (centre c, spread sigma, one axis) in each bin of
// `by` physical pixels, for the physical pixels [from, to); bin 0 of out is
// the bin numbered firstBin.
void binnedProfile(float c, float sigma, long from, long to, int by, long firstBin, std::vector<float>& out,
                   long bins)
{
    out.assign(static_cast<size_t>(bins), 0.0f);
    const float k = 1.0f / (std::sqrt(2.0f) * sigma);
    float edge = std::erf((static_cast<float>(from) - c) * k);
    for (long p = from; p < to; ++p) {
        const float next = std::erf((static_cast<float>(p + 1) - c) * k);
        out[static_cast<size_t>(p / by - firstBin)] += 0.5f * (next - edge);
        edge = next;
    }
}

size_t windowCount(const Window& w)
{
    if (w.numLines <= 0 || w.numPixels <= 0)
        return 0;
    return static_cast<size_t>(w.numLines) * static_cast<size_t>(w.numPixels);
}

} // namespace

sky::ChipArea ChipModel::areaOf(const Window& w) const
{
    sky::ChipArea a;
    a.centreX = chip_.activeX + chip_.activeWidth / 2.0;
    a.centreY = chip_.activeY + chip_.activeHeight / 2.0;
    const double bx = std::max(1, w.binX), by = std::max(1, w.binY);
    a.x0 = std::max<double>(chip_.activeX, (w.startPixel - 1) * bx);
    a.x1 = std::min<double>(chip_.activeX + chip_.activeWidth, (w.startPixel - 1 + w.numPixels) * bx);
    a.y0 = std::max<double>(chip_.activeY, (w.startLine - 1) * by);
    a.y1 = std::min<double>(chip_.activeY + chip_.activeHeight, (w.startLine - 1 + w.numLines) * by);
    return a;
}

double ChipModel::darkRate(double chipC)
{
    return 0.4 * std::exp2(chipC / 6.0);
}

void ChipModel::render(const Window& w, const Exposure& e, const std::vector<sky::FieldStar>& stars,
                       uint64_t frameSeed, std::vector<float>& signal, std::vector<uint16_t>& out) const
{
    const size_t count = windowCount(w);
    out.resize(count);
    if (count == 0)
        return;
    const int bx = std::max(1, w.binX), by = std::max(1, w.binY);
    const int x0 = w.startPixel - 1, y0 = w.startLine - 1; // binned
    const int nx = w.numPixels, ny = w.numLines;
    const float light = static_cast<float>(std::max(0.0, e.lightSeconds));
    const float dark = static_cast<float>(std::max(0.0, e.darkSeconds) * darkRate(e.chipC));

    signal.resize(count);
    // Background: sky and dark current of every light-sensitive pixel in the
    // bin; overscan and bins beyond the chip hold nothing but bias.
    const long ax0 = chip_.activeX, ax1 = ax0 + chip_.activeWidth;
    const long ay0 = chip_.activeY, ay1 = ay0 + chip_.activeHeight;
    const float perPixel = kSkyRate * light + dark;
    for (int j = 0; j < ny; ++j) {
        const long py = static_cast<long>(y0 + j) * by;
        const long rows = std::max(0L, std::min(py + by, ay1) - std::max(py, ay0));
        float* line = &signal[static_cast<size_t>(j) * nx];
        for (int i = 0; i < nx; ++i) {
            const long px = static_cast<long>(x0 + i) * bx;
            const long cols = std::max(0L, std::min(px + bx, ax1) - std::max(px, ax0));
            line[i] = perPixel * static_cast<float>(rows * cols);
        }
    }
    // Stars: each image integrated over the physical pixels it covers. The
    // profile is separable, so its share of every binned pixel is the product
    // of its share of the bin's columns and of the bin's lines.
    if (light > 0) {
        const long wx0 = std::max(ax0, static_cast<long>(x0) * bx),
                   wx1 = std::min(ax1, static_cast<long>(x0 + nx) * bx);
        const long wy0 = std::max(ay0, static_cast<long>(y0) * by),
                   wy1 = std::min(ay1, static_cast<long>(y0 + ny) * by);
        std::vector<float> gx, gy;
        for (const sky::FieldStar& st : stars) {
            const float reach = std::ceil(4.0f * st.sigma + 1.0f);
            const long xa = std::max(wx0, static_cast<long>(std::floor(st.x - reach)));
            const long xb = std::min(wx1, static_cast<long>(std::floor(st.x + reach)) + 1);
            const long ya = std::max(wy0, static_cast<long>(std::floor(st.y - reach)));
            const long yb = std::min(wy1, static_cast<long>(std::floor(st.y + reach)) + 1);
            if (xa >= xb || ya >= yb)
                continue;
            const long i0 = xa / bx - x0, i1 = (xb - 1) / bx - x0 + 1;
            const long j0 = ya / by - y0, j1 = (yb - 1) / by - y0 + 1;
            binnedProfile(st.x, st.sigma, xa, xb, bx, i0 + x0, gx, i1 - i0);
            binnedProfile(st.y, st.sigma, ya, yb, by, j0 + y0, gy, j1 - j0);
            const float total = st.flux * light;
            for (long j = j0; j < j1; ++j) {
                const float f = total * gy[static_cast<size_t>(j - j0)];
                float* line = &signal[static_cast<size_t>(j) * nx + static_cast<size_t>(i0)];
                const float* g = gx.data();
                const long n = i1 - i0;
                for (long i = 0; i < n; ++i)
                    line[i] += f * g[i];
            }
        }
    }
    // Noise: photon noise of the signal and the read noise of the binned
    // pixel, one near-Gaussian draw (sum of four uniforms) per pixel.
    uint64_t s = frameSeed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    uint64_t x = sky::mix(s) | 1;
    constexpr float kScale = 1.7320508f / 65536.0f; // sqrt(3) over the 16-bit draws
    for (size_t k = 0; k < count; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const float sum = static_cast<float>((x & 0xFFFF) + ((x >> 16) & 0xFFFF) + ((x >> 32) & 0xFFFF) +
                                             ((x >> 48) & 0xFFFF));
        const float gauss = (sum - 2.0f * 65535.0f) * kScale;
        const float v = kBias + signal[k] + gauss * std::sqrt(signal[k] + kReadNoise * kReadNoise);
        out[k] = static_cast<uint16_t>(std::min(std::max(v, 0.0f) + 0.5f, 65535.0f));
    }
}

void trailStars(const Trail& t, std::vector<sky::FieldStar>& stars, std::vector<sky::FieldStar>& scratch)
{
    const float length = std::hypot(t.dx, t.dy);
    if (stars.empty() || length == 0)
        return;
    // Images half a sigma apart blend into an even line.
    constexpr size_t kMostImages = 2000000;
    const size_t most = std::max<size_t>(1, kMostImages / stars.size());
    scratch.clear();
    for (const sky::FieldStar& st : stars) {
        const auto n = static_cast<size_t>(
            std::clamp(std::ceil(length / (0.5f * st.sigma)), 1.0f, static_cast<float>(most)));
        const float share = st.flux / static_cast<float>(n);
        for (size_t k = 0; k < n; ++k) {
            const float f = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
            scratch.push_back({st.x + f * t.dx, st.y + f * t.dy, share, st.sigma});
        }
    }
    stars.swap(scratch);
}

void renderTestPattern(const Window& w, std::vector<uint16_t>& out)
{
    out.resize(windowCount(w));
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<uint16_t>(k & 0xFFFF);
}

} // namespace kov::emu
