#include "telescope/timecalc/zeit_calc.h"

#include <chrono>
#include <cmath>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/time/ast_time.h"
#include "core/time/sid_time.h"
#include "core/waits/input_checks.h"
#include "display/model/main_link.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/hours.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "telescope/command/scope_commands.h"

namespace kov {

namespace {

constexpr const char* kProcedure = "frmZeitCalc/CalcSiderealTime";
constexpr const char* kMenuItem = "mnuZeitCalc";

// A box's number; a box that is empty or holds no number counts as 0.
double boxValue(const std::string& text)
{
    return NumberOrZero(text);
}

// A UTC wall time moved by a time difference in hours, across days and months.
WallTime siteTime(const WallTime& utc, double zoneHours)
{
    using namespace std::chrono;
    const sys_days day = year_month_day{year{utc.year}, month{static_cast<unsigned>(utc.month)},
                                        std::chrono::day{static_cast<unsigned>(utc.day)}};
    const auto at = day + hours{utc.hour} + minutes{utc.minute} + seconds{utc.second} +
                    seconds{static_cast<int64_t>(std::llround(zoneHours * 3600.0))};
    const sys_days localDay = floor<days>(at);
    const year_month_day ymd{localDay};
    const hh_mm_ss<seconds> tod{at - localDay};
    WallTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(tod.hours().count());
    t.minute = static_cast<int>(tod.minutes().count());
    t.second = static_cast<int>(tod.seconds().count());
    return t;
}

void checkMenu(bool checked)
{
    if (auto& set = mainLink().window.setMenuChecked)
        set(kMenuItem, checked);
}

} // namespace

SiderealResult siderealFor(const std::string& day, const std::string& month, const std::string& year,
                           double ut, bool previousDay, double longitude)
{
    SiderealResult r;
    r.ut = ut;
    const double dayShift = previousDay ? 1.0 : 0.0;
    try {
        // The calendar check first: the Julian date alone would roll 31 April
        // over to 1 May and name a day nobody typed.
        r.jd0 = DateStringToJD(CSng(std::string_view(day)), month, year) - dayShift;
        r.jd = Round(JulianDate(CSng(std::string_view(day)), CSng(std::string_view(month)),
                                CSng(std::string_view(year)), ut),
                     5) -
               dayShift;
    } catch (const KovError& e) {
        // An empty box, a text that is no number, a date the calendar does not have.
        traceIgnoredError(kProcedure, e.description());
        r.jd0.reset();
        r.jd.reset();
        return r;
    }
    // The sidereal time takes the UT as shown, to the whole second.
    r.siderealDeg = SiderealTimeDeg(*r.jd0, HoursToHMSString(ut * 15.0), longitude, "M");
    return r;
}

ZeitCalc::ZeitCalc() : timer_(makeTimer("frmZeitCalc.Timer1"))
{
    timer_->setHandler([this] { Timer1_Timer(); });
}

ZeitCalc::~ZeitCalc() = default;

void ZeitCalc::Form_Load()
{
    Timer1_Timer();
    chkAktuell_Click(true);
    const double longitude = frameGlobals().objCCDDefaultFrame.Longitude / 3600.0;
    txtLGrad_Change(longitude == 0.0 ? "11" : CStrDouble(longitude));
    checkMenu(true);
}

void ZeitCalc::Form_Unload()
{
    timer_->setInterval(0);
    checkMenu(false);
}

void ZeitCalc::Timer1_Timer()
{
    SetCurrentDateTime();
    calcFromClock();
}

void ZeitCalc::chkAktuell_Click(bool checked)
{
    chkAktuell = checked;
    timer_->setInterval(checked ? kZeitCalcTickMs : 0);
    display();
}

void ZeitCalc::chkSZ_Click(bool checked)
{
    chkSZ = checked;
    calculate();
}

void ZeitCalc::cmdCalc_Click()
{
    CalcSiderealTime();
}

void ZeitCalc::txtOrtszeit_Change(int index, const std::string& text)
{
    auto& box = txtOrtszeit.at(static_cast<size_t>(index));
    if (box == text)
        return;
    box = text;
    calculate();
}

void ZeitCalc::txtDatum_Change(int index, const std::string& text)
{
    auto& box = txtDatum.at(static_cast<size_t>(index));
    if (box == text)
        return;
    box = text;
    calculate();
}

void ZeitCalc::txtLGrad_Change(const std::string& text)
{
    if (txtLGrad == text)
        return;
    txtLGrad = text;
    calculate();
}

void ZeitCalc::checkBox(std::string& box, float min, float max, const std::function<void()>& focus)
{
    const std::string before = box;
    StringControl control(box, focus);
    CheckTextRange(control, min, max);
    if (box != before)
        calculate();
    else
        display();
}

void ZeitCalc::txtOrtszeit_LostFocus(int index, const std::function<void()>& focus)
{
    checkBox(txtOrtszeit.at(static_cast<size_t>(index)), 0, index == 0 ? 23 : 59, focus);
}

void ZeitCalc::txtDatum_LostFocus(int index, const std::function<void()>& focus)
{
    static constexpr std::array<std::pair<float, float>, 3> kRanges{{{1, 31}, {1, 12}, {0, 3000}}};
    const auto [min, max] = kRanges.at(static_cast<size_t>(index));
    checkBox(txtDatum.at(static_cast<size_t>(index)), min, max, focus);
}

void ZeitCalc::txtLGrad_LostFocus(const std::function<void()>& focus)
{
    checkBox(txtLGrad, -360, 360, focus);
}

void ZeitCalc::SetCurrentDateTime()
{
    // The site's local time: the UTC clock plus the site's time difference (and
    // the summer hour), the same difference the boxes are computed back with.
    // The computer's own zone may be another one (a machine kept on UTC).
    const WallTime t = siteTime(clock().utcTime(), siteZoneHours());
    // The boxes follow the clock; what they show is computed from the clock below.
    filling_ = true;
    txtOrtszeit = {Format(t.hour, "00"), Format(t.minute, "00"), Format(t.second, "00")};
    txtDatum = {Format(t.day, "00"), Format(t.month, "00"), Format(t.year, "0000")};
    filling_ = false;
}

double ZeitCalc::siteZoneHours() const
{
    return boxValue(frameGlobals().objCCDDefaultFrame.TimeZone) + (chkSZ ? 1.0 : 0.0);
}

void ZeitCalc::calculate()
{
    if (filling_)
        return;
    if (chkAktuell)
        calcFromClock();
    else
        CalcSiderealTime();
}

void ZeitCalc::calcFromClock()
{
    // The UTC date with the UTC time: the local date belongs to another day
    // around midnight, and 0:00:00 UT is a time like any other.
    const WallTime u = clock().utcTime();
    show(CStr(int64_t{u.day}), CStr(int64_t{u.month}), CStr(int64_t{u.year}),
         u.hour + u.minute / 60.0 + u.second / 3600.0, false);
}

void ZeitCalc::CalcSiderealTime()
{
    const double zone = siteZoneHours();
    double ut = (boxValue(txtOrtszeit[0]) - zone) + boxValue(txtOrtszeit[1]) / 60.0 +
                boxValue(txtOrtszeit[2]) / 3600.0;
    bool previousDay = false;
    if (ut < 0) {
        ut += 24.0;
        previousDay = true;
    }
    show(txtDatum[0], txtDatum[1], txtDatum[2], ut, previousDay);
}

void ZeitCalc::show(const std::string& day, const std::string& month, const std::string& year, double ut,
                    bool previousDay)
{
    result_ = siderealFor(day, month, year, ut, previousDay, boxValue(txtLGrad));
    lblUT = HoursToHMSString(ut * 15.0);
    lblJulDat = result_.jd ? CStrDouble(*result_.jd) + " " : std::string();
    lblJulDat0 = result_.jd0 ? CStrDouble(*result_.jd0) + " " : std::string();
    // On the hour circle: a sidereal time a breath before 24 h reads 00:00:00.
    lblST = result_.siderealDeg ? HoursToHMSString(wrapHoursToSeconds(*result_.siderealDeg / 15.0) * 15.0)
                                : std::string();
    display();
}

void ZeitCalc::display()
{
    if (refresh)
        refresh();
}

} // namespace kov
