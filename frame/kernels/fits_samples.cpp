#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "frame/kernels/kernels.h"
#include "frame/kernels/lanes.h"

namespace kov {

namespace {

using lanes::F8;
using D8 = double __attribute__((vector_size(64)));
using I8 = lanes::I8;
using U16x8 = uint16_t __attribute__((vector_size(16)));
using I16x8 = int16_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
constexpr std::size_t kLanes = lanes::kCount;

// Adding and taking away 1.5 * 2^52 leaves the nearest whole number, halves to
// even, in the default rounding mode (|v| < 2^51); IEEE arithmetic is never
// reassociated, so the two steps stay.
constexpr double kRoundMagic = 6755399441055744.0;
constexpr float kBig = std::numeric_limits<float>::max();

inline double roundEven(double v)
{
    return (v + kRoundMagic) - kRoundMagic;
}

inline double clip(double v, double lo, double hi)
{
    v = v > lo ? v : lo; // NaN lands on lo (the usual BLANK value of 16-bit FITS data)
    v = v < hi ? v : hi;
    return v;
}

// The stored 16-bit value of a pixel: (pixel - BZERO) / BSCALE, clipped and
// rounded; BSCALE 1 (every camera picture) skips the division, same result.
inline uint16_t stored16(float p, double z, double s, bool unit)
{
    const double d = unit ? static_cast<double>(p) - z : (static_cast<double>(p) - z) / s;
    return static_cast<uint16_t>(static_cast<int32_t>(roundEven(clip(d, -32768.0, 32767.0))));
}

inline void putBigEndian(uint8_t* data, uint16_t u)
{
    data[0] = static_cast<uint8_t>(u >> 8);
    data[1] = static_cast<uint8_t>(u);
}

inline float finite(float v)
{
    return v > kBig ? kBig : (v < -kBig ? -kBig : v); // NaN stays NaN
}

[[gnu::target_clones("avx2", "default")]] void encode16(const float* pixels, std::size_t n, double z,
                                                        double s, bool reversed, uint8_t* data)
{
    const bool unit = s == 1.0;
    D8 vz, vs, lo, hi, magic;
    for (std::size_t l = 0; l < kLanes; ++l) {
        vz[l] = z;
        vs[l] = s;
        lo[l] = -32768.0;
        hi[l] = 32767.0;
        magic[l] = kRoundMagic;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        F8 f;
        if (reversed) {
            lanes::load(f, pixels + (n - kLanes - i));
            f = __builtin_shufflevector(f, f, 7, 6, 5, 4, 3, 2, 1, 0);
        } else {
            lanes::load(f, pixels + i);
        }
        D8 d = __builtin_convertvector(f, D8) - vz;
        if (!unit)
            d = d / vs;
        d = d > lo ? d : lo;
        d = d < hi ? d : hi;
        d = (d + magic) - magic;
        U16x8 u = __builtin_convertvector(__builtin_convertvector(d, I8), U16x8);
        u = static_cast<U16x8>((u << 8) | (u >> 8));
        std::memcpy(data + 2 * i, &u, sizeof u);
    }
    for (; i < n; ++i)
        putBigEndian(data + 2 * i, stored16(pixels[reversed ? n - 1 - i : i], z, s, unit));
}

[[gnu::target_clones("avx2", "default")]] void decode16(const uint8_t* data, std::size_t n, double z,
                                                        double s, float* pixels)
{
    D8 vz, vs;
    F8 big, small;
    for (std::size_t l = 0; l < kLanes; ++l) {
        vz[l] = z;
        vs[l] = s;
        big[l] = kBig;
        small[l] = -kBig;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        U16x8 u;
        std::memcpy(&u, data + 2 * i, sizeof u);
        u = static_cast<U16x8>((u << 8) | (u >> 8));
        const D8 d = vz + vs * __builtin_convertvector(reinterpret_cast<const I16x8&>(u), D8);
        F8 f = __builtin_convertvector(d, F8);
        f = f > big ? big : f;
        f = f < small ? small : f;
        std::memcpy(pixels + i, &f, sizeof f);
    }
    for (; i < n; ++i) {
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
        pixels[i] = finite(static_cast<float>(z + s * v));
    }
}

[[gnu::target_clones("avx2", "default")]] void decode8(const uint8_t* data, std::size_t n, double z, double s,
                                                       float* pixels)
{
    D8 vz, vs;
    F8 big, small;
    for (std::size_t l = 0; l < kLanes; ++l) {
        vz[l] = z;
        vs[l] = s;
        big[l] = kBig;
        small[l] = -kBig;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        U8x8 b;
        std::memcpy(&b, data + i, sizeof b);
        const D8 d = vz + vs * __builtin_convertvector(b, D8);
        F8 f = __builtin_convertvector(d, F8);
        f = f > big ? big : f;
        f = f < small ? small : f;
        std::memcpy(pixels + i, &f, sizeof f);
    }
    for (; i < n; ++i)
        pixels[i] = finite(static_cast<float>(z + s * data[i]));
}

} // namespace

bool FITByte2FloatRun(const uint8_t* data, std::size_t n, int32_t bytesPerPixel, float bscale, float bzero,
                      float* pixels)
{
    if (!pixels || !data)
        return false;
    if (bytesPerPixel == 1)
        decode8(data, n, bzero, bscale, pixels);
    else if (bytesPerPixel == 2)
        decode16(data, n, bzero, bscale, pixels);
    else
        return false;
    return true;
}

void FITFloat2ByteRun(const float* pixels, std::size_t n, float bscale, float bzero, bool reversed,
                      uint8_t* data)
{
    if (!pixels || !data)
        return;
    encode16(pixels, n, bzero, bscale != 0 ? bscale : 1.0, reversed, data);
}

bool FITByte2Float(int32_t width, int32_t height, int32_t bytesPerPixel, float bscale, float bzero,
                   float* pixels, const uint8_t* data)
{
    if (width <= 0 || height <= 0)
        return false;
    return FITByte2FloatRun(data, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            bytesPerPixel, bscale, bzero, pixels);
}

void FITFloat2Byte(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                   uint8_t* data)
{
    if (width <= 0 || height <= 0)
        return;
    FITFloat2ByteRun(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), bscale,
                     bzero, false, data);
}

void FITFloat2Byte8(int32_t width, int32_t height, float bscale, float bzero, const float* pixels,
                    uint8_t* data)
{
    if (!pixels || !data || width <= 0 || height <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double s = bscale != 0 ? bscale : 1.0, z = bzero;
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>(roundEven(clip((static_cast<double>(pixels[i]) - z) / s, 0.0, 255.0)));
}

} // namespace kov
