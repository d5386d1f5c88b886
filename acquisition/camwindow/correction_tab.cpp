#include "acquisition/camwindow/correction_tab.h"

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/numtext/numtext.h"
#include "platform/services.h"

namespace kov {

bool CorrectionTab::CheckDark()
{
    auto& st = camWindowState();
    if (!st.DFCheck)
        return true;
    if (w_.objDarkFrame.holdsPicture() && w_.objDarkFrame.Width == st.AktMaxX &&
        w_.objDarkFrame.Height == st.AktMaxY)
        return true;
    ui().msgBox(
        {"Das Dunkelbild passt nicht zur Größe der Aufnahme!\r\rDunkelbild: " + CStr(w_.objDarkFrame.Width) +
             "x" + CStr(w_.objDarkFrame.Height) + "\rAufname:   " + CStr(st.AktMaxX) + "x" +
             CStr(st.AktMaxY) + "\r\rDie Dunkelbildoption wurde deaktiviert!",
         "", MsgButtons::Ok, MsgIcon::Critical, 1});
    st.DFCheck = false;
    return false;
}

bool CorrectionTab::setAutoKorr()
{
    return true;
}

} // namespace kov
