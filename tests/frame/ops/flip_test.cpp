/*
 * Exercises CCDFlipOperation in its two forms. Modes 0 to 2 flip the frame in place; modes 3 and 4
 * turn it by a quarter, put the result into frameGlobals().objCCDTempFrame, give it a new name and
 * open a window, while the source stays unchanged. Colour pictures are planes stacked in height,
 * and each plane is flipped or turned by itself. The pixels of positionFrame are 100 * row +
 * column, so every value tells where it came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "frame/kernels/kernels.h"
#include "frame/ops/frame_ops.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h"

using namespace kov;
using kov::test::makeFrame;
using kov::test::pixelsOf;
using kov::test::positionFrame;

namespace {

// Sets up a filled hand-over frame and a window counter, so that a test can tell an in-place flip
// from a turn that opens a new picture.
class FlipTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    int windowsOpened_ = 0;

    void SetUp() override
    {
        newPictureLink().showNewPicWindow = [this] { ++windowsOpened_; };
        // SerienFileFormat is an index into this list: 1 gives the ending FIT, 0 gives AST, and 5
        // lies just past the end.
        settings().FileExt = {"AST", "FIT", "BMP", "JPG", "TIF"};
        settings().SerienFileFormat = 1;
        // A pending hand-over or arithmetic operand that flips must not replace.
        frameGlobals().objCCDTempFrame = positionFrame(2, 2);
        frameGlobals().objCCDTempFrame.Object = "operand";
        frameGlobals().NewPicFileName = "/pictures/next.fit";
    }
    // The counterpart of SetUp: the marked operand and the pending file name are still there and
    // no window was opened.
    void expectTempFrameUntouched()
    {
        EXPECT_EQ(frameGlobals().objCCDTempFrame.Object, "operand");
        EXPECT_EQ(frameGlobals().objCCDTempFrame.Width, 2);
        EXPECT_EQ(frameGlobals().NewPicFileName, "/pictures/next.fit");
        EXPECT_EQ(windowsOpened_, 0);
    }
};

// Pixel values of a picture written as rows, row 0 (the bottom row) first.
using Rows = std::vector<std::vector<float>>;
// Joins the rows in order, giving the layout that pixelsOf returns.
std::vector<float> flat(const Rows& rows)
{
    std::vector<float> out;
    for (const auto& r : rows)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

} // namespace

// A 3 x 2 grey picture (a b c / d e f with row 0 = a b c) and 2 x 2 per plane colour.
TEST_F(FlipTest, ModesZeroToTwoFlipInPlaceAndLeaveTheHandOverFrameAlone)
{
    struct Case {
        int32_t mode;
        Rows grey;   // result of the 3 x 2 picture 0 1 2 / 100 101 102
        Rows colour; // result of the 2 x 6 three-plane picture (planes of 2 rows)
    };
    // Mode 0 swaps the rows, 1 mirrors the columns and 2 does both, which is a half turn. In the
    // colour results rows change places only inside their own plane: 0 and 100 swap, but neither
    // moves into the plane of 200 and 300.
    const std::vector<Case> cases = {
        {0,
         {{100, 101, 102}, {0, 1, 2}},
         {{100, 101}, {0, 1}, {300, 301}, {200, 201}, {500, 501}, {400, 401}}},
        {1,
         {{2, 1, 0}, {102, 101, 100}},
         {{1, 0}, {101, 100}, {201, 200}, {301, 300}, {401, 400}, {501, 500}}},
        {2,
         {{102, 101, 100}, {2, 1, 0}},
         {{101, 100}, {1, 0}, {301, 300}, {201, 200}, {501, 500}, {401, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCDFrame grey = positionFrame(3, 2);
        const CCDFrame before = grey; // shares the pixels until the flip writes
        grey.Object = "M 42";
        EXPECT_TRUE(CCDFlipOperation(grey, c.mode));
        EXPECT_EQ(pixelsOf(grey), flat(c.grey));
        EXPECT_EQ(grey.Width, 3);
        EXPECT_EQ(grey.Height, 2);
        EXPECT_EQ(grey.Object, "M 42");
        EXPECT_EQ(pixelsOf(before), flat({{0, 1, 2}, {100, 101, 102}})) << "a copy must not see the flip";

        CCDFrame colour = positionFrame(2, 6, 3);
        EXPECT_TRUE(CCDFlipOperation(colour, c.mode));
        EXPECT_EQ(pixelsOf(colour), flat(c.colour));

        // Each of the three modes is its own inverse, so a second run must bring back the start
        // picture.
        EXPECT_TRUE(CCDFlipOperation(colour, c.mode));
        EXPECT_EQ(pixelsOf(colour), pixelsOf(positionFrame(2, 6, 3))) << "twice restores";
    }
    expectTempFrameUntouched();
}

TEST_F(FlipTest, FlipsAndTurnsAgreeWithTheLibraryOnOddSizesAndPlanes)
{
    // Sizes that are not whole tiles of the turn, grey, colour and raw colour.
    for (int32_t planes : {1, 3, 4}) {
        // Modes 0 to 2 keep the size, 3 and 4 swap it.
        for (int32_t mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(std::to_string(planes) + " planes, mode " + std::to_string(mode));
            const CCDFrame src = positionFrame(37, 45 * planes, planes);
            const FlipSize size{src.Width, src.Height, static_cast<uint8_t>(planes)};
            // Only the sides of one plane are swapped: 37 x 45 becomes 45 x 37, and the planes are
            // stacked again, so three of them are 111 rows high and not 135 wide.
            const FlipSize turned{45, 37 * planes, static_cast<uint8_t>(planes)};
            std::vector<float> expected(src.Pixels.size());
            // The expected pixels come from calling the library directly on the source, before the
            // frame operation runs on a copy.
            ASSERT_TRUE(FITFlipMirror(mode, size, mode <= 2 ? size : turned, src.pixels(), expected.data()));
            CCDFrame f = src;
            ASSERT_TRUE(CCDFlipOperation(f, mode));
            // A flip is found in the frame itself, a turn in the hand-over frame.
            EXPECT_EQ(pixelsOf(mode <= 2 ? f : frameGlobals().objCCDTempFrame), expected);
        }
    }
}

TEST_F(FlipTest, QuarterTurnsOpenANewWindowAndLeaveThePictureUnchanged)
{
    // The counter is raised before it is used, so 6 leads to the name NoName07.
    newPictureLink().NoNameCounter = 6;
    CCDFrame f = positionFrame(3, 2);
    f.Object = "M 42";
    // A zoom other than 100 shows that the turned picture starts at 100 while the source keeps its
    // own.
    f.ZFaktor = 25;

    ASSERT_TRUE(CCDFlipOperation(f, flipmode::TurnLeft));
    EXPECT_EQ(pixelsOf(f), pixelsOf(positionFrame(3, 2)));
    EXPECT_EQ(f.Width, 3);
    EXPECT_EQ(f.ZFaktor, 25);

    // A reference to the global frame, so it shows the left turn only until the next turn replaces
    // it. Turning left takes target (x, y) from source (y, height - 1 - x): target (0, 0) comes
    // from (0, 1), which is 100.
    const CCDFrame& left = frameGlobals().objCCDTempFrame;
    EXPECT_EQ(left.Width, 2);
    EXPECT_EQ(left.Height, 3);
    // Displayed with row 0 at the bottom, turned anticlockwise.
    EXPECT_EQ(pixelsOf(left), flat({{100, 0}, {101, 1}, {102, 2}}));
    EXPECT_EQ(left.Object, "M 42");
    EXPECT_EQ(left.ZFaktor, 100);
    EXPECT_EQ(left.FileName, "NoName07.FIT");
    EXPECT_TRUE(left.holdsPicture());
    EXPECT_EQ(frameGlobals().NewPicFileName, "objCCDTempFrame");
    EXPECT_EQ(newPictureLink().NoNameCounter, 7);
    EXPECT_EQ(windowsOpened_, 1);

    settings().SerienFileFormat = 0;
    ASSERT_TRUE(CCDFlipOperation(f, flipmode::TurnRight));
    // Copied, because turning this picture back writes its result into the same global frame.
    // Turning right takes target (x, y) from source (width - 1 - y, x), so target (0, 0) comes
    // from (2, 0), which is 2.
    CCDFrame right = frameGlobals().objCCDTempFrame;
    EXPECT_EQ(pixelsOf(right), flat({{2, 102}, {1, 101}, {0, 100}}));
    EXPECT_EQ(right.FileName, "NoName08.AST");
    EXPECT_EQ(windowsOpened_, 2);

    // Right then left on the new picture restores the original.
    ASSERT_TRUE(CCDFlipOperation(right, flipmode::TurnLeft));
    EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), pixelsOf(f));
    EXPECT_EQ(frameGlobals().objCCDTempFrame.Width, 3);
}

TEST_F(FlipTest, TheFlippedOrTurnedPictureDescribesItsOwnExtremesAndCentre)
{
    // A 9 x 6 picture (and a three-plane one) with a star off the middle, one
    // faintest pixel and a file's cards; each flip and turn must leave the
    // places that measuring the result again gives.
    for (int32_t planes : {1, 3}) {
        for (int32_t mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(std::to_string(planes) + " planes, mode " + std::to_string(mode));
            // The star peaks at column 2, row 4 of each plane with 1100 plus the plane number, so
            // in the colour picture the last plane holds the single maximum. The faint pixel at
            // column 8, row 0 is 1 in every plane.
            CCDFrame f = makeFrame(9, 6 * planes, planes, [](int32_t x, int32_t y) {
                const int32_t yi = y % 6;
                if (x == 8 && yi == 0)
                    return 1.0f;
                const float dx = static_cast<float>(x - 2), dy = static_cast<float>(yi - 4);
                return 100.0f + 1000.0f / (1.0f + dx * dx + dy * dy) + static_cast<float>(y / 6);
            });
            // Entry 0 is not counted: one card sits at index 1 and HeaderCount is 1.
            f.HeaderLines = {"", "NAXIS1  =                    9"};
            f.HeaderCount = 1;
            // Extremes and centre are measured before the flip, so that it has positions to carry
            // over.
            setMaxMin(f);
            SetFourierCenter(f, 0, 0, 0, 0);
            // A centre left at 0 would make the comparison below say little, so the measurement
            // must have found one.
            ASSERT_NE(f.CenterX, 0.0f);

            ASSERT_TRUE(CCDFlipOperation(f, mode));
            CCDFrame result = mode <= 2 ? f : frameGlobals().objCCDTempFrame;
            // The reference is a copy of the result measured afresh; the result itself keeps the
            // positions that the operation gave it.
            CCDFrame measured = result;
            setMaxMin(measured);
            SetFourierCenter(measured, 0, 0, 0, 0);
            EXPECT_EQ(result.MaxX, measured.MaxX);
            EXPECT_EQ(result.MaxY, measured.MaxY);
            EXPECT_EQ(result.MinX, measured.MinX);
            EXPECT_EQ(result.MinY, measured.MinY);
            // Measured over a stacked colour picture, the centre moves by a little
            // more than rounding: the measure's window is not turned with it.
            const double near = planes == 1 ? 1e-3 : 0.1;
            EXPECT_NEAR(result.CenterX, measured.CenterX, near);
            EXPECT_NEAR(result.CenterY, measured.CenterY, near);
            if (mode > 2) {
                EXPECT_EQ(result.HeaderCount, 0) << "the unturned picture's cards stay behind";
            }
        }
    }
}

TEST_F(FlipTest, QuarterTurnOfAColourPictureTurnsEachPlane)
{
    CCDFrame f = positionFrame(3, 6, 3); // planes of 3 x 2
    ASSERT_TRUE(CCDFlipOperation(f, flipmode::TurnLeft));
    const CCDFrame& t = frameGlobals().objCCDTempFrame;
    // A plane of 3 x 2 becomes 2 x 3, and three of them stacked are 9 rows high. Turning the whole
    // stack as one picture would give 6 x 3.
    EXPECT_EQ(t.Width, 2);
    EXPECT_EQ(t.Height, 9);
    EXPECT_EQ(t.PiCount, 3);
    EXPECT_EQ(pixelsOf(t), flat({{100, 0},
                                 {101, 1},
                                 {102, 2}, // red
                                 {300, 200},
                                 {301, 201},
                                 {302, 202}, // green
                                 {500, 400},
                                 {501, 401},
                                 {502, 402}})); // blue
}

TEST_F(FlipTest, LargePictureTurnsToSwappedSize)
{
    CCDFrame f = positionFrame(300, 200);
    ASSERT_TRUE(CCDFlipOperation(f, flipmode::TurnLeft));
    EXPECT_EQ(f.Width, 300);
    EXPECT_EQ(frameGlobals().objCCDTempFrame.Width, 200);
    EXPECT_EQ(frameGlobals().objCCDTempFrame.Height, 300);
    // The counter is not set in this test, so the first new picture gets number 1.
    EXPECT_EQ(frameGlobals().objCCDTempFrame.FileName, "NoName01.FIT");
}

TEST_F(FlipTest, UnknownModeChangesNothing)
{
    CCDFrame f = positionFrame(3, 2);
    // A mode outside 0 to 4 is not an error: the result is true, no box appears and nothing is
    // changed.
    EXPECT_TRUE(CCDFlipOperation(f, 5));
    EXPECT_TRUE(CCDFlipOperation(f, -1));
    EXPECT_EQ(pixelsOf(f), pixelsOf(positionFrame(3, 2)));
    expectTempFrameUntouched();
}

TEST_F(FlipTest, ErrorsShowTheErrorBoxAndGiveFalse)
{
    // 256 planes are one more than a uint8_t plane count can hold.
    CCDFrame tooManyPlanes = positionFrame(2, 256, 256);
    services_.ui().expectMsgBoxContaining("Fehler im Modul: CCDFlipOperation", MsgResult::Ok);
    EXPECT_FALSE(CCDFlipOperation(tooManyPlanes, 0));
    EXPECT_EQ(pixelsOf(tooManyPlanes), pixelsOf(positionFrame(2, 256, 256)));

    // A size without pixels: width and height alone must not be enough to start a turn.
    CCDFrame noPixels;
    noPixels.Width = 10;
    noPixels.Height = 10;
    services_.ui().expectMsgBoxContaining("Fehler im Modul: CCDFlipOperation", MsgResult::Ok);
    EXPECT_FALSE(CCDFlipOperation(noPixels, 3));

    CCDFrame named = positionFrame(3, 2);
    // A turn needs a file ending for the new name, and index 5 is past the five entries. The
    // failure must come before the hand-over frame is replaced, which the last check confirms.
    settings().SerienFileFormat = 5; // no such file type
    services_.ui().expectMsgBoxContaining("Fehler im Modul: CCDFlipOperation", MsgResult::Ok);
    EXPECT_FALSE(CCDFlipOperation(named, flipmode::TurnRight));

    // Seven rows cannot be divided into three planes of equal height.
    CCDFrame planesDoNotFit = positionFrame(2, 7, 3);
    services_.ui().expectMsgBoxContaining("Fehler im Modul: CCDFlipOperation", MsgResult::Ok);
    EXPECT_FALSE(CCDFlipOperation(planesDoNotFit, 1));
    expectTempFrameUntouched();
}
