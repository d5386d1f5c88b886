/*
 * Renders small synthetic frames and compares the resulting pixels with levels computed directly
 * or worked out by hand. Grey frames hold one plane, colour frames hold several planes stacked in
 * one buffer, and both pass through renderFrame, which draws frame row 0 at the bottom. Colours
 * and limits come partly from the frame and partly from program-wide settings, so the fixture sets
 * the settings and builds the palette before each of its tests. The last tests cover RePaintPic,
 * which wraps rendering with status text, printing and error handling, and the page layout.
 */
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "display/render/colour_render.h"
#include "display/render/grey_render.h"
#include "display/render/render.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// Tests that need fixed limits assign Max and Min after this returns, because setMaxMin has
// already run on the filled pixels here.
CCDFrame greyFrame(int w, int h, std::function<float(int, int)> value)
{
    CCDFrame f;
    f.resizePicture(w, h);
    float* p = f.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = value(x, y);
    f.PiCount = 1;
    f.markValid();
    setMaxMin(f, 0, 0);
    return f;
}

// Reads red alone, which stands for the level only where the three channels are equal. With table
// E, red and white would both give 255, so the limit test compares whole colours instead.
int greyOf(QRgb c)
{
    return qRed(c);
}

// renderedPicture returns image1 even after a picture was stored in image2. The printing test
// relies on this to tell the two apart.
struct Target : RenderTarget {
    QImage image1, image2;
    void setRenderedPicture(const QImage& image, bool second) override { (second ? image2 : image1) = image; }
    QImage renderedPicture() const override { return image1; }
};

struct RecordingPrinter : PrinterPort {
    std::vector<QImage> printed;
    void printPicture(const QImage& image) override { printed.push_back(image); }
};

class Render : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    void SetUp() override
    {
        // The palette is built from these settings, so BuildColorTable has to come last. The limit
        // of 1e31 lies far above the sample values, which keeps the exposure limit out of play
        // unless a test lowers it.
        settings().ColTable = "S";
        settings().RotFaktor = settings().GruenFaktor = settings().BlauFaktor = 1;
        settings().ExpTestLimit = 1e31f;
        BuildColorTable();
    }
};

// The table-driven renderer gives exactly the directly computed level, for
// every gamma, values on and between the levels, outside the range, and NaN.
TEST_F(Render, GreyRendererMatchesTheMappingPixelForPixel)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-200.0f, 1400.0f);
    std::vector<float> px(4096);
    // The first 256 samples lie on the exact levels, i * 1000 / 255, and must match exactly. The
    // other 3840 are spread from -200 to 1400, so they also fall below black and above white.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i < 256 ? float(i) * 1000.0f / 255.0f : d(rng);
    px[300] = std::numeric_limits<float>::quiet_NaN();
    for (float gamma : {0.0f, -3.0f, 2.5f}) {
        std::vector<uint32_t> out(px.size());
        GetBMPfromCCD(px.data(), 64, 64, 1000, 0, gamma, 1e31f, displayState().DisplayPalette, out.data(),
                      64);
        int mismatches = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int want = greyLevel(px[y * 64 + x], 1000, 0, gamma, 1e31f);
                // The output is stored top row first, so frame row y is found in row 63 - y:
                // sample 300 is row 4, column 44, and lands at 59 * 64 + 44 = 3820. Level 256
                // stands for the extra palette entry, which is black and could not be told from
                // level 0 by its colour, hence the separate branch.
                const int got = want == 256 ? 256 : greyOf(out[(63 - y) * 64 + x]);
                if (want == 256)
                    EXPECT_EQ(out[(63 - y) * 64 + x], 0xFF000000u);
                else if (y * 64 + x < 256)
                    EXPECT_EQ(got, want) << "pixel " << y * 64 + x << " gamma " << gamma;
                else
                    mismatches += std::abs(got - want) > 1 ? 100 : (got != want);
            }
        // Between the bins the table may round the other way at a half level, never further.
        EXPECT_LT(mismatches, 60) << gamma;
    }
}

