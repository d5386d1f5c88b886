#pragma once
// The guide window's graphics as one object the window owns: the picture's
// marking lines, the drift field, the history chart and the layout that
// follows the window's size, with the program-wide values they use (the
// field scale, the span, the colours). The window shows the elements and
// hands its background surface in as the canvas.
#include <cstdint>
#include <string>

#include "guiding/graphics/drift_field.h"
#include "guiding/graphics/guide_elements.h"
#include "guiding/graphics/guide_layout.h"
#include "guiding/graphics/history_graph.h"
#include "guiding/graphics/overlay_lines.h"

namespace kov {

class GuideGraphics {
public:
    explicit GuideGraphics(GuideCanvas& canvas);

    GuideElements& elements() { return e_; }
    const GuideElements& elements() const { return e_; }
    const HistoryGraph& history() const { return history_; }
    const ToleranceBars& tolerance() const { return bars_; }
    // The "Target- Scale:" box's text as the rules left it.
    const std::string& fieldSizeText() const { return fieldSizeText_; }

    // The window's load: scale box from FieldSize (0 becomes 4), span from
    // Resulution, both bands from the stored tolerances, "Schmal" lines, the
    // colours, and a fresh history whose first point is the deviation now.
    void load(int32_t guideSize, int32_t maxXScale, int32_t maxYScale, bool quard, double now, float devX = 0,
              float devY = 0);

    // Form_Resize.
    void resize(const GuideClientSize& client);
    // cboFieldSize_Click: a typed or chosen scale; the grid and all dots again.
    void setFieldSize(const std::string& text);
    // cmdClearField_Click: the dots go (until the next full repaint).
    void clearField();
    // "Alles Löschen": the dots go and the history starts again at this point.
    void clearAll(double now, float devX, float devY);
    // A star was measured: the star cross and the history's new point.
    void starFound(int32_t width, int32_t height, float devX, float devY, double now);
    // The two halves of starFound: BrightnessGraph and HistoryGraph.
    void starCross(int32_t width, int32_t height, float devX, float devY);
    void addToHistory(float devX, float devY, double now);
    // The span stored in Resulution; one that is no span (0 or less, a
    // settings file without it) becomes the default of 300 s.
    void loadSpan();
    // cboResulution_Click; false (with its message) when the text was refused.
    bool setSpan(const std::string& text);
    // cboLinienArt_Change with the chosen entry (-1: typed text).
    void setLineStyle(int index) { applyLineStyle(e_, index); }
    // setCols from the program's colours (after "Farben...", at activation).
    void applyProgramColours();
    // The tolerance scroll bars and "x = y".
    void setToleranceX(int32_t v, int32_t guideSize);
    void setToleranceY(int32_t v, int32_t guideSize);
    void setQuard(bool on) { bars_.quard = on; }

private:
    GuideCanvas& canvas_;
    GuideElements e_;
    HistoryGraph history_;
    ToleranceBars bars_;
    std::string fieldSizeText_ = "4";

    HistoryLook look() const;
    void keep(const HistoryLook& look);
};

} // namespace kov
