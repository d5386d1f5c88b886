/*
 * Computes the places of the drift field, history chart and protocol frame in twips from the
 * client size; it changes element values and draws nothing. Each place builds on the one before:
 * the field's size follows the height, the chart starts beyond the field's right end, and the
 * protocol buttons line up leftwards from the right edge. For the frame's button,
 * nextProtocolFrame works out a step without changing the elements, and applyProtocolFrame then
 * writes it.
 */
#include "guiding/graphics/guide_layout.h"

#include <algorithm>

namespace kov {

namespace {

void setLine(TwipLine& l, double x1, double y1, double x2, double y2)
{
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
}

// A size the window cannot take (negative) leaves the element as it was.
void setSize(double& field, double value)
{
    if (value >= 0)
        field = value;
}

} // namespace

bool layoutGuideWindow(GuideElements& e, const GuideClientSize& c)
{
    TwipRect& f = e.imgField;
    setSize(f.height, c.height - f.top);
    setSize(f.width, f.height);
    setLine(e.linTargetOben, f.left, f.top, f.right(), f.top);
    setLine(e.linTargetLinks, f.left, f.top, f.left, f.bottom());
    setLine(e.linTargetRechts, f.right(), f.top, f.right(), f.bottom());
    setLine(e.linTargetUnten, f.left, f.bottom(), f.right(), f.bottom());

    TwipRect& g = e.image2;
    g.left = f.right() + 200;
    if (c.height - g.top < 0)
        return false;
    setSize(g.width, c.width - g.left);
    setSize(g.height, c.height - g.top);
    e.lblGraphMaxTime.box.left = c.width - e.lblGraphMaxTime.box.width;
    setLine(e.linHistTop, g.left, g.top, g.right(), g.top);
    setLine(e.linHistDown, g.left, g.bottom(), g.right(), g.bottom());
    setLine(e.linHistLeft, g.left, g.top, g.left, g.bottom());
    setLine(e.linHistRight, g.right(), g.top, g.right(), g.bottom());
    // Half height is where historyY puts a deviation of 0.
    setLine(e.linHistNull, g.left, g.top + g.height / 2, g.right(), g.top + g.height / 2);
    e.linHistPosi.y1 = g.top;
    e.linHistPosi.y2 = g.bottom();

    TwipRect& p = e.fraProtokoll;
    setSize(p.width, c.width - p.left);
    setSize(e.lstProtokoll.width, p.width - 100);
    setSize(e.lblLegende.width, e.lstProtokoll.width - 100);
    e.cmdDelProtokoll.left = c.width - e.cmdDelProtokoll.width - 4700;
    e.cmdProtSave.left = e.cmdDelProtokoll.left - e.cmdProtSave.width - 100;
    e.cmdLegProtokoll.left = e.cmdProtSave.left - e.cmdLegProtokoll.width - 100;
    e.cmdProtMinMax.left = e.cmdLegProtokoll.left - e.cmdProtMinMax.width - 100;
    if (c.protocolFull) {
        setSize(p.height, c.windowHeight - p.top - 420);
        setSize(e.lstProtokoll.height, p.height - 560);
    }
    return true;
}

TwipRect widenToFit(TwipRect r, double needed, double leftmost)
{
    // With left 300, width 500, needed 800 and leftmost 200, 300 twips are missing: 100 go to the
    // left, so left becomes 200 and the right end moves from 800 to 1000.
    const double missing = needed - r.width;
    if (!(missing > 0))
        return r;
    r.left -= std::clamp(r.left - leftmost, 0.0, missing);
    r.width = needed;
    return r;
}

ProtocolFrameStep nextProtocolFrame(const std::string& caption, const GuideElements& e, double clientHeight)
{
    const double top = e.fraProtokoll.top;
    ProtocolFrameStep step;
    if (caption == ">") {
        step.caption = ">>";
        step.frameHeight = e.lblGraphMaxTime.box.top - top;
    } else if (caption == ">>") {
        step.caption = "<<";
        step.frameHeight = clientHeight - top;
    } else {
        step.caption = ">";
        step.frameHeight = 1560;
    }
    step.listHeight = step.frameHeight - 560;
    return step;
}

void applyProtocolFrame(GuideElements& e, const ProtocolFrameStep& step)
{
    // A frame of 400 passes, but its list height of -160 is skipped by setSize, so the list keeps
    // its old height.
    if (step.frameHeight < 0)
        return;
    e.fraProtokoll.height = step.frameHeight;
    setSize(e.lstProtokoll.height, step.listHeight);
}

} // namespace kov
