#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/about/about.h"
#include "core/camtable/talvoreg_binding.h"
#include "core/entry/trace.h"
#include "core/settings/settings.h"
#include "display/mainwindow/startup_sequence.h"
#include "display/model/main_menus.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "tests/display/mainwindow/startup_fixture.h"

namespace kov {
namespace {

using test::StartupFixture;

TEST_F(StartupFixture, FirstRunGuidesThroughDisclaimerDeviceSettingsAndDirectories)
{
    services_.ui().expectMsgBoxContaining("Standardeinstellungen", MsgResult::Ok);
    // A new settings file asks for the telescope at start, and none is set yet.
    services_.ui().expectMsgBoxContaining("keine Teleskopsteuerung", MsgResult::Ok);
    ASSERT_FALSE(iniExists());
    EXPECT_EQ(start(), StartEnd::Done);
    EXPECT_EQ(callList(), "splashModal0 splashNotice1 events place portSetting directories displayPanel "
                          "cameraWindow closeSplash");
    // No place of its own yet: the window chooses one that fits the screen.
    EXPECT_EQ(windows_.placed, "10,10,11980,8980,default");
    EXPECT_EQ(splashState().NoSplash, 0); // restored after the notice
    // The settings file is written and names the chosen model in the header template.
    ASSERT_TRUE(iniExists());
    EXPECT_EQ(stored("System", "NoSplash"), "0");
    const CameraTables& ct = cameraTables();
    EXPECT_EQ(ct.AktTyp, 22);
    EXPECT_EQ(ct.MaxBinning + 1, ct.cam(22).BinningCount);
    EXPECT_EQ(ct.PixKorr.size(), static_cast<size_t>(ct.MaxBinning) + 1);
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Instrument, ct.cam(22).Name);
    // Menus: self-timer "Aus" stores 1, sound and series format marked, sub-frame sizes at least 32.
    const Settings& s = settings();
    EXPECT_EQ(s.IntTimer, 1);
    EXPECT_TRUE(mainMenuChecks().mnuIntTimer[0]);
    EXPECT_TRUE(mainMenuChecks().mnuSound[s.Sound]);
    EXPECT_TRUE(mainMenuChecks().mnuCaptureFormat[s.SerienFileFormat]);
    EXPECT_EQ(s.FocSize == 0 || s.GuideSize == 0, false);
    // The reminder's first date is in the file at once.
    EXPECT_EQ(stored("System", "NextRemember"), std::to_string(todayDayNumber() + s.NextRememberPeriod));
}

// The README's start command proposes the simulated telescope to a new user;
// a driver the list does not offer leaves the choice empty.
TEST_F(StartupFixture, AFirstStartTakesTheProposedTelescopeOnlyWhenItIsOffered)
{
    for (const auto& [proposed, type] : {std::pair{"Kovalo.Simulator", 1}, std::pair{"No.Such.Driver", 0}}) {
        SCOPED_TRACE(proposed);
        setenv("KOVALO_FIRST_TELESCOPE", proposed, 1);
        settings().ScopeType = 0;
        settings().AscomScopeName.clear();
        proposeFirstTelescope();
        unsetenv("KOVALO_FIRST_TELESCOPE");
        EXPECT_EQ(settings().ScopeType, type);
        EXPECT_EQ(settings().AscomScopeName, type ? proposed : "");
    }
}

TEST_F(StartupFixture, RefusedDisclaimerDeletesANewSettingsFileAndKeepsAnOldOne)
{
    windows_.acceptDisclaimer = false;
    EXPECT_EQ(start(), StartEnd::DisclaimerRefused);
    EXPECT_EQ(callList(), "splashModal0");
    EXPECT_FALSE(iniExists());

    // With a file of an earlier start the file stays (and keeps what the check box wrote).
    store("System", "NoSplash", "0");
    store("System", "Other", "kept");
    test::RecordingWindows again;
    again.acceptDisclaimer = false;
    EXPECT_EQ(runMainStartup(parseCommandLine({}), again), StartEnd::DisclaimerRefused);
    EXPECT_EQ(stored("System", "Other"), "kept");
}

TEST_F(StartupFixture, NoCameraChosenOnAFirstRunEndsTheProgramWithoutSettingsFile)
{
    windows_.chosenCamera = NoCamera;
    services_.ui().expectMsgBoxContaining("Standardeinstellungen", MsgResult::Ok);
    services_.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_EQ(start(), StartEnd::NoCamera);
    EXPECT_EQ(services_.ui().messages().back(), kNoCameraText);
    EXPECT_FALSE(iniExists());
    EXPECT_EQ(callList().find("directories"), std::string::npos);
}

// A first start that fails (here: the model registry is not installed) must not
// leave the settings file behind, or the next start would skip the guidance.
// A new start of the program on the same folder, every box acknowledged.
struct NewStart {
    explicit NewStart(const std::string& dir)
    {
        s.setProgramDir(dir);
        s.ui().autoAcknowledge(true);
        end = runMainStartup(parseCommandLine({}), w);
    }
    ScopedProgram p;
    ScopedServices s;
    test::RecordingWindows w;
    StartEnd end{};
};

TEST_F(StartupFixture, AFirstStartThatFailsLeavesNoSettingsFileAndTheNextOneGuidesAgain)
{
    talvoregBinding().libraryPath = (dir_ / "missing" / "libtalvoreg.so").string();
    services_.ui().expectMsgBoxContaining("libtalvoreg.so", MsgResult::Ok);
    EXPECT_EQ(start(), StartEnd::Failed);
    EXPECT_FALSE(iniExists());

    NewStart again(dir_.str());
    EXPECT_EQ(again.end, StartEnd::Done);
    auto& s = again.s;
    auto& w = again.w;
    EXPECT_EQ(s.ui().messages().front(), kFirstRunText);
    EXPECT_NE(std::find(w.calls.begin(), w.calls.end(), "portSetting"), w.calls.end());
    EXPECT_TRUE(std::filesystem::exists(iniPath()));
}

// A settings file with nothing readable in it (empty, random bytes, another
// program's settings) starts as a first start, and the damaged file is kept
// beside the new one under a name that says so (numbered when taken).
TEST_F(StartupFixture, AnUnreadableSettingsFileStartsAsAFirstStartAndIsKept)
{
    const std::string damaged[] = {"", std::string("\x8f\x01[\xff]=\x00\x9c\n\xfe=\r", 12),
                                   "[Fremd]\nSchluessel=1\n"};
    const std::string kept[] = {iniPath() + ".unlesbar", iniPath() + ".unlesbar2", iniPath() + ".unlesbar3"};
    for (size_t i = 0; i < std::size(damaged); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove(iniPath());
        test::writeFile(iniPath(), damaged[i]);
        NewStart again(dir_.str());
        EXPECT_EQ(again.end, StartEnd::Done);
        auto& s = again.s;
        auto& w = again.w;
        ASSERT_FALSE(s.ui().messages().empty());
        EXPECT_EQ(s.ui().messages().front(), unreadableSettingsText(iniPath(), kept[i]) + kFirstRunText);
        EXPECT_NE(std::find(w.calls.begin(), w.calls.end(), "portSetting"), w.calls.end());
        EXPECT_EQ(test::readFile(kept[i]), damaged[i]);
        EXPECT_EQ(stored("WindowSize", "Main_Width"), "11980"); // the new file is complete
    }
}

TEST_F(StartupFixture, EmbeddingStartsNothingAndAutomationIsRefused)
{
    EXPECT_EQ(start({"-Embedding"}), StartEnd::Embedding);
    EXPECT_TRUE(windows_.calls.empty());
    EXPECT_FALSE(iniExists());
    try {
        runMainStartup(parseCommandLine({}), windows_, true);
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 425);
        EXPECT_EQ(e.description(), "Starten sie zuerst 'Kovex'!");
    }
}

