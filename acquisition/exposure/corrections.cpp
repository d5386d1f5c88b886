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

// The size test of a correction frame; the caller's message when it does not fit.
bool fits(CamWindow& w, CCDFrame& picture, const CCDFrame& correction, const std::string& message)
{
    if (CheckPicSize(picture, correction))
        return true;
    w.showCapMsg(message, true, false);
    picture.ValidMarker = {};
    return false;
}
} // namespace

bool applyCorrections(CamWindow& w, CCDFrame& picture, const CCDFrame& previous, int32_t x1, int32_t x2,
                      int32_t y1, int32_t y2)
{
    const auto& st = camWindowState();
    const bool sub = st.Ausschnitt;
    auto& s = settings();
    if (st.DFCheck) {
        if (sub)
            w.objDarkFrameSub = getSubPic(w.objDarkFrame, x1, x2, y1, y2);
        const CCDFrame& dark = sub ? w.objDarkFrameSub : w.objDarkFrame;
        if (!fits(w, picture, dark,
                  sub ? "Ausschnitt-Darkframe kann nicht verwendet werden"
                      : "Darkframe kann nicht verwendet werden"))
            return false;
        float factor = 0;
        CCDFramesOperation(picture, dark, 12, factor, false);
        picture.ExpFlags += 16;
        AddComment(picture, "DarkFile: " + last70(w.objDarkFrame.FileName));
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
        if (sub)
            w.objFlatFrameSub = getSubPic(w.objFlatFrame, x1, x2, y1, y2);
        const CCDFrame& flat = sub ? w.objFlatFrameSub : w.objFlatFrame;
        if (!fits(w, picture, flat,
                  sub ? "Ausschnitt-Flatframe kann nicht verwendet werden"
                      : "Flatframe kann nicht verwendet werden"))
            return false;
        float factor = 0;
        CCDFramesOperation(picture, flat, 16, factor, false);
        picture.ExpFlags += 32;
        AddComment(picture, "FlatFile: " + last70(w.objFlatFrame.FileName));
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
