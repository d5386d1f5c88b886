/*
 * Passes requests for the header and histogram windows to the hooks in pictureViews(), or tells
 * the user the window does not exist while its hook is empty.
 */
#include "display/model/picture_views.h"

#include "frame/record/ccd_frame.h"
#include "platform/services.h"

namespace kov {

namespace {
void missingWindow(const std::string& what)
{
    ui().message(what + " gibt es in diesem Programm nicht.");
}
} // namespace

std::string headerTitle(const CCDFrame& frame)
{
    return "Header von: " + frame.FileName;
}

void showPictureHeader(CCDFrame& frame, bool blnFIT)
{
    const auto& show = pictureViews().showHeader;
    if (!show) {
        missingWindow("Die Header-Anzeige");
        return;
    }
    // The frame goes by reference, so header fields edited in the dialog change the caller's
    // frame.
    show(frame, headerTitle(frame), blnFIT);
}

void showHistogramWindow(const std::string& caption)
{
    const auto& open = pictureViews().openHistogramWindow;
    if (!open) {
        missingWindow("Das Histogrammfenster");
        return;
    }
    open(caption);
}

// Appends without looking for duplicates, so register each source once.
void addMathFrameSource(std::function<const CCDFrame*(PicForm*)> frameOf)
{
    pictureViews().mathFrameSources.push_back(std::move(frameOf));
}

} // namespace kov
