#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "frame/ops/frame_ops.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

[[noreturn]] void outOfRange()
{
    throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "getSubPic");
}

// Copies the window's rows [y1, y1 + h) and columns [x1, x1 + w) of one plane
// (rows planeOffset ... of the source) into rows dstOffset ... of the result;
// parts of the window outside the source's width x height stay 0.
void copyWindow(const CCDFrame& src, CCDFrame& dst, int32_t x1, int32_t y1, int32_t w, int32_t h,
                int32_t srcPlaneOffset, int32_t dstOffset)
{
    const int32_t i0 = std::max(0, -x1);
    const int32_t i1 = std::min(w, src.Width - x1);
    if (i0 >= i1)
        return;
    const float* s = src.pixels();
    float* d = dst.mutablePixels();
    for (int32_t j = 0; j < h; ++j) {
        const int32_t ys = y1 + j;
        if (ys < 0 || ys >= src.Height)
            continue;
        const float* srow =
            s + static_cast<std::size_t>(ys + srcPlaneOffset) * static_cast<std::size_t>(src.Width);
        float* drow = d + static_cast<std::size_t>(j + dstOffset) * static_cast<std::size_t>(w);
        std::copy(srow + x1 + i0, srow + x1 + i1, drow + i0);
    }
}

// The star centre of the source in the cut's coordinates: moved with the
// window's origin, within its own colour plane when the picture has three. A
// centre outside the window is no centre of the cut and stays 0, 0, as in a
// frame nobody has measured.
void moveCentre(const CCDFrame& src, CCDFrame& dst, int32_t x1, int32_t y1, int32_t w, int32_t h,
                int32_t planes, int32_t planeRows)
{
    float cy = src.CenterY;
    int32_t plane = 0;
    if (planes == 3 && planeRows > 0)
        while (plane < 2 && cy >= static_cast<float>(planeRows)) {
            cy -= static_cast<float>(planeRows);
            ++plane;
        }
    const float cx = src.CenterX - static_cast<float>(x1);
    cy -= static_cast<float>(y1);
    if (cx >= 0 && cx <= static_cast<float>(w - 1) && cy >= 0 && cy <= static_cast<float>(h - 1)) {
        dst.CenterX = cx;
        dst.CenterY = cy + static_cast<float>(plane * h);
    }
}

} // namespace

CCDFrame getSubPic(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    SubPicWindow window{x1, x2, y1, y2};
    return getSubPic(frame, window);
}

CCDFrame getSubPic(CCDFrame& frame, SubPicWindow& window)
{
    if (frame.PiCount == 0)
        frame.PiCount = 1;
    // A window past the right edge or the top is moved back inside; one that
    // begins left of or below the picture is not moved.
    if (window.x2 > frame.Width) {
        window.x1 -= window.x2 - frame.Width;
        window.x2 = frame.Width;
    }
    if (window.y2 > frame.Height) {
        window.y1 -= window.y2 - frame.Height;
        window.y2 = frame.Height;
    }
    const int32_t x1 = window.x1 - 1;
    const int32_t x2 = window.x2 - 1;
    const int32_t y1 = window.y1 - 1;
    const int32_t y2 = window.y2 - 1;

    CCDFrame result = frame;
    result.Modified = true;
    // A file's cards describe that file's picture (its size, its reference
    // pixel); the cut gets cards built from its own values when they are needed.
    result.HeaderLines.assign(1, std::string());
    result.HeaderCount = 0;
    result.CenterX = result.CenterY = 0;
    try {
        const int32_t planes = frame.PiCount;
        const int32_t p = static_cast<int32_t>(RoundEven(static_cast<double>(frame.Height) / planes));
        const int32_t w = x2 - x1 + 1;
        const int32_t h = y2 - y1 + 1;
        if (w <= 0 || h <= 0)
            outOfRange();
        result.resizePicture(w, planes > 1 ? planes * h : h);
        // The reference pixel keeps pointing at the same sky position.
        result.CRPIX1 = frame.CRPIX1 - x1;
        result.CRPIX2 = frame.CRPIX2 - y1;

        if (planes == 1 || planes == 3) {
            if (IsFrameEmpty(frame))
                outOfRange();
        }
        if (planes == 1) {
            copyWindow(frame, result, x1, y1, w, h, 0, 0);
        } else if (planes == 3) {
            // Every window row read must exist in all three planes.
            const int32_t lastRow = std::min(y2, frame.Height - 1);
            if (lastRow >= 0 && lastRow >= y1 && lastRow + 2 * p > frame.Height - 1)
                outOfRange();
            for (int32_t plane = 0; plane < 3; ++plane)
                copyWindow(frame, result, x1, y1, w, h, plane * p, plane * h);
        } else {
            ui().message("Subbilder bei CmosfB-Rohbilder nicht erlaubt!");
        }
        if (planes == 1 || planes == 3)
            moveCentre(frame, result, x1, y1, w, h, planes, p);
    } catch (const std::exception& e) {
        ShowModuleError("getSubPic", e.what());
    }
    // Also after an error: the extremes and their places describe the pixels
    // the cut really holds, never the source's.
    setMaxMin(result);
    return result;
}

} // namespace kov
