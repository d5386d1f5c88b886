/*
 * Drives PicFunction, which carries out one numbered command on a frame. Codes 11 to 15 combine
 * the frame with the second picture waiting in frameGlobals().objCCDTempFrame and leave the result
 * there, while the constants, flips and shutter correction change the given frame itself. The
 * tests check the return value, the Modified flag and where the result ends up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/record/frame_globals.h"
#include "tests/frame/math/math_fixture.h"

using namespace kov;
using namespace kov::test;

namespace {
using PicFunctionTest = MathTest;
} // namespace

// The size is checked before the code is looked at: code 5 would otherwise show the refusal box
// and code 8 would ask for an offset.
TEST_F(PicFunctionTest, AFrameOfSizeZeroGivesFalseSilently)
{
    CCDFrame empty;
    for (int32_t code : {0, 5, 8, 12})
        EXPECT_FALSE(PicFunction(empty, code));
}

TEST_F(PicFunctionTest, CodesItDoesNotServeAreRefusedWithTheirNumber)
{
    // Values between and beside the served codes, and a negative one. A refusal names the code and
    // must leave both the pixels and the Modified flag alone.
    for (int32_t code : {5, 16, 18, -3}) {
        SCOPED_TRACE(code);
        CCDFrame f = frameOf(2, 1, {1, 2});
        ui().expectMsgBoxContaining("Kommando: " + std::to_string(code) +
                                        " in Function 'PicFunction' nicht zulässig!",
                                    MsgResult::Ok);
        EXPECT_FALSE(PicFunction(f, code));
        EXPECT_FALSE(f.Modified);
        EXPECT_EQ(pixelsOf(f), (std::vector<float>{1, 2}));
        ui().verify();
    }
}

TEST_F(PicFunctionTest, TwoPictureCodesLeaveTheFirstPictureCombinedWithTheSecondInTheHandOverFrame)
{
    // The window's picture B1 is the first picture, the dialog's copy of B2 the second.
    struct Case {
        int32_t code;
        std::vector<float> expected;
    };
    // The given frame is the left operand, which matters for 12 and 13: 10 - 2 = 8 and 10 / 2 = 5.
    // Code 15 takes the mean, (10 + 2) / 2 = 6.
    const std::vector<Case> cases = {
        {12, {8, 2}}, {11, {12, 6}}, {13, {5, 2}}, {14, {20, 8}}, {15, {6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CCDFrame b1 = frameOf(2, 1, {10, 4});
        // Has to be set again for each code, because the result of the previous round has replaced
        // the operand.
        frameGlobals().objCCDTempFrame = frameOf(2, 1, {2, 2});
        EXPECT_TRUE(PicFunction(b1, c.code));
        EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), c.expected);
        EXPECT_EQ(pixelsOf(b1), (std::vector<float>{10, 4}));
        // The flag is set on the first picture although its own pixels stay as they were.
        EXPECT_TRUE(b1.Modified);
    }
}

TEST_F(PicFunctionTest, TheMeanOfTwoPicturesIgnoresWhatAnEarlierSeriesLeft)
{
    // The count must neither weigh in the mean of two, (10 + 2) / 2 = 6, nor be changed by it.
    mathState().SerienMathCount = 10; // left by the last exposure series
    CCDFrame b1 = frameOf(2, 1, {10, 4});
    frameGlobals().objCCDTempFrame = frameOf(2, 1, {2, 2});
    ASSERT_TRUE(PicFunction(b1, 15));
    EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), (std::vector<float>{6, 3}));
    EXPECT_EQ(mathState().SerienMathCount, 10);
}

TEST_F(PicFunctionTest, ConstantsFlipsAndShutterCorrectionMarkTheFrameAndRecomputeItsRange)
{
    // One frame runs through the commands in turn, so each expected value builds on the step
    // before: 10 and 4 become 15 and 9, then 65521 and 65527.
    CCDFrame f = frameOf(2, 1, {10, 4});
    ui().expectInputContaining("Offset", "5");
    ASSERT_TRUE(PicFunction(f, 8));
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{15, 9}));
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.MaxPix, 15);
    EXPECT_EQ(f.MinPix, 9);

    // A cancelled value dialog changes nothing, but the command counts as carried out.
    ui().expectInputCancel().expectMsgBoxContaining("Ungültiger Wert ''", MsgResult::Ok);
    EXPECT_TRUE(PicFunction(f, 10));
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{15, 9}));

    // 65536 - 15 = 65521 and 65536 - 9 = 65527. The order of size is reversed, so the minimum now
    // comes from the former maximum.
    ASSERT_TRUE(PicFunction(f, 17));
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{65521, 65527}));
    EXPECT_EQ(f.MinPix, 65521);

    // Code 1 mirrors the columns, which brings the larger pixel to column 0; MaxX has to follow
    // it.
    ASSERT_TRUE(PicFunction(f, 1));
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{65527, 65521}));
    EXPECT_EQ(f.MaxX, 0);

    // Shutter correction needs both times.
    f.EXPOSURE = 10;
    // With one of the times at 0 the correction is refused. Modified is cleared first, since the
    // earlier commands have set it.
    f.EXPTRANS = 0;
    f.Modified = false;
    EXPECT_FALSE(PicFunction(f, 7));
    EXPECT_FALSE(f.Modified);
    f.EXPTRANS = 1;
    CCDFrame g = frameOf(1, 2, {100, 100});
    g.EXPOSURE = 10;
    g.EXPTRANS = 1;
    ASSERT_TRUE(PicFunction(g, 7));
    // Only the direction is checked: the correction lowers the first pixel.
    EXPECT_LT(g.pixels()[0], 100);
}
