#include <algorithm>
#include <map>

#include "platform/error.h"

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

class RecordingBar : public StatusBar {
public:
    void setPanelText(int panel, const std::string& text) override { panels[panel] = text; }
    std::map<int, std::string> panels;
};

TEST_F(StartupFixture, StatusClockShowsTimeAndFreeMemoryAndStopsForAReadout)
{
    RecordingBar bar;
    StatusClock clock(bar);
    FakeTimer* t = services_.timers().find("Timer1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->interval(), 1000);
    services_.setMemory({8ull << 30, 2048 * 1024 + 512, 50});
    ScopedDecimalChar comma(',');
    ASSERT_TRUE(t->fire());
    EXPECT_EQ(bar.panels[4], "2048,5 kB");
    EXPECT_EQ(bar.panels[3], "13:00:00"); // the fake clock's local time
    services_.clock().advanceMs(61'000);
    services_.setMemory({8ull << 30, 4096ull * 1024, 50});

    setStatusClockEnabled(false); // a readout runs
    EXPECT_FALSE(t->fire());
    EXPECT_EQ(bar.panels[3], "13:00:00");
    setStatusClockEnabled(true);
    ASSERT_TRUE(t->fire());
    EXPECT_EQ(bar.panels[3], "13:01:01");
    EXPECT_EQ(bar.panels[4], "4096 kB");
    EXPECT_EQ(bar.panels.count(1), 0u); // the status text belongs to others
}

TEST(MainFrameText, MemoryPanelKeepsFourDecimals)
{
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
    auto window = [&](std::string name, bool agree) {
        return [&asked, name, agree] {
            asked.push_back(name);
            return agree;
        };
    };
    EXPECT_TRUE(allInnerWindowsAgree({window("a", true), window("b", true)}));
    asked.clear();
    EXPECT_FALSE(allInnerWindowsAgree({window("a", true), window("b", false), window("c", true)}));
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
}

TEST(MainFrameLogic, ScreenPresets)
{
    EXPECT_FALSE(screenPreset(std::nullopt));
    EXPECT_FALSE(screenPreset(std::string{}));
    const std::pair<const char*, int> cases[] = {{"1", 640}, {"2", 800}, {"3", 1024}, {"5", 640}, {"x", 640}};
    for (const auto& [answer, width] : cases)
        EXPECT_EQ(screenPreset(std::string(answer))->width, width) << answer;
    EXPECT_EQ(screenPreset(std::string("3"))->height, 768);
}

TEST(MainFrameLogic, TilesCoverTheAreaWithoutGaps)
{
    const Rect area{0, 0, 900, 601};
    const auto h = tileRects(3, area, true);
    EXPECT_EQ(h, (std::vector<Rect>{{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 201}}));
    const auto v = tileRects(2, area, false);
    EXPECT_EQ(v, (std::vector<Rect>{{0, 0, 450, 601}, {450, 0, 450, 601}}));
    EXPECT_TRUE(tileRects(0, area, true).empty());
    const auto icons = iconRects(3, {0, 0, 250, 600}, 100, 30);
    EXPECT_EQ(icons, (std::vector<Rect>{{0, 570, 100, 30}, {100, 570, 100, 30}, {0, 540, 100, 30}}));
}

class CountingFactory : public PictureWindowFactory {
public:
    void newPictureWindow() override { opened.push_back(frameGlobals().NewPicFileName); }
    std::vector<std::string> opened;
};

TEST_F(StartupFixture, PictureFilesOpenThroughTheFactoryOrTellThatPictureWindowsComeLater)
{
    services_.ui().expectMsgBoxContaining("/data/m42.fit", MsgResult::Ok);
    EXPECT_FALSE(openPictureFile("/data/m42.fit"));
    EXPECT_EQ(services_.ui().messages().back(), noPictureWindowText("/data/m42.fit"));

    auto factory = std::make_shared<CountingFactory>();
    mainLink().pictureWindows = factory;
    EXPECT_TRUE(openPictureFile("/data/a.fit"));
    EXPECT_TRUE(openPictureFile("/data/b.fit"));
    EXPECT_EQ(factory->opened, (std::vector<std::string>{"/data/a.fit", "/data/b.fit"}));
}

TEST_F(StartupFixture, SettingsMenusKeepOneMarkAndTheirSetting)
{
    Settings& s = settings();
    s.SerienFileFormat = 0; // AST shows as FITS
    setCaptureFormat();
    EXPECT_EQ(s.SerienFileFormat, 1);
    mnuCaptureFormat_Click(4);
    EXPECT_EQ(mainMenuChecks().mnuCaptureFormat, (std::array<bool, 5>{false, false, false, false, true}));
    mnuIntTimer_Click(6);
    EXPECT_EQ(s.IntTimer, 64);
    mnuIntTimer_Click(0);
    EXPECT_EQ(s.IntTimer, 1);
    EXPECT_EQ(std::count(mainMenuChecks().mnuIntTimer.begin(), mainMenuChecks().mnuIntTimer.end(), true), 1);
    const std::pair<int32_t, int> indexes[] = {{0, 0}, {1, 0},  {2, 1},  {5, 2},
                                               {8, 3}, {45, 5}, {64, 6}, {90, 6}};
    for (const auto& [stored, index] : indexes)
        EXPECT_EQ(intTimerMenuIndex(stored), index) << stored;
    EXPECT_THROW(intTimerMenuIndex(91), KovError);
    mnuSound_Click(2);
    EXPECT_EQ(s.Sound, 2);
    EXPECT_EQ(mainMenuChecks().mnuSound, (std::array<bool, 3>{false, false, true}));

    // Demo mode: setDemoMode switches it on once.
    setDemoMode();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    setDemoMode();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    mnuDemo_Click();
    EXPECT_FALSE(mainWindowLink().mnuDemoChecked);
}

} // namespace
} // namespace kov
