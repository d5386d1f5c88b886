#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include "core/entry/entry.h"
#include "frame/ops/frame_ops.h"
#include "frame/ops/new_picture.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"

namespace kov {

bool flipInPlace(int32_t mode, int32_t width, int32_t height, int32_t planes, float* pixels)
{
    if (planes <= 0)
        planes = 1;
    if (!pixels || width <= 0 || height <= 0 || height % planes != 0 || mode < 0 || mode > 2)
        return false;
    const int32_t ph = height / planes;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t planeSize = w * static_cast<std::size_t>(ph);
    for (int32_t pl = 0; pl < planes; ++pl) {
        float* plane = pixels + static_cast<std::size_t>(pl) * planeSize;
        switch (mode) {
        case flipmode::Vertical:
            for (int32_t y = 0; y < ph / 2; ++y)
                std::swap_ranges(plane + static_cast<std::size_t>(y) * w,
                                 plane + static_cast<std::size_t>(y + 1) * w,
                                 plane + static_cast<std::size_t>(ph - 1 - y) * w);
            break;
        case flipmode::Horizontal:
            for (int32_t y = 0; y < ph; ++y)
                std::reverse(plane + static_cast<std::size_t>(y) * w,
                             plane + static_cast<std::size_t>(y + 1) * w);
            break;
        default: // half turn: pixel i of the plane goes to planeSize - 1 - i
            std::reverse(plane, plane + planeSize);
            break;
        }
    }
    return true;
}

namespace {

struct Place {
    double x = 0, y = 0;
};

// Where the pixel at (x, y) of a w x (planes x ph) picture goes by the flip or
// turn: the mapping of the pixels themselves, within its own colour plane.
Place movedPlace(int32_t mode, double x, double y, int32_t w, int32_t ph)
{
    const double plane = ph > 0 ? std::max(0.0, std::floor(y / ph)) : 0;
    const double yi = y - plane * ph;
    switch (mode) {
    case flipmode::Vertical:
        return {x, plane * ph + (ph - 1 - yi)};
    case flipmode::Horizontal:
        return {w - 1 - x, y};
    case flipmode::HalfTurn:
        return {w - 1 - x, plane * ph + (ph - 1 - yi)};
    case flipmode::TurnLeft:
        return {ph - 1 - yi, plane * w + x};
    default: // TurnRight
        return {yi, plane * w + (w - 1 - x)};
    }
}

// The turned or flipped picture describes itself: its brightest and faintest
// pixel and its star centre move with the pixels (an unmeasured centre, 0, 0,
// stays unmeasured). `w` and `ph` are the picture's sizes before the change.
void movePlaces(CCDFrame& f, int32_t mode, int32_t w, int32_t ph)
{
    auto moveInt = [&](int32_t& x, int32_t& y) {
        const Place p = movedPlace(mode, x, y, w, ph);
        x = static_cast<int32_t>(std::lround(p.x));
        y = static_cast<int32_t>(std::lround(p.y));
    };
    moveInt(f.MaxX, f.MaxY);
    moveInt(f.MinX, f.MinY);
    if (f.CenterX != 0 || f.CenterY != 0) {
        const Place p = movedPlace(mode, f.CenterX, f.CenterY, w, ph);
        f.CenterX = static_cast<float>(p.x);
        f.CenterY = static_cast<float>(p.y);
    }
}

} // namespace

bool CCDFlipOperation(CCDFrame& frame, int32_t mode)
{
    try {
        // The library's size record holds the plane count in one byte.
        if (frame.PiCount < 0 || frame.PiCount > 255)
            throw KovError(err::Overflow, "Überlauf", "CCDFlipOperation");
        if (mode < flipmode::Vertical || mode > flipmode::TurnRight)
            return true;
        if (IsFrameEmpty(frame))
            throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "CCDFlipOperation");
        const int32_t planes = frame.PiCount > 0 ? frame.PiCount : 1;

        if (mode <= flipmode::HalfTurn) {
            // In place: objCCDTempFrame may hold a hand-over or an arithmetic
            // operand and is left alone.
            if (frame.Height % planes != 0)
                throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "CCDFlipOperation");
            flipInPlace(mode, frame.Width, frame.Height, planes, frame.mutablePixels());
            movePlaces(frame, mode, frame.Width, frame.Height / planes);
            return true;
        }

        // A quarter turn of each plane: w x ph becomes ph x w, the planes stay stacked.
        if (frame.Height % planes != 0)
            throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "CCDFlipOperation");
        CCDFrame turned = frame;
        turned.resizePicture(frame.Height / planes, frame.Width * planes);
        if (!turnQuarter(mode, frame.Width, frame.Height, planes, frame.pixels(), turned.mutablePixels()))
            throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "CCDFlipOperation");
        movePlaces(turned, mode, frame.Width, frame.Height / planes);
        // A file's cards describe the unturned picture (its axes, its reference
        // pixel); the turned one gets cards built from its own values when asked.
        turned.HeaderLines.assign(1, std::string());
        turned.HeaderCount = 0;
        openInNewPicWindow(std::move(turned));
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("CCDFlipOperation", e.what());
        return false;
    }
}

} // namespace kov
