/*
 * Checks the text report that statusReportLines builds from the settings, the camera tables and
 * the default frame. The fixture loads settings from a temporary program folder and selects camera
 * model 21, and each test runs with a comma and with a point as decimal sign. Tests change the
 * shared state first and then build the report, which reads the values current at that moment.
 */
#include <QListWidget>
#include <gtest/gtest.h>

#include "core/camtable/camtable.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "display/statusreport/status_report.h"
#include "frame/record/frame_globals.h"
#include "frame/settingsfile/load_settings.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class StatusReportTest : public testing::TestWithParam<char> {
protected:
    StatusReportTest()
    {
        // The folder and the ini path must be set before LoadSettings, and the camera model is
        // chosen after it. A failed load throws, so no test body runs on half-loaded settings.
        services_.setProgramDir(dir_.str());
        IniFile() = (dir_ / "Kovex_setting.ini").string();
        if (!LoadSettings())
            throw std::runtime_error("settings");
        selectCamType(21);
    }
    test::TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
    ScopedDecimalChar sep_{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Separators, StatusReportTest, testing::Values(',', '.'),
                         [](const auto& p) { return p.param == ',' ? "Comma" : "Point"; });

TEST_P(StatusReportTest, HundredSixLinesInNineSectionsWithValuesInColumn23)
{
    const auto lines = statusReportLines();
    ASSERT_EQ(lines.size(), 106u);
    const std::pair<const char*, int> sections[] = {
        {"Camera :  ", 34}, {"Capture : ", 4}, {"Comet :   ", 4},  {"Dir :     ", 5}, {"Display : ", 10},
        {"File :    ", 2},  {"Fokus :   ", 3}, {"Guide :   ", 27}, {"Header:   ", 17}};
    size_t at = 0;
    for (const auto& [prefix, count] : sections)
        for (int i = 0; i < count; ++i, ++at) {
            EXPECT_EQ(lines[at].rfind(prefix, 0), 0u) << lines[at];
            // The search starts at 10 to skip the colon of the section prefix. Names fill eleven
            // places, which puts the next colon at index 21 and the value at 22; BlauFaktor is one
            // place shorter.
            const bool blau = lines[at].find("BlauFaktor:") != std::string::npos;
            EXPECT_EQ(lines[at].find(':', 10), blau ? 20u : 21u) << lines[at];
        }
    EXPECT_EQ(lines[12], "Camera :  AktTyp     :21");
    EXPECT_EQ(lines[23], "Camera :  HeaderUpdat:Wahr"); // HeaderUpdateScope cut to eleven
    EXPECT_EQ(lines[42], "Dir :     NewPictures:" + settings().NewPictures);
    EXPECT_EQ(lines[52], "Display : BlauFaktor:1");
}

TEST_P(StatusReportTest, ValuesFollowTheNumberFormatAndTheCameraModel)
{
    cameraTables().cam(21).MirrorX = true;
    cameraTables().cam(21).PixWidthX = 9.5f;
    frameGlobals().objCCDDefaultFrame.FocalLen = 1000;
    // Both angles are held in seconds: 20117.25 is split into 5, 35 and 17.250, and -19408 becomes
    // a leading minus with 5, 23 and 28. Only the first is padded to two digits and shows
    // decimals.
    frameGlobals().objCCDDefaultFrame.Rektas = 3600 * 5 + 60 * 35 + 17.25;
    frameGlobals().objCCDDefaultFrame.Deklin = -(3600 * 5 + 60 * 23 + 28);
    const auto lines = statusReportLines();
    const std::string sep(1, GetParam());
    EXPECT_EQ(lines[2], "Camera :  MirrorX    :Wahr");
    EXPECT_EQ(lines[3], "Camera :  MirrorY    :Falsch");
    EXPECT_EQ(lines[4], "Camera :  PixWidthX  :9" + sep + "5");
    EXPECT_EQ(lines[93], "Header:   FocalLen   :1000");
    EXPECT_EQ(lines[98], "Header:   Rektas     :05:35:17" + sep + "250");
    EXPECT_EQ(lines[99], "Header:   Deklin     :-5°23'28\"");
    // Twice in a row gives the same report.
    EXPECT_EQ(statusReportLines(), lines);
}

TEST_P(StatusReportTest, AModelWithoutTableEntryFailsTheReport)
{
    // Writing AktTyp directly selects a model the tables do not hold, and the report then throws
    // instead of returning lines.
    cameraTables().AktTyp = 77;
    EXPECT_THROW(statusReportLines(), KovError);
}

} // namespace
} // namespace kov
