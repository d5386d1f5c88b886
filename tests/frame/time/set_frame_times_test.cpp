/*
 * Checks on a fake clock that SetFrameTimes derives a frame's observation, file and sidereal times
 * from the clock and the frame's Longitude, and leaves unrelated fields alone. Longitudes are in
 * arc seconds, positive to the west.
 */
#include <gtest/gtest.h>

#include "core/time/ast_time.h"
#include "core/time/time_text.h"
#include "frame/record/ccd_frame.h"
#include "frame/time/set_frame_times.h"
#include "platform/program.h"
#include "platform/testing/fake_clock.h"

using namespace kov;

TEST(SetFrameTimes, StampsTheExposureStart)
{
    ScopedProgram program;
    FakeClock clock;
    clock.setTimeZoneBias(-60, -120);                    // summer time in Central Europe
    clock.setUtcTime({2024, 7, 31, 22, 30, 15, 900, 0}); // local 1 August, 00:30:15

    CCDFrame f;
    f.Longitude = -38820; // 10°47' east
    f.Object = "M 13";
    SetFrameTimes(f, clock);

    int16_t y = 2024;
    EXPECT_EQ(f.DateObs, DateToAST(y, 7, 31));
    EXPECT_EQ(f.UT, 22 * 3600 + 30 * 60 + 15); // milliseconds dropped
    // Local time is two hours ahead, so the file date is already 1 August while the observation
    // date stays 31 July.
    EXPECT_EQ(f.FileDate, DateToAST(y, 8, 1));
    EXPECT_EQ(f.FileTime, 30 * 60 + 15);
    EXPECT_DOUBLE_EQ(f.JD, JulianDate(31, 7, 2024, 22.5 + 15 / 3600.0));
    EXPECT_DOUBLE_EQ(f.STARTIME, LocalSiderealTime(clock, -38820 / 3600.0).DayFraction * 86400);
    EXPECT_EQ(f.Object, "M 13");
    EXPECT_EQ(f.Width, 0);
}

TEST(SetFrameTimes, WestAndEastSitesDifferByTheirLongitude)
{
    ScopedProgram program;
    FakeClock clock;
    CCDFrame east, west;
    east.Longitude = -54000; // 15° east
    west.Longitude = 54000;
    SetFrameTimes(east, clock);
    SetFrameTimes(west, clock);
    double diff = east.STARTIME - west.STARTIME; // 30° = 2 h of sidereal time
    // Sidereal time starts again at 86400 s; if only the east site has passed that point, the
    // difference is -79200.
    if (diff < 0)
        diff += 86400;
    EXPECT_NEAR(diff, 7200, 1e-6);
}
