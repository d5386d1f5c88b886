#pragma once
// The camera test window "Testfunktionen" as plain state and rules: a service
// tool that switches the readout amplifier, the shutter and the readout test
// pattern directly, writes the shutter's open and close values into the
// camera's settings memory, and shows the camera's readout settings and the
// versions of the camera library and firmware. It assumes the camera is open.
//
// A command in the middle of a readout would spoil the picture, so the
// camera commands are refused (and the window disables them) while an
// exposure of the camera window runs.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kov {

// The settings block as the window shows it: its eight fields, each label
// directly followed by the number, separated by CR. The two-byte fields are
// little-endian and signed, the binnings unsigned bytes.
std::string settingsBlockText(std::span<const uint8_t, 14> block);

// A version in tenths with one decimal and always "." (20 gives "2.0").
std::string tenthsText(int32_t tenths);

class CameraTest {
public:
    // ---- controls ----
    std::string lblSettings;
    std::string lblDLLVersion;
    std::string lblUSBVersion;
    std::string txtShutterOpenVal;
    std::string txtShutterCloseVal;
    // The camera buttons (amplifier, shutter, test pattern, both "Set").
    bool commandsEnabled = true;
    // Gives a value box the focus again (a refused value); true: the open value's box.
    std::function<void(bool openBox)> focusShutterBox;

    // ---- handlers ----
    void Form_Load();
    void cmdAmp_Click(int index);
    void cmdShutter_Click(int index);
    void cmdTest_Click(int index);
    void cmdSetOpen_Click();
    void cmdSetClose_Click();
    // A typed key: digits and backspace pass; 0 swallows it.
    static int txtShutterVal_KeyPress(int key);
    // Leaving a value box: 0 to 255, else the range message and 0.
    bool txtShutterOpenVal_LostFocus();
    bool txtShutterCloseVal_LostFocus();

    // Follows whether the camera is free: commandsEnabled is off while an exposure runs.
    void refreshEnabled();
    int32_t dllVersion() const noexcept { return dllVersion_; }

private:
    void command(int index, uint8_t (*on)(), uint8_t (*off)());
    void setShutterValue(bool open);
    bool leaveBox(bool open);

    int32_t dllVersion_ = 0;
};

} // namespace kov
