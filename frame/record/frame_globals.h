#pragma once
// The program-wide frames: the header template of every camera picture, the
// hand-over frame to a picture window about to open (also operand A of two-frame
// arithmetic), the demo picture of the camera model, the pixel-correction
// editor's dark frame, and the name of what the next picture window loads.
#include <string>
#include <string_view>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// The NewPicFileName that tells a new picture window to take objCCDTempFrame.
inline constexpr std::string_view TempFrameName = "objCCDTempFrame";

struct FrameGlobals {
    CCDFrame objCCDDefaultFrame;
    CCDFrame objCCDTempFrame;
    CCDFrame objCCDDemoFrame;
    CCDFrame objCCDDarkFrame;
    std::string NewPicFileName;
};

inline FrameGlobals& frameGlobals()
{
    return program().get<FrameGlobals>();
}

// A producer hands a frame to the next picture window: the frame is moved into
// objCCDTempFrame (pass std::move(f) when the source is dropped; a copy shares
// the pixels anyway) and NewPicFileName names it.
void handOverFrame(CCDFrame frame);

// The picture window's take-over: returns objCCDTempFrame (moved out, no pixel
// copy) and resets objCCDTempFrame to a copy of objCCDDefaultFrame.
CCDFrame takeTempFrame();

// Resets objCCDTempFrame to a copy of objCCDDefaultFrame (after a hand-over, the
// arithmetic dialog's cancel).
void resetTempFrame();

} // namespace kov
