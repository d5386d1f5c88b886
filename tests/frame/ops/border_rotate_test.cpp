#include <gtest/gtest.h>

#include "frame/ops/frame_ops.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::makeFrame;
using kov::test::pixelsOf;
using kov::test::positionFrame;

namespace {

class BorderRotateTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
};

} // namespace

TEST_F(BorderRotateTest, BorderOfWidthZeroAndOne)
{
    CCDFrame f = makeFrame(4, 3, 1, [](int32_t, int32_t) { return 1.0f; });
    f.BorderValue = 7;
    MakeBlackBorder(f, 0);
    EXPECT_EQ(pixelsOf(f), std::vector<float>(12, 1.0f));

    MakeBlackBorder(f, 1);
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{7, 7, 7, 7, //
                                               7, 1, 1, 7, //
                                               7, 7, 7, 7}));
}

TEST_F(BorderRotateTest, BorderWiderThanThePictureIsAnError)
{
    CCDFrame f = makeFrame(10, 3, 1, [](int32_t, int32_t) { return 1.0f; });
    f.BorderValue = 0;
    services_.ui().expectMsgBoxContaining("Fehler im Modul: MakeBlackBorder", MsgResult::Ok);
    MakeBlackBorder(f, 4); // fits the width, not the height: only the columns are written
    const std::vector<float> row = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(pixelsOf(f), expected);

    services_.ui().expectMsgBoxContaining("Fehler im Modul: MakeBlackBorder", MsgResult::Ok);
    MakeBlackBorder(f, 11);
    EXPECT_EQ(pixelsOf(f), expected);
}

TEST_F(BorderRotateTest, RotationByZeroChangesNothing)
{
    CCDFrame f = positionFrame(5, 4);
    RotatePicture(f, 0);
    EXPECT_EQ(pixelsOf(f), pixelsOf(positionFrame(5, 4)));
}

TEST_F(BorderRotateTest, QuarterRotationWorkedValues)
{
    // On an 8 x 8 picture (centre 4, 4) a turn by 90 degrees takes target pixel
    // (x, y) from source (7 - y, x + 1); the last column's source lies outside.
    const CCDFrame src = positionFrame(8, 8);
    CCDFrame f = src;
    f.BorderValue = -1;
    RotatePicture(f, 90);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(f.pixel(x, y), x < 7 ? src.pixel(7 - y, x + 1) : -1.0f) << x << "," << y;
    EXPECT_EQ(pixelsOf(src), pixelsOf(positionFrame(8, 8))) << "a shared copy stays";
}

TEST_F(BorderRotateTest, RotationFillsOutsideWithTheBorderValueAndTurnsColourAsOne)
{
    // 20 x 6 stacked as three planes of 2 rows, turned by 45 degrees as one picture.
    CCDFrame f = positionFrame(20, 6, 3);
    f.BorderValue = -5;
    RotatePicture(f, 45);
    EXPECT_EQ(f.Width, 20);
    EXPECT_EQ(f.Height, 6);
    // Corner (0, 0): offsets (-9.49, -2.49) turn to about (-4.95, -8.47): outside.
    EXPECT_EQ(f.pixel(0, 0), -5);
    // Corner (19, 5): offsets (9.51, 2.51) turn to about (4.95, 8.50): outside.
    EXPECT_EQ(f.pixel(19, 5), -5);
    // Pixel (12, 3): offsets (2.51, 0.51) turn to about (1.41, 2.14): source (11, 5), the blue plane.
    EXPECT_EQ(f.pixel(12, 3), 511);
}
