#pragma once
// The histogram window frmHistogramm as plain state and rules: its own copy of
// the histogram, the shown range, linear or logarithmic scale, the bar chart
// built as a frame, the labels and their layout (in twips), the cursor
// readout, the range selection by dragging and the values file. The Qt window
// (frm_histogramm.h) shows these fields and forwards its events.
//
// Range start and end are brightness values. For frames within 0 ... 65535 a
// brightness value is its own bin; for other frames bin i holds MinPix + i, so
// the chart shows the bins from range start - MinPix on.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/model/histogram.h"
#include "frame/record/ccd_frame.h"

namespace kov {

struct TwipRect {
    float left = 0, top = 0, width = 0, height = 0;
};

struct ScaleLabel {
    float left = -10000, top = 0;
    std::string caption;
};

// The bins the chart shows: from s to e (e = s + w). Column c shows the
// fullest of bins s + c g ... s + c g + g (neighbours share their edge bin), at
// most 1024 columns, the last one reaching e.
struct ChartSpan {
    int64_t s = 0, w = 0, e = 0, g = 1;
    int32_t columns = 1;
};

inline constexpr int32_t kChartRows = 200;
inline constexpr int32_t kMaxChartColumns = 1024;

// Bin number of brightness value b in histogram h.
int64_t binOfValue(const HistogrammDaten& h, int64_t b);
ChartSpan chartSpan(const HistogrammDaten& h, int32_t rangeStart, int32_t rangeEnd);
// The largest count among bins from..to (bins outside the histogram count 0), as a whole number.
int64_t fullestBin(const HistogrammDaten& h, int64_t from, int64_t to);
// Count, or power of ten, at the top edge for the fullest count m.
float scaleTopFor(int64_t m, bool linear);
// The bars: span.columns x 200.
CCDFrame histogramChart(const HistogrammDaten& h, const ChartSpan& span, float scaleTop, bool linear);
// The values file: the five values, an empty line, then " i count;" for every bin that is not empty; CR LF.
std::string histogramFileText(const HistogrammDaten& h);

class HistogramWindow {
public:
    // ---- controls ----
    std::string Caption = "Histogramm";
    std::string cmdLogLinear = "Logarithmisch";
    std::string lblRes0, lblResulution, lblSize, lblHalbwertsbreite;
    std::array<ScaleLabel, 9> lblMaxLog{}; // elements 1 ... 8
    std::string StatusBar1;                // panel 1

    // ---- geometry (twips) ----
    float formWidth = 6200, formHeight = 3000;
    TwipRect Image1{900, 420, 4760, 1580};
    TwipRect lblRes0Box, lblResulutionBox, lblSizeBox;

    // ---- state ----
    HistogrammDaten data;
    int32_t rangeStart = 0, rangeEnd = 0;
    bool linear = false;
    float scaleTop = 0;
    bool dragging = false;
    float pressPos = 0;
    int32_t pressValue = 0;
    int32_t cursorValue = 0;
    double cursorCount = 0;
    bool markerShown = false;
    std::array<float, 4> marker{}; // x1, y1, x2, y2
    CCDFrame chart;                // the chart last drawn

    // ---- what the Qt window supplies ----
    // Draws the chart into Image1 (called with the black-and-white settings in place).
    std::function<void(CCDFrame& chart)> renderChart;
    // Gives the window its size (twips).
    std::function<void(float width, float height)> resizeForm;
    // Width of a label's text (twips); unset: 90 per character.
    std::function<float(const std::string& text)> textWidth;

    // ---- procedures and handlers ----
    void Form_Load();
    void ShowHistogramm();
    void PaintHistogramm();
    void Form_Resize();
    void cmdDisplayValue_Click();
    void cmdMaxRange_Click();
    void cmdLogLinear_Click();
    void cmdSaveinFile_Click();
    void Image1_DblClick();
    // x, y: twips inside the chart.
    void Image1_MouseDown(float x, float y);
    void Image1_MouseMove(float x, float y);
    void Image1_MouseUp(float x, float y);
    void DrawRangeMarker(float x1, float y1, float x2, float y2);

    // The file "histogramm.txt" beside the program.
    static std::string histogramFilePath();

private:
    void paint();
    void layout();
};

} // namespace kov