TEST_F(StartupFixture, ExistingFileShowsNoConfigurationAndTakesTheCameraFromK)
{
    writeConfiguredFile(23);
    store("WindowSize", "Main_Left", "1500"); // the place the last unload stored
    struct Case {
        std::vector<std::string> args;
        int32_t camera;
    };
    const Case cases[] = {{{}, 23}, {{"/K24"}, 24}, {{"/k21"}, 21}, {{"/K99"}, 21}, {{"/K07"}, 21}};
    for (const Case& c : cases) {
        ScopedProgram p;
        ScopedServices s;
        s.setProgramDir(dir_.str());
        test::RecordingWindows w;
        ASSERT_EQ(runMainStartup(parseCommandLine(c.args), w), StartEnd::Done);
        EXPECT_EQ(cameraTables().AktTyp, c.camera) << (c.args.empty() ? "" : c.args[0]);
        std::string calls;
        for (const auto& x : w.calls)
            calls += x + " ";
        // NoSplash 2: no disclaimer, no one-second wait, no first-run dialogs.
        EXPECT_EQ(calls, "splashNotice1 events place displayPanel cameraWindow closeSplash ");
        EXPECT_EQ(w.placed, "1500,10,11980,8980");
        EXPECT_EQ(s.clock().sleptMs(), 0);
    }
}

