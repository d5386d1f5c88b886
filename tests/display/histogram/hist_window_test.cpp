// The histogram window's rules without its widget: scale, chart, labels,
// cursor readout, range selection, the source window's display range and the
// values file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "display/histogram/hist_window.h"
#include "display/model/pic_protocol.h"
#include "frame/io/picture_files.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

// One empty bin for each value 0 ... 65535, so a pixel value is at once its bin number. Resulution
// is the number of the last bin, one less than the bin count. MinPix and MaxPix are left to the
// caller.
HistogrammDaten wordHistogram()
{
    HistogrammDaten h;
    h.Bins.assign(65536, 0.0f);
    h.Resulution = 65535;
    return h;
}

// Bars stand on row 0. The count ends at the first pixel that is not exactly 1.0, so an empty
// column gives 0 and a full one the chart's height.
int32_t barHeight(const CCDFrame& chart, int32_t x)
{
    int32_t n = 0;
    while (n < chart.Height && chart.pixel(x, n) == 1.0f)
        ++n;
    return n;
}

// A window loaded with three filled bins whose counts are powers of ten (1000, 10 and 1), so their
// logarithms are whole: 3, 1 and 0. The histogram goes through objHistogramm(), which must be
// filled before Form_Load takes it over. Later changes have to be made in w.data.
class HistWindow : public ::testing::Test {
protected:
    HistWindow()
    {
        services.setProgramDir(dir.str());
        HistogrammDaten h = wordHistogram();
        h.MinPix = 1000;
        h.MaxPix = 1100;
        h.Bins[1000] = 1000;
        h.Bins[1050] = 10;
        h.Bins[1100] = 1;
        // Six decimals, because the label rounds to five (0,12346) while the values file writes
        // them in full (0,123456).
        h.Halbwertsbreite = 0.123456f;
        objHistogramm() = h;
        w.Form_Load();
    }
    ScopedProgram program;
    ScopedServices services;
    test::TempDir dir;
    HistogramWindow w;
};

