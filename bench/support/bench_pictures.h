#pragma once
// Pictures for the benchmarks, as a camera delivers them: whole counts from
// 0 to 65535 (a bias, a gentle gradient, a few counts of noise, some hundred
// stars and a few hot pixels), at the sizes the benchmarks compare: the
// largest chip (3072 x 2048) and an 8k picture (8192 x 8192, 10.7 times the pixels).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "frame/record/ccd_frame.h"

namespace kov::bench {

// Sizes as benchmark arguments: ->Apply(pictureSizes).
template <class B> void pictureSizes(B* b)
{
    b->Args({3072, 2048})->Args({8192, 8192});
}

// Fast deterministic noise: the sum of four uniform numbers is close enough to
// a bell curve for a picture.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 1) {}
    uint32_t next()
    {
        s_ = s_ * 1664525u + 1013904223u;
        return s_;
    }
    // Mean 0, spread about 1.
    float normal()
    {
        const uint32_t a = next(), b = next();
        const float sum = static_cast<float>((a >> 16) + (a & 0xFFFF) + (b >> 16) + (b & 0xFFFF));
        return (sum - 2 * 65535.0f) / 37837.0f;
    }

private:
    uint32_t s_;
};

inline void fillCameraPicture(float* p, int32_t w, int32_t h, uint32_t seed = 1)
{
    Noise n(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float v = 1000.0f + 0.05f * x + 0.03f * y + 12.0f * n.normal();
            p[static_cast<std::size_t>(y) * w + x] = std::nearbyint(std::clamp(v, 0.0f, 65535.0f));
        }
    // Stars: small Gaussian spots; the brightest near the middle.
    const int stars = static_cast<int>(static_cast<int64_t>(w) * h / 40000) + 1;
    for (int s = 0; s < stars; ++s) {
        const int32_t cx = static_cast<int32_t>(n.next() % static_cast<uint32_t>(w));
        const int32_t cy = static_cast<int32_t>(n.next() % static_cast<uint32_t>(h));
        const float peak = s == 0 ? 40000.0f : 500.0f + static_cast<float>(n.next() % 8000);
        for (int32_t dy = -4; dy <= 4; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx) {
                const int32_t x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= w || y >= h)
                    continue;
                float& v = p[static_cast<std::size_t>(y) * w + x];
                v = std::nearbyint(std::min(65535.0f, v + peak * std::exp(-(dx * dx + dy * dy) / 3.0f)));
            }
    }
    for (int i = 0; i < 50; ++i)
        p[n.next() % (static_cast<std::size_t>(w) * h)] = 65535.0f;
}

// Pictures without a star, the calibration pictures a user opens most: a
// dark (a level and a few counts of noise) and a flat (a bright level falling
// off gently to one side and to the edges, with its photon noise).
enum class Scene { Stars, Dark, Flat };

inline void fillDarkPicture(float* p, int32_t w, int32_t h, uint32_t seed = 1)
{
    Noise n(seed);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
        p[i] = std::nearbyint(std::clamp(1000.0f + 12.0f * n.normal(), 0.0f, 65535.0f));
}

inline void fillFlatPicture(float* p, int32_t w, int32_t h, uint32_t seed = 1)
{
    Noise n(seed);
    const float mx = 0.5f * static_cast<float>(w), my = 0.5f * static_cast<float>(h);
    const float r2 = mx * mx + my * my;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) - mx, dy = static_cast<float>(y) - my;
            const float level = 25000.0f * (1.0f - 0.15f * (dx * dx + dy * dy) / r2) *
                                (1.0f + 0.05f * static_cast<float>(x) / static_cast<float>(w));
            const float v = level + 150.0f * n.normal();
            p[static_cast<std::size_t>(y) * w + x] = std::nearbyint(std::clamp(v, 0.0f, 65535.0f));
        }
}

// A frame holding such a picture, marked valid, without statistics.
inline CCDFrame cameraFrame(int32_t w, int32_t h, uint32_t seed = 1, Scene scene = Scene::Stars)
{
    CCDFrame f;
    f.resizePicture(w, h);
    f.PiCount = 1;
    f.PicType = pictype::Single;
    f.FlipSaveModus = -1;
    switch (scene) {
    case Scene::Stars:
        fillCameraPicture(f.mutablePixels(), w, h, seed);
        break;
    case Scene::Dark:
        fillDarkPicture(f.mutablePixels(), w, h, seed);
        break;
    case Scene::Flat:
        fillFlatPicture(f.mutablePixels(), w, h, seed);
        break;
    }
    f.markValid();
    return f;
}

} // namespace kov::bench
