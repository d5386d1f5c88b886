#include "guiding/detect/guide_star_detector.h"

#include <cmath>
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// A Gaussian star of the peak above the background, centred on (cx, cy) in
// 0-based frame pixels.
CCDFrame starFrame(int32_t size, double cx, double cy, float background = 100, float peak = 2000,
                   double sigma = 1.2)
{
    CCDFrame f;
    f.resizePicture(size, size);
    f.PiCount = 1;
    float* p = f.mutablePixels();
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            p[y * size + x] = background + peak * static_cast<float>(std::exp(-r2 / (2 * sigma * sigma)));
        }
    f.markValid();
    setMaxMin(f, 0, 0);
    return f;
}

class GuideDetectTest : public testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar dot{'.'};
};

TEST_F(GuideDetectTest, DeviationFromTheFrameCentreByMethod)
{
    const struct {
        const char* centroid;
        GuideMethod method;
        uint8_t settingMethod;
        double cx, cy;
        float devX, devY;
        float tolerance;
    } cases[] = {
        {"1x1", GuideMethod::Fourier, 1, 20, 10, 4.5f, -5.5f, 0}, // 1x1 always takes the brightest pixel
        {"3x3", GuideMethod::Max, 1, 20, 10, 4.5f, -5.5f, 0},
        {"3x3", GuideMethod::Fourier, 1, 20, 10, 4.5f, -5.5f, 0.05f}, // symmetric star: centroid on the peak
        {"5x5", GuideMethod::Fourier, 1, 20.3, 10, 4.8f, -5.5f, 0.15f}, // sub-pixel position
        {"5x5", GuideMethod::Unset, 0, 20.3, 10, 4.5f, -5.5f, 0},       // none selected: the stored "Max"
        {"5x5", GuideMethod::Unset, 1, 20.3, 10, 4.8f, -5.5f, 0.15f},   // none selected: the stored "Fourier"
        {"7x7", GuideMethod::Fourier, 1, 31, 10, 15.0f, -5.5f, 0.5f},   // box pulled inside at the right edge
    };
    for (const auto& c : cases) {
        CCDFrame f = starFrame(32, c.cx, c.cy);
        GuideStarDetector detector;
        GuideDetectParams params{c.centroid, c.method, c.settingMethod, 4, false};
        ASSERT_TRUE(detector.GetMaxPosi(f, params)) << c.centroid;
        EXPECT_NEAR(detector.result().StarDevX, c.devX, c.tolerance) << c.centroid << " " << c.cx;
        EXPECT_NEAR(detector.result().StarDevY, c.devY, c.tolerance) << c.centroid << " " << c.cx;
    }
}

TEST_F(GuideDetectTest, WeakFlatOrUnusableFramesFindNoStar)
{
    GuideStarDetector detector;
    GuideDetectParams params;
    params.centroid = "x";
    CCDFrame flat = starFrame(32, 10, 10, 100, 0);
    flat.MaxX = flat.MaxY = 5;
    EXPECT_FALSE(detector.GetMaxPosi(flat, params));
    EXPECT_EQ(params.centroid, "3x3"); // a text without a digit is replaced
    EXPECT_EQ(detector.result().GuideSignalText, "00.0");

    // The signal must exceed the minimum; equal is not enough. A star of a
    // signal between 100 and 255 is stored as a whole number, so the minimum
    // can sit exactly on it and one below.
    CCDFrame star = starFrame(32, 16, 16, 100, 300);
    params.SN = 4;
    ASSERT_TRUE(detector.GetMaxPosi(star, params));
    const float signal = detector.result().GuideSignal;
    ASSERT_GT(signal, 100);
    ASSERT_LT(signal, 255);
    ASSERT_EQ(signal, std::round(signal));
    params.SN = static_cast<uint8_t>(signal);
    EXPECT_FALSE(detector.GetMaxPosi(star, params)) << signal;
    params.SN = static_cast<uint8_t>(signal - 1);
    EXPECT_TRUE(detector.GetMaxPosi(star, params)) << signal;

    // A maximum on the first row keeps the last results.
    params.SN = 4;
    CCDFrame edge = starFrame(32, 16, 0);
    const GuideDetection before = detector.result();
    EXPECT_FALSE(detector.GetMaxPosi(edge, params));
    EXPECT_EQ(detector.result().StarDevX, before.StarDevX);
    EXPECT_EQ(detector.result().GuideSignalText, before.GuideSignalText);

    // The first row and column are refused, the second are used, by either method.
    const struct {
        double cx, cy;
        bool found;
        float devX, devY;
    } edges[] = {
        {0, 9, false, 0, 0}, {9, 0, false, 0, 0}, {1, 9, true, -14.5f, -6.5f}, {9, 1, true, -6.5f, -14.5f}};
    for (const auto& e : edges)
        for (const GuideMethod method : {GuideMethod::Max, GuideMethod::Fourier}) {
            SCOPED_TRACE(testing::Message() << e.cx << "," << e.cy << " method " << int(method));
            GuideStarDetector fresh;
            GuideDetectParams p{"3x3", method, 1, 4, false};
            CCDFrame f = starFrame(32, e.cx, e.cy);
            ASSERT_EQ(fresh.GetMaxPosi(f, p), e.found);
            if (e.found) {
                EXPECT_NEAR(fresh.result().StarDevX, e.devX, 0.2f);
                EXPECT_NEAR(fresh.result().StarDevY, e.devY, 0.2f);
            }
        }
}

