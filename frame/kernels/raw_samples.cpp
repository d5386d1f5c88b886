/*
 * Converts runs of raw 8- and 16-bit samples to float pixels and scaled pixels back to 16-bit
 * words. Each run goes eight samples at a time, and a scalar loop finishes the remaining ones by
 * the same arithmetic, so a pixel's result does not depend on where it falls in the run.
 */
#include <cstring>

#include "frame/kernels/kernels.h"
#include "frame/kernels/lanes.h"

namespace kov {

namespace {

using lanes::F8;
using lanes::I8;
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
constexpr std::size_t kLanes = lanes::kCount;

// Adding and taking away 2^23 leaves the nearest whole number, halves to even,
// for 0 <= v <= 2^23 in the default rounding mode (what nearbyint gives).
constexpr float kRoundMagic = 8388608.0f;

inline uint16_t word(float v, float scale)
{
    v *= scale;
    v = v > 0.0f ? v : 0.0f; // also NaN
    v = v < 65535.0f ? v : 65535.0f;
    return static_cast<uint16_t>((v + kRoundMagic) - kRoundMagic);
}

} // namespace

[[gnu::target_clones("avx2", "default")]] void Word2FloatRun(const uint8_t* data, std::size_t n,
                                                             float* pixels)
{
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        U16x8 u;
        std::memcpy(&u, data + 2 * i, sizeof u); // little-endian, as the processor
        // The unsigned samples widen to 32 bits without a sign, so 65535 stays positive, and
        // floats hold all these values exactly.
        const F8 f = __builtin_convertvector(__builtin_convertvector(u, I8), F8);
        std::memcpy(pixels + i, &f, sizeof f);
    }
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234 = 4660.
    for (; i < n; ++i)
        pixels[i] = static_cast<float>(data[2 * i] | data[2 * i + 1] << 8);
}

[[gnu::target_clones("avx2", "default")]] void Byte2FloatRun(const uint8_t* data, std::size_t n,
                                                             float* pixels)
{
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        U8x8 b;
        std::memcpy(&b, data + i, sizeof b);
        const F8 f = __builtin_convertvector(__builtin_convertvector(b, I8), F8);
        std::memcpy(pixels + i, &f, sizeof f);
    }
    for (; i < n; ++i)
        pixels[i] = data[i];
}

[[gnu::target_clones("avx2", "default")]] void Float2WordRun(const float* pixels, std::size_t n, float scale,
                                                             uint8_t* data)
{
    F8 vs, zero, top, magic;
    lanes::fill(vs, scale);
    lanes::fill(zero, 0.0f);
    lanes::fill(top, 65535.0f);
    lanes::fill(magic, kRoundMagic);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        F8 v;
        lanes::load(v, pixels + i);
        v = v * vs;
        // A comparison with NaN is false and picks the second operand, so the operand order is
        // what turns NaN into 0.
        v = v > zero ? v : zero;
        v = v < top ? v : top;
        v = (v + magic) - magic;
        const U16x8 u = __builtin_convertvector(__builtin_convertvector(v, I8), U16x8);
        std::memcpy(data + 2 * i, &u, sizeof u);
    }
    for (; i < n; ++i) {
        const uint16_t u = word(pixels[i], scale);
        std::memcpy(data + 2 * i, &u, sizeof u);
    }
}

} // namespace kov
