#pragma once
// The start screen's rules: its mode, the answer of the disclaimer, the
// version line with the camera library's version, the warning text and which
// controls each mode shows. The window (frm_splash.h) only wires them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/program.h"

namespace kov {

// Modes of the start screen (NoSplash when the window loads).
inline constexpr int32_t kSplashDisclaimer = 0;
inline constexpr int32_t kSplashNotice = 1;
inline constexpr int32_t kSplashInfo = 2;

struct SplashState {
    int32_t NoSplash = 0;        // the mode the window builds itself in
    bool SplashAccepted = false; // the continue button was pressed
    // The camera library's USB_GetDllVersion; empty: bound from libtalvo.so
    // beside the program at the first call. A throw counts as a failed call.
    std::function<int32_t()> dllVersion;
};

inline SplashState& splashState()
{
    return program().get<SplashState>();
}

// The camera library's version, 99 when the call fails or answers 0.
int32_t splashDllVersion();

// "Version: 0.1.0 Dll: V2.0 <build label>": the library version divided by 10
// with one decimal and always a ".".
std::string splashVersionLine(int32_t dllVersion);

// The warning below the buttons (CR line breaks).
std::string splashWarningText();

// The maker's three contact lines (CR line breaks).
std::string splashCompanyText();

inline constexpr const char* kSplashProductName = "Kovalo";
// The platform line names the system the program runs on.
inline constexpr const char* kSplashPlatform = "Linux";

// What each mode shows.
struct SplashLayout {
    bool okVisible = true;
    std::string okText = "&Weiter";
    bool disclaimerButtons = true; // Readme, History, Abbrechen
    bool checkVisible = true;
    bool startTextVisible = false;
};
SplashLayout splashLayout(int32_t mode);

// Mode 2: the check box shows the stored key; only a numeric value of 1 checks it.
bool splashStoredChecked();

// The check box's state written to [System] NoSplash ("0" or "1").
void writeSplashSwitch(bool checked);

} // namespace kov
