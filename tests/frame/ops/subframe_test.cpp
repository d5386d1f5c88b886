/*
 * Cuts windows out of synthetic pictures and checks the pixels, size, statistics, reference pixel,
 * star centre and header count of the result. The sources come from positionFrame, so a value of
 * 203 says column 3, row 2. Windows are 1-based with both ends included, while pixel() and the
 * star centre count from 0, so an expected position is the old one minus (window start - 1). A
 * refused cut still returns a frame of the requested size, filled with zeros, and reports through
 * the message box scripted in services_.
 */
#include <gtest/gtest.h>

#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::pixelsOf;
using kov::test::positionFrame;

namespace {

class SubPicTest : public ::testing::Test {
protected:
    // Declared before the services, so it is built first and destroyed last.
    ScopedProgram program_;
    ScopedServices services_;
};

} // namespace

TEST_F(SubPicTest, WholeWindowIsAModifiedCopyWithStatistics)
{
    CCDFrame f = positionFrame(6, 4);
    f.Object = "NGC 7000";
    const CCDFrame sub = getSubPic(f, 1, 6, 1, 4);
    EXPECT_EQ(sub.Width, 6);
    EXPECT_EQ(sub.Height, 4);
    EXPECT_EQ(pixelsOf(sub), pixelsOf(f));
    EXPECT_TRUE(sub.Modified);
    EXPECT_FALSE(f.Modified);
    EXPECT_EQ(sub.Object, "NGC 7000");
    EXPECT_TRUE(sub.holdsPicture());
    // The values rise with x and y, so the maximum 100 * 3 + 5 sits in the last pixel and the
    // minimum in the first.
    EXPECT_EQ(sub.MaxPix, 305);
    EXPECT_EQ(sub.MinPix, 0);
    EXPECT_EQ(sub.MaxX, 5);
    EXPECT_EQ(sub.MaxY, 3);
}

TEST_F(SubPicTest, WindowsAtTheEdges)
{
    CCDFrame f = positionFrame(20, 5);

    // 10 wide, ending 3 columns past the right edge: moved back to the last 10 columns.
    SubPicWindow w{14, 23, 1, 5};
    // This overload writes the moved window back into w: 14..23 becomes 11..20, which is 10..19
    // counted from 0.
    CCDFrame sub = getSubPic(f, w);
    EXPECT_EQ(w.x1, 11);
    EXPECT_EQ(w.x2, 20);
    ASSERT_EQ(sub.Width, 10);
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(sub.pixel(x, 2), 200 + 10 + x);

    // Past the top: moved down by the excess.
    sub = getSubPic(f, 1, 2, 4, 7);
    // Rows 4..7 end 2 past the fifth row and become 2..5, so row 0 of the cut is source row 1.
    ASSERT_EQ(sub.Height, 4);
    EXPECT_EQ(sub.pixel(0, 0), 100);
    EXPECT_EQ(sub.pixel(1, 3), 401);

    // Starting at column 0 (1-based): not moved, the first column stays 0.
    sub = getSubPic(f, 0, 3, 2, 3);
    // Column 0 lies just left of the picture, so cut column 1 is source column 0 and cut column 3
    // is source column 2.
    ASSERT_EQ(sub.Width, 4);
    EXPECT_EQ(sub.pixel(0, 0), 0);
    EXPECT_EQ(sub.pixel(0, 1), 0);
    EXPECT_EQ(sub.pixel(1, 0), 100);
    EXPECT_EQ(sub.pixel(3, 1), 202);

    // Wholly below and left of the picture: all zeros, nothing read outside.
    sub = getSubPic(f, -9, -5, -9, -5);
    EXPECT_EQ(pixelsOf(sub), std::vector<float>(25, 0.0f));
}

TEST_F(SubPicTest, ReferencePixelMovesWithTheWindowOrigin)
{
    CCDFrame f = positionFrame(100, 80);
    f.CRPIX1 = 50;
    f.CRPIX2 = 40;
    CCDFrame sub = getSubPic(f, 11, 20, 21, 30);
    // Both axes lose window start - 1: 50 - 10 = 40 and 40 - 20 = 20.
    EXPECT_DOUBLE_EQ(sub.CRPIX1, 40);
    EXPECT_DOUBLE_EQ(sub.CRPIX2, 20);
    // The same sky pixel: frame pixel (49, 39) 0-based is sub pixel (39, 19).
    sub = getSubPic(f, 1, 100, 1, 80);
    EXPECT_DOUBLE_EQ(sub.CRPIX1, 50);
    EXPECT_DOUBLE_EQ(sub.CRPIX2, 40);
    sub = getSubPic(f, 0, 9, 1, 10);
    // A start at 0 shifts the other way: 50 - (0 - 1) = 51.
    EXPECT_DOUBLE_EQ(sub.CRPIX1, 51);
}

