#pragma once
// The guide history: one point per measured guide picture (the deviation in
// x and y and its time), drawn as a strip chart over a chosen span of
// seconds. When a new point lies beyond the span the chart scrolls by
// dropping its oldest point. The drift field's dots come from the same store.
#include <cstdint>
#include <string>
#include <vector>

#include "guiding/graphics/guide_elements.h"

namespace kov {

struct HistoryPoint {
    float devX = 0; // pixels, positive: star right of the centre
    float devY = 0; // pixels, positive: star above the centre
    float time = 0; // seconds from the store's start; point 0 is always at 0
};

// What the drawing reads of the program: the scale, the colours and the
// chosen span (for the right-edge label).
struct HistoryLook {
    int16_t fieldSize = 4;
    uint32_t xLine = 0xFF0000;
    uint32_t yLine = 0x00FF00;
    int16_t resulution = 300;
};

// Chart coordinates of the twips of the history rectangle.
double historyY(const TwipRect& chart, int16_t fieldSize, double deviation);
double historyX(const TwipRect& chart, double span, double seconds);

class HistoryGraph {
public:
    HistoryGraph(GuideElements& elements, GuideCanvas& canvas) : e_(elements), canvas_(canvas) {}

    const std::vector<HistoryPoint>& points() const { return points_; }
    int32_t count() const { return static_cast<int32_t>(points_.size()) - 1; } // HistCount
    double startTime() const { return startTime_; }
    double shift() const { return shift_; }
    double span() const { return span_; }

    // Asks for a fresh history at the next add (the button "Alles Löschen").
    void requestRestart() { restart_ = true; }

    // HistoryGraph: the deviation now (seconds since midnight) as the newest
    // point, with its piece of the chart and its dot; a requested restart
    // makes it the only point instead. A scale of 0 becomes 2.
    void add(double now, float devX, float devY, HistoryLook& look);

    // HistRepaint: everything drawn goes, the whole chart and all dots again.
    void repaint(const HistoryLook& look);

    // The span in seconds; false (nothing changed) for one of 0 or less.
    bool setSpan(double seconds, const HistoryLook& look);

private:
    GuideElements& e_;
    GuideCanvas& canvas_;
    std::vector<HistoryPoint> points_{HistoryPoint{}};
    float startTime_ = 0;
    float shift_ = 0;
    float span_ = 300;
    bool restart_ = false;

    void moveMarker(double x);
    void drawSegment(int i, const HistoryLook& look);
    void drawDot(int i, const HistoryLook& look);
};

// cboResulution_Click on a typed span: "Nur Zahlen erlaubt" for text that is no
// number, the range message for a span that is not a positive whole number
// of seconds within the settings' 16-bit range; otherwise the span and the
// stored Resulution change. Messages go through ui().
bool spanFromText(const std::string& text, HistoryGraph& graph, HistoryLook& look);

} // namespace kov
