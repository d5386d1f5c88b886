// The FITS reader on any bytes: it must end with a picture whose pixel array
// matches its size, or with no picture, never crash nor take memory for data
// the input does not hold. A picture read is also given a header again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "frame/fits/fits_header.h"
#include "frame/fits/fits_reader.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's state, built once for all inputs, as one running program
    // reads many files.
    static const bool setUp = [] {
        static kov::ScopedProgram program;
        kov::services().ui = std::make_shared<kov::FixedAnswerUi>();
        return true;
    }();
    (void)setUp;

    // The loader hands over a stream behind the first four bytes "SIMP"; other
    // inputs are taken as if they began with them, so every byte reaches the reader.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("SIMP", 0) == 0)
        bytes.erase(0, 4);
    std::istringstream in(bytes);

    kov::CCDFrame frame;
    frame.DisplayRange = -1;
    frame.PreviewFactor = 1;
    kov::ReadFIT(frame, in);

    if (frame.holdsPicture()) {
        if (frame.Pixels.size() != static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height))
            std::abort();
        // The data must have come from the input.
        if (frame.Pixels.size() * static_cast<size_t>(frame.BytesPerPixel) > size)
            std::abort();
        volatile float sink = 0;
        const float* p = frame.pixels();
        for (size_t i = 0; i < frame.Pixels.size(); i += 97)
            sink = sink + p[i];
        (void)kov::CreateFitHeader(frame);
    }
    return 0;
}
