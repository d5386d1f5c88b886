#include "acquisition/camconnect/cam_connect.h"

#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "display/model/main_menus.h"
#include "platform/services.h"

namespace kov {

namespace {
struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};
} // namespace

void KameraVerbinden()
{
    if (mainWindowLink().mnuDemoChecked)
        return;
    auto& state = camConnectState();
    if (state.busy)
        return;
    BusyGuard guard(state.busy); // cleared on every way out, errors included
    const MsgResult answer =
        ui().msgBox({kReconnectText, kReconnectTitle, MsgButtons::YesNo, MsgIcon::Critical, 1});
    if (answer != MsgResult::Yes) {
        setDemoMode();
        return;
    }
    talvo::USB_Close();
    WaitTicks(1000);
    // A failed open is not retried here; the next failing poll asks again.
    talvo::USB_Open(settings().USB_Number ? 1 : 0);
    const auto& tables = cameraTables();
    if (const KameraInfo* cam = tables.current())
        talvo::USB_SetPhysicalChipsize(cam->XPhysical, cam->YPhysical);
    // During the window's load the list is still empty; the load selects the
    // current binning itself right afterwards.
    if (state.selectFirstBinning)
        state.selectFirstBinning();
}

} // namespace kov
