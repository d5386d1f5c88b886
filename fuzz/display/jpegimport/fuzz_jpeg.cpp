// The JPEG reader on any bytes: a damaged file may be refused with a message,
// but never crash or write outside the bitmap; a picture that loads becomes a
// colour frame of the right size.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "display/jpegimport/jpeg_import.h"
#include "frame/jpeg/jpeg_files.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"

namespace {

// Pictures past this many pixels are skipped: the reader would allocate them
// as asked, which is right for a real picture but only slows the fuzzer.
constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

int64_t claimedPixels(const uint8_t* data, size_t size)
{
    // The size fields of the first start-of-frame marker, if any.
    for (size_t i = 0; i + 8 < size; ++i)
        if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF && data[i + 1] != 0xC4 &&
            data[i + 1] != 0xC8 && data[i + 1] != 0xCC)
            return int64_t{(data[i + 5] << 8) | data[i + 6]} * ((data[i + 7] << 8) | data[i + 8]);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (claimedPixels(data, size) > kMaxPixels)
        return 0;
    // The program's state, built once for all inputs, as one running program
    // reads many files.
    static const std::shared_ptr<kov::FixedAnswerUi> ui = [] {
        static kov::ScopedProgram program;
        auto answers = std::make_shared<kov::FixedAnswerUi>();
        kov::services().ui = answers;
        return answers;
    }();
    ui->messages = 0;
    kov::cDIBSection dib;
    if (kov::LoadJpgBytes(dib, data, size)) {
        if (!dib.holdsBitmap() || dib.Width() <= 0 || dib.Height() <= 0)
            std::abort();
        kov::CCDFrame frame;
        kov::fillFrameFromDib(dib, frame);
        if (frame.Width != dib.Width() || frame.Height != 3 * dib.Height())
            std::abort();
    } else if (ui->messages != 1) {
        std::abort(); // a refused picture shows exactly one message
    }
    return 0;
}
