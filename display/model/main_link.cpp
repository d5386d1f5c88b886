#include "display/model/main_link.h"

#include "frame/record/frame_globals.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {

std::string noPictureWindowText(const std::string& path)
{
    return "Die Datei '" + path +
           "' kann noch nicht angezeigt werden: Bildfenster gibt es erst in einer späteren Version "
           "des Programms.";
}

bool openPictureFile(const std::string& path)
{
    frameGlobals().NewPicFileName = path;
    auto& factory = mainLink().pictureWindows;
    if (!factory) {
        ui().message(noPictureWindowText(path));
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
