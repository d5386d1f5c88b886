#pragma once
// The d_ driver's sub-frame: given by the host in 1/100000 of the picture,
// kept in binned pixels inside the binning's usable area, and turned into the
// camera's window command (the host's Y axis runs against the camera's lines).
#include <cstdint>

#include "camera/talvo/link.h"
#include "plugins/hostmodels/host_models.h"

namespace kov::plugins {

struct DrvFrame {
    int32_t bin = 0; // 1 to 4; 0 until the first sub-frame
    int32_t startX = 0, startY = 0;
    int32_t width = 0, height = 0;
};

constexpr int32_t kDrvBinnings = 4;
constexpr int32_t kFullScale = 100000;

// The sub-frame (x, y, w, h in 1/100000 of the picture) at binning index 0 to 3.
// Sizes are cut to the usable area and a start that would pass its edge is
// moved back, so the window never leaves it. False (frame unchanged) for
// another binning index.
bool setDrvSubframe(DrvFrame& f, const HostModel& m, int32_t x, int32_t y, int32_t w, int32_t h,
                    int32_t binningIndex);
// One pixel up (1), down (2), right (3) or left (4); a step out of the usable
// area and other directions change nothing.
void moveDrvFrame(DrvFrame& f, const HostModel& m, int32_t direction);
// The window command for the frame: start pixel from the usable area's left
// edge, start line from its far edge. Before the first sub-frame (bin 0) the
// start is sent unchanged with zero size and bin 0.
talvo::Window drvWindow(const DrvFrame& f, const HostModel& m);

} // namespace kov::plugins
