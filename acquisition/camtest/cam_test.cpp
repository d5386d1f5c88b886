/*
 * Runs the camera test window: loading fills the labels and value boxes from the driver, the
 * connection state and the settings, and the buttons then send single commands to the camera. Each
 * command first checks again whether an exposure runs and does nothing if so. The library version
 * read by Form_Load decides whether the settings block is read and whether shutter values can be
 * written, so loading has to come first. Driver errors on these paths are traced, not passed on.
 */
#include "acquisition/camtest/cam_test.h"

#include <array>
#include <cmath>
#include <optional>

#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

constexpr const char* kWindow = "frmCamtest";
constexpr const char* kNoDriver = "Treiber für USB-Kamera nicht gefunden.";

// A value box as the range check sees it.
class ShutterBox : public TextControl {
public:
    // Borrows the window and picks one of its two texts by the flag, so one class serves both
    // boxes. It must not outlive the window; leaveBox creates it for a single check.
    ShutterBox(CameraTest& w, bool open) : w_(w), open_(open) {}
    std::string text() const override { return open_ ? w_.txtShutterOpenVal : w_.txtShutterCloseVal; }
    void setText(const std::string& text) override
    {
        (open_ ? w_.txtShutterOpenVal : w_.txtShutterCloseVal) = text;
    }
    void setFocus() override
    {
        if (w_.focusShutterBox)
            w_.focusShutterBox(open_);
    }

private:
    CameraTest& w_;
    bool open_;
};

// The box's value when it is a whole number from 0 to 255.
std::optional<uint8_t> byteValue(const std::string& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    const double v = CDbl(text);
    // Checked before the cast, which would cut off fractions and cannot hold larger numbers: "255"
    // passes, "256" and "12.5" do not.
    if (v < 0 || v > 255 || v != std::floor(v))
        return std::nullopt;
    return static_cast<uint8_t>(v);
}

bool exposureRunning()
{
    return camWindowState().ExposureRunning;
}

} // namespace

std::string settingsBlockText(std::span<const uint8_t, 14> b)
{
    static const char* const labels[] = {
        "StartLine  :", "NumLines   :", "StartPixel :", "NumPixel   :", "NumChipLine:", "NumChipPix :"};
    std::string text;
    // Six two-byte fields fill bytes 0 to 11, and the binnings follow in 12 and 13. Bytes 44 and 1
    // give 44 + 256 = 300; 255 and 255 give -1.
    for (size_t i = 0; i < 6; ++i) {
        // Little-endian and signed: a high byte of 128 or more gives a negative number.
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8));
        text += labels[i] + CStr(v) + "\r";
    }
    text += "BinX       :" + CStr(b[12]) + "\r";
    text += "BinY       :" + CStr(b[13]);
    return text;
}

std::string tenthsText(int32_t tenths)
{
    // Dividing by 10.0 keeps the decimal: 25 gives "2.5", where a whole-number division would give
    // 2.
    return FormatDot(tenths / 10.0, "0.0");
}

void CameraTest::Form_Load()
{
    try {
        dllVersion_ = talvo::USB_GetDllVersion();
    } catch (const KovError& e) {
        writeTraceFile(std::string(kWindow) + ".Form_Load: " + e.description());
        ui().message(kNoDriver);
        // Version 0 lets the window open without a driver, but skips the settings block below and
        // makes setShutterValue refuse.
        dllVersion_ = 0;
    }
    if (dllVersion_ >= 20) {
        // A refused call leaves the buffer zero: every field shows 0.
        std::array<uint8_t, 256> buffer{};
        try {
            talvo::USB_GetSettings(buffer.data());
        } catch (const KovError& e) {
            writeTraceFile(std::string(kWindow) + ".Form_Load: " + e.description());
        }
        lblSettings = settingsBlockText(std::span<const uint8_t, 14>(buffer.data(), 14));
    }
    const Settings& s = settings();
    txtShutterCloseVal = CStr(s.ShutterCloseVal);
    txtShutterOpenVal = CStr(s.ShutterOpenVal);
    lblDLLVersion = tenthsText(dllVersion_);
    lblUSBVersion = tenthsText(cameraConnectionState().Version);
    refreshEnabled();
}

void CameraTest::refreshEnabled()
{
    commandsEnabled = !exposureRunning();
}

void CameraTest::command(int index, uint8_t (*on)(), uint8_t (*off)())
{
    // Asked again at each click, because an exposure may have started since the buttons were last
    // refreshed.
    refreshEnabled();
    if (!commandsEnabled)
        return;
    switchCamera(index, on, off, kWindow);
}

void CameraTest::cmdAmp_Click(int index)
{
    command(index, &talvo::USB_AmpOn, &talvo::USB_AmpOff);
}

void CameraTest::cmdShutter_Click(int index)
{
    command(index, &talvo::USB_OpenShutter, &talvo::USB_CloseShutter);
}

void CameraTest::cmdTest_Click(int index)
{
    command(index, &talvo::USB_TestOn, &talvo::USB_TestOff);
}

void CameraTest::setShutterValue(bool open)
{
    refreshEnabled();
    if (!commandsEnabled)
        return;
    // Versions count in tenths, so 20 means 2.0. Tested before the box is read, so an older
    // library gives this message whatever was typed.
    if (dllVersion_ < 20) {
        ui().message("Funktion nicht in DLL-Version:" + tenthsText(dllVersion_) + " vorhanden!");
        return;
    }
    const auto value = byteValue(open ? txtShutterOpenVal : txtShutterCloseVal);
    if (!value) {
        // Nothing is written: the message, and the box to put right.
        ui().message(rangeMessage(0, 255));
        if (focusShutterBox)
            focusShutterBox(open);
        return;
    }
    // The program's setting changes before the camera is written, so it keeps the new value even
    // when the driver call fails.
    Settings& s = settings();
    (open ? s.ShutterOpenVal : s.ShutterCloseVal) = *value;
    try {
        // The first argument selects the value: 0 for open, 1 for close.
        talvo::USB_SetEEPROM(open ? 0 : 1, *value);
    } catch (const KovError& e) {
        writeTraceFile(std::string(kWindow) + ".USB_SetEEPROM: " + e.description());
        ui().message(kNoDriver);
    }
}

void CameraTest::cmdSetOpen_Click()
{
    setShutterValue(true);
}

void CameraTest::cmdSetClose_Click()
{
    setShutterValue(false);
}

int CameraTest::txtShutterVal_KeyPress(int key)
{
    // The filter takes its key by reference, so it gets a local copy; the caller uses the returned
    // key.
    int typed = key;
    return NumKeyFilter(typed, true, true);
}

bool CameraTest::leaveBox(bool open)
{
    // The adapter lets the shared range check read, correct and refocus the chosen box as if it
    // were a real control.
    ShutterBox box(*this, open);
    return CheckTextRange(box, 0, 255);
}

bool CameraTest::txtShutterOpenVal_LostFocus()
{
    return leaveBox(true);
}

bool CameraTest::txtShutterCloseVal_LostFocus()
{
    return leaveBox(false);
}

} // namespace kov
