#include <exception>
#include <string>

#include "core/entry/error_box.h"
#include "frame/kernels/kernels.h"
#include "frame/math/frame_math.h"
#include "frame/ops/frame_ops.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/services.h"

namespace kov {
namespace {

bool runCommand(CCDFrame& frame, int32_t code)
{
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        // The flip reports its own failures; a failed flip is no success.
        return CCDFlipOperation(frame, code);
    case 6:
        return ApplyPixKorr(frame, 0, 0, PixKorrBySize);
    case 7:
        if (frame.EXPTRANS > 0 && frame.EXPOSURE > 0 && !IsFrameEmpty(frame)) {
            ShutterKorr(frame.Width, frame.Height, frame.EXPTRANS, frame.EXPOSURE, frame.mutablePixels());
            return true;
        }
        return false;
    case mathop::Offset:
    case mathop::Divide:
    case mathop::Multiply:
    case mathop::Invert: {
        // Carried out even when the value dialog was cancelled or nothing changed.
        float value = 0;
        CCDMathOperation(frame, code, value);
        return true;
    }
    case mathop::Add:
    case mathop::Subtract:
    case mathop::Quotient:
    case mathop::Product:
    case mathop::Mean: {
        // The mean of two pictures from the menu is their plain mean: a factor of
        // 2 keeps the weight of an earlier exposure series (SerienMathCount) out of it.
        float factor = code == mathop::Mean ? 2.0f : 0.0f;
        return CCDFramesOperation(frameGlobals().objCCDTempFrame, frame, code, factor, true);
    }
    default:
        ui().message("Kommando: " + std::to_string(code) + " in Function 'PicFunction' nicht zulässig!");
        return false;
    }
}

} // namespace

bool PicFunction(CCDFrame& frame, int32_t code)
{
    try {
        if (static_cast<int64_t>(frame.Width) + frame.Height == 0)
            return false;
        if (!runCommand(frame, code))
            return false;
        frame.Modified = true;
        setMaxMin(frame);
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("PicFunction", e.what());
    }
    return false;
}

} // namespace kov
