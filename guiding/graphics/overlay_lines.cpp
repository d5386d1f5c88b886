/*
 * Turns pixel values of the guide picture into twip positions on image1 and styles the marking
 * lines there. The place functions move coordinates and band labels, while style and colour are
 * set apart from them, so either can change alone. The tolerance setters store the value in the
 * bars and then place the band, for both axes when they are coupled.
 */
#include "guiding/graphics/overlay_lines.h"

#include "core/numtext/numtext.h"

namespace kov {

void placeStarCross(GuideElements& e, int32_t width, int32_t height, double devX, double devY)
{
    const TwipRect& p = e.image1;
    if (height > 0) {
        // Positive devY is up, so it is subtracted: height 200 and devY 50 give a quarter of the
        // picture's height below its top.
        const double y = p.top + p.height * (height / 2.0 - devY) / height;
        e.linYMax.y1 = e.linYMax.y2 = y;
    }
    if (width > 0) {
        const double x = p.left + p.width * (devX + width / 2.0) / width;
        e.linXMax.x1 = e.linXMax.x2 = x;
    }
}

bool placeXBorders(GuideElements& e, int32_t v, int32_t guideSize)
{
    if (guideSize <= 0)
        return false;
    const TwipRect& p = e.image1;
    // v is the whole band's width: 10 of 100 pixels on a picture 4000 twips wide give 200 twips to
    // each side of the centre.
    const double half = v * p.width / 2 / guideSize;
    e.linLinks.x1 = e.linLinks.x2 = RoundEven(p.left + p.width / 2 - half);
    e.linRechts.x1 = e.linRechts.x2 = RoundEven(p.left + p.width / 2 + half);
    e.lblGuideRangeX.text = CStr(v);
    return true;
}

bool placeYBorders(GuideElements& e, int32_t v, int32_t guideSize)
{
    if (guideSize <= 0)
        return false;
    const TwipRect& p = e.image1;
    const double half = v * p.height / 2 / guideSize;
    e.linOben.y1 = e.linOben.y2 = RoundEven(p.top + p.height / 2 - half);
    e.linUnten.y1 = e.linUnten.y2 = RoundEven(p.top + p.height / 2 + half);
    e.lblGuideRangeY.text = CStr(v);
    return true;
}

void setToleranceX(GuideElements& e, ToleranceBars& bars, int32_t v, int32_t guideSize)
{
    // Stored before the size check, so the value survives a guide size of 0; the other axis is
    // then left alone.
    bars.x = v;
    if (!placeXBorders(e, v, guideSize))
        return;
    if (bars.quard && bars.y != v) {
        bars.y = v;
        placeYBorders(e, v, guideSize);
    }
}

void setToleranceY(GuideElements& e, ToleranceBars& bars, int32_t v, int32_t guideSize)
{
    bars.y = v;
    if (!placeYBorders(e, v, guideSize))
        return;
    if (bars.quard && bars.x != v) {
        bars.x = v;
        placeXBorders(e, v, guideSize);
    }
}

void applyLineStyle(GuideElements& e, int index)
{
    // linXMax is the pattern for the other five lines. An index outside 0 to 2 shows all six again
    // at its present width.
    e.linXMax.visible = true;
    switch (index) {
    case static_cast<int>(LineStyle::Breit):
        e.linXMax.width = 2;
        break;
    case static_cast<int>(LineStyle::Schmal):
        e.linXMax.width = 1;
        break;
    case static_cast<int>(LineStyle::Aus):
        e.linXMax.visible = false;
        break;
    default:
        break;
    }
    for (TwipLine* l : {&e.linYMax, &e.linLinks, &e.linOben, &e.linUnten, &e.linRechts}) {
        l->visible = e.linXMax.visible;
        l->width = e.linXMax.width;
    }
}

void applyColours(GuideElements& e, uint32_t xLine, uint32_t yLine, uint32_t guideFrame)
{
    e.linXMax.colour = xLine;
    e.linYMax.colour = yLine;
    for (TwipLine* l : {&e.linUnten, &e.linOben, &e.linLinks, &e.linRechts})
        l->colour = guideFrame;
    for (auto* grid : {&e.linTargetX, &e.linTargetY})
        for (TwipLine& l : *grid)
            l.colour = guideFrame;
}

} // namespace kov
