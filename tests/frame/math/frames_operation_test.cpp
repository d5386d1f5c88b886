/*
 * Runs CCDFramesOperation on small frames whose results can be worked out by hand. The result goes
 * into the first frame, while the second is only read; the code picks the arithmetic and swap
 * reverses the operands where order matters. Code 15 also depends on the series count in the
 * shared MathState, so those tests set it before the call. Refusals and errors return false and
 * show a message box, which each test announces beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/record/frame_globals.h"
#include "tests/frame/math/math_fixture.h"

using namespace kov;
using namespace kov::test;

namespace {

using FramesOperationTest = MathTest;

const std::vector<float> kA = {8, 6, -4, 2};
const std::vector<float> kB = {2, 3, 4, 0.5f};

} // namespace

TEST_F(FramesOperationTest, EachCodeCombinesThePicturesOnBothSidesAndRecomputesTheRange)
{
    struct Case {
        int32_t code;
        bool swap;
        float factor;
        std::vector<float> expected;
    };
    // Swap turns 8 - 2 = 6 into 2 - 8 = -6, and 8 / 2 into 2 / 8. For code 15 a factor n weights
    // the first operand (n - 1) / n and the other 1 / n, so 2 gives the plain mean.
    const std::vector<Case> cases = {
        {11, false, 0, {10, 9, 0, 2.5f}},
        {11, true, 0, {10, 9, 0, 2.5f}},
        {12, false, 0, {6, 3, -8, 1.5f}},
        {12, true, 0, {-6, -3, 8, -1.5f}},
        {13, false, 0, {4, 2, -1, 4}},
        {13, true, 0, {0.25f, 0.5f, -1, 0.25f}},
        {14, true, 0, {16, 18, -16, 1}},
        {15, false, 2, {5, 4.5f, 0, 1.25f}},
        {15, false, 4, {6.5f, 5.25f, -2, 1.625f}}, // 0.75 A + 0.25 B
        {15, true, 4, {3.5f, 3.75f, 2, 0.875f}},   // 0.75 B + 0.25 A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.swap ? " swapped" : ""));
        CCDFrame a = frameOf(2, 2, kA);
        const CCDFrame b = frameOf(2, 2, kB);
        // The factor is taken by reference and can be written to, so the const case hands over a
        // copy.
        float factor = c.factor;
        ASSERT_TRUE(CCDFramesOperation(a, b, c.code, factor, c.swap));
        EXPECT_EQ(pixelsOf(a), c.expected);
        // Swapping changes the operands' roles, not the destination: the second frame keeps its
        // pixels.
        EXPECT_EQ(pixelsOf(b), kB);
        float maxPix = c.expected[0];
        for (float v : c.expected)
            maxPix = std::max(maxPix, v);
        EXPECT_FLOAT_EQ(a.MaxPix, maxPix);
    }
}

TEST_F(FramesOperationTest, PicturesOfDifferentSizesAreRefusedUnchanged)
{
    // Both frames hold six pixels, so comparing pixel counts would not tell them apart; width and
    // height have to match separately.
    CCDFrame a = frameOf(3, 2, {1, 2, 3, 4, 5, 6});
    const CCDFrame b = frameOf(2, 3, {1, 2, 3, 4, 5, 6});
    ui().expectMsgBoxContaining("Bilder sind nicht identisch. Es kann daher nicht berechnet werden!",
                                MsgResult::Ok);
    float factor = 0;
    EXPECT_FALSE(CCDFramesOperation(a, b, 11, factor, false));
    EXPECT_EQ(pixelsOf(a), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(FramesOperationTest, CodesItDoesNotServeShowTheErrorBox)
{
    // 10 and 17 lie just outside the served codes 11 to 16.
    for (int32_t code : {10, 17, -1}) {
        SCOPED_TRACE(code);
        CCDFrame a = frameOf(2, 2, kA);
        ui().expectMsgBoxContaining("Fehler im Modul: CCDFramesOperation", MsgResult::Ok);
        float factor = 0;
        EXPECT_FALSE(CCDFramesOperation(a, frameOf(2, 2, kB), code, factor, false));
        EXPECT_EQ(pixelsOf(a), kA);
        // Verifying inside the loop ties one box to each code, so a missing box cannot be hidden
        // by the next round.
        ui().verify();
        EXPECT_NE(ui().messages().back().find("Mathematische Funktion nicht bekannt"), std::string::npos);
    }
}

TEST_F(FramesOperationTest, AFrameWithoutItsPixelArrayIsAnErrorNotARead)
{
    CCDFrame a = frameOf(2, 2, kA);
    CCDFrame b;
    // The sizes match on purpose: the call gets past the size comparison and must notice the
    // absent array itself.
    b.Width = 2;
    b.Height = 2; // no pixel array
    ui().expectMsgBoxContaining("Fehler im Modul: CCDFramesOperation", MsgResult::Ok);
    float factor = 0;
    EXPECT_FALSE(CCDFramesOperation(a, b, 11, factor, false));
    EXPECT_EQ(pixelsOf(a), kA);
}

TEST_F(FramesOperationTest, ARunningMeanOverASeriesIsTheMeanOfAllItsPictures)
{
    // As the exposure routine combines a series: count 1 for the first picture,
    // raised before each further one, passed as factor with swap false.
    const std::vector<std::vector<float>> series = {
        {10, 0, 3, 7}, {20, 4, 3, 1}, {60, 8, 3, 4}, {30, 0, 3, 100}, {5, 13, 3, -2}};
    MathState& state = mathState();
    state.SerienMathCount = 1;
    CCDFrame mean = frameOf(2, 2, series[0]);
    std::vector<double> sum(series[0].begin(), series[0].end());
    for (std::size_t k = 1; k < series.size(); ++k) {
        // The count has to include the new picture before the call. For the first pixel, count 2
        // gives (10 + 20) / 2 = 15, then count 3 gives 15 * 2/3 + 60 / 3 = 30, the mean of 10, 20
        // and 60.
        state.SerienMathCount += 1;
        ASSERT_TRUE(CCDFramesOperation(mean, frameOf(2, 2, series[k]), 15, state.SerienMathCount, false));
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += series[k][i];
            EXPECT_NEAR(mean.pixels()[i], sum[i] / static_cast<double>(k + 1), 1e-4) << "picture " << k;
        }
    }
}

TEST_F(FramesOperationTest, FactorZeroTakesTheSeriesCountAndWritesItBack)
{
    // Factor 0 stands for the stored count, so the result equals that of an explicit factor 4:
    // 0.75 * 8 + 0.25 * 2 = 6.5.
    mathState().SerienMathCount = 4;
    CCDFrame a = frameOf(2, 2, kA);
    float factor = 0;
    ASSERT_TRUE(CCDFramesOperation(a, frameOf(2, 2, kB), 15, factor, false));
    EXPECT_EQ(factor, 4);
    EXPECT_EQ(pixelsOf(a), (std::vector<float>{6.5f, 5.25f, -2, 1.625f}));

    // Counts below 2 give no usable weights: 1 would drop the first picture entirely and 0 would
    // divide by zero. Both fall back to the plain mean, (8 + 2) / 2 = 5.
    for (float count : {0.0f, 1.0f}) {
        mathState().SerienMathCount = count;
        CCDFrame plain = frameOf(2, 2, kA);
        // The earlier call left 4 in the variable; without the reset the stored count would not be
        // consulted.
        factor = 0;
        ASSERT_TRUE(CCDFramesOperation(plain, frameOf(2, 2, kB), 15, factor, false));
        EXPECT_EQ(pixelsOf(plain), (std::vector<float>{5, 4.5f, 0, 1.25f}));
    }
}

TEST_F(FramesOperationTest, FlatFieldScalesByTheFlatsMeanAndLeavesDeadFlatPixelsAlone)
{
    // Flat mean over its lit pixels: (100 + 50 + 200 + 50) / 4 = 100.
    CCDFrame picture = frameOf(3, 2, {1000, 500, 1000, 400, 77, -5});
    const CCDFrame flat = frameOf(3, 2, {100, 50, 200, 50, 0, -3});
    float factor = 0;
    ASSERT_TRUE(CCDFramesOperation(picture, flat, 16, factor, false));
    // Each lit pixel becomes value * 100 / flat, so 500 over 50 gives 1000 and 1000 over 200 gives
    // 500. Where the flat is 0 or negative the picture value stays, as with 77 and -5.
    EXPECT_EQ(pixelsOf(picture), (std::vector<float>{1000, 1000, 500, 800, 77, -5}));
    EXPECT_FLOAT_EQ(picture.MaxPix, 1000);

    // A wider row: 10 flat pixels of 50, 9 of 150 and a dead one.
    std::vector<float> wideFlat(20, 0.0f);
    for (int x = 0; x < 19; ++x)
        wideFlat[x] = x % 2 == 0 ? 50.0f : 150.0f;
    CCDFrame wide = frameOf(20, 1, std::vector<float>(20, 100.0f));
    ASSERT_TRUE(CCDFramesOperation(wide, frameOf(20, 1, wideFlat), 16, factor, false));
    // The dead pixel counts neither in the sum nor in the divisor: (10 * 50 + 9 * 150) / 19, about
    // 97.4.
    const float mean = 1850.0f / 19.0f;
    for (int x = 0; x < 19; ++x)
        EXPECT_FLOAT_EQ(wide.pixels()[x], 100.0f * mean / wideFlat[x]) << x;
    EXPECT_EQ(wide.pixels()[19], 100.0f);

    // An evenly lit flat changes nothing; a flat without light changes nothing either.
    CCDFrame same = frameOf(2, 1, {3, 9});
    // Swap does not exchange picture and flat for code 16. If it did, the first pixel would become
    // 7 * 6 / 3 = 14 instead of staying 3.
    ASSERT_TRUE(CCDFramesOperation(same, frameOf(2, 1, {7, 7}), 16, factor, true));
    EXPECT_EQ(pixelsOf(same), (std::vector<float>{3, 9}));
    ASSERT_TRUE(CCDFramesOperation(same, frameOf(2, 1, {0, -1}), 16, factor, false));
    EXPECT_EQ(pixelsOf(same), (std::vector<float>{3, 9}));
}

TEST_F(FramesOperationTest, AZeroDivisorStopsThereWithTheErrorBox)
{
    CCDFrame a = frameOf(3, 2, {8, 6, 4, 9, 9, 9});
    const CCDFrame b = frameOf(3, 2, {2, 3, 0, 1, 1, 1});
    ui().expectMsgBoxContaining("Fehler im Modul: CCDFramesOperation", MsgResult::Ok);
    float factor = 0;
    EXPECT_FALSE(CCDFramesOperation(a, b, 13, factor, false));
    // Quotients written before the zero stay, 8 / 2 = 4 and 6 / 3 = 2; nothing is rolled back, so
    // after a failure the frame can be partly divided.
    EXPECT_EQ(pixelsOf(a), (std::vector<float>{4, 2, 4, 9, 9, 9}));
}

TEST_F(FramesOperationTest, AResultBeyondTheFloatRangeIsReportedAsOverflow)
{
    // 3e38 + 3e38 exceeds the largest float, about 3.4e38. The last pixel would read 2 had the
    // second row been added.
    CCDFrame a = frameOf(2, 2, {3e38f, 1, 1, 1});
    ui().expectMsgBoxContaining("Die Bildwerte übersteigen 2^31", MsgResult::Ok);
    float factor = 0;
    EXPECT_FALSE(CCDFramesOperation(a, frameOf(2, 2, {3e38f, 1, 1, 1}), 11, factor, false));
    EXPECT_EQ(a.pixels()[3], 1); // the rows after the overflow are left
}

TEST_F(FramesOperationTest, SharedPixelsAreNotWrittenThroughTheCopy)
{
    CCDFrame a = frameOf(2, 2, kA);
    // The operation must give the first frame its own array before writing. The sums alone would
    // not reveal a missed copy, since 8 + 8 is 16 either way; the check on the second frame does.
    const CCDFrame b = a; // shares the array
    float factor = 0;
    ASSERT_TRUE(CCDFramesOperation(a, b, 11, factor, false));
    EXPECT_EQ(pixelsOf(a), (std::vector<float>{16, 12, -8, 4}));
    EXPECT_EQ(pixelsOf(b), kA);
}
