#pragma once
// Small pictures for the arithmetic tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h" // pixelsOf

namespace kov::test {

// A valid frame of w x h with the given pixel values (row 0 first).
inline CCDFrame frameOf(int32_t w, int32_t h, const std::vector<float>& values)
{
    CCDFrame f;
    f.resizePicture(w, h);
    f.PiCount = 1;
    f.PicType = 32;
    float* p = f.mutablePixels();
    for (std::size_t i = 0; i < values.size(); ++i)
        p[i] = values[i];
    f.markValid();
    return f;
}

class MathTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    ScriptedUi& ui() { return services_.ui(); }
};

} // namespace kov::test
