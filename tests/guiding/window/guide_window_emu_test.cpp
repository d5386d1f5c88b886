// The guide window guiding continuously on the emulated camera in the shared
// sky, corrections off: the sub-frames it reads on a 768-pixel chip, the
// deviations following a declination drift set in the sky, a starless field,
// a camera that stalls once while the run goes on, and a comet the sub-frame
// follows.
//
// One clock drives everything: the program's fake clock, whose sleeps pass on
// to the camera and with it to the frozen sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/camtable/camtable.h"
#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "guiding/comet/comet_page.h"
#include "guiding/window/guide_window.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/sky/sky.h"
#include "platform/testing/fakes.h"
#include "tests/guiding/window/guide_fixture.h"

namespace kov::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

class EmuGuideWindow : public GuideOnTheStillSky {
protected:
    EmuGuideWindow() : GuideOnTheStillSky(false) // corrections off
    {
        auto& tables = cameraTables();
        tables.CamTable[0].BinningCount = 3;
        // The chip binned 4 x 4: 768 x 512 pixels.
        tables.BinTable[0].push_back({768, 4, 512, 1, 4, 4, "4x4", pixKorrFileName(21, 2)});
        tables.MaxBinning = 2;
        tables.PixKorr.resize(3);
        tables.PixKorrSets.resize(3);
        loadCameraWindow();
        w.parts.WriteProtokollEntry = [this](const std::string& window, const std::string&) {
            windows.push_back(window);
        };
    }
    ~EmuGuideWindow() override
    {
        talvo_emu_set_stall(-1);
        sky.detachMount(kMount);
    }
    void useBinning(uint8_t b)
    {
        cameraTables().Binning = b;
        camaccess::setBinningValue();
    }
    void guideAt(int x, int y)
    {
        camWindowState().GuideX = static_cast<int16_t>(x);
        camWindowState().GuideY = static_cast<int16_t>(y);
    }
    bool fire() { return static_cast<FakeTimer&>(w.timer1()).fire(); }
    void start()
    {
        w.Form_Load();
        w.Form_Activate();
        w.cmdStartStop_Click();
    }

    static constexpr uint64_t kMount = 7;
    GuideWindow w;
    std::vector<std::string> windows;
};

// A star of the preview that is bright but not saturated, well inside the chip.
struct Found {
    int x = 0, y = 0; // 1-based chip position
    float peak = 0;
};
Found brightStar(const CCDFrame& f, float lo, float hi, int margin)
{
    Found best;
    const float* p = f.pixels();
    for (int y = margin; y < f.Height - margin; ++y)
        for (int x = margin; x < f.Width - margin; ++x) {
            const float v = p[y * f.Width + x];
            if (v < lo || v > hi || v <= best.peak)
                continue;
            bool local = true;
            for (int dy = -1; dy <= 1 && local; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && p[(y + dy) * f.Width + x + dx] > v)
                        local = false;
            if (local)
                best = {x + 1, y + 1, v};
        }
    return best;
}

TEST_F(EmuGuideWindow, ContinuousGuidingReadsTheSubFramesOfA768PixelChip)
{
    useBinning(2);
    ASSERT_EQ(camWindowState().AktMaxX, 768);
    start();
    struct Case {
        int guideX, guideY;
        GuideSubFrame want;
    } cases[] = {
        {10, 10, {1, 1, 32, 32}},
        {760, 500, {736, 480, 767, 511}}, // ends one pixel before the edge
        {400, 300, {384, 284, 415, 315}},
    };
    for (const Case& c : cases) {
        guideAt(c.guideX, c.guideY);
        ASSERT_TRUE(fire());
        EXPECT_EQ(w.cycle().window(), c.want) << c.guideX;
        EXPECT_TRUE(w.GuidePic().holdsPicture());
        EXPECT_EQ(w.GuidePic().Width, 32);
    }
    EXPECT_EQ(w.cycle().protWindowText(), "384|284");
    EXPECT_EQ(w.run().state(), GuideRunState::Running);
}

