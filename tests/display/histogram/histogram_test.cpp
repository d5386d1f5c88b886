// Counting: the full histogram with its peak and half width, its refusals,
// and the coarse histogram of a preview.
#include <cmath>
#include <functional>
#include <limits>

#include <QApplication>
#include <gtest/gtest.h>

#include "display/histogram/frm_histogramm.h"
#include "display/model/hist_count.h"
#include "display/model/histogram.h"
#include "display/model/main_link.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

CCDFrame frameOf(int w, int h, const std::function<float(int, int)>& value)
{
    CCDFrame f;
    f.resizePicture(w, h);
    float* p = f.mutablePixels();
    f.MinPix = std::numeric_limits<float>::max();
    f.MaxPix = -std::numeric_limits<float>::max();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = value(x, y);
            p[y * w + x] = v;
            f.MinPix = std::min(f.MinPix, v);
            f.MaxPix = std::max(f.MaxPix, v);
        }
    f.markValid();
    f.FileName = "Bild.fit";
    return f;
}

int histogramWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmHistogramm" && w->isVisible())
            ++n;
    return n;
}

void closeHistogramWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmHistogramm")
            w->close();
    QApplication::processEvents();
}

class Histogram : public ::testing::Test {
protected:
    Histogram() { installHistogramWindow(); }
    ~Histogram() override { closeHistogramWindows(); }
    ScopedProgram program;
    ScopedServices services;
};

TEST(HistIndexRow, RoundsHalvesToEvenAndMarksValuesOutsideTheBins)
{
    const float src[] = {0.5f,  1.5f,  2.5f, -0.5f, -0.51f, 10.4f,
                         10.5f, 11.0f, NAN,  1e10f, -1e10f, 8388609.0f};
    int32_t idx[12];
    histIndexRow(src, 12, 1, 1.0f, 0.0f, 10.0f, idx);
    // Bin numbers are shifted by one: 0 below the bins, 12 above bin 10.
    const int32_t expected[] = {1, 3, 3, 1, 0, 11, 11, 12, 0, 12, 0, 12};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(idx[k], expected[k]) << "value " << src[k];
}

TEST_F(Histogram, FullHistogramOfSixteenBitFrames)
{
    {
        const HistogrammDaten h = fullHistogram(frameOf(8, 4, [](int, int) { return 1000.0f; }));
        EXPECT_EQ(h.Resulution, 65535);
        ASSERT_EQ(h.Bins.size(), 65536u);
        EXPECT_EQ(h.Bins[1000], 32);
        EXPECT_EQ(h.HistPeak, 1000);
        EXPECT_EQ(h.Halbwertsbreite, 0);
    }
    {
        // 0 ... 20000 once each: every bin equally full, so the first is the peak,
        // the half width spans all bins and is scaled by 20000 / 65535.
        const HistogrammDaten h = fullHistogram(frameOf(20001, 1, [](int x, int) { return float(x); }));
        EXPECT_EQ(h.HistPeak, 0);
        EXPECT_FLOAT_EQ(h.Halbwertsbreite, 20000.0f / 65535.0f * 20000.0f / 2.0f);
        EXPECT_EQ(h.Bins[20000], 1);
        EXPECT_EQ(h.Bins[20001], 0);
    }
    {
        // Halves go to the even neighbour; the half width takes the outermost bins above half height.
        const float values[] = {0.5f, 1.5f, 2.5f, 2.0f, 7.0f, 7.0f, 7.0f, 9.0f};
        const HistogrammDaten h = fullHistogram(frameOf(8, 1, [&](int x, int) { return values[x]; }));
        EXPECT_EQ(h.Bins[0], 1);
        EXPECT_EQ(h.Bins[2], 3);
        EXPECT_EQ(h.Bins[7], 3);
        EXPECT_EQ(h.HistPeak, 2); // the first of two equally full bins
        // Half height 1.5: bins above it are 2 and 7, so u = 7 and l = 2.
        EXPECT_FLOAT_EQ(h.Halbwertsbreite, (9.0f - 0.5f) / 65535.0f * 5.0f / 2.0f);
    }
}

TEST_F(Histogram, FullHistogramOfOtherFramesCountsFromMinPix)
{
    const HistogrammDaten h =
        fullHistogram(frameOf(151, 2, [](int x, int y) { return y ? 20.0f : float(x - 50); }));
    EXPECT_EQ(h.Resulution, 150);
    ASSERT_EQ(h.Bins.size(), 151u);
    EXPECT_EQ(h.Bins[0], 1); // the value -50
    EXPECT_EQ(h.Bins[70], 152);
    EXPECT_EQ(h.HistPeak, 70);
    EXPECT_EQ(h.MinPix, -50);
    EXPECT_EQ(h.MaxPix, 100);
}

