#include <gtest/gtest.h>

#include "frame/record/frame_globals.h"
#include "frame/time/site_time.h"
#include "platform/program.h"
#include "platform/testing/fake_clock.h"

using namespace kov;

TEST(LocalSiderealTime, OfASite)
{
    ScopedProgram program;
    FakeClock clock;
    clock.setUtcTime({1987, 4, 10, 19, 21, 0, 750, 0});
    // Meeus example 12.b: Greenwich mean sidereal time 8h34m57.0896s at 19:21:00 UT on 1987-04-10.
    const DegValue g = LocalSiderealTime(clock, 360.0); // 360 is the Greenwich meridian too
    EXPECT_NEAR(g.DayFraction * 86400, 8 * 3600 + 34 * 60 + 57.0896, 0.001);
    EXPECT_EQ(g.Text, "08:34:57");
    EXPECT_EQ(g.Deg, 8);
    EXPECT_EQ(g.Min, 34);

    // 15° east is one hour later; the site of objCCDDefaultFrame is the default.
    const DegValue east = LocalSiderealTime(clock, -15.0);
    EXPECT_NEAR(east.DayFraction * 86400, 9 * 3600 + 34 * 60 + 57.0896, 0.001);
    frameGlobals().objCCDDefaultFrame.Longitude = -54000;
    EXPECT_DOUBLE_EQ(LocalSiderealTime(clock).DayFraction, east.DayFraction);
    // Longitude 0 means the meridian of the time zone: Central Europe is 15° east.
    clock.setTimeZoneBias(-60, -120);
    clock.setUtcTime({1987, 4, 10, 19, 21, 0, 0, 0});
    EXPECT_DOUBLE_EQ(LocalSiderealTime(clock, 0.0).DayFraction, east.DayFraction);
    frameGlobals().objCCDDefaultFrame.Longitude = 0;
    EXPECT_DOUBLE_EQ(LocalSiderealTime(clock).DayFraction, east.DayFraction);
}
