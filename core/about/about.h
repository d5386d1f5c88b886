#pragma once
// The about box's texts and its system-information button; the desiccant
// reminder's rules; the status report file.
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

// ---- About box -----------------------------------------------------------------
struct AboutTexts {
    std::string version;     // "Version 0.1.0"
    std::string title;       // ProgName
    std::string description; // ProgName + what the program does
    std::string disclaimer;  // "Bitte beachten sie:" CR "Die Verwendung ..."
};
AboutTexts aboutTexts();

inline constexpr const char* kCameraMaker = "Talvo Kamerasysteme";

// Starts the desktop's system-information program when one is installed
// (searched on the PATH); otherwise the message that none is available.
void StartSysInfo();

// ---- Desiccant reminder ----------------------------------------------------------
// The day number of today: the integer part of the Julian date of today's
// local date at 0 h.
int32_t todayDayNumber();
std::string rememberHintText(int32_t period);
std::string rememberOption1Text(int32_t period);
inline constexpr const char* kRememberOption0 = "Erinnern sie mich beim nächsten Programmstart";
inline constexpr const char* kRememberOption2 =
    "Das Trockenmittel ist noch gut. Erinnern sie mich wieder in einer Woche";
// The answer "Weiter" with option 0, 1 or 2: 0 stores nothing; 1 stores today
// + NextRememberPeriod, 2 today + 7, in NextRemember and at once in
// [System] NextRemember (a failing write raises 1008).
void applyRememberChoice(int option);

// At start: a NextRemember of 0 becomes today + NextRememberPeriod and is
// written at once, so the reminder comes when it is due; true when the
// reminder is due now (today is past NextRemember).
bool rememberDueAtStart();

// ---- Status report file ------------------------------------------------------------
// The protocol directory + "Status.txt".
std::string statusReportFilePath();
// The lines, each followed by CR LF.
std::string statusReportText(const std::vector<std::string>& lines);
// Replaces the file with the text and shows where it went, or the error.
// True when the file was written.
bool saveStatusReport(const std::vector<std::string>& lines);

} // namespace kov