TEST_F(Histogram, CountingErrorsShowTheErrorBoxAndOpenNoWindow)
{
    struct Case {
        const char* name;
        std::function<void(CCDFrame&)> spoil;
    };
    const Case cases[] = {
        {"pixel above 65535 in a 16-bit frame", [](CCDFrame& f) { f.mutablePixels()[0] = 70000; }},
        {"pixel below MinPix",
         [](CCDFrame& f) {
             f.MinPix = 1;
             f.MaxPix = 70000;
         }},
        {"not a number", [](CCDFrame& f) { f.mutablePixels()[3] = NAN; }},
        {"pixel array of another size", [](CCDFrame& f) { f.Width = 5; }},
        {"bins that cannot be allocated", [](CCDFrame& f) { f.MinPix = -2e9f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDFrame f = frameOf(4, 4, [](int x, int) { return float(x); });
        c.spoil(f);
        services.ui().expectMsgBoxContaining("Fehler bei der Histogrammdarstellung!", MsgResult::Ok);
        ShowHistForm(f, "1");
        services.ui().verify();
        EXPECT_NE(services.ui().messages().back().find("ShowHistForm"), std::string::npos);
        EXPECT_EQ(histogramWindows(), 0);
    }
}

TEST_F(Histogram, FramesThatAreNotShown)
{
    CCDFrame bright = frameOf(2, 2, [](int, int) { return 1.0f; });
    bright.MaxPix = 3e9f;
    services.ui().expectMsgBoxContaining("Bildpunkte > 2^31 und kann daher nicht dargestellt werden!",
                                         MsgResult::Ok);
    ShowHistForm(bright, "1");

    // One value outside 0 ... 65535: no window and no message.
    ShowHistForm(frameOf(2, 2, [](int, int) { return -7.0f; }), "1");
    EXPECT_EQ(histogramWindows(), 0);
}

TEST_F(Histogram, ShowHistFormOpensAWindowWithItsOwnCopy)
{
    FrmHistogramm* w = nullptr;
    mainLink().window.addInnerWindow = [&](QWidget* inner) {
        w = dynamic_cast<FrmHistogramm*>(inner);
        inner->show();
    };
    ShowHistForm(frameOf(4, 4, [](int x, int) { return float(x * 100); }), "4711");
    ASSERT_NE(w, nullptr); // inside the main window
    EXPECT_EQ(histogramWindows(), 1);
    EXPECT_EQ(objHistogramm().SourceHwnd, 4711);
    EXPECT_EQ(w->windowTitle().toStdString(), "Histogramm von: Bild.fit");
    EXPECT_EQ(w->logic().rangeStart, 0);
    EXPECT_EQ(w->logic().rangeEnd, 300);
    // A later preview's coarse histogram leaves the open window alone.
    CalcMiniHistogram(frameOf(2, 2, [](int, int) { return 0.0f; }), "1");
    EXPECT_EQ(w->logic().data.Bins.size(), 65536u);
    EXPECT_EQ(w->logic().data.Bins[300], 4);
}

TEST_F(Histogram, CoarseHistogram)
{
    // Every second pixel of every second row above 1024 rows, all below.
    CalcMiniHistogram(frameOf(8, 1536, [](int, int) { return 256.0f; }), "12");
    EXPECT_EQ(objHistogramm().Bins[1], 8 * 1536 / 4);
    EXPECT_EQ(objHistogramm().SourceHwnd, 12);
    CalcMiniHistogram(frameOf(8, 1024, [](int, int) { return 256.0f; }), "12");
    EXPECT_EQ(objHistogramm().Bins[1], 8 * 1024);
    // An odd width and height still visit the last column and row.
    CalcMiniHistogram(frameOf(3, 1025, [](int, int) { return 0.0f; }), "");
    EXPECT_EQ(objHistogramm().Bins[0], 2 * 513);

    const float values[] = {-129, -128, 128, 384, 65664, 65665, 65535};
    CalcMiniHistogram(frameOf(7, 1, [&](int x, int) { return values[x]; }), "");
    const HistogrammDaten& h = objHistogramm();
    ASSERT_EQ(h.Bins.size(), 257u);
    EXPECT_EQ(h.Bins[0], 2);   // -128 and 128 (halves to even)
    EXPECT_EQ(h.Bins[2], 1);   // 384 = 1.5 x 256
    EXPECT_EQ(h.Bins[256], 2); // 65664 and 65535; -129 and 65665 are not counted
    EXPECT_EQ(h.Resulution, 256);
    EXPECT_EQ(h.MinPix, 65535);
    EXPECT_EQ(h.MaxPix, 0);
}

} // namespace
} // namespace kov
