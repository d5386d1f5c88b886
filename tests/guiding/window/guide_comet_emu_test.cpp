// A comet run through the whole program path: the camera library, the
// emulated camera and the shared sky with a comet crossing the field. The
// guide window's continuous run moves its sub-frame by the comet's pixel
// drift from the comet page, and the comet stays inside the dead band
// without corrections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "guiding/comet/comet_page.h"
#include "guiding/window/guide_window.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/sky/sky.h"
#include "platform/testing/fakes.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

class EmuCometRun : public ReadoutTest {
protected:
    EmuCometRun()
    {
        bindEmulatedCamera();
        auto& tables = cameraTables();
        auto& c = tables.CamTable[0];
        c.TempMin = -30;
        c.TempMax = 20;
        c.TempSoll = -10;
        c.BinningCount = 3; // the emulated model's modes
        tables.BinTable[0].push_back({768, 4, 512, 1, 4, 4, "4x4", pixKorrFileName(21, 2)});
        tables.MaxBinning = 2;
        tables.PixKorr.resize(3);
        tables.PixKorrSets.resize(3);
        auto& s = settings();
        s.LowPowerValue = 11.5;
        s.RegelIntervallMs = 333;
        s.GuideSize = 32;
        s.MaxXScale = s.MaxYScale = 4; // the dead band: 2 pixels on each side
        s.SN = 4;
        s.GuideArt = 1;
        s.GuideAktiv = false; // corrections off: only the comet shift keeps it
        s.IntTimeGuide = 1;
        s.FocSize = 32;
        s.IntTimer = 1;
        services.clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
        sky::SkySettings still = sky.settings();
        still.errors = 0;
        sky.setSettings(still);
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };
    }
    ~EmuCometRun() override
    {
        sky.removeComet();
        talvo::USB_Close();
    }
    bool fire() { return static_cast<FakeTimer&>(w.timer1()).fire(); }
    // Time passes for the program and the sky alike.
    void pass(double seconds)
    {
        services.clock().advanceMs(static_cast<int64_t>(std::llround(seconds * 1000)));
        talvo_emu_advance_time(seconds);
    }

    sky::Sky sky;
    CamWindow cam;
    GuideWindow w;
};

TEST_F(EmuCometRun, TheGuideWindowFollowsACometInsideTheDeadBand)
{
    // A bright comet where the telescope points: the middle of the chip.
    const sky::MountMotion m = sky.mount();
    sky::Comet comet;
    comet.ra = m.ra;
    comet.de = m.de;
    comet.flux = 600000;
    sky.placeComet(comet);
    ASSERT_TRUE(camaccess::cmdPicStart_Click(0));
    const CCDFrame& preview = cam.objCCDFrame;
    ASSERT_TRUE(preview.holdsPicture());
    const float* p = preview.pixels();
    const auto best = std::max_element(p, p + static_cast<size_t>(preview.Width) * preview.Height) - p;
    const int cx = static_cast<int>(best % preview.Width) + 1,
              cy = static_cast<int>(best / preview.Width) + 1;
    ASSERT_NEAR(cx, 1536, 3);
    ASSERT_NEAR(cy, 1024, 3);
    camWindowState().GuideX = static_cast<int16_t>(cx);
    camWindowState().GuideY = static_cast<int16_t>(cy);

    w.Form_Load();
    w.Form_Activate();
    // The active guide setting: a scope whose scale is the sky's, the chip north-up ("V").
    settings().LeitBrennweite = 0.009 / std::tan(sky.settings().plateScale / 3600 * kPi / 180);
    settings().MirrorArt = "V";
    // The comet page: 20 arcseconds a minute west, 10 north.
    CometPage page;
    page.text(CometBox::RADrift) = "-20";
    page.keyReleased(CometBox::RADrift);
    page.text(CometBox::DEDrift) = "10";
    page.keyReleased(CometBox::DEDrift);
    ASSERT_NEAR(guideState().PixelDriftX, 20 / sky.settings().plateScale, 1e-3);
    ASSERT_NEAR(guideState().PixelDriftY, -10 / sky.settings().plateScale, 1e-3);

    // The comet moves from the moment the run starts.
    ASSERT_TRUE(sky.comet(comet));
    comet.raRate = -20;
    comet.deRate = 10;
    sky.placeComet(comet);
    w.cmdStartStop_Click();
    const GuideSubFrame first = guideSubFrame(cx, cy, 32, 3072, 2048);
    double worst = 0;
    for (int i = 0; i < 40; ++i) { // some 7 minutes, a picture every 10 s
        ASSERT_TRUE(fire()) << i;
        ASSERT_TRUE(w.detection().hasStar) << i;
        worst = std::max(
            {worst, std::fabs(double{w.detection().StarDevX}), std::fabs(double{w.detection().StarDevY})});
        EXPECT_LE(std::fabs(w.detection().StarDevX), 2.0) << i;
        EXPECT_LE(std::fabs(w.detection().StarDevY), 2.0) << i;
        pass(9.0);
    }
    const GuideSubFrame last = w.cycle().window();
    std::printf("comet run: sub-frame moved %d px in x and %d px in y; largest deviation %.2f px\n",
                last.x1 - first.x1, last.y1 - first.y1, worst);
    EXPECT_GT(last.x1 - first.x1, 100); // about 21.5 pixels a minute to the right
    EXPECT_LT(last.y1 - first.y1, -50); // and half that upwards
}

} // namespace
} // namespace kov::test
