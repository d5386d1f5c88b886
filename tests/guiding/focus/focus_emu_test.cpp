// Focusing end to end: the real camera library on the emulated camera, whose
// stars blur with the shared sky's focuser, moved by the simulated LX200
// mount through the window's focuser buttons. The camera, the sky and the
// mount follow the program's fake clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "acquisition/talvolink/talvo_link.h"
#include "core/numtext/numtext.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/sky/sky.h"
#include "telescope/command/scope_state.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/guiding/focus/focus_fixture.h"

namespace kov::test {
namespace {

class FocusOnTheSky : public FocusTest {
protected:
    FocusOnTheSky()
    {
        bindEmulatedCamera();
        EXPECT_EQ(talvo::USB_Open(0), 1);
        EXPECT_EQ(talvo::USB_SetPhysicalChipsize(3100, 2056), 1);
        services.clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
        // A steady mount: only the focus changes the stars.
        sky::SkySettings s = sky.settings();
        s.errors = 0;
        EXPECT_TRUE(sky.setSettings(s));
        // The focus centre on the brightest star of the whole chip.
        acquisitionState().IntTime = 1;
        const CCDFrame full = ReadoutPicture(1, 1, 3072, 2048, true, false);
        EXPECT_TRUE(full.holdsPicture());
        camWindowState().FocusX = static_cast<int16_t>(full.MaxX + 1);
        camWindowState().FocusY = static_cast<int16_t>(full.MaxY + 1);
    }
    ~FocusOnTheSky() override
    {
        HandBoxWriter::close();
        talvo::USB_Close();
    }
    void connectMount()
    {
        mount = std::make_shared<ascom::Lx200Sim>(&services.clock());
        mount->setConnected(true);
        HandBoxWriter::open();
        HandBoxWriter::setDriver(mount);
        HandBoxWriter::setConnected(true);
    }
    sky::Sky sky;
    std::shared_ptr<ascom::Lx200Sim> mount;
};

TEST_F(FocusOnTheSky, PeakRisesToBestFocusAndFallsPastItWhileTheFocuserRuns)
{
    // Start 200 steps inside best focus; the fast focuser passes it within the run.
    sky.publishFocuser(sky.settings().bestFocus - 200, 0);
    connectMount();
    open();
    w.focuser_MouseDown(FocuserButton::FastPlus);
    std::vector<float> peaks;
    services.pump().onProcessEvents([&] {
        const int n = w.FocusHistory.count();
        if (static_cast<int>(peaks.size()) + 2 < n)
            peaks.push_back(w.FocusHistory.value(n - 1));
        if (peaks.size() == 14 && w.cmdStartStopBold)
            w.cmdStartStop_Click();
    });
    w.cmdStartStop_Click();
    w.focuser_MouseUp();
    EXPECT_EQ(mount->focus(), "Q");
    ASSERT_EQ(peaks.size(), 14u);
    const auto best = std::max_element(peaks.begin(), peaks.end());
    EXPECT_GT(best - peaks.begin(), 1);
    EXPECT_LT(best - peaks.begin(), 12);
    EXPECT_GT(*best, peaks.front() * 1.5f);
    EXPECT_GT(*best, peaks.back() * 1.5f);
    EXPECT_EQ(w.lblFM, CStrSingle(*best)); // "Max:" keeps the best
    EXPECT_GT(sky.focuserPosition(), sky.settings().bestFocus);
    // The ring holds the pictures as read out.
    EXPECT_TRUE(ringFile(14));
    EXPECT_EQ(w.FocFrame.Width, 32);
    EXPECT_EQ(w.FocFrame.Height, 32);
}

TEST_F(FocusOnTheSky, FollowStarKeepsTheStarInTheMiddleOfTheSubFrame)
{
    // The centre a few pixels off the star: after one picture with "AutoM."
    // the centre sits on the star and the next picture has it in the middle.
    camWindowState().FocusX = static_cast<int16_t>(camWindowState().FocusX + 5);
    camWindowState().FocusY = static_cast<int16_t>(camWindowState().FocusY - 4);
    open();
    w.chkFokusGuide_Click(true);
    w.cmdSingleStep_Click();
    w.cmdSingleStep_Click();
    EXPECT_NEAR(w.FocFrame.MaxX, 16, 1);
    EXPECT_NEAR(w.FocFrame.MaxY, 16, 1);
}

} // namespace
} // namespace kov::test
