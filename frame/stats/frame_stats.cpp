/*
 * Derives a frame's data range and display limits. The setMaxMin variants differ only in where the
 * cuts and the pixel statistics come from and meet in applyStatistics, which writes the results
 * into the frame. setMinMaxRanges changes the display limits alone and starts from MinPix and
 * MaxPix, so these must already match the pixels.
 */
#include "frame/stats/frame_stats.h"

#include <algorithm>
#include <exception>

#include "core/entry/entry.h"
#include "core/settings/settings.h"
#include "frame/kernels/kernels.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

bool IsFrameEmpty(const CCDFrame& frame)
{
    return !frame.sizeMatchesPixels() || frame.pixels() == nullptr;
}

bool CheckPicSize(const CCDFrame& a, const CCDFrame& b)
{
    if (a.Width != b.Width || a.Height != b.Height) {
        ui().message("Bilder sind nicht identisch. Es kann daher nicht berechnet werden!");
        return false;
    }
    return true;
}

void setMaxMin(CCDFrame& frame)
{
    const Settings& s = settings();
    setMaxMin(frame, s.CutMaxValue, s.CutMinValue);
}

namespace {

// The statistics must cover exactly the pixels the frame holds now. If the limits cannot be
// computed, the extremes stored before stay and the display limits keep their old values.
void applyStatistics(CCDFrame& frame, const PictureStatistics& stats, float cutMaxPercent,
                     float cutMinPercent)
{
    try {
        const PicMaxMin mm = stats.extremes(frame.pixels(), frame.Width);
        frame.MaxPix = mm.max;
        frame.MinPix = mm.min;
        frame.MaxX = mm.maxX;
        frame.MaxY = mm.maxY;
        frame.MinX = mm.minX;
        frame.MinY = mm.minY;

        const AutoLimits lim =
            stats.autoLimits(frame.pixels(), frame.Width, frame.Height, cutMaxPercent, cutMinPercent);
        frame.AutoMax = lim.autoMax;
        frame.AutoMin = lim.autoMin;
        // Needs the new MaxPix, so the extremes have to be stored first.
        if (frame.AutoMax > frame.MaxPix)
            frame.AutoMax = frame.MaxPix;
        // The lower limit falls back to 0 here, not to MaxPix.
        if (frame.AutoMin > frame.MaxPix)
            frame.AutoMin = 0;

        // Comes last because it copies the values settled above.
        if (frame.DisplayRange == 1) {
            frame.Max = frame.AutoMax;
            frame.Min = frame.AutoMin;
        } else {
            frame.Max = frame.MaxPix;
            frame.Min = frame.MinPix;
        }
    } catch (const std::exception& e) {
        ShowModuleError("setMaxMin", e.what());
    }
}

} // namespace

void setMaxMin(CCDFrame& frame, float cutMaxPercent, float cutMinPercent)
{
    if (IsFrameEmpty(frame))
        return;
    try {
        // One pass over all pixels, starting at index 0; a reader that gathered its own statistics
        // saves this pass.
        PictureStatistics stats(frame.Pixels.size());
        stats.add(frame.pixels(), frame.Pixels.size(), 0);
        applyStatistics(frame, stats, cutMaxPercent, cutMinPercent);
    } catch (const std::exception& e) {
        ShowModuleError("setMaxMin", e.what());
    }
}

void setMaxMin(CCDFrame& frame, const PictureStatistics& gathered)
{
    if (IsFrameEmpty(frame))
        return;
    const Settings& s = settings();
    applyStatistics(frame, gathered, s.CutMaxValue, s.CutMinValue);
}

void setMinMaxRanges(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    if (IsFrameEmpty(frame))
        return;
    // An empty window (x1 > x2) leaves the limits at the swapped data range, as
    // the running extremes start there; a window outside the picture is refused
    // before anything changes, so nothing outside the pixel array is read.
    if (x1 <= x2 && y1 <= y2 && (x1 < 0 || y1 < 0 || x2 >= frame.Width || y2 >= frame.Height)) {
        ShowModuleError("setMinMaxRanges", TextSubscriptOutOfRange);
        return;
    }
    // Starting from the opposite ends lets the window's pixels pull both limits in: with data from
    // 10 to 500 and a window from 40 to 90, hi climbs from 10 to 90 and lo drops from 500 to 40.
    float hi = frame.MinPix;
    float lo = frame.MaxPix;
    const float* p = frame.pixels();
    for (int32_t y = y1; y <= y2; ++y) {
        const float* row = p + static_cast<std::size_t>(y) * frame.Width;
        for (int32_t x = x1; x <= x2; ++x) {
            hi = std::max(hi, row[x]);
            lo = std::min(lo, row[x]);
        }
    }
    // MaxPix, MinPix and the automatic limits stay untouched, so the next setMaxMin replaces this
    // choice.
    frame.Max = hi;
    frame.Min = lo;
}

} // namespace kov
