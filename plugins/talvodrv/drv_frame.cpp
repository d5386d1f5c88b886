/*
 * Turns the host's fractional sub-frame into binned pixels, shifts it and builds the camera window
 * from it. setDrvSubframe() fits the frame into the usable area and moveDrvFrame() keeps it there.
 * drvWindow() relies on that when it adds the binning's offset and flips the lines.
 */
#include "plugins/talvodrv/drv_frame.h"

#include <algorithm>

namespace kov::plugins {
namespace {

// value x usable / 100000, truncated, in 64 bits so no host value overflows.
int32_t scaled(int32_t value, int32_t usable)
{
    // With 1001 usable pixels, 50000 gives 500; negative values give 0 and values above 100000
    // give the full 1001.
    return int32_t(std::clamp<int64_t>(int64_t(value) * usable / kFullScale, 0, usable));
}

} // namespace

bool setDrvSubframe(DrvFrame& f, const HostModel& m, int32_t x, int32_t y, int32_t w, int32_t h,
                    int32_t binningIndex)
{
    if (binningIndex < 0 || binningIndex >= kDrvBinnings)
        return false;
    const int32_t bin = binningIndex + 1;
    const int32_t usableW = m.imageWidth / bin;
    const int32_t usableH = m.imageHeight / bin;
    DrvFrame n;
    n.bin = bin;
    n.width = scaled(w, usableW);
    n.height = scaled(h, usableH);
    // A start of 80000 and a width of 50000 on 1000 usable pixels give 800 and 500, so the start
    // moves back to 500.
    n.startX = std::min(scaled(x, usableW), usableW - n.width);
    n.startY = std::min(scaled(y, usableH), usableH - n.height);
    f = n;
    return true;
}

void moveDrvFrame(DrvFrame& f, const HostModel& m, int32_t direction)
{
    if (f.bin < 1)
        return;
    int32_t x = f.startX, y = f.startY;
    switch (direction) {
    case 1:
        ++y;
        break;
    case 2:
        --y;
        break;
    case 3:
        ++x;
        break;
    case 4:
        --x;
        break;
    default:
        return;
    }
    if (x < 0 || y < 0 || x + f.width > m.imageWidth / f.bin || y + f.height > m.imageHeight / f.bin)
        return;
    f.startX = x;
    f.startY = y;
}

talvo::Window drvWindow(const DrvFrame& f, const HostModel& m)
{
    talvo::Window w;
    if (f.bin < 1) {
        w.startPixel = f.startX;
        w.startLine = f.startY;
        return w;
    }
    const AreaOffset& o = m.offset[size_t(f.bin - 1)];
    w.binX = w.binY = uint8_t(f.bin);
    w.startPixel = f.startX + o.x;
    w.startLine = m.imageHeight / f.bin + o.y - f.startY - f.height;
    w.numPixels = f.width;
    w.numLines = f.height;
    return w;
}

} // namespace kov::plugins
