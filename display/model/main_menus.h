#pragma once
// The main window's settings menus as plain state: the check marks of the
// series file format, the self-timer and the sound items, and the commands
// that keep them. The window shows these marks on its menu items and runs the
// commands from the items' clicks.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/program.h"

namespace kov {

inline constexpr int kIntTimerItems = 7; // "Aus", 2 s ... 64 s

struct MainMenuChecks {
    std::array<bool, 5> mnuCaptureFormat{}; // 1 FITS, 2 BMP, 3 JPG, 4 TIF (0 unused)
    std::array<bool, kIntTimerItems> mnuIntTimer{};
    std::array<bool, 3> mnuSound{};
    bool mnuInverse = false;
    bool mnuHistausgleich = false;
    // The window refreshes its items when a mark changes.
    std::function<void()> changed;
};

inline MainMenuChecks& mainMenuChecks()
{
    return program().get<MainMenuChecks>();
}

// SerienFileFormat = index, then setCaptureFormat.
void mnuCaptureFormat_Click(int index);
// AST (0) becomes FITS (1); the item of SerienFileFormat is the only one checked.
void setCaptureFormat();
// Checks the item alone and sets IntTimer = 2 ^ index (index 0: 1, which is off).
// An index outside 0 .. 6 raises error 9.
void mnuIntTimer_Click(int index);
// The self-timer item of a stored IntTimer: 0 gives 0, else log2 rounded to the
// nearest whole number. A value that fits no item (above 90 s, negative) raises
// error 9 with a description that names the value.
int intTimerMenuIndex(int32_t intTimer);
// Sound = index; its item is the only one checked.
void mnuSound_Click(int index);
// Toggles the demo mark, then loads (or drops) the demo picture.
void mnuDemo_Click();
// Demo mode on, when it is not on already.
void setDemoMode();
// The telescope hand box, or the message that no telescope control is set.
void mnuTeleskop_Click();

} // namespace kov