TEST_F(StartupFixture, KIsIgnoredOnAFirstRun)
{
    services_.ui().autoAcknowledge(true);
    windows_.chosenCamera = 22;
    EXPECT_EQ(start({"/K25"}), StartEnd::Done);
    EXPECT_EQ(cameraTables().AktTyp, 22);
}

TEST_F(StartupFixture, TraceQuestionAndSettingsFileFromC)
{
    services_.ui().autoAcknowledge(true);
    services_.ui().expectMsgBoxContaining("Tracemodus einschalten?", MsgResult::Yes);
    test::TempDir other;
    const std::string named = (other / "cam.ini").string();
    EXPECT_EQ(start({"/T", "/C", named}), StartEnd::Done);
    EXPECT_TRUE(traceState().TraceMode);
    EXPECT_FALSE(traceState().TraceMsgBox);
    EXPECT_EQ(IniFile(), named);
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_FALSE(iniExists());
    // The trace names the settings file and the camera.
    const std::string trace = test::readFile(currentTraceFilePath());
    EXPECT_NE(trace.find("Ini-File: " + named), std::string::npos);
    EXPECT_NE(trace.find("Kamera:22"), std::string::npos);
}

TEST_F(StartupFixture, MessageModeAnsweredNoWritesNoTrace)
{
    writeConfiguredFile();
    services_.ui().expectMsgBoxContaining("Tracemodus einschalten?", MsgResult::No);
    EXPECT_EQ(start({"/M"}), StartEnd::Done);
    EXPECT_FALSE(traceState().TraceMode);
    EXPECT_FALSE(std::filesystem::exists(currentTraceFilePath()));
}

TEST_F(StartupFixture, PictureFileOpensInsteadOfTheCameraWindow)
{
    writeConfiguredFile();
    EXPECT_EQ(start({"/data/m42/t1.fit"}), StartEnd::Done);
    EXPECT_EQ(windows_.pictures, std::vector<std::string>{"/data/m42/t1.fit"});
    EXPECT_EQ(callList().find("cameraWindow"), std::string::npos);

    // A picture window that fails while it opens falls back to the camera window.
    windows_.calls.clear();
    windows_.pictureFails = true;
    checkCommandLine(parseCommandLine({"/data/m42/t2.fit"}), windows_);
    EXPECT_EQ(callList(), "picture cameraWindow");
}