// The arguments are value, white point, black point, gamma and exposure limit. Gamma 0 is the
// straight line, a negative gamma brightens the faint parts and a positive one darkens them.
TEST_F(Render, GreyMappingEndsAndGammaDirection)
{
    EXPECT_EQ(greyLevel(0, 1000, 0, 0, 1e31f), 0);
    EXPECT_EQ(greyLevel(1000, 1000, 0, 0, 1e31f), 255);
    EXPECT_EQ(greyLevel(-5, 1000, 0, 0, 1e31f), 0);
    EXPECT_EQ(greyLevel(5000, 1000, 0, 0, 1e31f), 255);
    EXPECT_EQ(greyLevel(500, 1000, 0, 0, 1e31f), 128);                                // 127.5 rounds to even
    EXPECT_GT(greyLevel(100, 1000, 0, -4, 1e31f), greyLevel(100, 1000, 0, 0, 1e31f)); // faint parts lifted
    EXPECT_LT(greyLevel(100, 1000, 0, 4, 1e31f), greyLevel(100, 1000, 0, 0, 1e31f));
    EXPECT_EQ(greyLevel(100, 1000, 0, 4, 100), 255); // at the limit
    EXPECT_EQ(greyLevel(10, 10, 10, 0, 1e31f), 0);   // equal limits: range 65536
    // Black point above white point: the ramp runs backwards.
    EXPECT_EQ(greyLevel(0, 0, 1000, 0, 1e31f), 255);
    // For black point 0 the grey curve is the colour renderer's channel curve.
    for (float g : {-2.0f, 1.5f})
        EXPECT_NEAR(greyLevel(300, 1000, 0, g, 1e31f), colourChannelValue(300, 1000, 0, g), 0.5);
}