TEST_F(EmuGuideWindow, DeviationsFollowADriftSetInTheSky)
{
    ASSERT_TRUE(camaccess::cmdPicStart_Click(0));
    const Found star = brightStar(cam.objCCDFrame, 1150, 1300, 64);
    ASSERT_GT(star.peak, 0);
    guideAt(star.x, star.y);
    w.cboCentroid = "7x7";
    // Polar alignment error: the field drifts in declination, 20 arcseconds a minute.
    sky::SkySettings drift = sky.settings();
    drift.errors = sky::kDecDrift;
    drift.decDrift = 20;
    ASSERT_TRUE(sky.setSettings(drift));
    sky.attachMount(kMount);
    const double t0 = sky.now();
    start();
    std::vector<double> t, dx, dy;
    double peak = 0, noise = 0;
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(fire());
        ASSERT_TRUE(w.detection().hasStar) << i;
        t.push_back(sky.now() - t0);
        dx.push_back(w.detection().StarDevX);
        dy.push_back(w.detection().StarDevY);
        // Signal to noise: the peak above the background against the scatter of the frame's edge.
        const CCDFrame& f = w.GuidePic();
        std::vector<float> edge;
        for (int k = 0; k < f.Width; ++k) {
            edge.push_back(f.pixels()[k]);
            edge.push_back(f.pixels()[(f.Height - 1) * f.Width + k]);
        }
        double mean = 0, sq = 0;
        for (float e : edge)
            mean += e;
        mean /= static_cast<double>(edge.size());
        for (float e : edge)
            sq += (e - mean) * (e - mean);
        peak += f.MaxPix - mean;
        noise += std::sqrt(sq / static_cast<double>(edge.size() - 1));
    }
    const auto n = static_cast<double>(t.size());
    peak /= n;
    noise /= n;
    std::printf("guide star: peak %.0f ADU above the background, noise %.1f ADU, SNR %.0f\n", peak, noise,
                peak / noise);
    EXPECT_GE(peak / noise, 50);

    // Straight lines through the deviations over time: the drift, and what is left.
    auto fit = [&](const std::vector<double>& v, double& slope) {
        double st = 0, sv = 0, stt = 0, stv = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            st += t[i];
            sv += v[i];
            stt += t[i] * t[i];
            stv += t[i] * v[i];
        }
        slope = (n * stv - st * sv) / (n * stt - st * st);
        const double icpt = (sv - slope * st) / n;
        double r2 = 0;
        for (size_t i = 0; i < v.size(); ++i)
            r2 += std::pow(v[i] - (icpt + slope * t[i]), 2);
        return std::sqrt(r2 / n);
    };
    double slopeX = 0, slopeY = 0;
    const double rmsX = fit(dx, slopeX), rmsY = fit(dy, slopeY);
    const double pxPerSecond = 20.0 / 60.0 / drift.plateScale;
    std::printf(
        "drift %.3f px/s expected, measured x %.3f y %.3f px/s; RMS about the lines x %.3f y %.3f px over "
        "%.0f s\n",
        pxPerSecond, slopeX, slopeY, rmsX, rmsY, t.back());
    EXPECT_LT(std::abs(slopeX), 0.1 * pxPerSecond); // declination only: no drift across
    EXPECT_NEAR(std::abs(slopeY), pxPerSecond, 0.1 * pxPerSecond);
    EXPECT_LT(std::hypot(rmsX, rmsY), 0.1);
    EXPECT_EQ(windows.size(), t.size()); // one protocol row per cycle
}

TEST_F(EmuGuideWindow, AStarlessFieldAndAStalledCameraCostOneCycleEach)
{
    // A sky without stars.
    sky::SkySettings empty = sky.settings();
    empty.starDensity = 0;
    ASSERT_TRUE(sky.setSettings(empty));
    guideAt(1536, 1024);
    settings().SN = 50;
    start();
    ASSERT_TRUE(fire());
    ASSERT_FALSE(w.lstProtokoll.empty())
        << w.detection().GuideSignal << " " << w.GuidePic().MaxPix << " " << w.GuidePic().MinPix;
    EXPECT_EQ(w.lstProtokoll.front().rfind("Signalabstand zu gering! SN=", 0), 0u) << w.lstProtokoll.front();

    talvo_emu_set_stall(100);
    ASSERT_TRUE(fire());
    EXPECT_EQ(w.lstProtokoll.front(), "Kamera meldet TimoOut!");
    EXPECT_EQ(w.run().state(), GuideRunState::Running);
    talvo_emu_set_stall(-1);
    ASSERT_TRUE(fire());
    EXPECT_TRUE(w.GuidePic().holdsPicture()); // guiding goes on with the next frame
}

// A comet crossing the field: the continuous run moves the sub-frame by the
// comet's pixel drift from the comet page, and the comet stays inside the
// dead band without corrections.
TEST_F(EmuGuideWindow, TheSubFrameFollowsACometInsideTheDeadBand)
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
    guideAt(cx, cy);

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
        // Time passes for the program and the sky alike.
        services.clock().advanceMs(9000);
        talvo_emu_advance_time(9.0);
    }
    const GuideSubFrame last = w.cycle().window();
    std::printf("comet run: sub-frame moved %d px in x and %d px in y; largest deviation %.2f px\n",
                last.x1 - first.x1, last.y1 - first.y1, worst);
    EXPECT_GT(last.x1 - first.x1, 100); // about 21.5 pixels a minute to the right
    EXPECT_LT(last.y1 - first.y1, -50); // and half that upwards
}

} // namespace
} // namespace kov::test