TEST_F(StartupFixture, NoticeStaysOneSecondWhenNoSplashIsOne)
{
    writeConfiguredFile();
    store("System", "NoSplash", "1");
    EXPECT_EQ(start(), StartEnd::Done);
    EXPECT_GE(services_.clock().sleptMs(), 1000);
    EXPECT_LT(services_.clock().sleptMs(), 1100);
    EXPECT_EQ(callList().find("splashModal"), std::string::npos);
}

TEST_F(StartupFixture, ReminderDueShowsAndAZeroDateIsStoredAtOnce)
{
    writeConfiguredFile();
    const int32_t today = todayDayNumber();
    store("System", "NextRemember", std::to_string(today - 1));
    EXPECT_EQ(start(), StartEnd::Done);
    EXPECT_NE(callList().find("remember"), std::string::npos);

    // A zero date: no reminder now, and the next date is in the file.
    store("System", "NextRemember", "0");
    store("System", "NextRememberPeriod", "30");
    ScopedProgram p;
    ScopedServices s;
    s.setProgramDir(dir_.str());
    test::RecordingWindows w;
    EXPECT_EQ(runMainStartup(parseCommandLine({}), w), StartEnd::Done);
    for (const auto& c : w.calls)
        EXPECT_NE(c, "remember");
    EXPECT_EQ(stored("System", "NextRemember"), std::to_string(today + 30));
}

TEST_F(StartupFixture, TelescopeAtStartWithoutTelescopeControlTellsSo)
{
    writeConfiguredFile();
    store("System", "ScopeEnable", "1");
    store("System", "ScopeType", "0");
    services_.ui().expectMsgBoxContaining("Es ist keine Teleskopsteuerung eingestellt!", MsgResult::Ok);
    EXPECT_EQ(start(), StartEnd::Done);
}

TEST_F(StartupFixture, AGuideSettingThatIsNoNumberIsShownAndTheStartGoesOn)
{
    writeConfiguredFile();
    test::writeFile(dir_ / "Kovex_guideset.ini", "[GuideSetting01]\nSettingName=Alt\nBacklash=viel\n");
    services_.ui().expectMsgBoxContaining("[GuideSetting01] Backlash=viel", MsgResult::Ok);
    EXPECT_EQ(start(), StartEnd::Done);
    EXPECT_EQ(settings().SettingName, "Alt");
    EXPECT_EQ(settings().Backlash, 0);
    EXPECT_EQ(settings().GuideTime, 200);
}

// The start must never leave the program running with a hidden, half-started
// main window: a settings file that does not load, or a self-timer that fits no
// menu item, is shown and ends the program, and nothing is saved over the file.
TEST_F(StartupFixture, AStartThatFailsIsShownAndEndsTheProgram)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"WindowSize", "Main_Width", "breit", "Fehler beim lesen der IniDatei"},
        {"Capture", "IntTimer", "91", "91 Sekunden"},
        {"Capture", "IntTimer", "-4", "-4 Sekunden"},
    };
    writeConfiguredFile();
    for (const Case& c : cases) {
        store(c.section, c.key, c.value);
        const std::string before = test::readFile(iniPath());
        ScopedProgram p;
        ScopedServices s;
        s.setProgramDir(dir_.str());
        s.ui().expectMsgBoxContaining(c.shown, MsgResult::Ok);
        test::RecordingWindows w;
        EXPECT_EQ(runMainStartup(parseCommandLine({}), w), StartEnd::Failed) << c.value;
        EXPECT_EQ(w.calls.back(), "closeSplash");
        for (const auto& call : w.calls)
            EXPECT_NE(call, "cameraWindow");
        EXPECT_EQ(test::readFile(iniPath()), before);
        store(c.section, c.key, c.key == std::string("IntTimer") ? "0" : "11980");
    }
    // 90 s still rounds to the 64 s item.
    store("Capture", "IntTimer", "90");
    EXPECT_EQ(start(), StartEnd::Done);
    EXPECT_EQ(settings().IntTimer, 64);
}

} // namespace
} // namespace kov