TEST_F(SubPicTest, StarCentreIsTheCutsOwn)
{
    struct Case {
        const char* what;
        int32_t w, h, planes;
        float cx, cy; // centre in the source
        SubPicWindow window;
        float sx, sy; // centre expected in the cut
    };
    // In the moved window 91..110 becomes 81..100, so 85.5 - 80 = 5.5. In the plane case each
    // source plane has 100 rows: y 115 is row 15 of the second plane, row 5 of the window, and 10
    // + 5 = 15 in a cut whose planes have 10 rows.
    const Case cases[] = {
        {"inside: moved with the origin", 100, 80, 1, 49.25f, 39.5f, {41, 60, 31, 50}, 9.25f, 9.5f},
        {"on the last column and row", 100, 80, 1, 59, 49, {41, 60, 31, 50}, 19, 19},
        {"outside: no centre", 100, 80, 1, 49.25f, 39.5f, {1, 20, 1, 20}, 0, 0},
        {"window moved back from the right edge", 100, 80, 1, 85.5f, 10, {91, 110, 1, 20}, 5.5f, 10},
        {"second colour plane stays in the second", 100, 300, 3, 15, 115, {11, 20, 11, 20}, 5, 15},
    };
    for (const Case& c : cases) {
        CCDFrame f = positionFrame(c.w, c.h, c.planes);
        f.CenterX = c.cx;
        f.CenterY = c.cy;
        // A copy, because getSubPic may change the window it is given and the cases are const.
        SubPicWindow win = c.window;
        const CCDFrame sub = getSubPic(f, win);
        EXPECT_FLOAT_EQ(sub.CenterX, c.sx) << c.what;
        EXPECT_FLOAT_EQ(sub.CenterY, c.sy) << c.what;
        EXPECT_EQ(f.CenterX, c.cx) << c.what;
    }
}

TEST_F(SubPicTest, CutDropsTheSourceFilesCards)
{
    CCDFrame f = positionFrame(20, 10);
    f.HeaderLines = {"", "SIMPLE  =                    T", "NAXIS1  =                   20"};
    // Entry 0 is not a card: three entries go with a count of 2.
    f.HeaderCount = 2;
    const CCDFrame sub = getSubPic(f, 1, 5, 1, 5);
    EXPECT_EQ(sub.HeaderCount, 0);
    EXPECT_EQ(f.HeaderCount, 2);
}

TEST_F(SubPicTest, ThreePlanePictureIsCutAtTheSamePlaceOfEachPlane)
{
    CCDFrame f = positionFrame(100, 300, 3);
    const CCDFrame sub = getSubPic(f, 11, 20, 11, 20);
    ASSERT_EQ(sub.Width, 10);
    ASSERT_EQ(sub.Height, 30);
    EXPECT_EQ(sub.PiCount, 3);
    for (int32_t j = 0; j < 10; ++j) {
        // Planes are stacked in y, 100 rows each in the source and 10 in the cut, so cut rows 0,
        // 10 and 20 come from source rows 10, 110 and 210.
        EXPECT_EQ(sub.pixel(0, j), 100 * (10 + j) + 10);
        EXPECT_EQ(sub.pixel(9, j + 10), 100 * (110 + j) + 19);
        EXPECT_EQ(sub.pixel(5, j + 20), 100 * (210 + j) + 15);
    }
}

TEST_F(SubPicTest, ThreePlaneWindowBelowTheFirstPlaneIsAnError)
{
    CCDFrame f = positionFrame(10, 30, 3);
    // Gives the source extremes and a centre of its own, so values carried over into the zeroed
    // cut would show up below.
    setMaxMin(f, 0, 0);
    f.CenterX = 3;
    f.CenterY = 9;
    services_.ui().expectMsgBoxContaining("Fehler im Modul: getSubPic", MsgResult::Ok);
    const CCDFrame sub = getSubPic(f, 1, 5, 8, 12); // rows 7..11 reach plane 1
    EXPECT_EQ(sub.Width, 5);
    EXPECT_EQ(pixelsOf(sub), std::vector<float>(5 * 15, 0.0f));
    // What the error left describes the zeros, not the source.
    EXPECT_EQ(sub.MaxPix, 0);
    EXPECT_EQ(sub.MaxX, 0);
    EXPECT_EQ(sub.MaxY, 0);
    EXPECT_EQ(sub.CenterX, 0);
    EXPECT_EQ(sub.CenterY, 0);
}

TEST_F(SubPicTest, RawColourPictureIsRefused)
{
    CCDFrame f = positionFrame(10, 40, 4);
    services_.ui().expectMsgBox(MsgResult::Ok);
    const CCDFrame sub = getSubPic(f, 1, 5, 1, 5);
    ASSERT_EQ(services_.ui().messages().size(), 1u);
    EXPECT_EQ(services_.ui().messages()[0], "Subbilder bei CmosfB-Rohbilder nicht erlaubt!");
    EXPECT_EQ(sub.Width, 5);
    // The window's 5 rows times 4 planes.
    EXPECT_EQ(sub.Height, 20);
    EXPECT_EQ(pixelsOf(sub), std::vector<float>(100, 0.0f));
}

TEST_F(SubPicTest, PlaneCountZeroBecomesOneInTheSource)
{
    CCDFrame f = positionFrame(4, 4, 0);
    // Source rows and columns 1 and 2, counted from 0; the call also writes the corrected plane
    // count into f.
    const CCDFrame sub = getSubPic(f, 2, 3, 2, 3);
    EXPECT_EQ(f.PiCount, 1);
    EXPECT_EQ(pixelsOf(sub), (std::vector<float>{101, 102, 201, 202}));
}
