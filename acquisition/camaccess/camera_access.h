#pragma once
// The one road from other windows (guide, focusing, automation) to the camera
// window: its rules object while it is open, loaded on first use. The program
// wires the two links when it starts (the open window comes from the camera
// window's program-state entry, the load from the main window's menu
// command); tests wire a headless CamWindow.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/program.h"

namespace kov {

class CamWindow;

struct CameraWindowLinks {
    // The open and loaded camera window's rules, or null.
    std::function<CamWindow*()> openWindow;
    // Opens the camera window when none is open (the main window's menu command).
    std::function<void()> loadWindow;
};

inline CameraWindowLinks& cameraWindowLinks()
{
    return program().get<CameraWindowLinks>();
}

namespace camaccess {

// The open camera window, or null; never opens one.
CamWindow* openWindow();
// The camera window, loaded on first use; null when none can be opened.
CamWindow* window();

// The camera window's focus centre (also the guide centre): with fromMaximum
// the last picture's brightest pixel, otherwise (x, y) held inside the chip
// and written back. False when no camera window can be opened.
bool setFocusCenter(bool fromMaximum, int32_t& x, int32_t& y, bool quiet);
// Applies the current binning index to the camera window (image size, sub-frame
// and focus centre rescaled). False when no camera window can be opened.
bool setBinningValue();
// One picture through the camera window's start button (0 preview, 1 single
// picture, 2 sub-frame). False when no window could be opened or the start was
// refused (an exposure already runs).
bool cmdPicStart_Click(int16_t index);
// Saves the camera window's picture in the format of the file's extension.
// Raises KovError when no camera window can be opened or nothing was written.
void writeCCDFrame(const std::string& fileName);

} // namespace camaccess
} // namespace kov
