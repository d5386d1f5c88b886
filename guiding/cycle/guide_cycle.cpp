/*
 * Takes one guide picture from the choice of its window to the protocol row, with the steps
 * working on guidePic_ in place. The dark goes first, while the pixels still lie as on the chip;
 * flip and rotation follow. Window, orientation and bias stay in members after the run, and
 * geometry() hands out the first two with the picture's size. Without a picture or a star the run
 * ends early, with no correction and no row.
 */
#include "guiding/cycle/guide_cycle.h"

#include "frame/math/frame_math.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"

namespace kov {

GuideCycle::GuideCycle(GuideCycleHooks hooks, GuideStarDetector detector)
    : hooks_(std::move(hooks)), detector_(std::move(detector))
{
}

GuideFrameGeometry GuideCycle::geometry() const
{
    return {window_.x1, window_.y1, guidePic_.Width, guidePic_.Height, mirrorArt_, rotApplied_};
}

bool GuideCycle::run(const GuideCycleSettings& s)
{
    window_ = guideSubFrame(s.guideX, s.guideY, s.guideSize, s.chipWidth, s.chipHeight, s.runMinutes,
                            s.pixelDriftX, s.pixelDriftY);
    protWindow_ = protWindow(window_);
    guidePic_ = hooks_.readout ? hooks_.readout(window_) : CCDFrame();
    guidePic_.DisplayRange = 0;
    if (guidePic_.holdsPicture() && hooks_.subtractDark)
        hooks_.subtractDark(guidePic_, window_);
    if (guidePic_.holdsPicture() && hooks_.demoStar)
        hooks_.demoStar(guidePic_);

    if (!guidePic_.holdsPicture()) {
        // The first marker element of a failed frame tells the reason; an abort by the user puts
        // no line in the protocol.
        if (guidePic_.ValidMarker[0] != err::UserAbort && hooks_.protocolTop)
            hooks_.protocolTop("Kamera meldet TimoOut!");
        return false;
    }

    setMaxMin(guidePic_); // the extremes the border mean leaves out
    // Orientation as the active guide setting declares the sky.
    mirrorArt_ = s.mirrorArt;
    // An empty or other mirrorArt gives -1, which leaves the picture unflipped.
    const int32_t mode = s.mirrorArt == "H"   ? flipmode::Horizontal
                         : s.mirrorArt == "V" ? flipmode::Vertical
                         : s.mirrorArt == "K" ? flipmode::HalfTurn
                                              : -1;
    if (mode >= 0)
        flipInPlace(mode, guidePic_.Width, guidePic_.Height, guidePic_.PiCount > 0 ? guidePic_.PiCount : 1,
                    guidePic_.mutablePixels());
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    try {
        guidePic_.BorderValue = GetMeanInWindow(guidePic_, x1, x2, y1, y2);
    } catch (const KovError& e) {
        // A frame of one value has no pixel between its extremes: that value is the mean.
        if (e.number() != ErrDivisionByZero)
            throw;
        guidePic_.BorderValue = guidePic_.MinPix;
    }
    // Comes after the border mean, so the blackened pixels do not pull BorderValue down.
    if (s.darkBorder > 0)
        MakeBlackBorder(guidePic_, s.darkBorder);
    RotatePicture(guidePic_, s.rotAngle);
    rotApplied_ = s.rotAngle;
    // Automatic clipping cuts at three times the border's height above the minimum: a BorderValue
    // of 120 and a MinPix of 100 give 160.
    bias_ = s.autoClipping ? (guidePic_.BorderValue - guidePic_.MinPix) * 3 + guidePic_.MinPix : s.bias;
    substarctBIAS(guidePic_, bias_);
    setMaxMin(guidePic_);
    if (hooks_.display)
        hooks_.display(guidePic_);

    GuideDetectParams detect = s.detect;
    const bool found = detector_.GetMaxPosi(guidePic_, detect);
    const GuideDetection& d = detector_.result();
    if (!found) {
        if (hooks_.protocolTop)
            hooks_.protocolTop("Signalabstand zu gering! SN=" + d.GuideSignalText);
        return false;
    }
    if (hooks_.starFound)
        hooks_.starFound(d);
    // The row's text when no correction is sent: the same six fields as the corrector's, with "o"
    // where that writes "x" for an axis within the tolerance.
    std::string action = "o|o|N|0000|0000|" + d.GuideSignalText;
    if (s.guideAktiv && hooks_.correct)
        action = hooks_.correct(d);
    if (hooks_.writeProtocol)
        hooks_.writeProtocol(protWindow_, action);
    return true;
}

} // namespace kov
