/*
 * Runs the main window's logic without a real window: the status clock, what closing saves and
 * triggers, the placing of windows, the opening of picture files and the settings menus. Tests on
 * StartupFixture work with fake services, so time, memory and timer ticks move only when a test
 * moves them. The placing functions are plain calculations from rectangles to rectangles.
 * Settings, links and menu marks are global state that one call leaves for the next, so the order
 * of steps within a test matters.
 */
#include <algorithm>
#include <map>

#include "platform/error.h"

#include "core/entry/trace.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "display/mainwindow/frame_logic.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "frame/record/frame_globals.h"
#include "platform/power/power.h"
#include "platform/timer.h"
#include "tests/display/mainwindow/startup_fixture.h"

namespace kov {
namespace {

using test::StartupFixture;

// Keeps the last text of each panel. A panel without an entry was never written, which the clock
// test uses to show that panel 1 is left alone.
class RecordingBar : public StatusBar {
public:
    void setPanelText(int panel, const std::string& text) override { panels[panel] = text; }
    std::map<int, std::string> panels;
};

TEST_F(StartupFixture, StatusClockShowsTimeAndFreeMemoryAndStopsForAReadout)
{
    RecordingBar bar;
    // Creating the clock registers Timer1 with the fake timers. From then on the test fires it by
    // hand.
    StatusClock clock(bar);
    FakeTimer* t = services_.timers().find("Timer1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->interval(), 1000);
    // The second value is the free memory in bytes: 2048 x 1024 + 512 is 2048.5 kB.
    services_.setMemory({8ull << 30, 2048 * 1024 + 512, 50});
    ScopedDecimalChar comma(',');
    ASSERT_TRUE(t->fire());
    EXPECT_EQ(bar.panels[4], "2048,5 kB");
    EXPECT_EQ(bar.panels[3], "13:00:00"); // the fake clock's local time
    services_.clock().advanceMs(61'000);
    services_.setMemory({8ull << 30, 4096ull * 1024, 50});

    // Time and memory have already moved on, so an unchanged panel proves that the stopped timer
    // wrote nothing. fire() returns false while the timer is off.
    setStatusClockEnabled(false); // a readout runs
    EXPECT_FALSE(t->fire());
    EXPECT_EQ(bar.panels[3], "13:00:00");
    setStatusClockEnabled(true);
    ASSERT_TRUE(t->fire());
    // The 61 seconds that passed during the stop show up at the first tick after it.
    EXPECT_EQ(bar.panels[3], "13:01:01");
    EXPECT_EQ(bar.panels[4], "4096 kB");
    EXPECT_EQ(bar.panels.count(1), 0u); // the status text belongs to others
}

TEST(MainFrameText, MemoryPanelKeepsFourDecimals)
{
    // Bytes are divided by 1024 and rounded to four decimals, and zeros at the end are dropped:
    // 0.0010 is shown as 0.001, and a whole number has no decimal character.
    ScopedProgram p;
    ScopedDecimalChar point('.');
    EXPECT_EQ(memoryPanelText(1), "0.001 kB"); // 1/1024 = 0.0009765.. to four decimals
    EXPECT_EQ(memoryPanelText(0), "0 kB");
    EXPECT_EQ(memoryPanelText(uint64_t{64} << 30), "67108864 kB"); // beyond 32 bits
}

TEST_F(StartupFixture, UnloadSavesOnlyWithCameraTablesAndKeepsThePlaceWhenMinimised)
{
    // A refused start: no camera tables, nothing written.
    MDIForm_Unload({false, 15, 30, 9000, 6000});
    EXPECT_FALSE(iniExists());

    writeConfiguredFile();
    EXPECT_EQ(start(), StartEnd::Done);
    settings().Sound = 2;
    // The first field says minimised. The place passed in is then ignored and the stored width
    // stays 11980 instead of becoming 9000, but the other settings, such as Sound, are still
    // written.
    MDIForm_Unload({true, 15, 30, 9000, 6000});
    EXPECT_EQ(stored("WindowSize", "Main_Width"), "11980");
    EXPECT_EQ(stored("System", "Sound"), "2");

    MDIForm_Unload({false, 15, 30, 40000, 6000});
    EXPECT_EQ(stored("WindowSize", "Main_Left"), "15");
    EXPECT_EQ(stored("WindowSize", "Main_Width"), "32767"); // limited to the 16-bit key
    EXPECT_EQ(stored("WindowSize", "Main_Height"), "6000");
}

TEST_F(StartupFixture, UnloadAfterASeriesEndsTheSessionByMode)
{
    ScopedRecordingPower power;
    // The mode alone does nothing. It only says how to end the session once ShutdownNachSerie is
    // set, so the first unload requests nothing.
    settings().ShutdownMode = 1;
    MDIForm_Unload({});
    EXPECT_TRUE(power.power().requests().empty());
    mainLink().ShutdownNachSerie = true;
    MDIForm_Unload({});
    EXPECT_EQ(power.power().requests(), (std::vector<PowerRequest>{{PowerAction::ShutDown, false}}));
}

TEST(MainFrameLogic, OneRefusingWindowCancelsTheCloseBeforeAnyIsAsked)
{
    std::vector<std::string> asked;
    // The name is copied into the returned function because the parameter is gone by the time it
    // is called. The list is shared by reference.
    auto window = [&](std::string name, bool agree) {
        return [&asked, name, agree] {
            asked.push_back(name);
            return agree;
        };
    };
    EXPECT_TRUE(allInnerWindowsAgree({window("a", true), window("b", true)}));
    asked.clear();
    // Windows are asked in order up to the first refusal, so c is never asked.
    EXPECT_FALSE(allInnerWindowsAgree({window("a", true), window("b", false), window("c", true)}));
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
}

TEST(MainFrameLogic, ScreenPresets)
{
    // No answer and an empty answer both mean no preset, while an unknown one such as 5 or x falls
    // back to 640.
    EXPECT_FALSE(screenPreset(std::nullopt));
    EXPECT_FALSE(screenPreset(std::string{}));
    const std::pair<const char*, int> cases[] = {{"1", 640}, {"2", 800}, {"3", 1024}, {"5", 640}, {"x", 640}};
    for (const auto& [answer, width] : cases)
        EXPECT_EQ(screenPreset(std::string(answer))->width, width) << answer;
    EXPECT_EQ(screenPreset(std::string("3"))->height, 768);
}

TEST(MainFrameLogic, MainWindowPlaceOnTheScreen)
{
    const Rect screen{0, 0, 1600, 1000};
    struct Case {
        const char* what;
        std::optional<Rect> stored;
        Rect screen, expected;
    };
    // Without a stored place the window takes nine tenths of the screen: 1600 gives 1440 with 80
    // on either side. Below the panel, 960 gives 864, and the top is 40 + 48 = 88. A stored place
    // keeps its size if it can and is only moved: 1500 + 800 is past 1600, so the left edge
    // becomes 800.
    const Case cases[] = {
        {"first start: most of the screen, centred", std::nullopt, screen, {80, 50, 1440, 900}},
        {"first start below a panel", std::nullopt, {0, 40, 1600, 960}, {80, 88, 1440, 864}},
        {"a stored place that fits stays", Rect{10, 10, 798, 598}, screen, {10, 10, 798, 598}},
        {"a place past the corner moves in", Rect{1500, 900, 800, 600}, screen, {800, 400, 800, 600}},
        {"a larger place shrinks to the screen", Rect{-100, -50, 2000, 1200}, screen, screen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainWindowPlace(c.stored, c.screen), c.expected) << c.what;
}

// The camera window (at its minimum size) and two picture windows, one of
// them larger than any area, as the three window commands arrange them.
TEST(MainFrameLogic, ArrangementsKeepEveryWindowUsableAndInside)
{
    // Each entry is the current place, then the smallest width and height the window can be used
    // at.
    const std::vector<ArrangedWindow> windows{
        {{0, 0, 780, 766}, 780, 766}, {{10, 10, 600, 400}, 160, 120}, {{50, 50, 3097, 2109}, 160, 120}};
    const int step = 28;
    const Rect wide{0, 0, 1440, 859}; // the first start's main window on a 1600 x 1000 screen
    const Rect narrow{0, 0, 1000, 800};
    const Rect tight{0, 0, 820, 800};
    struct Case {
        const char* what;
        Arrangement how;
        Rect area;
        std::vector<Rect> expected;
    };
    // Wide: 1440 - 780 leaves 660, or 330 for each picture. The minimum heights 766 + 120 + 120 =
    // 1006 exceed 859, hence two columns. Narrow: the minimum widths 780 + 160 + 160 = 1100 are
    // 100 too many, so both neighbouring pairs overlap by 50, giving 730 and 840. Tight: 280 too
    // many would mean overlaps of 140, leaving only 20 of a picture window visible, so the windows
    // are cascaded.
    const Case cases[] = {
        {"side by side: the pictures share what the camera window leaves",
         Arrangement::SideBySide,
         wide,
         {{0, 0, 780, 859}, {780, 0, 330, 859}, {1110, 0, 330, 859}}},
        {"one above the other: too high for one column, so two columns",
         Arrangement::OneAboveTheOther,
         wide,
         {{0, 0, 780, 859}, {780, 0, 660, 430}, {780, 430, 660, 429}}},
        {"cascade: each a step further, the large picture cut to the area",
         Arrangement::Cascade,
         wide,
         {{0, 0, 780, 766}, {28, 28, 600, 400}, {56, 56, 1384, 803}}},
        {"side by side without room for the minimums, nor for two rows: overlapping equally",
         Arrangement::SideBySide,
         narrow,
         {{0, 0, 780, 800}, {730, 0, 160, 800}, {840, 0, 160, 800}}},
        {"one above the other in two columns in the narrower area",
         Arrangement::OneAboveTheOther,
         narrow,
         {{0, 0, 780, 800}, {780, 0, 220, 400}, {780, 400, 220, 400}}},
        {"side by side where overlapping would hide a window: cascaded",
         Arrangement::SideBySide,
         tight,
         {{0, 0, 780, 766}, {28, 28, 600, 400}, {56, 56, 764, 744}}},
    };
    for (const Case& c : cases) {
        const auto placed = arrangeWindows(c.how, windows, c.area, step);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Must hold before the loop below, which uses the same index for both lists.
        ASSERT_EQ(placed.size(), windows.size()) << c.what;
        for (size_t i = 0; i < placed.size(); ++i) {
            // Whatever the arrangement, a window may neither leave the area nor fall below its
            // minimum size.
            EXPECT_TRUE(contains(c.area, placed[i])) << c.what << ", window " << i;
            EXPECT_GE(placed[i].width, windows[i].minWidth) << c.what << ", window " << i;
            EXPECT_GE(placed[i].height, windows[i].minHeight) << c.what << ", window " << i;
        }
    }
    // A window larger than the area at its minimum starts at its top left corner.
    EXPECT_EQ(arrangeWindows(Arrangement::SideBySide, {windows[0]}, {0, 0, 600, 500}, step),
              (std::vector<Rect>{{0, 0, 780, 766}}));
    EXPECT_TRUE(arrangeWindows(Arrangement::Cascade, {}, wide, step).empty());

    // Two icons of 100 fit into 250. Rows fill from the left and grow upwards from the bottom
    // edge: 600 - 30 = 570, then 540.
    const auto icons = iconRects(3, {0, 0, 250, 600}, 100, 30);
    EXPECT_EQ(icons, (std::vector<Rect>{{0, 570, 100, 30}, {100, 570, 100, 30}, {0, 540, 100, 30}}));
}

// newPictureWindow has no parameter: the file name travels through frameGlobals().NewPicFileName,
// which must be set before the call.
class CountingFactory : public PictureWindowFactory {
public:
    void newPictureWindow() override { opened.push_back(frameGlobals().NewPicFileName); }
    std::vector<std::string> opened;
};

TEST_F(StartupFixture, PictureFilesOpenThroughTheFactoryAndAMissingFactoryIsTraced)
{
    // The program always wires the factory: without one nothing opens, no box
    // appears, and the trace names the unset hook.
    EXPECT_FALSE(openPictureFile("/data/m42.fit"));
    EXPECT_TRUE(services_.ui().messages().empty());
    EXPECT_NE(test::readFile(currentTraceFilePath()).find("mainLink().pictureWindows"), std::string::npos);

    // Shared, so the test can still read the list after handing the factory to mainLink().
    auto factory = std::make_shared<CountingFactory>();
    mainLink().pictureWindows = factory;
    EXPECT_TRUE(openPictureFile("/data/a.fit"));
    EXPECT_TRUE(openPictureFile("/data/b.fit"));
    // Two different names show that the global is set anew for each file.
    EXPECT_EQ(factory->opened, (std::vector<std::string>{"/data/a.fit", "/data/b.fit"}));
}

TEST_F(StartupFixture, SettingsMenusKeepOneMarkAndTheirSetting)
{
    Settings& s = settings();
    s.SerienFileFormat = 0; // AST shows as FITS
    setCaptureFormat();
    // The change is made in the setting itself, not only in the menu mark.
    EXPECT_EQ(s.SerienFileFormat, 1);
    mnuCaptureFormat_Click(4);
    EXPECT_EQ(mainMenuChecks().mnuCaptureFormat, (std::array<bool, 5>{false, false, false, false, true}));
    // The argument is the menu position, not the value: position 6 stores 64 and position 0 stores
    // 1.
    mnuIntTimer_Click(6);
    EXPECT_EQ(s.IntTimer, 64);
    mnuIntTimer_Click(0);
    EXPECT_EQ(s.IntTimer, 1);
    EXPECT_EQ(std::count(mainMenuChecks().mnuIntTimer.begin(), mainMenuChecks().mnuIntTimer.end(), true), 1);
    // The way back from a stored value to its menu position. The value need not be one that the
    // menu stores: 0 counts as the first entry, and 90 still belongs to the last, which itself
    // stores 64.
    const std::pair<int32_t, int> indexes[] = {{0, 0}, {1, 0},  {2, 1},  {5, 2},
                                               {8, 3}, {45, 5}, {64, 6}, {90, 6}};
    for (const auto& [stored, index] : indexes)
        EXPECT_EQ(intTimerMenuIndex(stored), index) << stored;
    // 90 is the upper limit. Beyond it there is no entry to mark, and the call throws instead of
    // choosing one.
    EXPECT_THROW(intTimerMenuIndex(91), KovError);
    mnuSound_Click(2);
    EXPECT_EQ(s.Sound, 2);
    EXPECT_EQ(mainMenuChecks().mnuSound, (std::array<bool, 3>{false, false, true}));

    // Demo mode: setDemoMode switches it on once.
    setDemoMode();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    // If this call toggled, demo mode would now be off. Only the menu click below switches it
    // back.
    setDemoMode();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    mnuDemo_Click();
    EXPECT_FALSE(mainWindowLink().mnuDemoChecked);
}

} // namespace
} // namespace kov
