#pragma once
// The sidereal time calculator's logic (the window frmZeitCalc only shows it):
// for a local date and time and a longitude, the universal time, the Julian
// date, the Julian date at 0 h and the mean local sidereal time. Live, it
// follows the computer's UTC clock once a second; otherwise it computes from
// the boxes, with the site's time difference (and a summer hour) between
// local time and UT.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kov {

class TimerSeam;

inline constexpr int kZeitCalcTickMs = 1000;
// The window's default size in twips.
inline constexpr int kZeitCalcWidthTwips = 6525;
inline constexpr int kZeitCalcHeightTwips = 4455;

// What one calculation gave; empty where its step failed.
struct SiderealResult {
    double ut = 0;                     // hours, may be 24 or more
    std::optional<double> jd;          // Julian date of the moment, 5 decimals
    std::optional<double> jd0;         // Julian date at 0 h of the UT date
    std::optional<double> siderealDeg; // mean local sidereal time, 0..360
};

// The calculation itself: a date (day, month, year as typed), the UT in hours
// counted from 0 h of that date, the longitude in degrees (east negative).
// `previousDay`: the UT belongs to the day before the date (a local time
// shortly after midnight east of Greenwich). A date that does not exist gives
// no Julian dates and no sidereal time.
SiderealResult siderealFor(const std::string& day, const std::string& month, const std::string& year,
                           double ut, bool previousDay, double longitude);

class ZeitCalc {
public:
    ZeitCalc();
    ~ZeitCalc();
    ZeitCalc(const ZeitCalc&) = delete;
    ZeitCalc& operator=(const ZeitCalc&) = delete;

    // ---- what the window shows ----
    std::array<std::string, 3> txtOrtszeit; // local time: hours, minutes, seconds
    std::string txtLGrad = "11";            // longitude, degrees east negative
    std::array<std::string, 3> txtDatum;    // date: day, month, year
    bool chkSZ = false;                     // summer time: one hour more time difference
    bool chkAktuell = false;                // follow the computer's clock
    std::string lblUT, lblST, lblJulDat, lblJulDat0;
    // The date and time boxes, "Berechnen" and "Sommerzeit" take input only when not live.
    bool inputsEnabled() const { return !chkAktuell; }
    const SiderealResult& result() const { return result_; }

    // Shows the values above in the controls.
    std::function<void()> refresh;

    // ---- the window's procedures ----
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void chkAktuell_Click(bool checked);
    void chkSZ_Click(bool checked);
    void cmdCalc_Click();
    // A box's text changed (typed or set): computes anew when it differs.
    void txtOrtszeit_Change(int index, const std::string& text);
    void txtDatum_Change(int index, const std::string& text);
    void txtLGrad_Change(const std::string& text);
    // Range checks when a box is left; `focus` puts the focus back into it.
    void txtOrtszeit_LostFocus(int index, const std::function<void()>& focus);
    void txtDatum_LostFocus(int index, const std::function<void()>& focus);
    void txtLGrad_LostFocus(const std::function<void()>& focus);

    // Fills the six boxes with the site's local date and time: the UTC clock plus
    // the site's time difference (and the summer hour).
    void SetCurrentDateTime();
    // From the boxes: local time minus the site's time difference is the UT.
    void CalcSiderealTime();

private:
    void calculate();
    void calcFromClock();
    // The site's time difference to UT in hours, with the summer hour.
    double siteZoneHours() const;
    void show(const std::string& day, const std::string& month, const std::string& year, double ut,
              bool previousDay);
    void checkBox(std::string& box, float min, float max, const std::function<void()>& focus);
    void display();

    std::unique_ptr<TimerSeam> timer_;
    SiderealResult result_;
    bool filling_ = false; // the tick writes the boxes
};

} // namespace kov
