#include <gtest/gtest.h>

#include <vector>

#include "frame/kernels/kernels.h"

using namespace kov;

namespace {

std::vector<float> ramp(int32_t w, int32_t h)
{
    std::vector<float> p(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<float>(i);
    return p;
}

} // namespace

TEST(FITFlipMirror, MappingOfEachMode)
{
    const int32_t w = 3, h = 2; // rows: {0 1 2} bottom, {3 4 5} top
    const auto src = ramp(w, h);
    std::vector<float> dst(6);
    ASSERT_TRUE(FITFlipMirror(0, {w, h, 1}, {w, h, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, (std::vector<float>{3, 4, 5, 0, 1, 2}));
    ASSERT_TRUE(FITFlipMirror(1, {w, h, 1}, {w, h, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, (std::vector<float>{2, 1, 0, 5, 4, 3}));
    ASSERT_TRUE(FITFlipMirror(2, {w, h, 1}, {w, h, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, (std::vector<float>{5, 4, 3, 2, 1, 0}));
    // Left turn as displayed (row 0 at the bottom): the bottom-left corner goes bottom-right.
    ASSERT_TRUE(FITFlipMirror(3, {w, h, 1}, {h, w, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, (std::vector<float>{3, 0, 4, 1, 5, 2}));
    // Right turn: the bottom-left corner goes top-left.
    ASSERT_TRUE(FITFlipMirror(4, {w, h, 1}, {h, w, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, (std::vector<float>{2, 5, 1, 4, 0, 3}));
}

TEST(FITFlipMirror, InversesAndPlanes)
{
    const int32_t w = 5, h = 12; // three planes of 4 rows
    const auto src = ramp(w, h);
    std::vector<float> a(src.size()), b(src.size());
    for (int mode : {0, 1, 2}) {
        ASSERT_TRUE(FITFlipMirror(mode, {w, h, 3}, {w, h, 3}, src.data(), a.data()));
        ASSERT_TRUE(FITFlipMirror(mode, {w, h, 3}, {w, h, 3}, a.data(), b.data()));
        EXPECT_EQ(b, src) << mode;
    }
    // Planes stay in place: row reversal keeps every plane's values in its plane.
    FITFlipMirror(0, {w, h, 3}, {w, h, 3}, src.data(), a.data());
    EXPECT_EQ(a[0], src[3 * w]);
    EXPECT_EQ(a[4 * w], src[7 * w]);
    // A right turn followed by a left turn restores; each plane turns on its own.
    ASSERT_TRUE(FITFlipMirror(4, {w, h, 3}, {4, w * 3, 3}, src.data(), a.data()));
    ASSERT_TRUE(FITFlipMirror(3, {4, w * 3, 3}, {w, h, 3}, a.data(), b.data()));
    EXPECT_EQ(b, src);
}

TEST(FITFlipMirror, RefusesWrongSizesAndModes)
{
    const auto src = ramp(4, 2);
    std::vector<float> dst(8, -1.0f);
    EXPECT_FALSE(FITFlipMirror(5, {4, 2, 1}, {4, 2, 1}, src.data(), dst.data()));
    EXPECT_FALSE(FITFlipMirror(-1, {4, 2, 1}, {4, 2, 1}, src.data(), dst.data()));
    EXPECT_FALSE(FITFlipMirror(3, {4, 2, 1}, {4, 2, 1}, src.data(), dst.data()));
    EXPECT_FALSE(FITFlipMirror(0, {4, 2, 1}, {2, 4, 1}, src.data(), dst.data()));
    EXPECT_EQ(dst, std::vector<float>(8, -1.0f));
}
