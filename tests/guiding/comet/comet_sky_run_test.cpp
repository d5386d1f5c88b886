// A comet run in the shared sky: the emulated camera sees a comet crossing
// the field, the guide cycle reads its sub-frame moved by the comet's pixel
// drift for the minutes of the run, and the comet stays inside the dead band
// without a single correction. Read at the guide centre instead (as a single
// picture is), the comet walks out of the band within minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/numtext/numtext.h"
#include "guiding/comet/comet_motion.h"
#include "guiding/cycle/guide_cycle.h"
#include "platform/program.h"
#include "platform/sky/sky.h"
#include "platform/testing/scoped_services.h"
#include "tests/platform/ftd2xx/emu_link.h"

namespace kov {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The emulated model's active area and where it starts on the physical chip.
constexpr int32_t kChipW = 3072, kChipH = 2048, kOffX = 16, kOffY = 4;
constexpr int32_t kTolerance = 4; // the band is 4 pixels wide: 2 on each side

test::EmuLink& emu()
{
    static test::EmuLink l;
    return l;
}

class CometSkyRun : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    ScopedDecimalChar dot_{'.'};
    sky::Sky sky_;
    FT_HANDLE h_ = nullptr;
    GuideCycleHooks hooks_;
    GuideCycleSettings s_;
    double skyTime_ = 0; // seconds since the run's start

    void SetUp() override
    {
        emu().reset();
        ASSERT_EQ(emu().setModel(5), 1);
        emu().freezeTime(1);
        ASSERT_EQ(emu().open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h_), FT_OK);
        sky::SkySettings settings = sky_.settings();
        settings.errors = 0; // no mount errors, no seeing: only the comet moves
        ASSERT_TRUE(sky_.setSettings(settings));
        hooks_.readout = [this](const GuideSubFrame& w) { return read(w); };
        s_.chipWidth = kChipW;
        s_.chipHeight = kChipH;
        s_.guideSize = 32;
        s_.guideAktiv = false;
        s_.detect.centroid = "5x5";
    }
    void TearDown() override { emu().close(h_); }

    // A one-second exposure of the sub-frame, then the rest of a 10 s cycle.
    CCDFrame read(const GuideSubFrame& w)
    {
        const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
        const std::vector<uint16_t> px =
            test::emuReadout(emu(), h_, test::window16(w.y1 + kOffY, height, w.x1 + kOffX, width, 1, 1),
                             static_cast<size_t>(width) * height, 1.0, true);
        CCDFrame f;
        if (px.size() != static_cast<size_t>(width) * height)
            return f;
        f.resizePicture(width, height);
        f.PiCount = 1;
        float* p = f.mutablePixels();
        for (size_t k = 0; k < px.size(); ++k)
            p[k] = px[k];
        f.markValid();
        emu().advance(9.0);
        skyTime_ += 10.0;
        return f;
    }

    // The comet where the telescope points, and the guide centre on it.
    void placeCometAndCentre(double raRate, double deRate)
    {
        const sky::MountMotion m = sky_.mount();
        sky::Comet c;
        c.ra = m.ra;
        c.de = m.de;
        c.flux = 200000;
        sky_.placeComet(c); // standing still while the guide centre is set on it
        GuideCycleSettings find = s_;
        find.guideX = kChipW / 2;
        find.guideY = kChipH / 2;
        find.guideSize = 64;
        GuideCycle cycle(hooks_);
        ASSERT_TRUE(cycle.run(find));
        const ChipPoint p =
            guideCentreOnChip(cycle.geometry(), cycle.detection().starX, cycle.detection().starY);
        s_.guideX = p.x;
        s_.guideY = p.y;
        // The run starts: from here the comet moves.
        ASSERT_TRUE(sky_.comet(c));
        c.raRate = raRate;
        c.deRate = deRate;
        sky_.placeComet(c);
        skyTime_ = 0;
    }

    CometChip chip()
    {
        CometChip c;
        c.width = kChipW;
        c.height = kChipH;
        c.pixWidthX = c.pixWidthY = 90; // 9 um
        // The guide scope whose scale is the sky's plate scale.
        c.focalLength = 0.009 / std::tan(sky_.settings().plateScale / 3600 * kPi / 180);
        c.guideSize = s_.guideSize;
        c.guideX = s_.guideX;
        c.guideY = s_.guideY;
        // The emulated chip has north at its smaller rows: the setting says so.
        c.mirrorArt = "V";
        return c;
    }
};

TEST_F(CometSkyRun, TheSubFrameFollowsTheCometInsideTheDeadBand)
{
    placeCometAndCentre(-20, 10); // west and north, 22.4 arcseconds per minute
    s_.mirrorArt = "V";
    const CometMove move = cometMove({-20, 10}, chip());
    ASSERT_TRUE(move.scaleKnown);
    EXPECT_NEAR(move.pixelDriftX, 20 / sky_.settings().plateScale, 1e-6);
    EXPECT_NEAR(move.pixelDriftY, -10 / sky_.settings().plateScale, 1e-6);
    s_.pixelDriftX = move.pixelDriftX;
    s_.pixelDriftY = move.pixelDriftY;

    GuideCycle cycle(hooks_);
    const GuideSubFrame start = guideSubFrame(s_.guideX, s_.guideY, s_.guideSize, kChipW, kChipH);
    double worst = 0;
    for (int k = 0; k < 60; ++k) { // 10 minutes, one picture every 10 s
        s_.runMinutes = cometShiftMinutes(true, skyTime_, 0);
        ASSERT_TRUE(cycle.run(s_)) << k;
        const GuideDetection& d = cycle.detection();
        worst = std::max({worst, std::fabs(double{d.StarDevX}), std::fabs(double{d.StarDevY})});
        EXPECT_LE(std::fabs(d.StarDevX), kTolerance / 2.0) << "cycle " << k;
        EXPECT_LE(std::fabs(d.StarDevY), kTolerance / 2.0) << "cycle " << k;
    }
    // The window travelled with the comet: about 210 pixels right and 105 up
    // by the last picture, taken 590 s into the run.
    EXPECT_NEAR(cycle.window().x1 - start.x1, 590 / 60.0 * move.pixelDriftX, 1.0);
    EXPECT_NEAR(cycle.window().y1 - start.y1, 590 / 60.0 * move.pixelDriftY, 1.0);
    RecordProperty("worstDeviationPx", CStrDouble(worst));
}

TEST_F(CometSkyRun, WithoutTheShiftTheCometLeavesTheBand)
{
    placeCometAndCentre(-20, 10);
    s_.mirrorArt = "V";
    const CometMove move = cometMove({-20, 10}, chip());
    s_.pixelDriftX = move.pixelDriftX;
    s_.pixelDriftY = move.pixelDriftY;
    GuideCycle cycle(hooks_);
    bool left = false;
    for (int k = 0; k < 12 && !left; ++k) {
        // Single pictures: no continuous run, no shift, whatever the clock says.
        s_.runMinutes = cometShiftMinutes(false, skyTime_, 0);
        if (!cycle.run(s_))
            left = true; // gone from the window altogether
        else
            left = std::fabs(cycle.detection().StarDevX) > kTolerance / 2.0;
    }
    EXPECT_TRUE(left);
    EXPECT_LE(skyTime_, 120.0);
}

} // namespace
} // namespace kov
