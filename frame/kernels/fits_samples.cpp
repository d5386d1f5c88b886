#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "frame/kernels/kernels.h"
#include "frame/kernels/lanes.h"

namespace kov {

namespace {

using lanes::F8;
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

// Four lanes of doubles: the width AVX has for them.
using D4 = double __attribute__((vector_size(32)));
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

// Four pixels into their stored values (before the byte order).
[[gnu::always_inline]] inline void scaled4(const F4& f, const D4& z, const D4& s, bool unit, I4& out)
{
    D4 d = __builtin_convertvector(f, D4) - z;
    if (!unit)
        d = d / s;
    D4 lo, hi, magic;
    for (int l = 0; l < 4; ++l) {
        lo[l] = -32768.0;
        hi[l] = 32767.0;
        magic[l] = kRoundMagic;
    }
    d = d > lo ? d : lo;
    d = d < hi ? d : hi;
    d = (d + magic) - magic;
    out = __builtin_convertvector(d, I4);
}

[[gnu::target_clones("avx2", "default")]] void encode16(const float* pixels, std::size_t n, double z,
                                                        double s, bool reversed, uint8_t* data)
{
    const bool unit = s == 1.0;
    D4 vz, vs;
    for (int l = 0; l < 4; ++l) {
        vz[l] = z;
        vs[l] = s;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        F4 a, b;
        if (reversed) {
            const float* p = pixels + (n - kLanes - i);
            std::memcpy(&a, p + 4, sizeof a);
            std::memcpy(&b, p, sizeof b);
            a = __builtin_shufflevector(a, a, 3, 2, 1, 0);
            b = __builtin_shufflevector(b, b, 3, 2, 1, 0);
        } else {
            std::memcpy(&a, pixels + i, sizeof a);
            std::memcpy(&b, pixels + i + 4, sizeof b);
        }
        I4 ka, kb;
        scaled4(a, vz, vs, unit, ka);
        scaled4(b, vz, vs, unit, kb);
        const I8 k = __builtin_shufflevector(ka, kb, 0, 1, 2, 3, 4, 5, 6, 7);
        U16x8 u = __builtin_convertvector(k, U16x8);
        u = static_cast<U16x8>((u << 8) | (u >> 8));
        std::memcpy(data + 2 * i, &u, sizeof u);
    }
    for (; i < n; ++i)
        putBigEndian(data + 2 * i, stored16(pixels[reversed ? n - 1 - i : i], z, s, unit));
}

// Eight stored values (as 32-bit integers) into pixels: BZERO + BSCALE x value
// in double precision, then limited to finite single values.
[[gnu::always_inline]] inline void unscaled8(const I8& k, const D4& z, const D4& s, float* out)
{
    const I4 a = __builtin_shufflevector(k, k, 0, 1, 2, 3);
    const I4 b = __builtin_shufflevector(k, k, 4, 5, 6, 7);
    const F4 fa = __builtin_convertvector(z + s * __builtin_convertvector(a, D4), F4);
    const F4 fb = __builtin_convertvector(z + s * __builtin_convertvector(b, D4), F4);
    F8 f = __builtin_shufflevector(fa, fb, 0, 1, 2, 3, 4, 5, 6, 7);
    F8 big, small;
    lanes::fill(big, kBig);
    lanes::fill(small, -kBig);
    f = f > big ? big : f; // NaN stays NaN
    f = f < small ? small : f;
    std::memcpy(out, &f, sizeof f);
}

// Stored 8-bit (unsigned) or 16-bit (big-endian signed) values into pixels.
[[gnu::target_clones("avx2", "default")]] void decode(const uint8_t* data, std::size_t n, bool sixteen,
                                                      double z, double s, float* pixels)
{
    D4 vz, vs;
    for (int l = 0; l < 4; ++l) {
        vz[l] = z;
        vs[l] = s;
    }
    std::size_t i = 0;
    // BSCALE 1 with a whole BZERO (every camera picture: 32768) gives whole
    // numbers below 2^24, which single precision holds exactly: the same
    // values as the double sum, in lanes twice as wide and never beyond the
    // finite range.
    const bool wholeShift = s == 1 && z == std::floor(z) && std::fabs(z) <= 8388608.0;
    if (sixteen && wholeShift) {
        F8 shift;
        lanes::fill(shift, static_cast<float>(z));
        for (; i + kLanes <= n; i += kLanes) {
            U16x8 u;
            std::memcpy(&u, data + 2 * i, sizeof u);
            u = static_cast<U16x8>((u << 8) | (u >> 8));
            const F8 f =
                __builtin_convertvector(__builtin_convertvector(reinterpret_cast<const I16x8&>(u), I8), F8) +
                shift;
            std::memcpy(pixels + i, &f, sizeof f);
        }
    }
    if (sixteen) {
        for (; i + kLanes <= n; i += kLanes) {
            U16x8 u;
            std::memcpy(&u, data + 2 * i, sizeof u);
            u = static_cast<U16x8>((u << 8) | (u >> 8));
            unscaled8(__builtin_convertvector(reinterpret_cast<const I16x8&>(u), I8), vz, vs, pixels + i);
        }
        for (; i < n; ++i) {
            const auto v = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
            pixels[i] = finite(static_cast<float>(z + s * v));
        }
        return;
    }
    for (; i + kLanes <= n; i += kLanes) {
        U8x8 b;
        std::memcpy(&b, data + i, sizeof b);
        unscaled8(__builtin_convertvector(b, I8), vz, vs, pixels + i);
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
    if (bytesPerPixel != 1 && bytesPerPixel != 2)
        return false;
    decode(data, n, bytesPerPixel == 2, bzero, bscale, pixels);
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
