#pragma once
// The picture display's windows that widget-free parts open, and what the
// picture-holding windows share: the histogram window, the header dialogs, the
// frames the picture arithmetic dialog offers, and the quick-save counter.
// Display's window libraries fill the hooks when the program starts
// (installPictureWindows); an empty hook means the window does not exist in
// this program, and the caller says so instead of pretending to work.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/program.h"

namespace kov {

struct CCDFrame;
class PicForm;

struct PictureViews {
    // A new histogram window on objHistogramm with this caption.
    std::function<void(const std::string& caption)> openHistogramWindow;
    // The header dialog (blnFIT false: the header fields, edited in place) or
    // the FITS cards read-only (blnFIT true) of a frame.
    std::function<void(CCDFrame& frame, const std::string& title, bool blnFIT)> showHeader;
    // Kinds of window whose frame the picture arithmetic dialog offers besides
    // the picture windows; each gives a window's frame or null.
    std::vector<std::function<const CCDFrame*(PicForm*)>> mathFrameSources;
};

inline PictureViews& pictureViews()
{
    return program().get<PictureViews>();
}

// Program-wide state of the picture-holding windows.
struct PictureWindowState {
    int32_t QuicksaveCounter = 0;
};

inline PictureWindowState& pictureWindowState()
{
    return program().get<PictureWindowState>();
}

// "Header von: " + the frame's file name: the title the windows pass.
std::string headerTitle(const CCDFrame& frame);

// ShowHeader of a picture-holding window: the header dialogs on the frame.
void showPictureHeader(CCDFrame& frame, bool blnFIT);

// Opens the histogram window on objHistogramm.
void showHistogramWindow(const std::string& caption);

// A further kind of window whose frame the arithmetic dialog offers.
void addMathFrameSource(std::function<const CCDFrame*(PicForm*)> frameOf);

} // namespace kov
