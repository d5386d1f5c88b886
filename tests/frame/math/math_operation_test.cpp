/*
 * Runs the arithmetic on single frames: an operation with one constant, the subtraction of a bias
 * and the adding of a dark offset. The tests mostly build a 2 x 2 frame, queue the answers of the
 * scripted user interface, make one call and compare the pixels. The constant reaches
 * CCDMathOperation either as text from the input prompt or through mathState().sMathValue, which
 * an installed showMathInBox callback fills. Prompts and message boxes have to be queued before
 * the call that triggers them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numtext/numtext.h"
#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "tests/frame/math/math_fixture.h"

using namespace kov;
using namespace kov::test;

namespace {
using MathOperationTest = MathTest;
// A positive, a negative, a zero and a fractional pixel. These values and the results expected
// from them are exact in binary floating point, so the tests can compare with plain equality.
const std::vector<float> kP = {10, -4, 0, 2.5f};
} // namespace

TEST_F(MathOperationTest, TheTypedValueIsAppliedToEveryPixel)
{
    // Makes the comma the decimal separator, without which "1,5" would not be read as 1.5.
    ScopedDecimalChar comma(',');
    struct Case {
        int32_t code;
        std::string typed;
        std::string prompt;
        std::vector<float> expected;
    };
    // Code 8 adds, 9 divides and 10 multiplies: 10 + 1.5 = 11.5, -4 / -2 = 2 and 2.5 * 4 = 10.
    // Zero divided by -2 gives negative zero, which compares equal to 0.
    const std::vector<Case> cases = {
        {8, "1,5", "Bitte geben Sie den Offset ein.", {11.5f, -2.5f, 1.5f, 4}},
        {9, "-2", "Bitte geben Sie den Divisor ein.", {-5, 2, -0.0f, -1.25f}},
        {10, "4", "Bitte geben Sie den Faktor ein.", {40, -16, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CCDFrame f = frameOf(2, 2, kP);
        ui().expectInputContaining(c.prompt, c.typed);
        float v = 0;
        EXPECT_TRUE(CCDMathOperation(f, c.code, v));
        EXPECT_EQ(pixelsOf(f), c.expected);
        EXPECT_EQ(mathState().nMathOperation, c.code);
        // Checked inside the loop, so that a prompt that did not come is reported under its own
        // code.
        ui().verify();
    }
}

// Code 17 computes value minus pixel and does not cut the result: 65536 - (-4) = 65540 stays above
// the 16-bit range. A value of 0 on entry selects 65536, and v hands back the number that was
// used.
TEST_F(MathOperationTest, InvertWithoutAValueSubtractsFrom65536WithoutAsking)
{
    CCDFrame f = frameOf(2, 2, kP);
    float v = 0;
    EXPECT_TRUE(CCDMathOperation(f, 17, v));
    EXPECT_EQ(v, 65536);
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{65526, 65540, 65536, 65533.5f}));

    // With a value given the value dialog is asked, which has no value for 17:
    // only Cancel is left, and the given value is used.
    ui().expectMsgBoxContaining("Nicht zugelassene MathOperation!", MsgResult::Ok)
        .expectMsgBoxContaining("Ungültiger Wert '' bei der Werteingabe!", MsgResult::Ok);
    // A fresh frame, because f already holds inverted pixels. With v = 10 the result is 10 - 10 =
    // 0, 10 + 4 = 14, 10 - 0 = 10 and 10 - 2.5 = 7.5.
    CCDFrame g = frameOf(2, 2, kP);
    v = 10;
    EXPECT_TRUE(CCDMathOperation(g, 17, v));
    EXPECT_EQ(pixelsOf(g), (std::vector<float>{0, 14, 10, 7.5f}));
}

// The result false means here that the picture was left alone. It covers a neutral constant, which
// stays silent, as well as unusable text and a cancelled prompt, which both show a message.
TEST_F(MathOperationTest, NeutralOrMissingValuesChangeNothing)
{
    struct Case {
        int32_t code;
        std::optional<std::string> typed; // nullopt: cancelled
        const char* message;              // expected message, or nullptr
    };
    // Dividing or multiplying by 1 and adding 0 are the neutral cases. A cancelled prompt is
    // reported like an empty entry, hence the empty quotes in the last message.
    const std::vector<Case> cases = {
        {9, "1", nullptr},
        {10, "1", nullptr},
        {8, "0", nullptr},
        {8, "x2", "Ungültiger Wert 'x2' bei der Werteingabe!"},
        {10, std::nullopt, "Ungültiger Wert '' bei der Werteingabe!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CCDFrame f = frameOf(2, 2, kP);
        if (c.typed)
            ui().expectInput(*c.typed);
        else
            ui().expectInputCancel();
        if (c.message)
            ui().expectMsgBoxContaining(c.message, MsgResult::Ok);
        float v = 0;
        EXPECT_FALSE(CCDMathOperation(f, c.code, v));
        EXPECT_EQ(pixelsOf(f), kP);
        ui().verify();
    }
}

TEST_F(MathOperationTest, TheInstalledValueDialogIsUsedAndAnOverflowIsAnError)
{
    int shown = 0;
    // Once this callback is set, no input prompt is queued: the value travels only through
    // sMathValue.
    mathState().showMathInBox = [&] {
        ++shown;
        EXPECT_EQ(mathState().sMathValue, ""); // emptied before the dialog opens
        mathState().sMathValue = "1E+38";
    };
    mathState().sMathValue = "stale";
    // 10 * 1E+38 exceeds the largest float, about 3.4E+38, while 1 * 1E+38 still fits, so only the
    // first pixel of row 0 can overflow.
    CCDFrame f = frameOf(2, 2, {10, 1, 1, 1});
    ui().expectMsgBoxContaining("Fehler im Modul: CCDMathOperation", MsgResult::Ok);
    float v = 0;
    EXPECT_FALSE(CCDMathOperation(f, 10, v));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.pixels()[2], 1); // the row after the overflow is left
}

TEST_F(MathOperationTest, BiasIsSubtractedAndCutAtZero)
{
    CCDFrame f = frameOf(2, 2, {50, 150, 100, 1000});
    // 50 - 100 would be -50 and becomes 0, and 1000 - 100 gives 900. A bias of 0 then leaves these
    // results as they are.
    substarctBIAS(f, 100);
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{0, 50, 0, 900}));
    substarctBIAS(f, 0);
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{0, 50, 0, 900}));
    substarctBIAS(f, -10); // a negative bias raises the picture
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{10, 60, 10, 910}));
    // A frame without pixels has to be accepted; nothing is compared, the call only has to return.
    CCDFrame empty;
    substarctBIAS(empty, 5);
}

TEST_F(MathOperationTest, DarkOffsetCutsToTheRangeAndSaysWhatWasCut)
{
    struct Case {
        int32_t picType;
        float offset;
        std::vector<float> pixels;
        std::vector<float> expected;
        std::string message;
    };
    // The offset is added first and the sum is cut: -150 + 100 = -50 becomes 0 and 65485 + 100 =
    // 65585 becomes 65535. With picture type 34 the upper limit is 1, so 0.75 + 0.5 = 1.25 becomes
    // 1, yet the message still speaks of 65535. An empty message means that nothing was cut.
    const std::vector<Case> cases = {
        {32,
         100,
         {-150, 65485, 10, 0},
         {0, 65535, 110, 100},
         "Bildwerte unter 0 und über 65535 wurden abgeschnitten!"},
        {32, 100, {-150, 5, 10, 0}, {0, 105, 110, 100}, "Bildwerte unter 0 wurden abgeschnitten!"},
        {32, 0, {70000, 5, 10, 0}, {65535, 5, 10, 0}, "Bildwerte über 65535 wurden abgeschnitten!"},
        {32, 0, {0, 5, 65534, 3}, {0, 5, 65534, 3}, ""},
        {34,
         0.5f,
         {0.25f, 0.75f, 0, -1},
         {0.75f, 1, 0.5f, 0},
         "Bildwerte unter 0 und über 65535 wurden abgeschnitten!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CCDFrame f = frameOf(2, 2, c.pixels);
        f.PicType = c.picType;
        float lo = c.pixels[0], hi = c.pixels[0];
        for (float p : c.pixels) {
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        // The extremes are those of the pixels before the offset, so the frame describes its own
        // content when addDarkOffset starts.
        f.MinPix = lo;
        f.MaxPix = hi;
        EXPECT_EQ(addDarkOffset(f, c.offset), c.message);
        EXPECT_EQ(pixelsOf(f), c.expected);
    }
}
