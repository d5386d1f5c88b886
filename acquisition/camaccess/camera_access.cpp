/*
 * Forwards calls to the camera window, which each function fetches anew through window() instead
 * of keeping a pointer. If none can be had, the answer is false, or a KovError from writeCCDFrame.
 * After changing the focus centre or binning, the optional changed callback is run.
 */
#include "acquisition/camaccess/camera_access.h"

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/exposure/exposure.h"
#include "platform/error.h"

namespace kov::camaccess {

CamWindow* openWindow()
{
    auto& open = cameraWindowLinks().openWindow;
    return open ? open() : nullptr;
}

CamWindow* window()
{
    if (CamWindow* w = openWindow())
        return w;
    if (auto& load = cameraWindowLinks().loadWindow)
        load();
    // The load link returns nothing, so the window is asked for again; null means loading did not
    // open one.
    return openWindow();
}

bool setFocusCenter(bool fromMaximum, int32_t& x, int32_t& y, bool quiet)
{
    CamWindow* w = window();
    if (!w)
        return false;
    w->preview.setFocusCenter(fromMaximum, x, y, quiet);
    if (w->changed)
        w->changed();
    return true;
}

bool setBinningValue()
{
    CamWindow* w = window();
    if (!w)
        return false;
    w->setBinningValue();
    if (w->changed)
        w->changed();
    return true;
}

bool cmdPicStart_Click(int16_t index)
{
    CamWindow* w = window();
    return w && kov::cmdPicStart_Click(*w, index);
}

void writeCCDFrame(const std::string& fileName)
{
    CamWindow* w = window();
    if (!w)
        throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!", "writeCCDFrame");
    w->writeCCDFrame(fileName);
}

} // namespace kov::camaccess