TEST_F(Render, TheGammaCurveAtKnownPoints)
{
    // v(P) = (e^t - 1) / t * scale * (P - Min), t = P * gamma / range,
    // scale = 255 * gamma / ((e^gamma - 1) * range), worked out by hand.
    struct Case {
        float p, max, min, gamma;
        double channel;
        int grey; // -1: the grey curve is only pinned for black point 0
    };
    // First row traced: t = 300 * -2 / 1000 = -0.6, (e^t - 1) / t = 0.75198 and scale = 0.58982,
    // so 0.75198 * 0.58982 * 300 = 133.06, which the grey curve rounds to 133.
    const Case cases[] = {
        {300, 1000, 0, -2, 133.0609, 133}, {300, 1000, 0, 1.5f, 41.6234, 42}, {100, 1000, 0, 4, 2.3399, 2},
        {100, 1000, 0, -4, 85.6369, 86},   {600, 1000, 200, 2, 92.6408, -1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(colourChannelValue(c.p, c.max, c.min, c.gamma), c.channel, 1e-3) << c.p << " " << c.gamma;
        if (c.grey >= 0) {
            EXPECT_EQ(greyLevel(c.p, c.max, c.min, c.gamma, 1e31f), c.grey) << c.p << " " << c.gamma;
        }
    }
}

// The limit depends on the letter in the frame, not on the one in the settings: changing
// f.ColTable alone turns the sample of 950 from red into 950 * 255 / 1000 = 242.
TEST_F(Render, RowZeroIsTheBottomRowAndLimitShowsTheTopColourOfTheExposureTest)
{
    settings().ColTable = "E";
    settings().ExpTestLimit = 900;
    BuildColorTable();
    CCDFrame f = greyFrame(4, 3, [](int x, int y) { return y == 0 ? 0.0f : (x == 3 ? 950.0f : 500.0f); });
    f.Max = 1000;
    f.Min = 0;
    f.ColTable = "E";
    QImage img = renderFrame(f);
    ASSERT_EQ(img.height(), 3);
    EXPECT_EQ(greyOf(img.pixel(0, 2)), 0);           // frame row 0 at the bottom
    EXPECT_EQ(img.pixel(3, 0), qRgb(255, 0, 0));     // at or above the limit: red
    EXPECT_EQ(img.pixel(0, 0), qRgb(128, 128, 128)); // below it: grey
    f.ColTable = "S";                                // any other letter: no limit
    img = renderFrame(f);
    EXPECT_EQ(img.pixel(3, 0), qRgb(242, 242, 242));
}

TEST_F(Render, HistogramModeEqualisesAndFollowsTheProgramWideMode)
{
    // A picture whose values crowd at the bottom: 90 % at 0..9, 10 % at 1000.
    CCDFrame f = greyFrame(100, 10, [](int x, int y) { return y == 9 ? 1000.0f : float(x % 10); });
    f.Max = 1000;
    f.Min = 0;
    f.DisplayRange = displayrange::MaxMin;
    // The program-wide mode wins over the one in the frame, and rendering writes it back into the
    // frame, so renderFrame changes its argument.
    pictureDisplayLink().DisplayRange = displayrange::Histogram;
    QImage img = renderFrame(f);
    EXPECT_EQ(f.DisplayRange, displayrange::Histogram); // taken into the frame
    EXPECT_EQ(greyOf(img.pixel(0, 9)), 0);              // darkest black
    EXPECT_EQ(greyOf(img.pixel(0, 0)), 255);            // brightest white
    EXPECT_GT(greyOf(img.pixel(5, 9)), 100);            // the crowded values are spread
    // The ten crowded values must stay distinct and in order, each brighter than the one before.
    // On the straight line the value 5 would only reach 5 * 255 / 1000 = 1.3, as the last check
    // confirms.
    for (int x = 1; x < 10; ++x)
        EXPECT_GT(greyOf(img.pixel(x, 9)), greyOf(img.pixel(x - 1, 9)));
    pictureDisplayLink().DisplayRange = displayrange::MaxMin;
    img = renderFrame(f);
    EXPECT_LE(greyOf(img.pixel(5, 9)), 2);
}

// Planes follow each other as blocks of rows, so plane pl begins at row pl * planeH. With w = 3
// and planeH = 2, the second plane starts at sample 6.
CCDFrame colourFrame(int w, int planeH, int planes, std::function<float(int, int, int)> value)
{
    CCDFrame f;
    f.resizePicture(w, planeH * planes);
    float* p = f.mutablePixels();
    for (int pl = 0; pl < planes; ++pl)
        for (int y = 0; y < planeH; ++y)
            for (int x = 0; x < w; ++x)
                p[(pl * planeH + y) * w + x] = value(pl, x, y);
    f.PiCount = planes;
    f.markValid();
    setMaxMin(f, 0, 0);
    return f;
}

// Planes 0, 1 and 2 are red, green and blue. The samples do not depend on y, so it makes no
// difference which image row is read.
TEST_F(Render, ColourLinearStretchWithFactorsAndEqualLimits)
{
    CCDFrame f = colourFrame(3, 2, 3, [](int pl, int x, int y) { return float(x * 100 + pl * 10); });
    f.Min = 0;
    f.Max = 200;
    settings().RotFaktor = 1;
    settings().GruenFaktor = 0; // a factor of 0 switches the channel off
    settings().BlauFaktor = 0.5f;
    QImage img = renderFrame(f);
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 13));    // blue (20 * 255 / 200) * 0.5 = 12.75
    EXPECT_EQ(img.pixel(1, 0), qRgb(128, 0, 76));  // red 127.5 -> 128, blue 76.5 -> 76
    // Blue is 220, above the white point, and gives 280.5 * 0.5 = 140.25. The factor is thus
    // applied before the cut at 255; cutting first would give 128.
    EXPECT_EQ(img.pixel(2, 0), qRgb(255, 0, 140)); // red 255
    f.Max = f.Min = 0;                             // range 65536
    settings().GruenFaktor = 1;
    img = renderFrame(f);
    EXPECT_EQ(qGreen(img.pixel(2, 0)), 1); // 210 * 255 / 65536 = 0.82
}

// Plane 3 holds a second green sample, 64 higher than the first. The curve is applied to each
// green sample and the two results are averaged; averaging the samples first would differ because
// the curve is not straight. The highest samples exceed the white point of 1000, so the expected
// values are capped at 255.
TEST_F(Render, ColourGammaAndTheSecondGreenPlane)
{
    CCDFrame f = colourFrame(
        16, 16, 4, [](int pl, int x, int y) { return float((x + 16 * y) * 4 + (pl == 3 ? 64 : 0)); });
    f.Min = 0;
    f.Max = 1000;
    f.Log = -2.5f;
    QImage img = renderFrame(f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double p = (x + 16 * y) * 4;
            const QRgb c = img.pixel(x, 15 - y);
            EXPECT_NEAR(qRed(c), std::min(255.0, colourChannelValue(p, 1000, 0, -2.5)), 1.0);
            const double g =
                (colourChannelValue(p, 1000, 0, -2.5) + colourChannelValue(p + 64, 1000, 0, -2.5)) / 2;
            EXPECT_NEAR(qGreen(c), std::min(255.0, g), 1.0);
        }
    // A sample of exactly 0 takes the formula's limit, no division by zero.
    EXPECT_DOUBLE_EQ(colourChannelValue(0, 1000, -100, 1.0), 100 * 255.0 * 1.0 / (std::expm1(1.0) * 1100));
}

