#include "guiding/graphics/guide_elements.h"

#include "guiding/graphics/guide_layout.h"

namespace kov {

namespace {

void vertical(TwipLine& l, double x, const TwipRect& r)
{
    l.x1 = l.x2 = x;
    l.y1 = r.top;
    l.y2 = r.bottom();
}

void horizontal(TwipLine& l, double y, const TwipRect& r)
{
    l.y1 = l.y2 = y;
    l.x1 = r.left;
    l.x2 = r.right();
}

} // namespace

GuideElements::GuideElements()
{
    const TwipRect& p = image1;
    horizontal(frame[0], p.top, p);
    horizontal(frame[1], p.bottom(), p);
    vertical(frame[2], p.left, p);
    vertical(frame[3], p.right(), p);
    for (TwipLine& l : frame)
        l.colour = 0; // black
    horizontal(line5, p.top + p.height / 2, p);
    vertical(line7, p.left + p.width / 2, p);
    line5.colour = line7.colour = kCentreCrossColour;
    vertical(linXMax, p.left + p.width / 2, p);
    horizontal(linYMax, p.top + p.height / 2, p);
    vertical(linLinks, p.left + p.width / 2, p);
    vertical(linRechts, p.left + p.width / 2, p);
    horizontal(linOben, p.top + p.height / 2, p);
    horizontal(linUnten, p.top + p.height / 2, p);
    // The tolerances in pixels stand at the end of their scroll bars.
    lblGuideRangeX.box = guideplace::kRangeX;
    lblGuideRangeY.box = guideplace::kRangeY;
    for (TwipLine* l : {&linTargetOben, &linTargetUnten, &linTargetLinks, &linTargetRechts})
        l->colour = 0;
    for (auto* grid : {&linTargetX, &linTargetY})
        for (TwipLine& l : *grid)
            l.visible = false;
    for (TwipLine* l : {&linHistTop, &linHistDown, &linHistLeft, &linHistRight, &linHistNull, &linHistPosi})
        l->colour = 0;
    lblHistTime.text = "0[sec]";
    // The time of the newest point stands inside the chart, just below its top
    // edge: the row above the chart holds the controls under the picture, and
    // the label, following the marker, would run through their texts.
    lblHistTime.box = {image2.left + 100, image2.top + 30, 1000, 225};
    lblGraphMaxTime.box = {image2.right() - 1000, image2.top - 240, 1000, 225};
    layoutGuideWindow(*this, GuideClientSize{});
}

} // namespace kov
