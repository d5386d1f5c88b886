#pragma once
// Frames, raw FITS files and outside tools for the FITS tests.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "core/time/time_text.h"
#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/io/picture_test_util.h" // runTool, toolExists
#include "tests/support/test_support.h"

namespace kov::test {

// A frame of w x h single values from f(x, y), statistics set, marked valid.
CCDFrame makeFrame(int32_t w, int32_t h, const std::function<float(int, int)>& f);

// A raw FITS file: cards (each padded to 80), END, padded to 2880, then data
// padded to 2880 unless exact is set.
std::string rawFits(const std::vector<std::string>& cards, const std::string& data, bool padData = true);
// A card "KEY     = value" with the value right-aligned in columns 11-30 (numbers) or as given.
std::string card(const std::string& key, const std::string& value);
// Big-endian 16-bit values.
std::string be16(const std::vector<int16_t>& values);

// A python3 that imports astropy and numpy, or "" when there is none.
std::string astropyPython();

// Program state, services and a temp folder for each test; plain OK boxes are
// answered and recorded.
class FitsTest : public ::testing::Test {
protected:
    FitsTest()
    {
        services_.ui().autoAcknowledge(true);
        settings().HeaderAstroart = true; // the setting's default
    }
    std::vector<std::string> messages() { return services_.ui().messages(); }

    ScopedProgram program_;
    ScopedServices services_;
    TempDir dir_;
};

} // namespace kov::test
