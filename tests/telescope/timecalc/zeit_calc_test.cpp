// The sidereal time calculator's logic with the fake clock and timers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/numtext/numtext.h"
#include "display/model/main_link.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "platform/timer.h"
#include "telescope/command/scope_commands.h"
#include "telescope/timecalc/zeit_calc.h"

namespace kov::test {
namespace {

struct Reference {
    int year, month, day, hour, minute, second;
    double longitudeArcsec; // east negative
    double lstDeg;
};

// Mean local sidereal times from an independent implementation of the IAU 1982
// expression (make_sidereal_reference.py writes the table).
const Reference kReference[] = {
#include "sidereal_reference.inc"
};

// Degrees between two angles, across 0/360.
double angleDiff(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

class ZeitCalcTest : public ::testing::Test {
protected:
    ZeitCalcTest()
    {
        mainLink().window.setMenuChecked = [this](const std::string& item, bool on) { menu[item] = on; };
        frameGlobals().objCCDDefaultFrame.Longitude = -38820;
        frameGlobals().objCCDDefaultFrame.TimeZone = "1";
        services.clock().setTimeZoneBias(-60, -60);
        services.clock().setUtcTime({2024, 1, 15, 12, 0, 0});
        services.ui().autoAcknowledge(true);
    }
    TimerSeam* timer() { return services.timers().find("frmZeitCalc.Timer1"); }
    // Out of live mode, with the boxes set to a local date and time.
    void typed(ZeitCalc& c, const std::array<std::string, 3>& date, const std::array<std::string, 3>& time)
    {
        c.chkAktuell_Click(false);
        for (int i = 0; i < 3; ++i) {
            c.txtDatum_Change(i, date[static_cast<size_t>(i)]);
            c.txtOrtszeit_Change(i, time[static_cast<size_t>(i)]);
        }
    }
    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar comma{','};
    std::map<std::string, bool> menu;
};

TEST_F(ZeitCalcTest, AgreesWithTheReferenceLiveAndFromTheBoxes)
{
    ZeitCalc c;
    c.Form_Load();
    for (const Reference& r : kReference) {
        SCOPED_TRACE(::testing::Message() << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":"
                                          << r.minute << ":" << r.second << " L " << r.longitudeArcsec);
        const std::string longitude = CStrDouble(r.longitudeArcsec / 3600.0);
        // Live: from the computer's UTC clock, whatever local day the boxes show.
        c.chkAktuell_Click(true);
        c.txtLGrad_Change(longitude);
        services.clock().setUtcTime({r.year, r.month, r.day, r.hour, r.minute, r.second});
        c.Timer1_Timer();
        ASSERT_TRUE(c.result().siderealDeg);
        EXPECT_LT(angleDiff(*c.result().siderealDeg, r.lstDeg), 0.001);

        // From the boxes: local time 1 h ahead of UT at the site's time difference of 1.
        const WallTime local = services.clock().localTime();
        typed(c, {CStr(int64_t{local.day}), CStr(int64_t{local.month}), CStr(int64_t{local.year})},
              {CStr(int64_t{local.hour}), CStr(int64_t{local.minute}), CStr(int64_t{local.second})});
        ASSERT_TRUE(c.result().siderealDeg);
        EXPECT_LT(angleDiff(*c.result().siderealDeg, r.lstDeg), 0.001);
    }
}

TEST_F(ZeitCalcTest, BoxesGiveUniversalTimeAndJulianDatesAcrossMidnight)
{
    ZeitCalc c;
    c.Form_Load();
    c.txtLGrad_Change("-10,7833333333333");
    // Local 00:30 on 1 January 2024, one hour east: 23:30 UT the day before.
    typed(c, {"01", "01", "2024"}, {"00", "30", "00"});
    EXPECT_EQ(c.lblUT, " 23:30:00");
    EXPECT_EQ(c.lblJulDat, "2460310,47917 ");
    EXPECT_EQ(c.lblJulDat0, "2460309,5 ");
    const SiderealResult dayBefore = siderealFor("31", "12", "2023", 23.5, false, -10.7833333333333);
    EXPECT_EQ(c.lblST, HoursToHMSString(*dayBefore.siderealDeg));
    EXPECT_NEAR(*c.result().siderealDeg, 103.415428912, 0.001);

    // Summer time: one hour earlier.
    c.chkSZ_Click(true);
    EXPECT_EQ(c.lblUT, " 22:30:00");
    c.chkSZ_Click(false);

    // Five hours west: 20:00 local is 25:00 UT, the Julian date on the next day.
    frameGlobals().objCCDDefaultFrame.TimeZone = "-5";
    typed(c, {"01", "01", "2024"}, {"20", "00", "00"});
    EXPECT_EQ(c.lblUT, " 25:00:00");
    EXPECT_EQ(c.lblJulDat, "2460311,54167 ");
    EXPECT_EQ(c.lblJulDat0, "2460310,5 ");
    const SiderealResult nextDay = siderealFor("02", "01", "2024", 1.0, false, -10.7833333333333);
    EXPECT_LT(angleDiff(*c.result().siderealDeg, *nextDay.siderealDeg), 1e-6);

    // 345 is 15 east.
    c.txtLGrad_Change("345");
    const std::string st345 = c.lblST;
    c.txtLGrad_Change("-15");
    EXPECT_EQ(c.lblST, st345);

    // An empty hours box counts as 0; an unreadable time difference as 0.
    frameGlobals().objCCDDefaultFrame.TimeZone = "Mitteleuropa";
    typed(c, {"01", "01", "2024"}, {"", "30", "00"});
    EXPECT_EQ(c.lblUT, " 00:30:00");
}

TEST_F(ZeitCalcTest, ADateThatDoesNotExistShowsNoSiderealTime)
{
    ZeitCalc c;
    c.Form_Load();
    for (const std::array<std::string, 3>& date : {std::array<std::string, 3>{"31", "04", "2024"},
                                                   {"10", "10", "1582"},
                                                   {"29", "02", "1900"},
                                                   {"", "01", "2024"},
                                                   {"01", "13", "2024"}}) {
        typed(c, date, {"12", "00", "00"});
        EXPECT_EQ(c.lblST, "") << date[0] << "." << date[1] << "." << date[2];
        EXPECT_EQ(c.lblJulDat0, "");
        EXPECT_EQ(c.lblJulDat, "");
        EXPECT_EQ(c.lblUT, " 11:00:00");
    }
    typed(c, {"30", "04", "2024"}, {"12", "00", "00"});
    EXPECT_FALSE(c.lblST.empty());
}

TEST_F(ZeitCalcTest, LiveModeFollowsTheUtcClockAndLocksTheBoxes)
{
    ZeitCalc c;
    c.Form_Load();
    EXPECT_TRUE(menu["mnuZeitCalc"]);
    EXPECT_TRUE(c.chkAktuell);
    EXPECT_FALSE(c.inputsEnabled());
    EXPECT_EQ(timer()->interval(), kZeitCalcTickMs);
    EXPECT_EQ(c.txtLGrad, "-10,7833333333333"); // the site's longitude

    // The fake clock at 0:00:00 UTC, one tick of the window's timer: the boxes
    // show the site's local time of day, 05:00 (UTC plus its five hours).
    frameGlobals().objCCDDefaultFrame.TimeZone = "5";
    services.clock().setUtcTime({2024, 1, 1, 0, 0, 0});
    static_cast<FakeTimer*>(timer())->fire();
    EXPECT_EQ(c.txtOrtszeit, (std::array<std::string, 3>{"05", "00", "00"}));
    EXPECT_EQ(c.lblUT, " 00:00:00");
    EXPECT_EQ(c.lblJulDat0, "2460310,5 ");

    // Around local midnight the local date is the next day; the UTC date counts.
    services.clock().setUtcTime({2023, 12, 31, 23, 30, 0});
    static_cast<FakeTimer*>(timer())->fire();
    EXPECT_EQ(c.txtDatum, (std::array<std::string, 3>{"01", "01", "2024"}));
    EXPECT_EQ(c.lblUT, " 23:30:00");
    EXPECT_EQ(c.lblJulDat, "2460310,47917 ");
    // A changed longitude computes from the clock too.
    c.txtLGrad_Change("0");
    EXPECT_EQ(c.lblUT, " 23:30:00");

    c.chkAktuell_Click(false);
    EXPECT_TRUE(c.inputsEnabled());
    EXPECT_EQ(timer()->interval(), 0);
    c.Form_Unload();
    EXPECT_FALSE(menu["mnuZeitCalc"]);

    // Without a site the longitude box starts at 11.
    frameGlobals().objCCDDefaultFrame.Longitude = 0;
    ZeitCalc fresh;
    fresh.Form_Load();
    EXPECT_EQ(fresh.txtLGrad, "11");
}

TEST_F(ZeitCalcTest, BoxesOutOfRangeAreSetToTheirLowerEnd)
{
    ZeitCalc c;
    c.Form_Load();
    typed(c, {"01", "01", "2024"}, {"12", "00", "00"});
    struct Case {
        const char* box;
        int index;
        const char* text;
        const char* after;
        bool refused; // the message and the focus back into the box
    };
    const Case cases[] = {
        {"date", 0, "32", "1", true},     {"date", 1, "0", "1", true},        {"date", 2, "3001", "0", true},
        {"time", 0, "24", "0", true},     {"time", 2, "60", "0", true},       {"time", 1, "59", "59", false},
        {"long", 0, "400", "-360", true}, {"long", 0, "-360", "-360", false}, {"long", 0, "x", "0", false}};
    for (const Case& k : cases) {
        int focused = 0;
        const auto focus = [&focused] { ++focused; };
        const std::string box = k.box;
        if (box == "date") {
            c.txtDatum_Change(k.index, k.text);
            c.txtDatum_LostFocus(k.index, focus);
            EXPECT_EQ(c.txtDatum[static_cast<size_t>(k.index)], k.after) << k.text;
        } else if (box == "time") {
            c.txtOrtszeit_Change(k.index, k.text);
            c.txtOrtszeit_LostFocus(k.index, focus);
            EXPECT_EQ(c.txtOrtszeit[static_cast<size_t>(k.index)], k.after) << k.text;
        } else {
            c.txtLGrad_Change(k.text);
            c.txtLGrad_LostFocus(focus);
            EXPECT_EQ(c.txtLGrad, k.after) << k.text;
        }
        EXPECT_EQ(focused, k.refused ? 1 : 0) << k.text;
    }
    EXPECT_EQ(services.ui().messages().front(), "Nur Werte von : 1 bis : 31 erlaubt!");
}

} // namespace
} // namespace kov::test
