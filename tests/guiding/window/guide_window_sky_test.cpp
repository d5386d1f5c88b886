// The guide window as a user drives it on the default sky (seed 1, every
// mount error on): a guide centre on a star of the preview, the calibration
// ("&Ermitteln") accepted as the active setting, four minutes of continuous
// guiding with the window's own defaults, and the same four minutes without
// corrections on a fresh sky of the same seed. What the saved protocol would
// hold (the deviations of every row from the guide centre) is measured, as
// their root mean square, and set against the guide harness on the same sky
// with the same settings.
//
// One clock drives everything: the program's fake clock, whose sleeps pass on
// to the camera and with it to the frozen sky.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/guideset/guide_settings_file.h"
#include "core/ini/ini_access.h"
#include "core/settings/key_table.h"
#include "core/settings/settings.h"
#include "guiding/controls/guide_controls.h"
#include "guiding/window/guide_window.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/sky/sky.h"
#include "platform/testing/fakes.h"
#include "telescope/command/scope_state.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"
#include "tests/guiding/harness/guide_harness.h"
#include "tests/platform/sky/star_measure.h"

namespace kov::test {
namespace {

// The root mean square of the deviations from the guide centre: how far from
// it the star stood, as the saved protocol's rows give it.
struct FromCentre {
    double sq = 0;
    int n = 0;
    void add(double v)
    {
        sq += v * v;
        ++n;
    }
    double rms() const { return n == 0 ? 0 : std::sqrt(sq / n); }
};

struct WindowRun {
    int rows = 0;  // protocol rows of guide pictures
    int moves = 0; // rows with a correction
    double x = 0, y = 0, total = 0;
};

// The program with its camera window open on the emulated camera and the
// simulated telescope connected, on a fresh default sky.
class SkyGuideWindow : public ReadoutTest {
public:
    SkyGuideWindow()
    {
        sky::Sky().reset();
        bindEmulatedCamera();
        talvo_emu_set_seed(1);
        auto& c = cameraTables().CamTable[0];
        c.TempMin = -30;
        c.TempMax = 20;
        c.TempSoll = -10;
        c.BinningCount = 2;
        // The window's defaults: what a fresh settings file reads.
        {
            ScopedIniFile ini((home.path() / "fresh_setting.ini").string());
            for (const SettingKey& key : scopeGuideKeys())
                loadKey(key);
            for (const SettingKey& key : captureKeys())
                if (key.key == "IntTimeGuide" || key.key == "FocSize")
                    loadKey(key);
        }
        auto& s = settings();
        s.IntTimer = 1;
        s.LowPowerValue = 11.5;
        s.RegelIntervallMs = 333;
        applyActiveGuideSetting(GuideSetting{});
        services.clock().onSleep([](int ms) { talvo_emu_advance_time(ms / 1000.0); });
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };

        scope = std::make_shared<ascom::SimTelescope>();
        scope->setConnected(true);
        scope->SlewToCoordinates(6.0, 20.0);
        HandBoxWriter::open();
        HandBoxWriter::setDriver(scope);
        HandBoxWriter::setConnected(true);
    }
    ~SkyGuideWindow() override
    {
        HandBoxWriter::close();
        scope->setConnected(false);
        talvo::USB_Close();
    }
    void TestBody() override {}

