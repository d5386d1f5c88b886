#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

namespace {

// A Gaussian star integrated over each pixel (as a chip sees it) on a sky with noise.
std::vector<float> star(int32_t w, int32_t h, double cx, double cy, double sigma, double amplitude,
                        double sky, double noise, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, noise);
    auto edge = [&](double a, double c) { return std::erf((a - c) / (sigma * std::sqrt(2.0))); };
    const double norm = amplitude * 2 * 3.14159265358979 * sigma * sigma / 4;
    std::vector<float> p(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double fx = edge(x + 0.5, cx) - edge(x - 0.5, cx);
            const double fy = edge(y + 0.5, cy) - edge(y - 0.5, cy);
            p[static_cast<size_t>(y) * w + x] = static_cast<float>(sky + norm * fx * fy + n(rng));
        }
    return p;
}

} // namespace

// Peak 5000 over a sky of 1000: a noise of 100 is a signal-to-noise ratio of 50
// at the peak; each case runs with five seeds.
TEST(GetFourierCenter, FindsSubPixelPositionsAtSignalToNoise50)
{
    struct Case {
        double x, y, sigma, noise;
        unsigned seed;
    };
    const Case cases[] = {
        {31.30, 30.80, 1.0, 100, 1},  {31.50, 32.50, 1.0, 100, 2},  {20.55, 40.12, 1.5, 100, 3},
        {40.91, 22.07, 1.5, 100, 4},  {32.00, 32.00, 2.0, 100, 5},  {28.25, 35.75, 2.5, 100, 6},
        {33.10, 29.40, 3.0, 100, 7},  {30.66, 33.33, 4.0, 100, 8},  {25.02, 38.98, 0.8, 100, 9},
        {36.49, 27.51, 2.0, 100, 10}, {12.70, 50.20, 1.5, 100, 11}, {31.30, 30.80, 2.0, 50, 12},
        {44.44, 19.19, 3.0, 50, 13},  {27.80, 36.10, 1.2, 25, 14},
    };
    double worst = 0;
    for (const Case& c : cases)
        for (unsigned s = 0; s < 5; ++s) {
            const auto p = star(64, 64, c.x, c.y, c.sigma, 5000, 1000, c.noise, c.seed * 100 + s);
            const StarCentre r = GetFourierCenter(p.data(), 64, 64);
            ASSERT_TRUE(r.found);
            const double err = std::hypot(r.x - c.x, r.y - c.y);
            worst = std::max(worst, err);
            EXPECT_LT(err, 0.05) << c.x << "," << c.y << " sigma " << c.sigma << " noise " << c.noise
                                 << " seed " << s << " got " << r.x << "," << r.y;
        }
    RecordProperty("worst_error_px", std::to_string(worst));
    std::printf("worst centre error %.4f px\n", worst);
}

TEST(GetFourierCenter, NoiselessStarIsExact)
{
    const auto p = star(48, 40, 17.37, 22.81, 1.8, 3000, 200, 0, 1);
    const StarCentre r = GetFourierCenter(p.data(), 48, 40);
    EXPECT_NEAR(r.x, 17.37, 0.002);
    EXPECT_NEAR(r.y, 22.81, 0.002);
}

TEST(GetFourierCenter, BrighterStarWinsOverAHotPixel)
{
    auto p = star(64, 64, 40.4, 12.6, 2.0, 2000, 500, 20, 3);
    p[10 * 64 + 10] = 60000.0f; // a single hot pixel
    const StarCentre r = GetFourierCenter(p.data(), 64, 64);
    EXPECT_NEAR(r.x, 40.4, 0.1);
    EXPECT_NEAR(r.y, 12.6, 0.1);
}

TEST(GetFourierCenter, NothingToFind)
{
    std::vector<float> flat(64 * 64, 100.0f);
    EXPECT_FALSE(GetFourierCenter(flat.data(), 64, 64).found);
    EXPECT_FALSE(GetFourierCenter(flat.data(), 2, 2).found);
}

TEST(GetFourierCenter, StarOnASinglePixelIsFound)
{
    // A sharply focused star lights one pixel; on a noisy sky it must still win.
    auto p = star(64, 64, 0, 0, 1.0, 0, 1000, 30, 5);
    p[37 * 64 + 21] = 9000.0f;
    const StarCentre r = GetFourierCenter(p.data(), 64, 64);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.x, 21.0, 0.05);
    EXPECT_NEAR(r.y, 37.0, 0.05);
}
