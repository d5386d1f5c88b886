/*
 * Scatters a seeded field of stars over a chip and renders exposures of a readout window as 16-bit
 * pixels, or fills the window with a counting pattern instead. The constructor draws the stars
 * once; render leaves them unchanged and takes what varies from its window, exposure and frame
 * seed. It sums sky, dark current and starlight in the float buffer signal, then adds bias and
 * noise and rounds into out. Equal inputs give equal pixels, and the frame seed affects the noise
 * alone.
 */
#include "platform/ftd2xx/emu/sky_model.h"

#include <algorithm>
#include <cmath>

namespace kov::emu {

namespace {

constexpr float kBias = 1000.0f;
// Squared where it is used, as a variance added to that of the signal.
constexpr float kReadNoise = 8.0f;
constexpr float kSkyRate = 15.0f; // ADU per second and pixel with the shutter open
constexpr float kSigma = 1.4f;    // star image, pixels
// Star images are cut to 11 x 11 pixels, about 3.6 sigma to each side, where little light is left.
constexpr int kRadius = 5;

// splitmix64: seeds and the star field.
uint64_t splitmix(uint64_t& s)
{
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uses the top 53 bits, as many as a double holds exactly, so the result is at least 0 and below
// 1.
double unit(uint64_t& s)
{
    return (splitmix(s) >> 11) * (1.0 / 9007199254740992.0);
}

size_t windowCount(const Window& w)
{
    if (w.numLines <= 0 || w.numPixels <= 0)
        return 0;
    return static_cast<size_t>(w.numLines) * static_cast<size_t>(w.numPixels);
}

} // namespace

SkyModel::SkyModel(const ChipGeometry& chip, uint32_t seed) : chip_(chip)
{
    // The added 1 gives seed 0 a non-zero start too.
    uint64_t s = seed * 0x100000001B3ull + 1;
    // One star per 4000 active pixels plus 8, so a tiny chip has some as well: 400 x 400 gives 40
    // + 8 = 48.
    const size_t count = static_cast<size_t>(chip_.activeWidth) * chip_.activeHeight / 4000 + 8;
    stars_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Each star takes three draws in the order x, y, flux; a further draw would change every
        // later star. A flux draw of 0.5 gives 300 * 1000^0.25, about 1690, so half the stars are
        // expected to be fainter than that.
        Star st;
        st.x = static_cast<float>(chip_.activeX + unit(s) * chip_.activeWidth);
        st.y = static_cast<float>(chip_.activeY + unit(s) * chip_.activeHeight);
        // Many faint stars, few bright ones: 300 to 300000 ADU/s.
        st.flux = static_cast<float>(300.0 * std::pow(1000.0, std::pow(unit(s), 2.0)));
        stars_.push_back(st);
    }
}

// Doubles every 6 degrees: 0.4 per second and pixel at 0 °C, 0.8 at 6 °C, 0.1 at -12 °C.
double SkyModel::darkRate(double chipC)
{
    return 0.4 * std::exp2(chipC / 6.0);
}

void SkyModel::render(const Window& w, const Exposure& e, uint64_t frameSeed, std::vector<float>& signal,
                      std::vector<uint16_t>& out) const
{
    const size_t count = windowCount(w);
    out.resize(count);
    if (count == 0)
        return;
    const int bx = std::max(1, w.binX), by = std::max(1, w.binY);
    // The window's start counts from 1 in binned pixels; multiplying by the bin size gives the
    // physical pixel.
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
        // Overlap of the bin with the active rows, zero when they do not meet. With bins of 2 and
        // an active area from row 5, the bin at row 4 counts one row.
        const long rows = std::max(0L, std::min(py + by, ay1) - std::max(py, ay0));
        float* line = &signal[static_cast<size_t>(j) * nx];
        for (int i = 0; i < nx; ++i) {
            const long px = static_cast<long>(x0 + i) * bx;
            const long cols = std::max(0L, std::min(px + bx, ax1) - std::max(px, ax0));
            line[i] = perPixel * static_cast<float>(rows * cols);
        }
    }
    // Stars, each spread over the physical pixels around it.
    if (light > 0) {
        // Makes the weights of a star sum to about 1, so flux is its total per second however it
        // falls on the pixels.
        const float norm = 1.0f / (2.0f * 3.14159265f * kSigma * kSigma);
        for (const Star& st : stars_) {
            const int cx = static_cast<int>(st.x), cy = static_cast<int>(st.y);
            for (int py = cy - kRadius; py <= cy + kRadius; ++py) {
                // Clipped to the active area, so no starlight reaches the overscan.
                if (py < ay0 || py >= ay1)
                    continue;
                const int j = py / by - y0;
                if (j < 0 || j >= ny)
                    continue;
                for (int px = cx - kRadius; px <= cx + kRadius; ++px) {
                    if (px < ax0 || px >= ax1)
                        continue;
                    const int i = px / bx - x0;
                    if (i < 0 || i >= nx)
                        continue;
                    const float dx = px + 0.5f - st.x, dy = py + 0.5f - st.y;
                    const float wgt = norm * std::exp(-(dx * dx + dy * dy) / (2 * kSigma * kSigma));
                    signal[static_cast<size_t>(j) * nx + i] += st.flux * light * wgt;
                }
            }
        }
    }
    // Noise: photon noise of the signal and the read noise of the binned
    // pixel, one near-Gaussian draw (sum of four uniforms) per pixel.
    uint64_t s = frameSeed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    // xorshift would stay at zero forever from a zero state; the low bit rules that out.
    uint64_t x = splitmix(s) | 1;
    constexpr float kScale = 1.7320508f / 65536.0f; // sqrt(3) over the 16-bit draws
    for (size_t k = 0; k < count; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const float sum = static_cast<float>((x & 0xFFFF) + ((x >> 16) & 0xFFFF) + ((x >> 32) & 0xFFFF) +
                                             ((x >> 48) & 0xFFFF));
        // Centred on the mean of the four draws and scaled to a deviation of 1, with limits near
        // ±3.46. A pixel without signal thus stays within about 28 of the bias of 1000.
        const float gauss = (sum - 2.0f * 65535.0f) * kScale;
        const float v = kBias + signal[k] + gauss * std::sqrt(signal[k] + kReadNoise * kReadNoise);
        // Clamped at both ends before the cast, which would be undefined for a value out of range;
        // the 0.5 rounds to nearest.
        out[k] = static_cast<uint16_t>(std::min(std::max(v, 0.0f) + 0.5f, 65535.0f));
    }
}

void renderTestPattern(const Window& w, std::vector<uint16_t>& out)
{
    out.resize(windowCount(w));
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<uint16_t>(k & 0xFFFF);
}

} // namespace kov::emu
