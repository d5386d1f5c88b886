/*
 * Ties the guide window's events to the element functions and the history chart, with the global
 * settings and guide state as the store for scale, span and colours. A drawing call takes a
 * HistoryLook from look(), hands it to the history, which may correct it, and writes it back with
 * keep(). Element positions come first and the repaint last, since the chart and dots are computed
 * from them.
 */
#include "guiding/graphics/guide_graphics.h"

#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"

namespace kov {

GuideGraphics::GuideGraphics(GuideCanvas& canvas) : canvas_(canvas), history_(e_, canvas) {}

HistoryLook GuideGraphics::look() const
{
    const Settings& s = settings();
    return {guideState().FieldSize, static_cast<uint32_t>(s.XLine), static_cast<uint32_t>(s.YLine),
            s.Resulution};
}

void GuideGraphics::keep(const HistoryLook& look)
{
    guideState().FieldSize = look.fieldSize;
    settings().Resulution = look.resulution;
}

void GuideGraphics::load(int32_t guideSize, int32_t maxXScale, int32_t maxYScale, bool quard, double now,
                         float devX, float devY)
{
    // The scale comes before clearAll: a FieldSize still 0 there would be turned into 2 by the
    // history's add.
    setFieldSize(CStr(int64_t{guideState().FieldSize}));
    loadSpan();
    bars_.quard = quard;
    bars_.x = maxXScale;
    bars_.y = maxYScale;
    placeXBorders(e_, maxXScale, guideSize);
    placeYBorders(e_, maxYScale, guideSize);
    applyProgramColours();
    clearAll(now, devX, devY);
}

void GuideGraphics::resize(const GuideClientSize& client)
{
    if (!layoutGuideWindow(e_, client))
        return;
    // The same text again lays the grid on the resized field and redraws dots and curves at their
    // new places.
    setFieldSize(fieldSizeText_);
}

void GuideGraphics::setFieldSize(const std::string& text)
{
    clearField();
    fieldSizeText_ = text;
    HistoryLook l = look();
    l.fieldSize = fieldSizeFromText(fieldSizeText_);
    keep(l);
    layoutGrid(e_, l.fieldSize);
    history_.repaint(l);
}

void GuideGraphics::clearField()
{
    canvas_.fillBackground(clearFieldRect(e_));
}

void GuideGraphics::clearAll(double now, float devX, float devY)
{
    clearField();
    history_.requestRestart();
    HistoryLook l = look();
    history_.add(now, devX, devY, l);
    keep(l);
}

void GuideGraphics::starFound(int32_t width, int32_t height, float devX, float devY, double now)
{
    starCross(width, height, devX, devY);
    addToHistory(devX, devY, now);
}

void GuideGraphics::starCross(int32_t width, int32_t height, float devX, float devY)
{
    placeStarCross(e_, width, height, devX, devY);
}

void GuideGraphics::addToHistory(float devX, float devY, double now)
{
    HistoryLook l = look();
    history_.add(now, devX, devY, l);
    keep(l);
}

void GuideGraphics::loadSpan()
{
    // Replaced before setSpan, which would refuse 0 with a message box.
    if (settings().Resulution <= 0)
        settings().Resulution = 300;
    setSpan(CStr(int64_t{settings().Resulution}));
}

bool GuideGraphics::setSpan(const std::string& text)
{
    HistoryLook l = look();
    if (!spanFromText(text, history_, l))
        return false;
    // Reached only for an accepted text; 10.4 is stored as 10 while the chart itself spans 10.4
    // seconds.
    keep(l);
    return true;
}

void GuideGraphics::applyProgramColours()
{
    const Settings& s = settings();
    applyColours(e_, static_cast<uint32_t>(s.XLine), static_cast<uint32_t>(s.YLine),
                 static_cast<uint32_t>(s.GuideFrame));
}

void GuideGraphics::setToleranceX(int32_t v, int32_t guideSize)
{
    // The qualifier is needed: inside the class the bare name finds this member.
    kov::setToleranceX(e_, bars_, v, guideSize);
}

void GuideGraphics::setToleranceY(int32_t v, int32_t guideSize)
{
    kov::setToleranceY(e_, bars_, v, guideSize);
}

} // namespace kov
