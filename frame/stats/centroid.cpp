/*
 * Stores a star centre in the frame, leaving the search itself to GetFourierCenter, which works on
 * a cut-out window, on the whole frame, or on the whole frame with box peaks collected earlier.
 * CenterX and CenterY are written together and only after a star was found.
 */
#include <exception>

#include "core/entry/entry.h"
#include "frame/kernels/kernels.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"

namespace kov {

void SetFourierCenter(CCDFrame& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    if (IsFrameEmpty(frame))
        return;
    try {
        // A zero in either x2 or y2 selects the whole frame, whatever x1 and y1 hold.
        if (x2 != 0 && y2 != 0) {
            // getSubPic moves a window that passes the right or top edge back
            // inside; the centre is counted from where the window really began.
            SubPicWindow win{x1, x2, y1, y2};
            const CCDFrame cut = getSubPic(frame, win);
            if (IsFrameEmpty(cut))
                return;
            const StarCentre c = GetFourierCenter(cut.pixels(), cut.Width, cut.Height);
            if (!c.found)
                return;
            // The window start counts from 1 and the found centre from 0, hence the - 1: a centre
            // at 10 in a window beginning at column 101 is frame column 110.
            frame.CenterX = static_cast<float>(c.x - 1 + win.x1);
            frame.CenterY = static_cast<float>(c.y - 1 + win.y1);
        } else {
            const StarCentre c = GetFourierCenter(frame.pixels(), frame.Width, frame.Height);
            if (!c.found)
                return;
            frame.CenterX = static_cast<float>(c.x);
            frame.CenterY = static_cast<float>(c.y);
        }
    } catch (const std::exception& e) {
        ShowModuleError("SetFourierCenter", e.what());
    }
}

// Unlike the window version this one catches nothing, so an exception from the search reaches the
// caller.
void SetFourierCenter(CCDFrame& frame, const BoxPeaks& peaks)
{
    if (IsFrameEmpty(frame))
        return;
    const StarCentre c = GetFourierCenter(frame.pixels(), frame.Width, frame.Height, peaks);
    if (!c.found)
        return;
    frame.CenterX = static_cast<float>(c.x);
    frame.CenterY = static_cast<float>(c.y);
}

} // namespace kov