TEST(HistScale, ScaleTopIsOneAboveTheWholePart)
{
    // Linear: the count plus 1. Logarithmic: the whole part of log10 plus 1, so 999 (2.9996) gives
    // 3 and 1000 gives 4. An empty histogram has no logarithm and gets 2.
    struct Case {
        int64_t m;
        bool linear;
        float top;
    };
    const Case cases[] = {{500, true, 501}, {0, true, 1},  {1000, false, 4},
                          {999, false, 3},  {1, false, 1}, {0, false, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(scaleTopFor(c.m, c.linear), c.top) << c.m << (c.linear ? " linear" : " log");
}

TEST(HistChart, WideRangesShareEdgeBinsAndReachTheEndOfTheRange)
{
    HistogrammDaten h = wordHistogram();
    h.Bins[100 + 3000] = 50;  // the range's last bin
    h.Bins[100 + 3001] = 500; // beyond the range
    // Column x covers the bins s + 3x to s + 3(x + 1), both ends included. Bin s + 3 therefore
    // ends column 0 and begins column 1, and the last column, 999, reaches s + 3000.
    h.Bins[100 + 3] = 50;     // columns 0 and 1 share bin s + 3
    const ChartSpan span = chartSpan(h, 100, 3100);
    // g is the bins per column, the smallest whole number that keeps the chart within 1024
    // columns: 3000 / 2 would be 1500, 3000 / 3 is 1000.
    EXPECT_EQ(span.g, 3);
    EXPECT_EQ(span.columns, 1000);
    // The limit itself: 2048 / 2 just fits with 1024 columns, while one value more needs g = 3 and
    // 2049 / 3 = 683 columns.
    EXPECT_EQ(chartSpan(h, 0, 2048).columns, 1024);
    EXPECT_EQ(chartSpan(h, 0, 2049).columns, 683);
    const CCDFrame chart = histogramChart(h, span, 100, true);
    ASSERT_EQ(chart.Width, 1000);
    ASSERT_EQ(chart.Height, 200);
    // 50 of a scale up to 100 is half of the 200 rows. Had the 500 in the bin beyond the range
    // been counted, this bar would be higher.
    EXPECT_EQ(barHeight(chart, 999), 100);
    EXPECT_EQ(barHeight(chart, 0), 100);
    EXPECT_EQ(barHeight(chart, 1), 100);
    EXPECT_EQ(barHeight(chart, 2), 0);
    EXPECT_EQ(chart.Max, 1.0f);
    EXPECT_EQ(chart.ColTable, "S");
}

TEST(HistChart, RangesAreClippedToTheBins)
{
    HistogrammDaten h;
    h.Bins.assign(151, 1.0f);
    h.MinPix = -50;
    h.MaxPix = 100;
    h.Resulution = 150;
    // Value -50 is bin 0; a range past the last bin ends there.
    ChartSpan span = chartSpan(h, -50, 100);
    EXPECT_EQ(span.s, 0);
    EXPECT_EQ(span.e, 150);
    // Bins count from MinPix: 0 - (-50) = 50, and 500 + 50 = 550 is cut to the last bin, 150.
    span = chartSpan(h, 0, 500);
    EXPECT_EQ(span.s, 50);
    EXPECT_EQ(span.e, 150);
    // One value, or a range beyond the bins, still draws one column.
    EXPECT_EQ(chartSpan(h, 20, 20).columns, 1);
    span = chartSpan(h, 1000, 2000);
    EXPECT_EQ(span.columns, 1);
    EXPECT_EQ(fullestBin(h, span.s, span.e), 0);
    EXPECT_EQ(barHeight(histogramChart(h, span, 1, false), 0), 0);
}

TEST_F(HistWindow, LogarithmicDrawingAndLabels)
{
    // The start values and the settings below differ from what drawing needs, so the checks hold
    // only if renderChart really ran and saw the changed settings.
    std::string colTableWhileDrawn;
    bool inverseWhileDrawn = true;
    int32_t rangeModeWhileDrawn = -1;
    settings().ColTable = "F";
    settings().Inverse = true;
    pictureDisplayLink().DisplayRange = 2;
    // Runs in the middle of ShowHistogramm, the one moment when the borrowed global settings can
    // be seen. Afterwards the user's own values must be back.
    w.renderChart = [&](CCDFrame&) {
        colTableWhileDrawn = settings().ColTable;
        inverseWhileDrawn = settings().Inverse;
        rangeModeWhileDrawn = pictureDisplayLink().DisplayRange;
    };
    w.ShowHistogramm();
    EXPECT_EQ(colTableWhileDrawn, "S");
    EXPECT_FALSE(inverseWhileDrawn);
    EXPECT_EQ(rangeModeWhileDrawn, 0);
    EXPECT_EQ(settings().ColTable, "F");
    EXPECT_TRUE(settings().Inverse);
    EXPECT_EQ(pictureDisplayLink().DisplayRange, 2);

    EXPECT_EQ(w.scaleTop, 4);
    // 1100 - 1000 = 100 columns of one step. Neighbouring columns share a bin, so column 99 covers
    // 1099 and 1100.
    EXPECT_EQ(w.chart.Width, 100);
    EXPECT_EQ(barHeight(w.chart, 0), 150); // log10(1000) / 4 x 200
    EXPECT_EQ(barHeight(w.chart, 49), 50); // bins 1049, 1050: log10(10) / 4 x 200
    EXPECT_EQ(barHeight(w.chart, 99), 0);  // a single pixel: log10(1) = 0
    EXPECT_EQ(w.lblRes0, "1000");
    EXPECT_EQ(w.lblResulution, "1100");
    EXPECT_EQ(w.lblSize, "<-- 100-->");
    {
        // The decimal character is read when the label is written, so the window has to be painted
        // again inside this block.
        ScopedDecimalChar comma(',');
        w.PaintHistogramm();
        EXPECT_EQ(w.lblHalbwertsbreite, "Halbwertsbreite (ADU) : 0,12346");
    }
    EXPECT_EQ(w.Image1.width, 6200 - 900 - 540);
    EXPECT_EQ(w.Image1.height, 3000 - 420 - 1000);
    const char* captions[] = {"", "10", "100", "1000", "10000"};
    // With a scale top of 4 there is one label per power of ten, and the other four are parked far
    // to the left. The chart is 1580 high, so the labels are 395 apart: label 4 at 320, label 1 at
    // 1505.
    for (int i = 1; i <= 8; ++i) {
        if (i <= 4) {
            EXPECT_EQ(w.lblMaxLog[i].caption, captions[i]);
            EXPECT_EQ(w.lblMaxLog[i].left, 200);
            EXPECT_FLOAT_EQ(w.lblMaxLog[i].top, 420 - 100 + w.Image1.height / 4 * (4 - i));
        } else {
            EXPECT_EQ(w.lblMaxLog[i].left, -10000) << i;
        }
    }
    // The box ends flush with the chart's right edge.
    EXPECT_EQ(w.lblResulutionBox.left, w.Image1.left + w.Image1.width - w.lblResulutionBox.width);
}

TEST_F(HistWindow, LinearScaleAndBackAgain)
{
    // The click redraws at once, without a call of ShowHistogramm. The fullest bin holds 1000, so
    // the scale ends at 1001 and its bar is 1000 / 1001 x 200 = 199.8, rounded to 200 rows.
    w.cmdLogLinear_Click();
    EXPECT_TRUE(w.linear);
    EXPECT_EQ(w.cmdLogLinear, "Linear");
    EXPECT_EQ(w.scaleTop, 1001);
    EXPECT_EQ(barHeight(w.chart, 0), 200);
    EXPECT_EQ(w.lblMaxLog[8].caption, "1001");
    EXPECT_EQ(w.lblMaxLog[4].caption, "500"); // 500.5 to even
    w.cmdLogLinear_Click();
    EXPECT_FALSE(w.linear);
    EXPECT_EQ(w.cmdLogLinear, "Logarithmisch");
}

TEST_F(HistWindow, CursorReadoutAndRangeSelection)
{
    w.ShowHistogramm();
    const float width = w.Image1.width, height = w.Image1.height;
    // Half the width is 1000 + 50. The pixel number is read from the cursor's height on the scale,
    // not from the bin: bin 1050 holds 10, yet the readout says 100.
    w.Image1_MouseMove(width / 2, height / 2);
    EXPECT_EQ(w.cursorValue, 1050);
    EXPECT_EQ(w.StatusBar1, "Heligkeitswert:1050 Pixels 100"); // 10^(4 - 2)

    // Press and release without moving: nothing changes, no marker.
    w.Image1_MouseDown(width / 2, height / 2);
    w.Image1_MouseUp(width / 2, height / 2);
    EXPECT_FALSE(w.markerShown);
    EXPECT_EQ(w.rangeStart, 1000);
    EXPECT_EQ(w.rangeEnd, 1100);

    // Drag from right to left: the marker follows, the range is the smaller value first.
    w.Image1_MouseMove(width * 0.8f, 0);
    w.Image1_MouseDown(width * 0.8f, 0);
    w.Image1_MouseMove(width * 0.2f, 0);
    EXPECT_TRUE(w.markerShown);
    // Mouse positions are relative to the chart, the marker's to the form, hence the added left
    // and top. The marker spans the chart's full height although the mouse stays at y = 0.
    EXPECT_FLOAT_EQ(w.marker[0], w.Image1.left + width * 0.8f);
    EXPECT_FLOAT_EQ(w.marker[3], w.Image1.top + height);
    w.Image1_MouseUp(width * 0.2f, 0);
    EXPECT_FALSE(w.markerShown);
    EXPECT_FALSE(w.dragging);
    // 0.2 x 100 and 0.8 x 100 above 1000, sorted although the drag began at the larger value.
    EXPECT_EQ(w.rangeStart, 1020);
    EXPECT_EQ(w.rangeEnd, 1080);
    EXPECT_EQ(w.lblSize, "<-- 60-->");

    // A double click goes back to MinPix ... MaxPix.
    w.Image1_DblClick();
    EXPECT_EQ(w.rangeStart, 1000);
    EXPECT_EQ(w.rangeEnd, 1100);
}

// Form, holder and picture window in one object, so the same instance can be listed as an open
// form, found by its handle and asked for its values.
struct FakeWindow : PicForm, PicWindowHolder, PicWindow {
    std::string tag_;
    float min = 0, max = 0;
    explicit FakeWindow(std::string t, float lo, float hi) : tag_(std::move(t)), min(lo), max(hi) {}
    std::string tag() const override { return tag_; }
    std::string caption() const override { return "x"; }
    void activate() override {}
    PicWindow& picWindow() override { return *this; }
    bool offers(PicOp) const override { return true; }
    void getPicValues(PicValues& v) override
    {
        // A nonzero Min or Max coming in is the request for that value, and the answer overwrites
        // it. Fields not asked for stay as they are.
        if (v.Min)
            v.Min = min;
        if (v.Max)
            v.Max = max;
    }
};

TEST_F(HistWindow, DisplayRangeOfTheSourceWindow)
{
    FakeWindow picture(kTagPicture, 1010.4f, 1090.5f), other(kTagPicture, 1, 2), guide(kTagGuide, 5, 6);
    // The other picture window stands first: a search by tag alone would find its 1 ... 2 instead
    // of the source's range.
    std::vector<PicForm*> forms{&other, &picture, &guide};
    mainWindowLink().openForms = [&] { return forms; };

    w.data.SourceHwnd = handleOf(picture);
    w.cmdDisplayValue_Click();
    EXPECT_EQ(w.rangeStart, 1010);
    EXPECT_EQ(w.rangeEnd, 1090); // halves to even

    // The guide window is not asked; a closed source leaves 0 ... 0, drawn as one column.
    w.data.SourceHwnd = handleOf(guide);
    w.cmdDisplayValue_Click();
    EXPECT_EQ(w.rangeStart, 0);
    EXPECT_EQ(w.rangeEnd, 0);
    EXPECT_EQ(w.chart.Width, 1);
    w.cmdMaxRange_Click();
    EXPECT_EQ(w.rangeStart, 1000);
}

TEST_F(HistWindow, ValuesFileHoldsOnlyTheLastHistogram)
{
    const std::string path = dir.str() + "/histogramm.txt";
    ASSERT_EQ(HistogramWindow::histogramFilePath(), path);
    // Far longer than the histogram's text, so leftovers would show at the end if saving did not
    // cut the old file off.
    test::writeFile(path, std::string(100000, 'x'));
    services.ui().expectMsgBoxContaining("Histogrammwerte gespeichert in: " + path, MsgResult::Ok);
    w.cmdSaveinFile_Click();
    // Empty bins get no line. Clearing 1050 and filling 1012 between two saves shows that the
    // second file replaces the first instead of adding to it.
    w.data.Bins[1050] = 0;
    w.data.Bins[1012] = 37;
    w.data.HistPeak = 1000;
    services.ui().expectMsgBox(MsgResult::Ok);
    {
        ScopedDecimalChar comma(',');
        w.cmdSaveinFile_Click();
    }
    EXPECT_EQ(test::readFile(path), "Halbwertsbreite;0,123456\r\n"
                                    "HistPeak;1000\r\n"
                                    "Resulution;65535\r\n"
                                    "MaxValue;1100\r\n"
                                    "MinValue;1000\r\n"
                                    "\r\n"
                                    " 1000 1000;\r\n"
                                    " 1012 37;\r\n"
                                    " 1100 1;\r\n");
}

TEST_F(HistWindow, ValuesFileThatCannotBeWritten)
{
    // The folder does not exist, so the file cannot be created. The failure must end in a message
    // box that names the path, not in an exception.
    services.setProgramDir(dir.str() + "/missing");
    services.ui().expectMsgBoxContaining(
        "Fehler beim erstellen der Datei: '" + dir.str() + "/missing/histogramm.txt'\r", MsgResult::Ok);
    w.cmdSaveinFile_Click();
}

TEST_F(HistWindow, DrawingErrorsShowTheErrorBox)
{
    // PaintHistogramm has to catch this itself, name itself in the box and still put the borrowed
    // colour table back.
    w.renderChart = [](CCDFrame&) { throw std::runtime_error("kaputt"); };
    settings().ColTable = "R";
    services.ui().expectMsgBoxContaining("PaintHistogramm", MsgResult::Ok);
    w.PaintHistogramm();
    EXPECT_EQ(settings().ColTable, "R");
    EXPECT_EQ(w.lblRes0, "1000"); // what was set before the error stays
}

} // namespace
} // namespace kov
