// The focusing window's arithmetic: sub-frame, cross, profiles, scale, bars,
// layout and the press-and-hold schedule.
#include <gtest/gtest.h>

#include "guiding/focus/focus_geometry.h"

namespace kov::focus {
namespace {

TEST(FocusSubFrame, CentredClampedAndNeverOffTheChip)
{
    struct Case {
        int centre, size, image, first, last;
    } cases[] = {
        {400, 32, 768, 384, 415}, // centred
        {760, 32, 768, 736, 767}, // near the right edge: ends one column before the last
        {10, 32, 768, 1, 32},     // near the left edge
        {8, 16, 768, 1, 16},      // start would be 0
        {100, 256, 200, 1, 200},  // larger than the image: the whole image, not beyond it
        {5, 16, 16, 1, 16},       // exactly the image's size
    };
    for (const Case& c : cases) {
        const Span s = subFrameAxis(c.centre, c.size, c.image);
        EXPECT_EQ(s.first, c.first) << c.centre << "/" << c.size << "/" << c.image;
        EXPECT_EQ(s.last, c.last) << c.centre << "/" << c.size << "/" << c.image;
    }
}

TEST(FocusCross, PlacedOnTheCentroidWithAGapAroundTheStar)
{
    Cross c;
    setMaxCross(c, kImage1, 32, 32, 15.5, 15.5, false);
    // Column 15.5 of 32 lies at 3240 + 16 * 3855 / 32 = 5167.5, halves to even.
    EXPECT_EQ(c.xMax[0].x1, 5168);
    EXPECT_EQ(c.xMax[1].x2, 5168);
    const double row = c.yMax[0].y1; // 240 + 16 * 3855 / 32 = 2167.5 -> 2168
    EXPECT_EQ(row, 2168);
    EXPECT_EQ(c.xMax[0].y1, 240);
    EXPECT_EQ(c.xMax[0].y2, 2168 - 386); // 0.1 * 3855 = 385.5, rounded with the row
    EXPECT_EQ(c.xMax[1].y1, 2168 + 386);
    EXPECT_EQ(c.xMax[1].y2, 240 + 3855);
    EXPECT_EQ(c.yMax[0].x1, 3240);
    EXPECT_EQ(c.yMax[0].x2, 5168 - 386);
    EXPECT_EQ(c.yMax[1].x1, 5168 + 386);
    EXPECT_EQ(c.yMax[1].x2, 3240 + 3855);
    for (const Segment* s : {&c.xMax[0], &c.xMax[1], &c.yMax[0], &c.yMax[1]})
        EXPECT_TRUE(s->visible);
}

TEST(FocusCross, HiddenAtTheEdgeNearItAndWithStyleOff)
{
    Cross c;
    // Column 0 and row 0 are outside the strict test: both lines hide.
    setMaxCross(c, kImage1, 32, 32, 0, 0, false);
    for (const Segment* s : {&c.xMax[0], &c.xMax[1], &c.yMax[0], &c.yMax[1]})
        EXPECT_FALSE(s->visible);
    // Within a tenth of the side of the left edge: the left segment is cut away.
    setMaxCross(c, kImage1, 32, 32, 1, 16, false);
    EXPECT_FALSE(c.yMax[0].visible);
    EXPECT_TRUE(c.yMax[1].visible);
    EXPECT_EQ(c.yMax[1].x1 >= 3240, true);
    // Near the top (high rows are drawn at the top): the upper segment goes.
    setMaxCross(c, kImage1, 32, 32, 16, 30.5, false);
    EXPECT_FALSE(c.xMax[0].visible);
    EXPECT_TRUE(c.xMax[1].visible);
    setMaxCross(c, kImage1, 32, 32, 16, 16, true);
    for (const Segment* s : {&c.xMax[0], &c.xMax[1], &c.yMax[0], &c.yMax[1]})
        EXPECT_FALSE(s->visible);
}

TEST(FocusProfiles, RowAcrossAndColumnUpTheBoxOnTheSpan)
{
    CCDFrame f;
    f.resizePicture(5, 3);
    float* p = f.mutablePixels();
    for (int i = 0; i < 15; ++i)
        p[i] = 100;
    p[1 * 5 + 2] = 1100; // the star in row 1, column 2
    f.MinPix = 100;
    f.markValid();
    const Rect box{120, 240, 2895, 2895};
    const std::vector<Point> row = rowProfile(f, 1.2, 1000, box);
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0].x, 120);
    EXPECT_EQ(row[0].y, 240 + 2895); // the minimum at the bottom
    EXPECT_EQ(row[2].y, 240);        // a whole span up: the top
    EXPECT_DOUBLE_EQ(row[4].x, 120 + 2895);
    const std::vector<Point> col = columnProfile(f, 1.4, 1000, box); // column 1
    ASSERT_EQ(col.size(), 3u);
    EXPECT_EQ(col[0].y, 240 + 2895);
    EXPECT_EQ(col[0].x, 120);
    EXPECT_EQ(col[1].x, 120);
    const std::vector<Point> starCol = columnProfile(f, 2, 1000, box);
    EXPECT_EQ(starCol[1].x, 120 + 2895);
    EXPECT_DOUBLE_EQ(starCol[2].y, 240);
    // Amplified beyond the box: held at its top / right edge.
    EXPECT_EQ(rowProfile(f, 1, 7, box)[2].y, 240);
    EXPECT_EQ(columnProfile(f, 2, 7, box)[1].x, 3015);
    // Nothing to draw: no span, a row outside, no picture.
    EXPECT_TRUE(rowProfile(f, 1, 0, box).empty());
    EXPECT_TRUE(rowProfile(f, 3, 1000, box).empty());
    EXPECT_TRUE(columnProfile(CCDFrame{}, 0, 1000, box).empty());
}

