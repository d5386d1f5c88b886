#pragma once
// A program folder for the optics file, two camera models (768 x 512 and
// 3072 x 2048 pixels of 9 um) and a message transcript.
#include <gtest/gtest.h>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/record/frame_globals.h"
#include "telescope/optics/optics_file.h"
#include "tests/core/dialogs/dialog_fixture.h"

namespace kov::test {

class OpticsTest : public DialogTest {
protected:
    OpticsTest()
    {
        services.ui().autoAcknowledge(true);
        CameraTables& t = cameraTables();
        KameraInfo small{"TALVO402", 800, 520, 90, 90, 2, 0, 65535};
        KameraInfo large{"TALVO6303", 3100, 2056, 90, 90, 3, 1, 65535};
        t.CamTable = {small, large};
        t.BinTable = {{{768, 0, 512, 0, 1, 1, "1x1", ""}, {384, 0, 256, 0, 2, 2, "2x2", ""}},
                      {{3072, 0, 2048, 0, 1, 1, "1x1", ""},
                       {1536, 0, 1024, 0, 2, 2, "2x2", ""},
                       {1024, 0, 682, 0, 3, 3, "3x3", ""}}};
        t.FirstCamTyp = 21;
        t.LastCamTyp = 22;
        t.AktTyp = 21;
        settings().HeaderUpdate = true;
        frameGlobals().objCCDDefaultFrame.EQUINOX = 2000; // as the settings give it
    }
    std::string file() const { return opticsFile(); }
    std::string text() const { return readFile(file()); }
    std::vector<std::string> messages() { return services.ui().messages(); }
};

// Runs a case under both decimal separators.
class OpticsSeparatorTest : public OpticsTest, public ::testing::WithParamInterface<char> {
protected:
    ScopedDecimalChar separator{GetParam()};
};

inline std::string separatorName(const ::testing::TestParamInfo<char>& info)
{
    return info.param == ',' ? "Comma" : "Dot";
}

} // namespace kov::test
