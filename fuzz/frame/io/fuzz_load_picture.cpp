// LoadCCDFrame on any bytes, under every file type: the first input byte
// chooses the extension (AST, TIFF, BMP, or a name that leaves the choice to
// the content: FITS or AST), the rest is the file. The result must be a
// picture whose pixel array matches its size and that the input could hold,
// or no picture; never a crash, and never memory for data the file lacks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "frame/io/picture_files.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

std::string scratchFile(const char* ext)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kov_fuzz_load_" + std::to_string(::getpid()) + ext;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kExt[] = {".ast", ".tif", ".bmp", ".fit"};
    const std::string file = scratchFile(kExt[data[0] % 4]);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    // The program's state, built once for all inputs, as one running program
    // reads many files.
    static const bool setUp = [] {
        static kov::ScopedProgram program;
        kov::services().ui = std::make_shared<kov::FixedAnswerUi>();
        return true;
    }();
    (void)setUp;
    const kov::CCDFrame frame = kov::LoadCCDFrame(file);
    std::remove(file.c_str());

    if (frame.holdsPicture()) {
        const size_t n = frame.Pixels.size();
        if (n != static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height))
            std::abort();
        // At least half a byte of the file per pixel (4-bit BMP is the densest).
        if (n > 2 * size)
            std::abort();
        volatile float sink = 0;
        const float* p = frame.pixels();
        for (size_t i = 0; i < n; i += 61)
            sink = sink + p[i];
    }
    return 0;
}