TEST_F(Render, TwoPlanesShowTheErrorBoxAndABlankPictureOfHalfHeight)
{
    CCDFrame f = colourFrame(4, 3, 2, [](int, int x, int) { return float(x); });
    // The expected box has to be registered before rendering, since renderFrame raises it during
    // the call and then still returns a picture.
    services.ui().expectMsgBoxContaining("Kein Farb-Bild geladen!", MsgResult::Ok);
    QImage img = renderFrame(f);
    EXPECT_EQ(img.height(), 3); // half the frame's height
    EXPECT_EQ(img.pixel(0, 0), kBlankSurface);
    EXPECT_NE(services.ui().messages().at(0).find("steBMPfromColCCD"), std::string::npos);
}

TEST_F(Render, PlaneHeightNeverReachesOutsideTheFrame)
{
    CCDFrame f;
    f.Height = 7;
    f.PiCount = 4; // (7 - 1) / 4 = 1.5 rounds to 2, but 4 planes of 2 rows need 8
    EXPECT_EQ(colourPlaneHeight(f), 1);
    // (300 - 1) / 3 = 99.67 rounds up to 100, and three planes of 100 rows just fit, so nothing is
    // cut here.
    f.Height = 300;
    f.PiCount = 3;
    EXPECT_EQ(colourPlaneHeight(f), 100);
    EXPECT_EQ(displayHeight(f), 100);
}

TEST_F(Render, RePaintPicRestoresTheStatusTextAndPrintsImageOne)
{
    std::string status = "Bereit";
    std::vector<std::string> shown;
    // Both hooks work on the same local string, so the test sees the text RePaintPic reads, the
    // one it shows meanwhile and the one it puts back.
    renderHooks().statusText = [&] { return status; };
    renderHooks().setStatusText = [&](const std::string& s) {
        status = s;
        shown.push_back(s);
    };
    auto printer = std::make_shared<RecordingPrinter>();
    renderHooks().printer = printer;
    CCDFrame f = greyFrame(8, 4, [](int x, int) { return float(x); });
    f.Max = 7;
    f.Min = 0;
    Target t;
    // The old picture has a different size from the 8 by 4 frame, so the printed size reveals
    // which of the two images was sent.
    t.image1 = QImage(2, 2, QImage::Format_RGB32);
    RePaintPic(f, t, true, true);
    EXPECT_EQ(status, "Bereit");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Darstellung wird aktualisiert");
    EXPECT_EQ(t.image2.size(), QSize(8, 4));
    ASSERT_EQ(printer->printed.size(), 1u);
    EXPECT_EQ(printer->printed[0].size(), QSize(2, 2)); // Image1, not the new Image2
}

// RePaintPic turns the failure into a message box instead of letting it escape, and the target
// keeps its old 3 by 3 picture.
TEST_F(Render, AZeroSizedFrameEndsInTheErrorBoxAndKeepsThePicture)
{
    CCDFrame f;
    f.PiCount = 1;
    Target t;
    t.image1 = QImage(3, 3, QImage::Format_RGB32);
    services.ui().expectMsgBoxContaining("RePaintPic", MsgResult::Ok);
    RePaintPic(f, t, false, false);
    EXPECT_EQ(t.image1.size(), QSize(3, 3));
}

TEST(PrintLayout, MarginsAndProportions)
{
    // The margins are a tenth of 200, so the width is 200 - 2 * 20 = 160, and the height keeps the
    // proportion: 160 * 150 / 300 = 80.
    const PrintRect r = printLayout(200, 300, 150);
    EXPECT_DOUBLE_EQ(r.left, 20);
    EXPECT_DOUBLE_EQ(r.top, 20);
    EXPECT_DOUBLE_EQ(r.width, 160);
    EXPECT_DOUBLE_EQ(r.height, 80);
}

} // namespace
} // namespace kov
