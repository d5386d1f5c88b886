/*
 * Drives the guide dark's switch and subtraction with a synthetic readout and scripted dialog
 * answers. Each click gets the test's offset variable, which the readout hook samples while the
 * click is still running, so a test can compare the offset during the readout with the one left
 * afterwards. The switch state, the held frame and the readout count then show which path the
 * answers led to. Answers must be queued before the click that uses them.
 */
#include "guiding/correct/guide_dark.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

// A dark of 8 x 6 pixels whose value tells its position: 10 * column + row (0-based).
CCDFrame gradientDark()
{
    // With only six rows the row digit never carries into the column's tens, so a shifted window
    // or swapped axes gives a different value.
    CCDFrame f;
    f.resizePicture(8, 6);
    f.PiCount = 1;
    float* p = f.mutablePixels();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            p[y * 8 + x] = static_cast<float>(10 * x + y);
    f.markValid();
    return f;
}

class GuideDarkTest : public testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    bool readoutFails = false;
    // Starts at -1 so that a readout that never ran can't pass for one taken at offset 0.
    float biasDuringReadout = -1;
    float bias = 120;
    int readouts = 0;
    GuideDark dark{{[this] {
                        ++readouts;
                        biasDuringReadout = bias;
                        CCDFrame f = gradientDark();
                        // The flag is read at each readout, so a test can change the outcome
                        // between two clicks on the same object.
                        if (readoutFails)
                            f.markFailed(1007);
                        return f;
                    },
                    {}}};
};

TEST_F(GuideDarkTest, CoverTakeSwitchOffAndTakeAgain)
{
    services.ui().expectMsgBoxContaining("lichtdicht abdecken!", MsgResult::Ok);
    dark.cmdDarkframe_Click(bias);
    EXPECT_TRUE(dark.pressed());
    EXPECT_EQ(readouts, 1);
    EXPECT_EQ(biasDuringReadout, 0); // the dark is taken without the offset
    EXPECT_EQ(bias, 120);            // and the offset is back
    // No: the subtraction goes off, the dark stays.
    services.ui().expectMsgBoxContaining("Dark neu aufnehmen", MsgResult::No);
    dark.cmdDarkframe_Click(bias);
    EXPECT_FALSE(dark.pressed());
    EXPECT_TRUE(dark.frame().holdsPicture());
    // Cancel when asked to cover: nothing changes.
    services.ui().expectMsgBox(MsgResult::Cancel);
    dark.cmdDarkframe_Click(bias);
    EXPECT_FALSE(dark.pressed());
    EXPECT_EQ(readouts, 1);
    services.ui().verify();
}

TEST_F(GuideDarkTest, FailedReadoutReleasesTheSwitch)
{
    readoutFails = true;
    services.ui().expectMsgBox(MsgResult::Ok);
    dark.cmdDarkframe_Click(bias);
    EXPECT_FALSE(dark.pressed());
    // Switched on with a good dark, then a new one that fails: off again.
    readoutFails = false;
    services.ui().expectMsgBox(MsgResult::Ok);
    dark.cmdDarkframe_Click(bias);
    ASSERT_TRUE(dark.pressed());
    readoutFails = true;
    services.ui().expectMsgBox(MsgResult::Yes);
    dark.cmdDarkframe_Click(bias);
    EXPECT_FALSE(dark.pressed());
    // The offset has to come back after a failed readout too, not just after a good one.
    EXPECT_EQ(bias, 120);
}

TEST_F(GuideDarkTest, SubtractsTheGuideFramesWindow)
{
    services.ui().expectMsgBox(MsgResult::Ok);
    dark.cmdDarkframe_Click(bias);
    CCDFrame pic;
    pic.resizePicture(3, 2);
    pic.PiCount = 1;
    for (int i = 0; i < 6; ++i)
        pic.mutablePixels()[i] = 100;
    pic.markValid();
    // Column 3, row 2 is column 2, row 1 counted from 0, where the dark holds 21, so the first
    // pixel becomes 79. p[3] starts the second row of the 3-wide frame: 100 - 22 = 78.
    dark.subtract(pic, GuideSubFrame{3, 2, 5, 3}); // columns 3..5, rows 2..3, 1-based
    const float* p = pic.Pixels.data();
    EXPECT_EQ(p[0], 100 - (10 * 2 + 1));
    EXPECT_EQ(p[2], 100 - (10 * 4 + 1));
    EXPECT_EQ(p[3], 100 - (10 * 2 + 2));
}

TEST_F(GuideDarkTest, LoadingAFileThatIsNoPictureLeavesTheSwitchOff)
{
    test::TempDir dir;
    test::writeFile(dir / "junk.fit", "no picture at all");
    services.ui().autoAcknowledge(true); // the reader's own message
    services.ui().expectOpenFile((dir / "junk.fit").string());
    dark.cmdLoadGuideDark_Click(dir.str(), "FITS (*.fit)|*.fit", 0);
    EXPECT_FALSE(dark.pressed());
    // Cancelling the file choice must leave the switch off as well.
    services.ui().expectOpenFileCancel();
    dark.cmdLoadGuideDark_Click(dir.str(), "FITS (*.fit)|*.fit", 0);
    EXPECT_FALSE(dark.pressed());
    EXPECT_EQ(services.ui().transcript().front().text, "Auswahl Guide-DarkFrames");
}

} // namespace
} // namespace kov