TEST_F(GuideDetectTest, NormalisedFramesCountIn16BitUnits)
{
    CCDFrame f = starFrame(32, 16, 16, 0.1f, 0.0125f);
    f.PicType = 34;
    GuideStarDetector detector;
    GuideDetectParams params;
    ASSERT_TRUE(detector.GetMaxPosi(f, params));
    const float raw = detector.result().GuideSignal / 65536;
    EXPECT_GT(raw, 0.005f); // the mean above background of a star 0.0125 high
    EXPECT_LT(raw, 0.0125f);
    EXPECT_EQ(detector.result().GuideSignal, std::round(detector.result().GuideSignal));
}

TEST_F(GuideDetectTest, SignalTexts)
{
    const std::pair<float, const char*> cases[] = {{150.4f, "0150"},  {99.96f, "100.0"}, {12345, "9999"},
                                                   {1000, "01000"},   {1000.5f, "1000"}, {7.24f, "07.2"},
                                                   {9999.4f, "9999"}, {0, "00.0"}};
    for (const auto& [signal, text] : cases)
        EXPECT_EQ(guideSignalText(signal), text) << signal;
    ScopedDecimalChar comma(',');
    EXPECT_EQ(guideSignalText(12.5f), "12,5");
}

TEST_F(GuideDetectTest, LineAngles)
{
    const struct {
        float xs, xe, ys, ye;
        double rot, angle;
    } cases[] = {
        {0, 10, 0, 0, 0, 0},    {0, 0, 10, 0, 0, 90},    {10, 0, 0, 0, 0, 180},  {0, 0, 0, 10, 0, 270},
        {0, 10, 10, 0, 0, 45},  {0, -10, 10, 0, 0, 135}, {0, 10, 0, 10, 0, 315}, {0, 10, 0, 0, 350, 350},
        {0, 0, 10, 0, 350, 80}, {5, 5, 5, 5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getWinkel(c.xs, c.xe, c.ys, c.ye, c.rot), c.angle)
            << c.xs << "," << c.ys << " -> " << c.xe << "," << c.ye << " rot " << c.rot;
}

// "Set Maximum": the detected star, found on a frame that was flipped and
// turned, goes back to the chip pixel it was exposed on.
TEST_F(GuideDetectTest, StarGoesBackToItsChipPixelThroughFlipAndRotation)
{
    const int32_t x1 = 101, y1 = 201; // chip origin of the frame as read
    const double starX = 22, starY = 9;
    const struct {
        const char* mirror;
        int32_t mode;
        double rot;
    } cases[] = {{"", -1, 0},  {"H", 1, 0},  {"V", 0, 0},  {"K", 2, 0},
                 {"", -1, 90}, {"H", 1, 30}, {"K", 2, 200}};
    for (const auto& c : cases) {
        CCDFrame f = starFrame(32, starX, starY);
        if (c.mode >= 0) {
            ASSERT_TRUE(flipInPlace(c.mode, 32, 32, 1, f.mutablePixels()));
        }
        f.BorderValue = 100;
        RotatePicture(f, c.rot);
        setMaxMin(f, 0, 0);
        GuideStarDetector detector;
        GuideDetectParams params;
        ASSERT_TRUE(detector.GetMaxPosi(f, params)) << c.mirror << c.rot;
        const GuideDetection& r = detector.result();
        const ChipPoint p = guideCentreOnChip({x1, y1, 32, 32, c.mirror, c.rot}, r.starX, r.starY);
        EXPECT_NEAR(p.x, x1 + starX, 1) << c.mirror << " " << c.rot;
        EXPECT_NEAR(p.y, y1 + starY, 1) << c.mirror << " " << c.rot;
    }
}

TEST_F(GuideDetectTest, DemoJitterStaysWithinHalfAPixel)
{
    double next = 0.99;
    GuideStarDetector detector([&] { return next; });
    GuideDetectParams params;
    params.centroid = "1x1";
    params.demo = true;
    CCDFrame f = starFrame(32, 20, 10);
    ASSERT_TRUE(detector.GetMaxPosi(f, params));
    EXPECT_NEAR(detector.result().StarDevX, 4.5f + 0.49f, 1e-5);
    EXPECT_NEAR(detector.result().StarDevY, -5.5f + 0.49f, 1e-5);
}

} // namespace
} // namespace kov
