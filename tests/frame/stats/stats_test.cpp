/*
 * Runs the frame statistics functions on small synthetic frames whose extremes or star position
 * are known beforehand. The functions that measure write their results into the frame they are
 * given, so the tests read them back from its fields. The display limits also depend on the shared
 * settings, which have to be set before setMaxMin is called. Expected message boxes are registered
 * with the fixture's UI before the call that raises them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/settings/settings.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::makeFrame;
using kov::test::positionFrame;

namespace {

// Members are built in declaration order and destroyed in reverse, so the program scope exists
// before the services and outlives them.
class StatsTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
};

// A Gaussian star of peak 1000 at (cx, cy) on a background of 100.
CCDFrame starFrame(int32_t w, int32_t h, double cx, double cy)
{
    return makeFrame(w, h, 1, [=](int32_t x, int32_t y) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return static_cast<float>(100 + 1000 * std::exp(-r2 / (2 * 1.5 * 1.5)));
    });
}

} // namespace

TEST_F(StatsTest, IsFrameEmptyAsksWhetherSizeAndArrayAgree)
{
    CCDFrame none;
    EXPECT_TRUE(IsFrameEmpty(none));

    CCDFrame noArray;
    noArray.Width = 100;
    noArray.Height = 100;
    EXPECT_TRUE(IsFrameEmpty(noArray));

    CCDFrame shortArray;
    // Raising Height after the resize leaves the array one row, 100 values, short of 100 x 100.
    shortArray.resizePicture(100, 99);
    shortArray.Height = 100;
    EXPECT_TRUE(IsFrameEmpty(shortArray));

    CCDFrame good;
    good.resizePicture(100, 100);
    EXPECT_FALSE(IsFrameEmpty(good)) << "the validity marker is not consulted";
    good.markFailed(1007);
    EXPECT_TRUE(IsFrameEmpty(good)) << "a failed readout is 0 x 0";
}

TEST_F(StatsTest, CheckPicSizeComplainsOnce)
{
    const CCDFrame a = positionFrame(100, 100);
    const CCDFrame b = positionFrame(99, 100);
    EXPECT_TRUE(CheckPicSize(a, a));
    services_.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(CheckPicSize(a, b));
    ASSERT_EQ(services_.ui().messages().size(), 1u);
    EXPECT_EQ(services_.ui().messages()[0],
              "Bilder sind nicht identisch. Es kann daher nicht berechnet werden!");
}

TEST_F(StatsTest, SetMaxMinSetsRangePositionsAndDisplayLimitsByMode)
{
    // 100 x 100 values 0 ... 9999 with the largest at (99, 99), smallest at (0, 0).
    CCDFrame f = makeFrame(100, 100, 1, [](int32_t x, int32_t y) { return static_cast<float>(100 * y + x); });
    // With DisplayRange 0, Max and Min follow the true extremes; with 1 they follow AutoMax and
    // AutoMin, which are computed in both modes.
    f.DisplayRange = 0;
    settings().CutMaxValue = 1;
    settings().CutMinValue = 2;
    setMaxMin(f);
    EXPECT_EQ(f.MaxPix, 9999);
    EXPECT_EQ(f.MinPix, 0);
    EXPECT_EQ(f.MaxX, 99);
    EXPECT_EQ(f.MaxY, 99);
    EXPECT_EQ(f.MinX, 0);
    EXPECT_EQ(f.MinY, 0);
    EXPECT_EQ(f.Max, 9999);
    EXPECT_EQ(f.Min, 0);
    // The cuts of the settings leave out 1 % of the brightest and 2 % of the darkest pixels.
    EXPECT_NEAR(f.AutoMax, 9899, 2);
    // The darkest 2 % of 10000 pixels are the values 0 ... 199, so the lower cut falls at about
    // 200.
    EXPECT_NEAR(f.AutoMin, 200, 2);

    f.DisplayRange = 1;
    setMaxMin(f);
    EXPECT_EQ(f.Max, f.AutoMax);
    EXPECT_EQ(f.Min, f.AutoMin);
    EXPECT_LE(f.AutoMax, f.MaxPix);
}

TEST_F(StatsTest, SetMaxMinLeavesAnEmptyFrameAlone)
{
    CCDFrame f;
    f.Width = 10;
    f.Height = 10;
    // 5 and 3 are marks that a calculation would overwrite.
    f.MaxPix = 5;
    f.Max = 3;
    setMaxMin(f);
    EXPECT_EQ(f.MaxPix, 5);
    EXPECT_EQ(f.Max, 3);
}

TEST_F(StatsTest, SetMinMaxRangesTakesTheWindowsExtremes)
{
    CCDFrame f = positionFrame(10, 10);
    f.Pixels.mutableData()[5 * 10 + 5] = 500;
    setMaxMin(f);
    setMinMaxRanges(f, 5, 5, 5, 5);
    EXPECT_EQ(f.Max, 500);
    EXPECT_EQ(f.Min, 500);

    // The bounds are inclusive and come as x range, then y range: columns 1 ... 3 and rows 2 ... 4
    // give 201 at (1, 2) and 403 at (3, 4).
    setMinMaxRanges(f, 1, 3, 2, 4);
    EXPECT_EQ(f.Max, 403);
    EXPECT_EQ(f.Min, 201);

    services_.ui().expectMsgBoxContaining("Fehler im Modul: setMinMaxRanges", MsgResult::Ok);
    // Column 10 is one past the last column of a 10 pixel wide frame.
    setMinMaxRanges(f, 8, 10, 0, 3);
    EXPECT_EQ(f.Max, 403) << "a window outside the picture changes nothing";
}

TEST_F(StatsTest, SetFourierCenterInAWindowAndOverTheWholeFrame)
{
    CCDFrame f = starFrame(64, 64, 20, 30);
    // Here the order is left, top, right, bottom, unlike setMinMaxRanges: columns 11 ... 30 and
    // rows 21 ... 40 surround the star.
    SetFourierCenter(f, 11, 21, 30, 40);
    EXPECT_NEAR(f.CenterX, 20, 0.01);
    EXPECT_NEAR(f.CenterY, 30, 0.01);

    CCDFrame whole = starFrame(64, 64, 20, 30);
    // Four zeros select the whole frame.
    SetFourierCenter(whole, 0, 0, 0, 0);
    EXPECT_NEAR(whole.CenterX, f.CenterX, 0.01);
    EXPECT_NEAR(whole.CenterY, f.CenterY, 0.01);

    // A window past the right edge is moved inside; the centre is still the star's.
    CCDFrame edge = starFrame(64, 64, 58.25, 30);
    SetFourierCenter(edge, 51, 21, 70, 40);
    EXPECT_NEAR(edge.CenterX, 58.25, 0.05);
    EXPECT_NEAR(edge.CenterY, 30, 0.05);
}

TEST_F(StatsTest, SetFourierCenterKeepsTheCentreWithoutAPicture)
{
    CCDFrame f;
    f.CenterX = 3;
    SetFourierCenter(f, 0, 0, 0, 0);
    EXPECT_EQ(f.CenterX, 3);
}
