/*
 * Turns the window's copied histogram and its brightness range into a bar chart, label texts and a
 * layout in twips. Changing the range or the scale from a control leads to PaintHistogramm, which
 * derives span, scale top, captions and chart from data, rangeStart, rangeEnd and linear, then
 * lays the window out again. Form_Load has to run first, since it fills data and the range. Mouse
 * moves turn positions back into brightness and count with the scaleTop of the last paint; press
 * and release use the brightness to choose a new range.
 */
#include "display/histogram/hist_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>

#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "display/model/pic_protocol.h"
#include "display/render/chart_render.h"
#include "platform/services.h"

namespace kov {

namespace {

constexpr float kImageRightGap = 540;
constexpr float kImageBottomGap = 1000;
constexpr float kLabelHeight = 240;

bool wordBins(const HistogrammDaten& h)
{
    return h.MinPix >= 0 && h.MaxPix < 65536.0f;
}

int64_t lastBin(const HistogrammDaten& h)
{
    return static_cast<int64_t>(h.Bins.size()) - 1;
}

// For failures that go to the trace file without a dialog; the painting and the range button use
// ShowModuleError instead.
void ignored(const char* procedure, const std::exception& e)
{
    writeTraceFile(std::string("frmHistogramm.") + procedure + ": " + e.what());
}

} // namespace

int64_t binOfValue(const HistogrammDaten& h, int64_t b)
{
    if (wordBins(h))
        return b;
    // With MinPix -100, brightness 50 lies in bin 150; rounding settles a fractional MinPix.
    return static_cast<int64_t>(RoundEven(static_cast<double>(b) - h.MinPix));
}

ChartSpan chartSpan(const HistogrammDaten& h, int32_t rangeStart, int32_t rangeEnd)
{
    ChartSpan c;
    c.s = std::max<int64_t>(binOfValue(h, rangeStart), 0);
    c.w = int64_t(rangeEnd) - rangeStart;
    // Resulution caps the end bin: with s = 100, w = 500 and Resulution 400, w becomes 300 and e
    // 400.
    if (h.Resulution < static_cast<float>(c.w + c.s))
        c.w = static_cast<int64_t>(RoundEven(static_cast<double>(h.Resulution) - static_cast<double>(c.s)));
    c.e = c.s + c.w;
    if (c.w > kMaxChartColumns) {
        // Enough bins per column that the columns reach the end of the range:
        // the labels and the cursor readout span the whole range, so the bars must too.
        c.g = (c.w + kMaxChartColumns - 1) / kMaxChartColumns;
        // Both divisions round up: 3000 bins give g = 3 and 1000 columns; 2500 bins give g = 3 and
        // 834 columns, the last one covering a shorter stretch.
        c.columns = static_cast<int32_t>((c.w + c.g - 1) / c.g);
    } else {
        c.g = 1;
        // A range of one value (or an empty one) still gets one column.
        c.columns = static_cast<int32_t>(std::max<int64_t>(c.w, 1));
    }
    return c;
}

int64_t fullestBin(const HistogrammDaten& h, int64_t from, int64_t to)
{
    // Clamping both ends keeps the index inside Bins; if nothing is left between them, the loop
    // does not run and the result is 0.
    from = std::max<int64_t>(from, 0);
    to = std::min(to, lastBin(h));
    float m = 0;
    for (int64_t i = from; i <= to; ++i)
        m = std::max(m, h.Bins[i]);
    return static_cast<int64_t>(RoundEven(m));
}

// The result is at least 1, so callers can divide by it. A fullest count of 1500 gives 1501 on the
// linear scale and 4 on the logarithmic one (log10 is about 3.18), so the top edge stands for
// 10000. An exact power also moves up: 1000 gives 4. A count of 1 has logarithm 0 and ends at the
// fallback 1.
float scaleTopFor(int64_t m, bool linear)
{
    double top = linear ? static_cast<double>(m) : (m > 0 ? std::log10(static_cast<double>(m)) : 1.0);
    top = top > 0 ? std::floor(top) + 1 : std::floor(top);
    return top == 0 ? 1.0f : static_cast<float>(top);
}

CCDFrame histogramChart(const HistogrammDaten& h, const ChartSpan& span, float scaleTop, bool linear)
{
    CCDFrame chart = blankChart(span.columns, kChartRows);
    for (int32_t c = 0; c < span.columns; ++c) {
        const int64_t first = span.s + int64_t(c) * span.g;
        // fullestBin includes its upper limit, so the minimum with span.e keeps the last column
        // from picking up a bin beyond the range.
        const auto v = static_cast<double>(fullestBin(h, first, std::min(first + span.g, span.e)));
        double bar = 0;
        if (linear)
            bar = v / scaleTop * kChartRows;
        else if (v > 0)
            bar = std::log10(v) / scaleTop * kChartRows;
        setBar(chart, c, static_cast<int32_t>(std::min<double>(RoundEven(bar), kChartRows)));
    }
    return chart;
}

std::string histogramFileText(const HistogrammDaten& h)
{
    std::string text;
    text += "Halbwertsbreite;" + CStrSingle(h.Halbwertsbreite) + "\r\n";
    text += "HistPeak;" + CStrSingle(h.HistPeak) + "\r\n";
    text += "Resulution;" + CStrSingle(h.Resulution) + "\r\n";
    text += "MaxValue;" + CStrSingle(h.MaxPix) + "\r\n";
    text += "MinValue;" + CStrSingle(h.MinPix) + "\r\n";
    text += "\r\n";
    // The bound takes the smaller of the two limits, so a Resulution larger than the bin array
    // cannot lead past its end. The number written for each entry is the bin index, which differs
    // from the brightness when MinPix is negative.
    const int64_t last = std::min(lastBin(h), static_cast<int64_t>(std::floor(h.Resulution)));
    for (int64_t i = 0; i <= last; ++i)
        if (h.Bins[i] != 0)
            text += " " + CStr(i) + " " + CStrSingle(h.Bins[i]) + ";\r\n";
    return text;
}

std::string HistogramWindow::histogramFilePath()
{
    return programDir() + "/histogramm.txt";
}

void HistogramWindow::Form_Load()
{
    data = objHistogramm();
    dragging = false;
    markerShown = false;
    rangeStart = CLng(data.MinPix);
    rangeEnd = CLng(data.MaxPix);
}

void HistogramWindow::ShowHistogramm()
{
    try {
        formWidth = 6200;
        formHeight = 3000;
        if (resizeForm)
            resizeForm(formWidth, formHeight);
        // Places the controls for the new size even if the painting then fails; paint lays them
        // out again once the captions are known.
        Form_Resize();
        PaintHistogramm();
    } catch (const std::exception& e) {
        ignored("ShowHistogramm", e);
    }
}

void HistogramWindow::PaintHistogramm()
{
    try {
        paint();
    } catch (const std::exception& e) {
        ShowModuleError("PaintHistogramm", e.what());
    }
}

void HistogramWindow::paint()
{
    const ChartSpan span = chartSpan(data, rangeStart, rangeEnd);
    // scaleTop has to be set before the chart is built and before the layout, which both read it.
    scaleTop = scaleTopFor(fullestBin(data, span.s, span.e), linear);
    lblResulution = CStr(rangeEnd);
    lblRes0 = CStr(rangeStart);
    lblHalbwertsbreite = "Halbwertsbreite (ADU) : " + CStrDouble(Round(data.Halbwertsbreite, 5));
    lblSize = "<-- " + CStr(span.w) + "-->";
    chart = histogramChart(data, span, scaleTop, linear);
    {
        // The block ends the guard's life right after the drawing, so the layout below runs
        // outside it.
        BlackWhiteRendering bw;
        if (renderChart)
            renderChart(chart);
    }
    // The label widths depend on the captions set above, so the layout must follow them.
    Form_Resize();
}

void HistogramWindow::Form_Resize()
{
    try {
        layout();
    } catch (const std::exception& e) {
        ignored("Form_Resize", e);
    }
}

void HistogramWindow::layout()
{
    // The default form of 6200 by 3000 twips gives 6200 - 900 - 540 = 4760 and 3000 - 420 - 1000 =
    // 1580.
    const float width = formWidth - Image1.left - kImageRightGap;
    const float height = formHeight - Image1.top - kImageBottomGap;
    // A window too small for the chart keeps the last layout.
    if (width < 0 || height < 0)
        return;
    Image1.width = width;
    Image1.height = height;
    const auto measure = [this](const std::string& text) {
        return textWidth ? textWidth(text) : 90.0f * static_cast<float>(text.size());
    };
    lblRes0Box = {Image1.left, Image1.top + Image1.height + 40, measure(lblRes0), kLabelHeight};
    lblResulutionBox.top = lblRes0Box.top;
    lblResulutionBox.width = measure(lblResulution);
    lblResulutionBox.height = kLabelHeight;
    lblSizeBox.top = lblRes0Box.top;
    lblSizeBox.width = measure(lblSize);
    lblSizeBox.height = kLabelHeight;
    // scaleTop is 0 until the first paint; until then these two labels keep their left positions.
    if (scaleTop != 0) {
        lblResulutionBox.left = Image1.left + Image1.width - lblResulutionBox.width;
        lblSizeBox.left = Image1.left + Image1.width / 2 - lblSizeBox.width;
    }
    // The logarithmic scale gets one label per power of ten, at most 8; the linear one is cut into
    // eighths.
    const int32_t n = linear ? 8 : static_cast<int32_t>(scaleTop);
    for (int32_t i = 1; i <= 8; ++i) {
        ScaleLabel& l = lblMaxLog[i];
        if (i > n || n <= 0) {
            // Parks an unneeded label far left of the window.
            l.left = -10000;
            continue;
        }
        // Label n sits at the top edge and lower ones follow downwards. With scale top 4 and
        // height 1580, label 1 (caption 10) lands at 420 - 100 + 395 * 3 = 1505.
        l.top = Image1.top - 100 + (Image1.height / static_cast<float>(n)) * static_cast<float>(n - i);
        l.left = 200;
        l.caption = linear ? CStr(CLng(double(scaleTop) * i / 8)) : CStrDouble(std::pow(10.0, i));
    }
}

void HistogramWindow::cmdDisplayValue_Click()
{
    try {
        float lo = 0, hi = 0;
        const auto& link = mainWindowLink();
        if (link.openForms) {
            for (PicForm* f : link.openForms()) {
                // Only a camera or picture window whose handle equals SourceHwnd counts. The
                // search does not stop at a match, so the last one decides; without a match lo and
                // hi stay 0.
                if (!f || (f->tag() != kTagCamera && f->tag() != kTagPicture) ||
                    handleOf(*f) != data.SourceHwnd)
                    continue;
                auto* holder = dynamic_cast<PicWindowHolder*>(f);
                if (!holder)
                    continue;
                PicValues v;
                v.Min = 0.0f;
                v.Max = 0.0f;
                holder->picWindow().getPicValues(v);
                lo = v.Min.value_or(0.0f);
                hi = v.Max.value_or(0.0f);
            }
        }
        rangeStart = CLng(lo);
        rangeEnd = CLng(hi);
    } catch (const std::exception& e) {
        ShowModuleError("frmHistogramm.cmdDisplayValue_Click", e.what());
        return;
    }
    PaintHistogramm();
}

void HistogramWindow::cmdMaxRange_Click()
{
    rangeStart = CLng(data.MinPix);
    rangeEnd = CLng(data.MaxPix);
    PaintHistogramm();
}

void HistogramWindow::Image1_DblClick()
{
    cmdMaxRange_Click();
}

void HistogramWindow::cmdLogLinear_Click()
{
    // The button's caption names the scale now in use, not the one a click would bring.
    if (linear) {
        cmdLogLinear = "Logarithmisch";
        linear = false;
    } else {
        cmdLogLinear = "Linear";
        linear = true;
    }
    PaintHistogramm();
}

void HistogramWindow::cmdSaveinFile_Click()
{
    const std::string path = histogramFilePath();
    std::remove(path.c_str()); // a file that cannot be deleted fails at the writing
    try {
        const std::string text = histogramFileText(data);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("Die Datei kann nicht erstellt werden");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered text, so a write error can still appear here; the stream is
        // tested again afterwards.
        out.close();
        if (!out)
            throw std::runtime_error("Die Datei kann nicht geschrieben werden");
    } catch (const std::exception& e) {
        ui().message("Fehler beim erstellen der Datei: '" + path + "'\r" + e.what());
        return;
    }
    ui().message("Histogrammwerte gespeichert in: " + path);
}

void HistogramWindow::Image1_MouseMove(float x, float y)
{
    if (Image1.width <= 0 || Image1.height <= 0)
        return;
    try {
        // Position maps linearly onto the range: x = 1190 of 4760 in a range 0 to 4000 gives 1000.
        // Subtracting as double avoids integer overflow for wide ranges.
        cursorValue = CLng(double(x) / Image1.width * (double(rangeEnd) - rangeStart) + rangeStart);
        // y counts from the top, where the level is scaleTop. Halfway down a logarithmic chart
        // with scale top 4 the level is 2, read as 100 pixels.
        const double level = double(scaleTop) - double(y) / Image1.height * scaleTop;
        cursorCount = std::floor(linear ? level : std::pow(10.0, level));
        StatusBar1 = "Heligkeitswert:" + CStr(cursorValue) + " Pixels " + CStrDouble(cursorCount);
    } catch (const std::exception& e) {
        ignored("Image1_MouseMove", e);
    }
    if (dragging)
        DrawRangeMarker(Image1.left + pressPos, Image1.top, Image1.left + x, Image1.top + Image1.height);
}

void HistogramWindow::Image1_MouseDown(float x, float)
{
    dragging = true;
    // Takes the brightness from the latest Image1_MouseMove, not from x, so a move to the press
    // position must come first.
    pressValue = cursorValue;
    pressPos = x;
}

void HistogramWindow::Image1_MouseUp(float, float)
{
    dragging = false;
    DrawRangeMarker(0, 0, 0, 0);
    // A click without a change of brightness keeps the range; otherwise the smaller value becomes
    // the start, so dragging leftwards works too.
    if (cursorValue == pressValue)
        return;
    rangeStart = std::min(cursorValue, pressValue);
    rangeEnd = std::max(cursorValue, pressValue);
    PaintHistogramm();
}

void HistogramWindow::DrawRangeMarker(float x1, float y1, float x2, float y2)
{
    // Drawing the stored rectangle again would remove it; the new one replaces it.
    marker = {x1, y1, x2, y2};
    // Four zeros, as Image1_MouseUp passes them, mean that no marker is shown.
    markerShown = x1 + y1 + x2 + y2 != 0;
}

} // namespace kov
