/*
 * Smears random columns by a known share of their mean, checks that ShutterKorr recovers them in
 * place, and checks that times without a usable ratio leave pixels alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

TEST(ShutterKorr, RemovesTheTransferSmear)
{
    const int32_t w = 40, h = 30;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(100.0f, 5000.0f);
    std::vector<float> truth(static_cast<size_t>(w) * h);
    for (float& v : truth)
        v = u(rng);
    const float exposure = 2.0f, transfer = 0.5f;
    // Each pixel gains transfer/exposure of its column's mean during the transfer.
    std::vector<float> measured = truth;
    for (int32_t x = 0; x < w; ++x) {
        double mean = 0;
        for (int32_t y = 0; y < h; ++y)
            mean += truth[static_cast<size_t>(y) * w + x];
        mean /= h;
        for (int32_t y = 0; y < h; ++y)
            measured[static_cast<size_t>(y) * w + x] += static_cast<float>(transfer / exposure * mean);
    }
    // The column mean read here already holds the smear: a true mean of 2000 reads 2500 at ratio
    // 0.25, so the share to subtract is 2500 * 0.5 / 2.5 = 500.
    ShutterKorr(w, h, transfer, exposure, measured.data());
    for (size_t i = 0; i < truth.size(); ++i)
        ASSERT_NEAR(measured[i], truth[i], 0.01) << i;
}

TEST(ShutterKorr, NoTimeNoChange)
{
    std::vector<float> p = {1, 2, 3, 4};
    // One array serves all three calls, so any change would carry into the next comparison.
    for (auto [t, e] : {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 1.0f}}) {
        ShutterKorr(2, 2, t, e, p.data());
        EXPECT_EQ(p, (std::vector<float>{1, 2, 3, 4}));
    }
}
