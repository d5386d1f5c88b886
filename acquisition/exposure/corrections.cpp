// The dark, flat and series-combination steps of a camera-window picture.
#include <algorithm>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/header/comment_lines.h"
#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"

namespace kov {

namespace {
std::string last70(const std::string& s)
{
    return s.size() > 70 ? s.substr(s.size() - 70) : s;
}

// One correction step (dark or flat) and what differs between the two.
struct CorrectionStep {
    CCDFrame CamWindow::*frame;    // the correction file's frame
    CCDFrame CamWindow::*subFrame; // its cut-out for a sub-frame picture
    int32_t operation;             // CCDFramesOperation: 12 subtract, 16 divide
    int32_t expFlag;               // ExpFlags bit of the picture
    const char* name;              // "Dark", "Flat"
};
constexpr CorrectionStep kDarkStep{&CamWindow::objDarkFrame, &CamWindow::objDarkFrameSub, 12, 16, "Dark"};
constexpr CorrectionStep kFlatStep{&CamWindow::objFlatFrame, &CamWindow::objFlatFrameSub, 16, 32, "Flat"};

// Applies a correction frame (cut to the sub-frame when one is taken); false,
// with the message, when it does not fit the picture.
bool applyStep(CamWindow& w, CCDFrame& picture, const CorrectionStep& step, bool sub, int32_t x1, int32_t x2,
               int32_t y1, int32_t y2)
{
    CCDFrame& full = w.*step.frame;
    if (sub)
        w.*step.subFrame = getSubPic(full, x1, x2, y1, y2);
    const CCDFrame& correction = sub ? w.*step.subFrame : full;
    if (!CheckPicSize(picture, correction)) {
        w.showCapMsg(std::string(sub ? "Ausschnitt-" : "") + step.name + "frame kann nicht verwendet werden",
                     true, false);
        picture.ValidMarker = {};
        return false;
    }
    float factor = 0;
    CCDFramesOperation(picture, correction, step.operation, factor, false);
    picture.ExpFlags += step.expFlag;
    AddComment(picture, std::string(step.name) + "File: " + last70(full.FileName));
    return true;
}
} // namespace

bool applyCorrections(CamWindow& w, CCDFrame& picture, const CCDFrame& previous, int32_t x1, int32_t x2,
                      int32_t y1, int32_t y2)
{
    const auto& st = camWindowState();
    const bool sub = st.Ausschnitt;
    auto& s = settings();
    if (st.DFCheck) {
        if (!applyStep(w, picture, kDarkStep, sub, x1, x2, y1, y2))
            return false;
        if (s.DFNoNegValues) {
            if (s.DFNoNegOffset != 0)
                AddComment(picture, "Offset nach Dunkelbildkorrektur von:  " + CStrSingle(s.DFNoNegOffset));
            const std::string cut = addDarkOffset(picture, s.DFNoNegOffset);
            if (!cut.empty())
                AddComment(picture, cut);
        }
        setMaxMin(picture);
    }
    if (st.FFCheck) {
        if (!applyStep(w, picture, kFlatStep, sub, x1, x2, y1, y2))
            return false;
        setMaxMin(picture);
    }
    auto& m = mathState();
    if (previous.holdsPicture() && m.SerienMathOp != kSerienNone) {
        m.SerienMathCount += 1;
        float n = m.SerienMathCount;
        // The running mean weighs the previous result by (n - 1) / n and the new
        // picture by 1 / n, so the previous picture is the first operand.
        CCDFrame combined = previous;
        const bool ok = CCDFramesOperation(combined, picture, m.SerienMathOp, n, false);
        if (ok) {
            picture.Pixels = combined.Pixels;
            setMaxMin(picture);
        }
        camWindowState().SerieLaeuft = ok; // a failed combination stops a series run
        const std::string word = m.SerienMathOp == kSerienMean       ? "Gemitteltes"
                                 : m.SerienMathOp == kSerienMultiply ? "Multipliziertes"
                                                                     : "";
        AddComment(picture,
                   word + " Bild aus Serienaufnahmen 'Bild-Nr.: " + CStrSingle(m.SerienMathCount) + "'");
    } else {
        m.SerienMathCount = 1;
    }
    return true;
}

} // namespace kov
