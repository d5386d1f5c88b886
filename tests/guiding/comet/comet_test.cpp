/*
 * Checks the comet arithmetic and the page built on top of it. The motion tests call plain
 * functions that turn position angle and speed into RA and DE drift and back, drift into pixels
 * per minute with the minutes left on the chip, and clock times into run minutes. The page tests
 * type into boxes as a user would: a key release converts the other pair of boxes and writes the
 * shared guideState(), while leaving a box checks its range. Both groups draw on the chip from
 * chip765(), so the pixel results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "guiding/comet/comet_motion.h"
#include "guiding/comet/comet_page.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

TEST(CometMotionTest, AngleAndSpeedToDriftsAndBack)
{
    // The angle counts from north through east: RA takes speed times the sine, DE speed times the
    // cosine. The four diagonals have drifts of one unit each and so pin the signs in every
    // quadrant.
    const struct {
        double pa, speed, ra, de;
    } cases[] = {
        {0, 60, 0, 60},
        {90, 10, 10, 0},
        {180, 5, 0, -5},
        {270, 5, -5, 0},
        {3600, 10, 0, 10}, // ten turns act like none
        {45, std::sqrt(2.0), 1, 1},
        {135, std::sqrt(2.0), 1, -1},
        {225, std::sqrt(2.0), -1, -1},
        {315, std::sqrt(2.0), -1, 1},
    };
    for (const auto& c : cases) {
        const CometDrift d = cometDriftFromPosSpeed(c.pa, c.speed);
        EXPECT_NEAR(d.ra, c.ra, 1e-9) << c.pa;
        EXPECT_NEAR(d.de, c.de, 1e-9) << c.pa;
        // Every quadrant comes back to its angle (3600 to its equivalent 0).
        const CometPosSpeed p = cometPosSpeedFromDrift({c.ra, c.de});
        EXPECT_NEAR(p.posWinkel, std::fmod(c.pa, 360.0), 1e-9) << c.pa;
        EXPECT_NEAR(p.speed, c.speed, 1e-9) << c.pa;
    }
    // A comet at rest has no direction, so the angle is defined as 0 here.
    const CometPosSpeed none = cometPosSpeedFromDrift({0, 0});
    EXPECT_EQ(none.posWinkel, 0);
    EXPECT_EQ(none.speed, 0);
}

// The guide spot is off centre in x but central in y, so the room to the right (449) differs from
// that to the left.
CometChip chip765()
{
    CometChip c;
    c.width = 765;
    c.height = 510;
    c.pixWidthX = 90; // 9 um
    c.pixWidthY = 90;
    c.focalLength = 1000;
    c.guideSize = 32;
    c.guideX = 300;
    c.guideY = 255;
    return c;
}

double arcsecPerPixel()
{
    // 9 um at 1000 mm, both in millimetres, give about 1.86 arcseconds per pixel.
    return std::atan(0.009 / 1000) * 180 / 3.14159265358979 * 3600;
}

TEST(CometMotionTest, PixelDriftRoomAndMirrors)
{
    const double s = arcsecPerPixel();
    // 2 px/min to the right: RA drift of -2 scales.
    CometMove m = cometMove({-2 * s, 0}, chip765());
    EXPECT_NEAR(m.pixelDriftX, 2, 1e-9);
    EXPECT_EQ(m.pixelDriftY, 0);
    EXPECT_EQ(m.roomX, 449); // 765 - 16 - 300
    EXPECT_DOUBLE_EQ(m.maxGuideMinutes, 224.5);

    // Towards the top edge with 239 px of room: y allows more at 0.5 px/min, less at 4.
    m = cometMove({-2 * s, -0.5 * s}, chip765());
    EXPECT_EQ(m.roomY, 239);
    EXPECT_NEAR(m.maxGuideMinutes, 224.5, 1e-9);
    // The axis that runs out first sets the limit: 239 / 4 = 59.75 minutes in y against 449 / 2 =
    // 224.5 in x. At 0.5 px/min y would last 478 minutes, so x decided above.
    m = cometMove({-2 * s, -4 * s}, chip765());
    EXPECT_NEAR(m.maxGuideMinutes, 59.75, 1e-9);

    const struct {
        const char* mirror;
        double x, y;
    } mirrors[] = {{"", -1, 1}, {"H", 1, 1}, {"V", -1, -1}, {"K", 1, -1}, {"X", -1, 1}};
    // Unmirrored, a positive RA drift runs to smaller x and a positive DE drift to larger y. H
    // flips x, V flips y, K flips both, and an unknown letter acts like no mirror.
    for (const auto& c : mirrors) {
        CometChip chip = chip765();
        chip.mirrorArt = c.mirror;
        m = cometMove({s, s}, chip);
        EXPECT_NEAR(m.pixelDriftX, c.x, 1e-9) << c.mirror;
        EXPECT_NEAR(m.pixelDriftY, c.y, 1e-9) << c.mirror;
    }

    m = cometMove({0, 0}, chip765());
    EXPECT_EQ(m.maxGuideMinutes, kCometNoLimit);
}

TEST(CometMotionTest, UnknownScaleMeansNoDrift)
{
    CometChip noPixel = chip765();
    noPixel.pixWidthX = noPixel.pixWidthY = 0;
    CometChip noFocal = chip765();
    noFocal.focalLength = 0;
    for (const CometChip& c : {noPixel, noFocal, CometChip{}}) {
        const CometMove m = cometMove({30, -20}, c);
        EXPECT_FALSE(m.scaleKnown);
        EXPECT_EQ(m.pixelDriftX, 0);
        EXPECT_EQ(m.pixelDriftY, 0);
        EXPECT_EQ(m.maxGuideMinutes, kCometNoLimit);
        // Negative zero compares equal to 0, so only the sign bit shows whether negating the RA
        // drift left a "-0".
        EXPECT_FALSE(std::signbit(m.pixelDriftX));
    }
}

TEST(CometMotionTest, ShiftOnlyDuringAContinuousRun)
{
    // Outside a run (single picture, calibration) the start time of a run
    // that never happened must not turn the time of day into a shift.
    EXPECT_EQ(cometShiftMinutes(false, 43200, 0), 0);
    EXPECT_EQ(cometShiftMinutes(false, 43200, 43000), 0);
    EXPECT_DOUBLE_EQ(cometShiftMinutes(true, 43260, 43200), 1.0);
    // 60 - 86340 is negative, so a day of 86400 s is added: 120 s, or 2 minutes.
    EXPECT_DOUBLE_EQ(cometShiftMinutes(true, 60, 86340), 2.0); // across midnight
}

// Runs each page test once per decimal separator; expected texts with a fraction are built with
// sep_.
class CometPageTest : public ::testing::TestWithParam<int> {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    ScopedDecimalChar separator_{GetParam()};
    CometPage page_{[] { return chip765(); }};
    std::string sep_ = std::string(1, static_cast<char>(GetParam()));

    // Setting the text alone converts nothing; the key release triggers it.
    void type(CometBox box, const std::string& text)
    {
        page_.text(box) = text;
        page_.keyReleased(box);
    }
};

TEST_P(CometPageTest, TypingConvertsBothWays)
{
    type(CometBox::PosWinkel, "90");
    type(CometBox::Speed, "10");
    EXPECT_EQ(page_.text(CometBox::RADrift), "10");
    EXPECT_EQ(page_.text(CometBox::DEDrift), "0");
    EXPECT_EQ(guideState().RADriftDegP, 10);

    type(CometBox::RADrift, "-5");
    type(CometBox::DEDrift, "0");
    EXPECT_EQ(page_.text(CometBox::PosWinkel), "270");
    EXPECT_EQ(page_.text(CometBox::Speed), "5");
    type(CometBox::RADrift, "0");
    type(CometBox::DEDrift, "-5");
    EXPECT_EQ(page_.text(CometBox::PosWinkel), "180");

    // The root of 9 + 20.25 is 5.408, and the angle whose tangent is 3 / 4.5 is 33.69 degrees.
    type(CometBox::RADrift, "3");
    type(CometBox::DEDrift, "4" + sep_ + "5");
    EXPECT_EQ(page_.text(CometBox::Speed), "5" + sep_ + "408");
    EXPECT_EQ(page_.text(CometBox::PosWinkel), "33" + sep_ + "69");

    // Text that is no number leaves the stored value while typing.
    type(CometBox::DEDrift, "-");
    EXPECT_EQ(guideState().DEDriftDegP, 4.5);
}

TEST_P(CometPageTest, OutputsAndRoom)
{
    const double s = arcsecPerPixel();
    // The typed text must carry enough digits for the drift to come back as 2 px/min within 1e-9.
    type(CometBox::RADrift, CStrDouble(-2 * s));
    EXPECT_EQ(page_.raDriftPix(), "2");
    EXPECT_EQ(page_.deDriftPix(), "0");
    EXPECT_EQ(page_.maxGuideTime(), "224" + sep_ + "5");
    EXPECT_NEAR(guideState().PixelDriftX, 2, 1e-9);

    // With both drifts at zero nothing limits the run, and the page shows the no-limit value as a
    // plain number.
    type(CometBox::RADrift, "0");
    EXPECT_EQ(page_.maxGuideTime(), "1000000");
    EXPECT_EQ(guideState().PixelDriftX, 0);
}

TEST_P(CometPageTest, LeavingChecksTheRange)
{
    // Starts on a box other than Speed, so the later check passes only if the page really asked
    // for the focus.
    CometBox refocused = CometBox::DEDrift;
    page_.focus = [&](CometBox b) { refocused = b; };
    type(CometBox::PosWinkel, "3600");
    page_.leave(CometBox::PosWinkel); // accepted: no message
    type(CometBox::Speed, "12");
    page_.leave(CometBox::Speed);
    EXPECT_EQ(page_.text(CometBox::DEDrift), "12");

    // The answer must be queued before leave() opens the message. A value outside the range
    // becomes the lower bound even when it was too high: 5000 turns into 0, not 3600.
    services_.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 3600 erlaubt!", MsgResult::Ok);
    type(CometBox::Speed, "5000");
    page_.leave(CometBox::Speed);
    EXPECT_EQ(page_.text(CometBox::Speed), "0");
    EXPECT_EQ(refocused, CometBox::Speed);
    EXPECT_EQ(page_.text(CometBox::RADrift), "0");
    EXPECT_EQ(page_.text(CometBox::DEDrift), "0");
    EXPECT_EQ(guideState().DEDriftDegP, 0);

    // A drift box: below the range becomes the minimum, converted back.
    services_.ui().expectMsgBoxContaining("Nur Werte von : -3600 bis : 3600 erlaubt!", MsgResult::Ok);
    // RA is still 0 from the rejected speed, so the corrected drift points due south at 3600.
    type(CometBox::DEDrift, "-4000");
    page_.leave(CometBox::DEDrift);
    EXPECT_EQ(page_.text(CometBox::DEDrift), "-3600");
    EXPECT_EQ(page_.text(CometBox::PosWinkel), "180");
    EXPECT_EQ(page_.text(CometBox::Speed), "3600");

    // Text that is no number becomes "0" on leaving.
    type(CometBox::RADrift, "x");
    page_.leave(CometBox::RADrift);
    EXPECT_EQ(page_.text(CometBox::RADrift), "0");
}

INSTANTIATE_TEST_SUITE_P(Separators, CometPageTest, ::testing::Values(int{','}, int{'.'}));

} // namespace
} // namespace kov
