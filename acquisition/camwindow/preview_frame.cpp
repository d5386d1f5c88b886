#include "acquisition/camwindow/preview_frame.h"

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/numtext/numtext.h"

namespace kov {

void PreviewFrame::setFocusCenter(bool blnFromMaxValue, int32_t& x, int32_t& y, bool)
{
    if (blnFromMaxValue) {
        if (!w_.objCCDFrame.holdsPicture())
            return;
        x = w_.objCCDFrame.MaxX;
        y = w_.objCCDFrame.MaxY;
    }
    auto& st = camWindowState();
    st.FocusX = static_cast<int16_t>(x);
    st.FocusY = static_cast<int16_t>(y);
    w_.txtFX = CStr(x);
    w_.txtFY = CStr(y);
}

void PreviewFrame::setSysprobPosition()
{
    auto& st = camWindowState();
    const SubFrame sf = subFrameOf(w_);
    st.AusschnittX1 = static_cast<int16_t>(sf.x1);
    st.AusschnittY1 = static_cast<int16_t>(sf.y1);
    st.AusschnittX2 = static_cast<int16_t>(sf.x2);
    st.AusschnittY2 = static_cast<int16_t>(sf.y2);
    st.FocusX = static_cast<int16_t>(IsNumeric(w_.txtFX) ? CLng(w_.txtFX) : 0);
    st.FocusY = static_cast<int16_t>(IsNumeric(w_.txtFY) ? CLng(w_.txtFY) : 0);
}

void PreviewFrame::RefreshAusschnitt() {}

void PreviewFrame::NewFocusFrame() {}

} // namespace kov
