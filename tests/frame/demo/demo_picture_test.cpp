/*
 * Switches the demo picture on and off through the menu flag and watches the global demo frame.
 * LoadDemoPicture finds the camera's name in the table, looks for that name's demo file in the
 * program directory and hands its path to the installed picture loader. The loader is replaced
 * here, so the test sees which path and flag are passed without reading a real picture.
 */
#include <gtest/gtest.h>

#include "core/camtable/camtable.h"
#include "core/paths/pic_windows.h"
#include "frame/demo/demo_picture.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class DemoPictureTest : public ::testing::Test {
protected:
    // The program directory is the temporary one, so no demo file exists until the test writes it.
    DemoPictureTest() { services.setProgramDir(home.str()); }
    ScopedProgram program;
    ScopedServices services;
    test::TempDir home;
};

TEST_F(DemoPictureTest, DemoPictureOnLoadsTheModelsFileOffEmptiesIt)
{
    auto& tables = cameraTables();
    tables.CamTable.resize(2);
    tables.CamTable[1].Name = "TALVO261";
    // The camera number minus FirstCameraNumber is the table index, here 1.
    tables.LastCamTyp = FirstCameraNumber + 1;
    tables.AktTyp = FirstCameraNumber + 1;
    std::vector<std::string> loads;
    setPictureLoader([&](const std::string& path, int flag) {
        loads.push_back(path + " " + std::to_string(flag));
        CCDFrame f;
        f.resizePicture(4, 3);
        return f;
    });
    auto& demo = frameGlobals().objCCDDemoFrame;
    mainWindowLink().mnuDemoChecked = true;

    LoadDemoPicture(); // no file yet: nothing happens
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(demo.Width, 0);

    // Only the existence of the file counts, since the replaced loader does not read it.
    test::writeFile(home / "TALVO261_demo.fit", "SIMPLE");
    LoadDemoPicture();
    EXPECT_EQ(loads, std::vector<std::string>{home.str() + "/TALVO261_demo.fit 1"});
    EXPECT_EQ(demo.Width, 4);
    EXPECT_EQ(demo.Height, 3);

    mainWindowLink().mnuDemoChecked = false;
    LoadDemoPicture();
    EXPECT_EQ(demo.Width, 0);
    EXPECT_EQ(demo.Height, 0);
    // An emptied frame still has one element in Pixels, so size() == 0 is no test for an empty
    // frame.
    EXPECT_EQ(demo.Pixels.size(), 1u);
}

} // namespace
} // namespace kov