TEST(FocusScale, SliderGivesTheSquareOfItsShareOfTheResolution)
{
    EXPECT_EQ(focusSpan(1, 100, 65535), 7);
    EXPECT_EQ(focusSpan(50, 100, 65535), 16384);
    EXPECT_EQ(focusSpan(100, 100, 65535), 65535);
}

TEST(FocusBars, RelativeHeightsNewestMarkedOldestDropped)
{
    FocusHistory h;
    h.add(0, false); // a new window starts with one zero
    EXPECT_EQ(h.bars()[0].y2, kGrafBase);
    h.add(1000, false);
    h.add(3000, false);
    EXPECT_EQ(h.count(), 3);
    EXPECT_EQ(h.bars()[0].y2, 1400); // zero: no bar
    EXPECT_EQ(h.bars()[1].y2, 1400); // the weakest peak: height 0
    EXPECT_EQ(h.bars()[2].y2, 200);  // the strongest: full height
    EXPECT_TRUE(h.bars()[2].newest);
    EXPECT_FALSE(h.bars()[1].newest);
    EXPECT_EQ(h.bars()[0].x, 65);
    EXPECT_EQ(h.bars()[65].x, 2990);
    h.add(2000, false);
    EXPECT_EQ(h.bars()[3].y2, 800);
    // Equal values or a newest zero: all flat.
    h.add(0, false);
    for (const Bar& b : h.bars())
        EXPECT_EQ(b.y2, 1400);
    // The 67th value pushes the oldest out.
    FocusHistory full;
    for (int i = 1; i <= 67; ++i)
        full.add(static_cast<float>(i), false);
    EXPECT_EQ(full.count(), 66);
    EXPECT_EQ(full.value(0), 2);
    EXPECT_EQ(full.value(65), 67);
    EXPECT_TRUE(full.bars()[65].newest);
    // Reset empties it.
    full.add(5, true);
    EXPECT_EQ(full.count(), 1);
    EXPECT_EQ(full.value(1), 0);
}

TEST(FocusLayout, SquarePictureFromTheWidthUnlessNothingIsLeft)
{
    Rect image = kImage1;
    std::array<Segment, 4> frame{};
    ASSERT_TRUE(resizeFocusImage(image, frame, 7500));
    EXPECT_EQ(image.width, 3960);
    EXPECT_EQ(image.height, 3960);
    EXPECT_EQ(frame[1].y1, 240 + 3960);
    EXPECT_EQ(frame[2].x1, 3240 + 3960);
    EXPECT_FALSE(resizeFocusImage(image, frame, 3540));
    EXPECT_EQ(image.width, 3960);
}

TEST(FocusRepeat, AnArrowHeldOneSecondMovesFiveTimes)
{
    // The press moves at once and sets 500 ms; then the fake timer fires at
    // its interval, as the window's timer would.
    std::vector<int> moves{0};
    int interval = kRepeatStartMs;
    int t = 0;
    while (t + interval <= 1000) {
        t += interval;
        const RepeatStep s = repeatTick(interval);
        if (s.move)
            moves.push_back(t);
        interval = s.nextInterval;
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 750, 875, 937, 999}));
    EXPECT_EQ(interval, 62);
}

} // namespace
} // namespace kov::focus
