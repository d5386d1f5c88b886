/*
 * Draws simulated guide and focus stars into blank pictures and checks the levels pixel by pixel
 * against hand-worked values. The window helper supplies the picture, a star routine fills it, and
 * expectLevels accepts a band instead of one value because the background carries random noise.
 * Other cases compare two equally seeded drawings exactly, let SetFourierCenter locate the drawn
 * stars, and expect an error box for a picture without pixels. The random engine keeps its state
 * between drawings, so an exact comparison needs a reseed before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/simstars/sim_stars.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::pixelsOf;

namespace {

class SimStarsTest : public ::testing::Test {
protected:
    // Declared before services_, so it is created first and destroyed last.
    ScopedProgram program_;
    ScopedServices services_;
};

// An empty picture of the window's size; normalised unless a previous MaxPix is given.
CCDFrame window(int32_t w, int32_t h, float exposure, float previousMax = 0)
{
    CCDFrame f;
    f.resizePicture(w, h);
    f.PiCount = 1;
    f.markValid();
    f.EXPOSURE = exposure;
    // A previousMax of 0 doubles as the request for a normalised picture; a positive one becomes
    // the level the drawing is scaled by.
    f.PicType = previousMax > 0 ? pictype::Single : pictype::Normalized;
    f.MaxPix = previousMax;
    return f;
}

// Light above the background g: pixel - g, less the noise (amplitude a) when within it.
void expectLevels(const CCDFrame& f, float g, float a, const std::function<float(int32_t, int32_t)>& added)
{
    for (int32_t y = 0; y < f.Height; ++y)
        for (int32_t x = 0; x < f.Width; ++x) {
            const float extra = f.pixel(x, y) - g - added(x, y);
            // Noise only adds light, so the remainder must lie between 0 and a. The slack grows
            // with g to absorb float rounding: about 1.1e-5 at g = 0.11, 1.1e-3 at g = 110.
            ASSERT_GE(extra, -1e-5f * (1 + g)) << x << "," << y;
            ASSERT_LT(extra, a + 1e-5f * (1 + g)) << x << "," << y;
        }
}

} // namespace

TEST_F(SimStarsTest, GuideStarAtTheCentre)
{
    CCDFrame f = window(64, 64, 2);
    makeGuideStar(f, 0, 0);
    // Background 2 * 0.01 + 0.1, noise 0.01, star 2 * 0.5 in pixels 31, 32 of rows 31, 32.
    expectLevels(f, 0.12f, 0.01f, [](int32_t x, int32_t y) {
        return (x == 31 || x == 32) && (y == 31 || y == 32) ? 1.0f : 0.0f;
    });
    // MaxPix starts at 0 here, so a value above background plus star (0.12 + 1) has to come from
    // the drawn pixels, noise included.
    EXPECT_GT(f.MaxPix, 1.12f) << "the statistics were recomputed";
    // The noise decides which of the four equally bright star pixels is the maximum.
    EXPECT_TRUE((f.MaxX == 31 || f.MaxX == 32) && (f.MaxY == 31 || f.MaxY == 32));
}

TEST_F(SimStarsTest, GuideStarFollowsThePreviousLevelOfTheFrame)
{
    // Levels scale with the previous maximum: background 1000 * (0.01 + 0.1) = 110, noise up to
    // 1000 * 0.01 = 10, star 1000 * 0.5 = 500.
    CCDFrame f = window(16, 16, 1, 1000);
    makeGuideStar(f, 3, -2);
    // cx = round(8 + 3 - 1) = 10, cy = round(8 - 2 - 1) = 5.
    expectLevels(f, 110, 10, [](int32_t x, int32_t y) {
        return (x == 10 || x == 11) && (y == 5 || y == 6) ? 500.0f : 0.0f;
    });
}

TEST_F(SimStarsTest, GuideStarThatDoesNotFitLeavesTheBackgroundAndTheStatistics)
{
    CCDFrame f = window(64, 64, 1);
    f.MaxPix = 0;            // normalised: levels are not scaled
    // The star would also need column 64, so nothing of it is drawn, not even its half in column
    // 63.
    makeGuideStar(f, 32, 0); // cx = 63 = Width - 1
    expectLevels(f, 0.11f, 0.01f, [](int32_t, int32_t) { return 0.0f; });
    EXPECT_EQ(f.MaxPix, 0) << "not recomputed";
}

TEST_F(SimStarsTest, FocusStarWorkedValues)
{
    struct Case {
        const char* name;
        float ox, oy, focus;
        std::function<float(int32_t, int32_t)> added; // on a 32 x 32 normalised picture, EXPOSURE 1
    };
    // The light 0.5 is spread over 3.5 * 3.5 = 12.25, about 0.0408 for each core pixel.
    const float P25 = 0.5f / 12.25f; // focus 2.5: f = 3.5, k = 3, frac 0.5
    const std::vector<Case> cases = {
        {"sharp on a whole pixel", 0, 0, 0,
         [](int32_t x, int32_t y) { return x == 16 && y == 16 ? 0.5f : 0.0f; }},
        {"focus 2.5: a 4 x 4 core from (X-1, Y-1), the right column h, the upper right corner q", 0, 0, 2.5f,
         [P25](int32_t x, int32_t y) {
             const bool inX = x >= 15 && x <= 18, inY = y >= 15 && y <= 18;
             if (inX && inY)
                 return P25;
             // The half-covered column gets about 0.0102 and the corner below about 0.0051.
             if (x == 19 && inY)
                 return P25 * 0.5f / 2;
             if (x == 19 && y == 19)
                 return P25 * 0.5f / 4;
             return 0.0f;
         }},
        {"focus 0.3 px right: the core keeps 0.7, the right column 0.3", 0.3f, 0, 0,
         [](int32_t x, int32_t y) {
             if (y != 16)
                 return 0.0f;
             return x == 16 ? 0.7f * 0.5f : x == 17 ? 0.3f * 0.5f : 0.0f;
         }},
        {"three pixels beyond the right edge: background only", 18, 0, 0,
         [](int32_t, int32_t) { return 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDFrame f = window(32, 32, 1);
        makeFocusStar(f, c.ox, c.oy, c.focus);
        expectLevels(f, 0.11f, 0.01f, c.added);
    }
}

TEST_F(SimStarsTest, FocusSignIsIgnored)
{
    CCDFrame a = window(32, 32, 1);
    CCDFrame b = window(32, 32, 1);
    simStarRandom().engine.seed(7);
    makeFocusStar(a, 1.25f, -0.4f, 2.5f);
    // Restarting the sequence gives both pictures the same noise; otherwise the exact comparison
    // would fail whatever the focus sign does.
    simStarRandom().engine.seed(7);
    makeFocusStar(b, 1.25f, -0.4f, -2.5f);
    EXPECT_EQ(pixelsOf(a), pixelsOf(b));
}

// The centre of the light drawn above the background (mean noise removed), near (cx, cy).
std::pair<double, double> lightCentre(const CCDFrame& f, float background, int32_t cx, int32_t cy)
{
    double s = 0, sx = 0, sy = 0;
    for (int32_t y = std::max(0, cy - 6); y <= std::min(f.Height - 1, cy + 6); ++y)
        for (int32_t x = std::max(0, cx - 6); x <= std::min(f.Width - 1, cx + 6); ++x) {
            // 0.005 is the mean of noise between 0 and 0.01. Left in, it would pull the centre
            // towards the middle of the window.
            const double v = f.pixel(x, y) - background - 0.005;
            s += v;
            sx += v * x;
            sy += v * y;
        }
    // The window must contain the star: without its light s is close to 0 and the quotients mean
    // nothing.
    return {sx / s, sy / s};
}

TEST_F(SimStarsTest, TheStarCentreFindsEachStarWhereItWasPut)
{
    for (const int16_t o : {int16_t(0), int16_t(-9), int16_t(14)}) {
        SCOPED_TRACE(o);
        CCDFrame f = window(64, 64, 2);
        // Integer division drops the fraction, here and in the expectation: o = -9 gives 4, so the
        // centre is expected at (22.5, 35.5).
        makeGuideStar(f, o, static_cast<int16_t>(-o / 2));
        SetFourierCenter(f, 0, 0, 0, 0);
        // The 2 x 2 star's centre lies between its pixels.
        EXPECT_NEAR(f.CenterX, 32 + o - 0.5, 0.05);
        EXPECT_NEAR(f.CenterY, 32 + (-o / 2) - 0.5, 0.05);
    }
    // Focus stars spread over several pixels; their drawn light is centred
    // where the block and its sub-pixel ring put it.
    struct Star {
        float ox, oy, focus;
    };
    for (const Star s : {Star{0, 0, 2.5f}, Star{-7.3f, 4.2f, 1.6f}, Star{10.45f, -12.1f, 3.2f},
                         Star{-20.0f, -20.5f, 4.7f}}) {
        SCOPED_TRACE(std::to_string(s.ox) + ", " + std::to_string(s.oy) + ", focus " +
                     std::to_string(s.focus));
        CCDFrame f = window(64, 64, 10);
        makeFocusStar(f, s.ox, s.oy, s.focus);
        const auto [lx, ly] =
            lightCentre(f, 0.2f, static_cast<int32_t>(32 + s.ox), static_cast<int32_t>(32 + s.oy));
        // The tolerance is wide because the block is not symmetric about its position: at focus
        // 2.5 a star put at 16 has its core on 15 to 18, centred on 16.5.
        EXPECT_NEAR(lx, 32 + s.ox, 1.6) << "the star lies where it was put";
        EXPECT_NEAR(ly, 32 + s.oy, 1.6);
        SetFourierCenter(f, 0, 0, 0, 0);
        // Measured against the light actually drawn, so that offset cancels and the limit can be
        // tighter.
        EXPECT_NEAR(f.CenterX, lx, 0.25);
        EXPECT_NEAR(f.CenterY, ly, 0.25);
    }
}

TEST_F(SimStarsTest, AFrameWithoutPixelsShowsTheErrorBox)
{
    // The size is set without resizePicture, so the frame claims 8 x 8 but has no pixels.
    CCDFrame f;
    f.Width = 8;
    f.Height = 8;
    services_.ui().expectMsgBoxContaining("Fehler im Modul: makeGuideStar", MsgResult::Ok);
    makeGuideStar(f, 0, 0);
    services_.ui().expectMsgBoxContaining("Fehler im Modul: makeFocusStar", MsgResult::Ok);
    makeFocusStar(f, 0, 0, 1);
}
