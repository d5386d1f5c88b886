#include <cmath>
#include <cstring>

#include "frame/kernels/kernels.h"

namespace kov {

namespace {

// Round half to even without a library call per pixel: adding and taking away
// 1.5 * 2^52 leaves the nearest whole number in the default rounding mode (|v| < 2^51).
inline double roundEven(double v)
{
    constexpr double kMagic = 6755399441055744.0;
    return (v + kMagic) - kMagic; // not folded: IEEE arithmetic is not reassociated
}

inline double clip(double v, double lo, double hi)
{
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return v;
}

// (pixel - BZERO) / BSCALE clipped to lo..hi; the selects compile to min/max
// instructions, and NaN lands on lo (the usual BLANK value of 16-bit FITS data).
inline double scaled(float pixel, double bzero, double bscale, double lo, double hi)
{
    return clip((static_cast<double>(pixel) - bzero) / bscale, lo, hi);
}

// Big-endian 16-bit values of the clipped, rounded samples.
template <class Scale> inline void store16(std::size_t n, const float* pixels, uint8_t* data, Scale scale)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto u = static_cast<uint16_t>(static_cast<int32_t>(roundEven(scale(pixels[i]))));
        const auto be = static_cast<uint16_t>(u << 8 | u >> 8);
        std::memcpy(data + 2 * i, &be, 2);
    }
}

} // namespace

bool FITByte2Float(int32_t width, int32_t height, int32_t bytesPerPixel, float bscale, float bzero,
                   float* pixels, const uint8_t* data)
{
    if (!pixels || !data || width <= 0 || height <= 0)
        return false;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double s = bscale, z = bzero;
    if (bytesPerPixel == 1) {
        for (std::size_t i = 0; i < n; ++i)
            pixels[i] = static_cast<float>(z + s * data[i]);
        return true;
    }
    if (bytesPerPixel == 2) {
        for (std::size_t i = 0; i < n; ++i) {
            const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
            pixels[i] = static_cast<float>(z + s * v);
        }
        return true;
    }
    return false;
}

void FITFloat2Byte(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                   uint8_t* data)
{
    if (!pixels || !data || width <= 0 || height <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double s = bscale != 0 ? bscale : 1.0, z = bzero;
    // BSCALE 1 (every camera picture) needs no division: the same result, faster.
    if (s == 1.0)
        store16(n, pixels, data,
                [z](float p) { return clip(static_cast<double>(p) - z, -32768.0, 32767.0); });
    else
        store16(n, pixels, data, [z, s](float p) { return scaled(p, z, s, -32768.0, 32767.0); });
}

void FITFloat2Byte8(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                    uint8_t* data)
{
    if (!pixels || !data || width <= 0 || height <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double s = bscale != 0 ? bscale : 1.0, z = bzero;
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>(roundEven(scaled(pixels[i], z, s, 0.0, 255.0)));
}

} // namespace kov
