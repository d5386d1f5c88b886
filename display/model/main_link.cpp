/*
 * Opens picture files in new windows and switches the status clock, both through mainLink().
 */
#include "display/model/main_link.h"

#include "core/entry/trace.h"
#include "frame/record/frame_globals.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {

bool openPictureFile(const std::string& path)
{
    // Set before the window is created, because the new window reads it while loading.
    frameGlobals().NewPicFileName = path;
    auto& factory = mainLink().pictureWindows;
    if (!factory) {
        traceUnsetHook("mainLink().pictureWindows");
        return false;
    }
    factory->newPictureWindow();
    return true;
}

void setStatusClockEnabled(bool on)
{
    if (TimerSeam* t = mainLink().Timer1)
        t->setEnabled(on);
}

} // namespace kov