    // The user's right click on the preview: a bright star near the middle
    // of the chip becomes the guide centre.
    void guideCentreOnAStar()
    {
        ASSERT_TRUE(camaccess::cmdPicStart_Click(0));
        const CCDFrame& f = cam.objCCDFrame;
        ASSERT_TRUE(f.holdsPicture());
        constexpr int kSize = 512;
        const int x0 = f.Width / 2 - kSize / 2, y0 = f.Height / 2 - kSize / 2;
        Picture p;
        p.width = p.height = kSize;
        p.px.resize(static_cast<size_t>(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                p.px[static_cast<size_t>(y) * kSize + x] = static_cast<uint16_t>(
                    std::clamp(f.pixels()[static_cast<size_t>(y0 + y) * f.Width + x0 + x], 0.f, 65535.f));
        const StarImage star = brightestStar(p, 64, 6);
        ASSERT_TRUE(star.found);
        camWindowState().GuideX = static_cast<int16_t>(x0 + std::floor(star.x) + 1);
        camWindowState().GuideY = static_cast<int16_t>(y0 + std::floor(star.y) + 1);
    }

    void openGuideWindow()
    {
        w.Form_Load();
        w.Form_Activate();
        controls = std::make_unique<GuideControls>(w);
        // The settings dialog shows the new setting; OK makes it the active one.
        controls->showCalibratedSetting = [this](const std::string& name, const ScopeBehaviour& b) {
            calibrated = b;
            GuideSetting g;
            g.SettingName = name;
            g.GuidePixPerSecN = b.speedShown(b.vN);
            g.GuidePixPerSecO = b.speedShown(b.vE);
            g.GuidePixPerSecS = b.speedShown(b.vS);
            g.GuidePixPerSecW = b.speedShown(b.vW);
            g.Backlash = b.backlashMs();
            g.MirrorNS = b.mirrorNS;
            g.MirrorEW = b.mirrorEW;
            applyActiveGuideSetting(g);
        };
        w.parts.WriteProtokollEntry = [this](const std::string&, const std::string& action) {
            ++rows;
            moves += action.rfind("x|x|", 0) != 0 && action.rfind("o|o|", 0) != 0;
            x.add(w.detection().StarDevX);
            y.add(w.detection().StarDevY);
        };
    }

    // "&Ermitteln" with a setting name; the settings dialog's OK.
    bool calibrate()
    {
        services.ui().expectInput("Simulator");
        calibrated.reset();
        controls->cmdTestScopeBehaviour_Click();
        return calibrated.has_value();
    }

    // "&Dauerbetrieb" for the simulated minutes, then released.
    WindowRun guide(double minutes)
    {
        rows = moves = 0;
        x = y = {};
        w.cmdStartStop_Click();
        const uint32_t start = services.clock().tickCount();
        const int64_t span = static_cast<int64_t>(minutes * 60000);
        // Every turn sleeps the interval: a working clock ends the run within span / interval turns.
        for (int64_t turns = 0; static_cast<uint32_t>(services.clock().tickCount() - start) < span; ++turns) {
            if (turns > span / 500) {
                ADD_FAILURE() << "the test clock does not advance";
                break;
            }
            static_cast<FakeTimer&>(w.timer1()).fire();
            services.clock().sleepMs(500); // the timer's interval
        }
        w.cmdStartStop_Click();
        static_cast<FakeTimer&>(w.timer1()).fire();
        WindowRun r;
        r.rows = rows;
        r.moves = moves;
        r.x = x.rms();
        r.y = y.rms();
        r.total = std::hypot(r.x, r.y);
        return r;
    }

    CamWindow cam;
    GuideWindow w;
    std::unique_ptr<GuideControls> controls;
    std::shared_ptr<ascom::SimTelescope> scope;
    std::optional<ScopeBehaviour> calibrated;
    int rows = 0, moves = 0;
    FromCentre x, y;
};

} // namespace

// The harness guides with what the window works with when nobody changed
// it: the keys a fresh settings file reads, a new guide setting's values and
// the window's own boxes. So it can never report better than the program.
TEST(SkyGuiding, TheHarnessUsesTheWindowsSettings)
{
    ScopedProgram program;
    ScopedServices services;
    TempDir dir;
    ScopedIniFile ini((dir.path() / "fresh_setting.ini").string());
    for (const auto keys : {captureKeys(), scopeGuideKeys()})
        for (const SettingKey& key : keys)
            loadKey(key);
    const Settings& s = settings();
    const GuideSetting fresh;
    const HarnessOptions o;
    EXPECT_EQ(o.exposure, s.IntTimeGuide);
    EXPECT_EQ(o.guideSize, s.GuideSize);
    EXPECT_EQ(o.tolerance, s.MaxXScale);
    EXPECT_EQ(o.tolerance, s.MaxYScale);
    EXPECT_EQ(o.SN, s.SN);
    EXPECT_EQ(o.guideArt, s.GuideArt);
    EXPECT_EQ(o.guideTimeMin, s.GuideTimeMin);
    EXPECT_EQ(o.guideTimeMax, s.GuideTimeMax);
    EXPECT_EQ(o.korrFaktor, fresh.GuideKorrFaktor);
    EXPECT_EQ(o.pauseAfterMove, fresh.PauseAfterMove);
    EXPECT_EQ(o.guideTime, fresh.GuideTime);
    const GuideWindow w;
    EXPECT_EQ(o.centroid, w.cboCentroid);
}

TEST(SkyGuiding, TheWindowGuidesAsWellAsTheHarness)
{
    constexpr double kMinutes = 4;
    const double play = sky::SkySettings().decBacklash / sky::SkySettings().guideRate * 1000;

    // The harness, calibrated as the window is and with the window's settings.
    HarnessResult harness;
    {
        sky::Sky().reset();
        GuideHarness h;
        const auto c = h.calibrate();
        ASSERT_TRUE(c);
        h.useSetting(*c);
        harness = h.run(kMinutes, true);
        std::printf("harness: backlash %d ms; guided RMS from the centre x %.2f y %.2f total %.2f px (spread "
                    "%.2f px, pointing %.2f px)\n",
                    c->backlashMs(), harness.fromCentrePx.x, harness.fromCentrePx.y,
                    harness.fromCentrePx.total, harness.measuredPx.total, harness.pointingPx.total);
    }

    WindowRun guided, unguided;
    ScopeBehaviour calibrated;
    {
        SkyGuideWindow p;
        ASSERT_NO_FATAL_FAILURE(p.guideCentreOnAStar());
        p.openGuideWindow();
        ASSERT_TRUE(p.calibrate());
        calibrated = *p.calibrated;
        EXPECT_EQ(settings().GuideSize, 128); // the calibration leaves its sub-frame
        guided = p.guide(kMinutes);
    }
    {
        SkyGuideWindow p;
        ASSERT_NO_FATAL_FAILURE(p.guideCentreOnAStar());
        p.openGuideWindow();
        p.w.chkGuideAktiv_Click(false);
        unguided = p.guide(kMinutes);
    }
    std::printf("window: calibrated vN %.2f vS %.2f vE %.2f vW %.2f px/s, backlash %d ms (play %.0f ms)\n",
                calibrated.vN, calibrated.vS, calibrated.vE, calibrated.vW, calibrated.backlashMs(), play);
    std::printf("window: guided %d rows (%d moves) RMS from the centre x %.2f y %.2f total %.2f px; unguided "
                "%d rows RMS x "
                "%.2f y %.2f total %.2f px\n",
                guided.rows, guided.moves, guided.x, guided.y, guided.total, unguided.rows, unguided.x,
                unguided.y, unguided.total);

    EXPECT_NEAR(calibrated.backlashMs(), play, 0.25 * play);
    EXPECT_GT(guided.rows, 40);
    EXPECT_GT(guided.moves, 0);
    EXPECT_LT(guided.total, unguided.total / 3);
    EXPECT_LT(guided.x, unguided.x / 2);
    EXPECT_LT(guided.y, unguided.y / 2);
    EXPECT_LT(guided.total, 1.5 * harness.fromCentrePx.total);
}

} // namespace kov::test
