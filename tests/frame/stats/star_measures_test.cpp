#include <gtest/gtest.h>

#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::makeFrame;
using kov::test::positionFrame;

namespace {

class StarMeasuresTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
};

int32_t errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KovError& e) {
        return e.number();
    }
    return 0;
}

// 11 x 11: background 10, a ring of 50 around a peak of 100 at (5, 5).
CCDFrame ringStar()
{
    CCDFrame f = makeFrame(11, 11, 1, [](int32_t x, int32_t y) {
        const int32_t d = std::max(std::abs(x - 5), std::abs(y - 5));
        return d == 0 ? 100.0f : d == 1 ? 50.0f : 10.0f;
    });
    f.MaxPix = 100;
    f.MinPix = 10;
    return f;
}

} // namespace

TEST_F(StarMeasuresTest, MeanInWindowLeavesOutTheExtremesAndWidensZeroWindows)
{
    // 3 x 2: 1 2 3 / 4 5 9 with MinPix 1 and MaxPix 9: the mean of 2 3 4 5.
    CCDFrame f = makeFrame(3, 2, 1, [](int32_t x, int32_t y) {
        static const float v[2][3] = {{1, 2, 3}, {4, 5, 9}};
        return v[y][x];
    });
    f.MinPix = 1;
    f.MaxPix = 9;
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    EXPECT_FLOAT_EQ(GetMeanInWindow(f, x1, x2, y1, y2), 3.5f);
    EXPECT_EQ(x2, 2);
    EXPECT_EQ(y2, 1);

    x1 = -4, x2 = 1, y1 = -1, y2 = 7;
    EXPECT_FLOAT_EQ(GetMeanInWindow(f, x1, x2, y1, y2), 11.0f / 3);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(y2, 1);
}

TEST_F(StarMeasuresTest, MeanInWindowWithoutQualifyingPixelRaisesDivisionByZero)
{
    CCDFrame flat = makeFrame(4, 4, 1, [](int32_t, int32_t) { return 7.0f; });
    flat.MinPix = 7;
    flat.MaxPix = 7;
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    EXPECT_EQ(errorNumberOf([&] { GetMeanInWindow(flat, x1, x2, y1, y2); }), 11);
    // A window that starts beyond the picture reads nothing: no pixel qualifies.
    CCDFrame f = positionFrame(4, 4);
    f.MinPix = -1;
    f.MaxPix = 1000;
    x1 = 9, x2 = 0, y1 = 0, y2 = 0;
    EXPECT_EQ(errorNumberOf([&] { GetMeanInWindow(f, x1, x2, y1, y2); }), 11);
}

TEST_F(StarMeasuresTest, RingMeanSumsTheEdgeOfTheSquare)
{
    const CCDFrame f = positionFrame(10, 10);
    int32_t x1 = 4, x2 = 6, y1 = 4, y2 = 6;
    // The 8 pixels around (5, 5): their mean is the centre's value 505.
    EXPECT_FLOAT_EQ(GetRingMean(f, x1, x2, y1, y2), 505.0f);

    x1 = 3, x2 = 3, y1 = 2, y2 = 5;
    EXPECT_EQ(errorNumberOf([&] { GetRingMean(f, x1, x2, y1, y2); }), 11);
    x1 = 12, x2 = 14, y1 = 2, y2 = 5; // x2 becomes the last column, x1 stays outside
    EXPECT_EQ(errorNumberOf([&] { GetRingMean(f, x1, x2, y1, y2); }), 9);
}

TEST_F(StarMeasuresTest, StarRadiusWorkedValue)
{
    const CCDFrame f = ringStar();
    // n = 2 works with 3 rings: m = 100, 50, 10; half level 55; background the
    // mean of 50 and 10, star 100.
    int16_t n = 2;
    EXPECT_FLOAT_EQ(GetStarRadius(f, 5, 5, n), 70.0f);
    EXPECT_EQ(n, 3);

    // Five rings: 100, 50, 10, 10, 10; half level 55; background 20 (four rings).
    n = 5;
    EXPECT_FLOAT_EQ(GetStarRadius(f, 5, 5, n), 80.0f);
}

TEST_F(StarMeasuresTest, StarRadiusOfAFlatPictureRaisesDivisionByZero)
{
    CCDFrame flat = makeFrame(11, 11, 1, [](int32_t, int32_t) { return 10.0f; });
    flat.MaxPix = 10;
    flat.MinPix = 10;
    int16_t n = 3;
    EXPECT_EQ(errorNumberOf([&] { GetStarRadius(flat, 5, 5, n); }), 11);
}
