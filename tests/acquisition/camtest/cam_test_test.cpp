// The camera test window: its settings text, and its commands against the
// emulated camera through the real camera library, bound by name as the
// program binds it; library stand-ins for what the emulator cannot be.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "acquisition/camtest/cam_test.h"
#include "acquisition/camtest/frm_camtest.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/settings/settings.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

// Builds a settings block from its leading bytes; the rest stay zero, so a case lists only what it
// needs. A list may hold 14 bytes at most.
std::array<uint8_t, 14> block(std::initializer_list<uint8_t> bytes)
{
    std::array<uint8_t, 14> b{};
    std::copy(bytes.begin(), bytes.end(), b.begin());
    return b;
}

TEST(CameraTestText, SettingsBlockLines)
{
    struct Case {
        std::array<uint8_t, 14> bytes;
        const char* text;
    };
    // The first twelve bytes are six 16-bit values, low byte first, and the last two are the
    // binnings. In the second case 0x00, 0x08 gives 0x0800 = 2048, and 0x1C, 0x0C gives 0x0C1C =
    // 3100. In the third, 0x00, 0x80 gives 0x8000, which is -32768 as a signed value.
    const Case cases[] = {
        {block({0x10, 0x00}), "StartLine  :16\rNumLines   :0\rStartPixel :0\rNumPixel   :0\r"
                              "NumChipLine:0\rNumChipPix :0\rBinX       :0\rBinY       :0"},
        {block({0x05, 0x00, 0x00, 0x08, 0x11, 0x00, 0x00, 0x0C, 0x08, 0x08, 0x1C, 0x0C, 2, 3}),
         "StartLine  :5\rNumLines   :2048\rStartPixel :17\rNumPixel   :3072\r"
         "NumChipLine:2056\rNumChipPix :3100\rBinX       :2\rBinY       :3"},
        // A high byte of 128 or more reads as a negative number; the binnings are unsigned.
        {block({0x00, 0x80, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 200, 255}),
         "StartLine  :-32768\rNumLines   :-1\rStartPixel :0\rNumPixel   :0\r"
         "NumChipLine:0\rNumChipPix :0\rBinX       :200\rBinY       :255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsBlockText(c.bytes), c.text);
    EXPECT_EQ(tenthsText(20), "2.0");
    EXPECT_EQ(tenthsText(19), "1.9");
    EXPECT_EQ(tenthsText(255), "25.5");
}

// The camera window has opened the emulated camera (TALVO6303) and read its
// firmware, as before anyone reaches the test window.
class CameraTestEmu : public testing::Test {
protected:
    CameraTestEmu()
    {
        bindEmulatedCamera((dir / "libtalvo.so").string());
        settings().ShutterOpenVal = 255;
        settings().ShutterCloseVal = 0;
    }
    // The destructor body runs before the members go, so the camera is closed while the temporary
    // folder and the services still exist. The environment variable belongs to the whole process
    // and would otherwise outlast the fixture.
    ~CameraTestEmu() override
    {
        talvo::USB_Close();
        unsetenv("TALVO_FTD2XX");
    }
    // Brings the emulated camera to the state the test window expects. The firmware number is set
    // before opening, and the version read back is stored in the connection state. The function
    // returns void because ASSERT_EQ requires it.
    void openCamera(uint8_t firmware)
    {
        talvo_emu_set_firmware(firmware);
        ASSERT_EQ(talvo::USB_Open(0), 1);
        uint8_t version = 0;
        talvo::USB_GetVersion(version);
        cameraConnectionState().Version = version;
        // These sizes come back in the settings text as NumChipPix 3100 and NumChipLine 2056.
        talvo::USB_SetPhysicalChipsize(3100, 2056);
        // A readout leaves its window in the camera: 40 pixels from line 16.
        ReadoutParams p{};
        p.binX = p.binY = 1;
        p.startPixel = 17;
        p.numPixels = 10;
        p.startLine = 16;
        p.numLines = 4;
        // Must hold numPixels times numLines values, here 10 x 4 = 40; a larger window needs a
        // larger array.
        std::array<float, 40> image{};
        talvo::kaf_readout(p, image.data(), 0);
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir dir;
};

TEST_F(CameraTestEmu, Firmware20ShowsTheSettingsAndWritesTheShutterValues)
{
    openCamera(20);
    CameraTest w;
    w.Form_Load();
    EXPECT_EQ(w.lblSettings, "StartLine  :16\rNumLines   :4\rStartPixel :17\rNumPixel   :10\r"
                             "NumChipLine:2056\rNumChipPix :3100\rBinX       :1\rBinY       :1");
    EXPECT_EQ(w.lblDLLVersion, "2.0");
    EXPECT_EQ(w.lblUSBVersion, "2.0");
    EXPECT_EQ(w.txtShutterOpenVal, "255");
    EXPECT_EQ(w.txtShutterCloseVal, "0");

    w.txtShutterOpenVal = "200";
    w.cmdSetOpen_Click();
    w.txtShutterCloseVal = "12";
    w.cmdSetClose_Click();
    // Cell 0 of the camera's memory holds the open value and cell 1 the close value. Each command
    // writes both the camera and the program's settings.
    EXPECT_EQ(talvo_emu_eeprom(0), 200);
    EXPECT_EQ(talvo_emu_eeprom(1), 12);
    EXPECT_EQ(settings().ShutterOpenVal, 200);
    EXPECT_EQ(settings().ShutterCloseVal, 12);

    // The direct commands: index 0 switches on, 1 off.
    w.cmdAmp_Click(0);
    w.cmdShutter_Click(0);
    w.cmdTest_Click(0);
    EXPECT_EQ(talvo_emu_amplifier_on(), 1);
    EXPECT_EQ(talvo_emu_shutter_open(), 1);
    EXPECT_EQ(talvo_emu_test_mode(), 1);
    w.cmdAmp_Click(1);
    w.cmdShutter_Click(1);
    w.cmdTest_Click(1);
    EXPECT_EQ(talvo_emu_amplifier_on(), 0);
    EXPECT_EQ(talvo_emu_shutter_open(), 0);
    EXPECT_EQ(talvo_emu_test_mode(), 0);
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(CameraTestEmu, Firmware19ShowsZerosAndKeepsTheMemory)
{
    openCamera(19);
    // Taken before the window acts, so the test need not know which values the emulator starts
    // with.
    const uint8_t open = talvo_emu_eeprom(0), close = talvo_emu_eeprom(1);
    CameraTest w;
    w.Form_Load();
    // openCamera made the same readout as for firmware 20, yet with firmware 19 the block shows as
    // zeros.
    EXPECT_EQ(w.lblSettings, "StartLine  :0\rNumLines   :0\rStartPixel :0\rNumPixel   :0\r"
                             "NumChipLine:0\rNumChipPix :0\rBinX       :0\rBinY       :0");
    EXPECT_EQ(w.lblUSBVersion, "1.9");
    // The library refuses the write for this firmware: the camera keeps its values.
    w.txtShutterOpenVal = "100";
    w.cmdSetOpen_Click();
    EXPECT_EQ(talvo_emu_eeprom(0), open);
    EXPECT_EQ(talvo_emu_eeprom(1), close);
}

TEST_F(CameraTestEmu, ValuesOutsideAByteAreRefused)
{
    openCamera(20);
    const uint8_t before = talvo_emu_eeprom(0);
    CameraTest w;
    w.Form_Load();
    bool focusedOpen = false;
    w.focusShutterBox = [&](bool openBox) { focusedOpen = openBox; };
    // One value above the range, one that is no number and one below it. Each must bring the range
    // message and leave the camera and the setting alone.
    for (const char* text : {"300", "", "-1"}) {
        SCOPED_TRACE(text);
        w.txtShutterOpenVal = text;
        services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 255 erlaubt!", MsgResult::Ok);
        w.cmdSetOpen_Click();
        EXPECT_EQ(talvo_emu_eeprom(0), before);
        // Still the 255 from the fixture's constructor: a refused value does not reach the
        // settings.
        EXPECT_EQ(settings().ShutterOpenVal, 255);
        EXPECT_TRUE(focusedOpen);
        // Checked inside the loop, so each text must bring its own message box.
        services.ui().verify();
    }
    // Leaving the box with 300: the range message, and the box set to 0.
    w.txtShutterCloseVal = "300";
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 255 erlaubt!", MsgResult::Ok);
    EXPECT_FALSE(w.txtShutterCloseVal_LostFocus());
    EXPECT_EQ(w.txtShutterCloseVal, "0");
    // Only digits and backspace can be typed.
    for (const auto& [key, passes] : {std::pair{'7', true}, std::pair{'\b', true}, std::pair{'-', false},
                                      std::pair{'.', false}, std::pair{' ', false}})
        EXPECT_EQ(CameraTest::txtShutterVal_KeyPress(key) != 0, passes) << int(key);
}

TEST_F(CameraTestEmu, NoCameraCommandWhileAnExposureRuns)
{
    openCamera(20);
    FrmCamtest window;
    // The rules object belongs to the window, so direct calls here and clicks on the widgets act
    // on the same state.
    CameraTest& w = window.rules();
    EXPECT_EQ(window.findChild<QLabel*>("lblDLLVersion")->text(), "2.0");
    auto* amp = window.findChild<QPushButton*>("cmdAmp(0)");
    ASSERT_NE(amp, nullptr);
    EXPECT_TRUE(amp->isEnabled());
    {
        // The exposure counts as running until this block's closing brace.
        ExposureRunningScope running;
        // The buttons follow the exposure state on this timer's tick. Firing it by hand applies
        // the change without waiting.
        services.timers().find("frmCamtest.busy")->fire();
        for (const char* name : {"cmdAmp(0)", "cmdShutter(1)", "cmdTest(0)", "cmdSetOpen", "cmdSetClose"})
            EXPECT_FALSE(window.findChild<QPushButton*>(name)->isEnabled()) << name;
        // A click that arrives anyway sends nothing.
        w.cmdShutter_Click(0);
        w.txtShutterOpenVal = "7";
        w.cmdSetOpen_Click();
        EXPECT_EQ(talvo_emu_shutter_open(), 0);
        EXPECT_NE(talvo_emu_eeprom(0), 7);
    }
    // The exposure has ended, but the buttons come back only with the next tick.
    services.timers().find("frmCamtest.busy")->fire();
    EXPECT_TRUE(amp->isEnabled());
    // Qt ignores click() on a disabled button, so the amplifier switching on also shows that the
    // button works again.
    amp->click();
    EXPECT_EQ(talvo_emu_amplifier_on(), 1);
}

// What the emulator cannot be: a library of version 1.9, a settings block
// with high bytes, and no library at all.
class CameraTestStandIn : public testing::Test {
protected:
    ~CameraTestStandIn() override
    {
        auto& l = talvoLink();
        l.USB_GetDllVersion = nullptr;
        l.USB_GetSettings = nullptr;
        l.USB_SetEEPROM = nullptr;
    }
    static inline int eepromWrites = 0;
    static inline int settingsReads = 0;

    ScopedProgram program;
    ScopedServices services;
};

TEST_F(CameraTestStandIn, Library19RefusesTheSettingsMemory)
{
    auto& l = talvoLink();
    l.USB_GetDllVersion = []() -> int32_t { return 19; };
    // Counts the call, then answers 1 through the comma operator.
    l.USB_GetSettings = [](uint8_t*) -> uint8_t { return ++settingsReads, 1; };
    l.USB_SetEEPROM = [](uint8_t, uint8_t) -> uint8_t { return ++eepromWrites, 1; };
    CameraTest w;
    w.Form_Load();
    // With library 1.9 the block is not even requested, so the label stays empty. That differs
    // from old firmware behind a newer library, where zeros are shown.
    EXPECT_EQ(settingsReads, 0);
    EXPECT_EQ(w.lblSettings, "");
    EXPECT_EQ(w.lblDLLVersion, "1.9");
    // Both write commands must refuse in the same way, so they run through one loop as member
    // pointers.
    for (auto set : {&CameraTest::cmdSetOpen_Click, &CameraTest::cmdSetClose_Click}) {
        services.ui().expectMsgBoxContaining("Funktion nicht in DLL-Version:1.9 vorhanden!", MsgResult::Ok);
        (w.*set)();
    }
    EXPECT_EQ(services.ui().messages().back(), "Funktion nicht in DLL-Version:1.9 vorhanden!");
    EXPECT_EQ(eepromWrites, 0);
}

TEST_F(CameraTestStandIn, HighBytesShowWithoutHarm)
{
    auto& l = talvoLink();
    l.USB_GetDllVersion = []() -> int32_t { return 20; };
    l.USB_GetSettings = [](uint8_t* b) -> uint8_t {
        // Writes 256 bytes, so the caller has to pass a buffer of at least that size, although
        // only the first 14 bytes are shown.
        for (int i = 0; i < 256; ++i)
            b[i] = 0xFF; // more than the 14 bytes: the rest is not shown
        return 0;
    };
    CameraTest w;
    w.Form_Load();
    // Two 0xFF bytes make 0xFFFF, which is -1 as a signed 16-bit value; a binning is one unsigned
    // byte and shows 255.
    EXPECT_EQ(w.lblSettings, "StartLine  :-1\rNumLines   :-1\rStartPixel :-1\rNumPixel   :-1\r"
                             "NumChipLine:-1\rNumChipPix :-1\rBinX       :255\rBinY       :255");
}

TEST_F(CameraTestStandIn, AMissingLibraryIsReported)
{
    TempDir dir;
    // The folder is new and empty, so loading the library from this path fails.
    talvoLink().libraryPath = (dir / "libtalvo.so").string();
    services.ui().expectMsgBoxContaining("Treiber für USB-Kamera nicht gefunden.", MsgResult::Ok);
    CameraTest w;
    w.Form_Load();
    EXPECT_EQ(w.lblDLLVersion, "0.0");
    // The failure is reported again for the next command, not just once when the window loads.
    services.ui().expectMsgBoxContaining("Treiber für USB-Kamera nicht gefunden.", MsgResult::Ok);
    w.cmdAmp_Click(0);
    // Without a library the version stays at 0.0, so the memory command stops at its version check
    // and gives that message instead of the missing driver one.
    services.ui().expectMsgBoxContaining("Funktion nicht in DLL-Version:0.0 vorhanden!", MsgResult::Ok);
    w.cmdSetOpen_Click();
}

} // namespace
} // namespace kov::test
