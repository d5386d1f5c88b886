#include "guiding/graphics/history_graph.h"

#include <algorithm>

#include "core/numtext/numtext.h"
#include "core/waits/input_checks.h"
#include "guiding/graphics/drift_field.h"
#include "platform/services.h"

namespace kov {

namespace {

float elapsed(float now, float start)
{
    float e = now - start;
    if (e < 0)
        e += 86400; // the run passed midnight
    return e;
}

std::string secondsText(double s)
{
    return CStr(static_cast<int64_t>(RoundEven(s))) + "[sec]";
}

} // namespace

double historyY(const TwipRect& chart, int16_t fieldSize, double deviation)
{
    if (fieldSize <= 0)
        return chart.top + chart.height / 2;
    // Held at the top edge; below, the chart ends at the window's edge anyway.
    return std::max(chart.top, chart.top + chart.height / 2 - chart.height * deviation / (2.0 * fieldSize));
}

double historyX(const TwipRect& chart, double span, double seconds)
{
    if (!(span > 0))
        return chart.left;
    // Multiplied first, so that a time at half a twip rounds as exactly as it is meant.
    return chart.left + chart.width * seconds / span;
}

void HistoryGraph::moveMarker(double x)
{
    x = RoundEven(x);
    e_.linHistPosi.x1 = e_.linHistPosi.x2 = x;
    e_.lblHistTime.box.left = x + 100;
}

void HistoryGraph::showTime()
{
    e_.lblHistTime.text = secondsText(points_.back().time + shift_);
}

void HistoryGraph::drawSegment(int i, const HistoryLook& look)
{
    const TwipRect& c = e_.image2;
    const HistoryPoint& a = points_[i - 1];
    const HistoryPoint& b = points_[i];
    const double x1 = RoundEven(historyX(c, span_, a.time));
    const double x2 = RoundEven(historyX(c, span_, b.time));
    canvas_.line(x1, RoundEven(historyY(c, look.fieldSize, a.devX)), x2,
                 RoundEven(historyY(c, look.fieldSize, b.devX)), look.xLine);
    canvas_.line(x1, RoundEven(historyY(c, look.fieldSize, a.devY)), x2,
                 RoundEven(historyY(c, look.fieldSize, b.devY)), look.yLine);
}

void HistoryGraph::drawDot(int i, const HistoryLook& look)
{
    if (const auto dot = driftDot(e_.imgField, look.fieldSize, points_[i].devX, points_[i].devY))
        canvas_.circle(dot->x, dot->y, kDotRadius, look.xLine);
}

void HistoryGraph::add(double now, float devX, float devY, HistoryLook& look)
{
    if (look.fieldSize == 0)
        look.fieldSize = 2;
    const float t = static_cast<float>(now);
    if (restart_) {
        points_.assign(1, HistoryPoint{devX, devY, 0});
        shift_ = 0;
        startTime_ = t;
        canvas_.fillBackground(e_.image2);
        moveMarker(e_.image2.left);
        e_.lblHistTime.text = "0[sec]";
        restart_ = false;
        repaint(look);
        return;
    }
    float e = elapsed(t, startTime_);
    // One point leaves per new point. A history of a single point has no
    // interval to scroll by: the new point then lies beyond the span until
    // the next one.
    if (span_ < e && points_.size() > 1) {
        const float d = points_[1].time;
        startTime_ += d;
        shift_ += d;
        e = elapsed(t, startTime_);
        points_.erase(points_.begin());
        for (HistoryPoint& p : points_)
            p.time = std::max(0.0f, p.time - d);
        repaint(look);
    }
    points_.push_back({devX, devY, e});
    const int n = count();
    moveMarker(historyX(e_.image2, span_, e));
    drawSegment(n, look);
    drawDot(n, look);
}

void HistoryGraph::repaint(const HistoryLook& look)
{
    canvas_.clear();
    for (int i = 1; i <= count(); ++i) {
        drawSegment(i, look);
        drawDot(i, look);
    }
    // The marker stands at the newest point, or at the chart's start (which
    // moves when the window's size does) while there is none.
    moveMarker(count() > 0 ? historyX(e_.image2, span_, points_.back().time) : e_.image2.left);
    e_.lblGraphMaxTime.text = CStr(static_cast<int64_t>(RoundEven(shift_)) + look.resulution) + "[sec]";
}

bool HistoryGraph::setSpan(double seconds, const HistoryLook& look)
{
    if (!(seconds > 0))
        return false;
    span_ = static_cast<float>(seconds);
    repaint(look);
    return true;
}

bool spanFromText(const std::string& text, HistoryGraph& graph, HistoryLook& look)
{
    if (!IsNumeric(text)) {
        ui().msgBox({"Nur Zahlen erlaubt", "", MsgButtons::Ok});
        return false;
    }
    const double v = NumberOrZero(text);
    if (!(RoundEven(v) >= 1 && RoundEven(v) <= 32767)) {
        ui().msgBox({rangeMessage(1, 32767), "", MsgButtons::Ok});
        return false;
    }
    look.resulution = static_cast<int16_t>(RoundEven(v));
    return graph.setSpan(v, look);
}

} // namespace kov
