/*
 * Passes one frame at a time through objCCDTempFrame; a second hand-over before a take replaces
 * the first.
 */
#include "frame/record/frame_globals.h"

#include <utility>

namespace kov {

void handOverFrame(CCDFrame frame)
{
    FrameGlobals& g = frameGlobals();
    g.objCCDTempFrame = std::move(frame);
    g.NewPicFileName = std::string(TempFrameName);
}

CCDFrame takeTempFrame()
{
    FrameGlobals& g = frameGlobals();
    CCDFrame taken = std::move(g.objCCDTempFrame);
    // The move takes the pixel block but leaves sizes and marker behind, so the slot must be
    // refilled.
    g.objCCDTempFrame = g.objCCDDefaultFrame;
    return taken;
}

void resetTempFrame()
{
    FrameGlobals& g = frameGlobals();
    g.objCCDTempFrame = g.objCCDDefaultFrame;
}

} // namespace kov
