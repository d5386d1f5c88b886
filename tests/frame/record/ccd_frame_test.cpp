/*
 * Checks how a picture record owns its pixels, when it counts as holding a picture, and how it
 * travels between the parts of the program. Copies share one pixel array until one of them asks
 * for write access, while a move passes the array on untouched. A picture is built by sizing it,
 * filling the pixels and then marking it valid; the mark is refused when the size fields and the
 * array disagree. The last test covers the pool that keeps large freed arrays for the next
 * allocation.
 */
#include <gtest/gtest.h>

#include "frame/record/ccd_frame.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"

using namespace kov;

namespace {

// Each pixel holds its own index, so pixel(x, y) reads y * w + x and a test can tell which element
// it got. The size is set first because it creates the array, and the mark comes last because it
// checks that array.
CCDFrame makePicture(int32_t w, int32_t h)
{
    CCDFrame f;
    f.resizePicture(w, h);
    float* p = f.mutablePixels();
    for (int32_t i = 0; i < w * h; ++i)
        p[i] = static_cast<float>(i);
    f.markValid();
    return f;
}

} // namespace

TEST(CCDFrame, FreshFrameIsAllZeroAndHoldsNoPicture)
{
    CCDFrame f;
    EXPECT_EQ(f.Width, 0);
    EXPECT_EQ(f.ValidMarker[0], 0);
    EXPECT_TRUE(f.FileName.empty());
    EXPECT_TRUE(f.HeaderLines.empty());
    EXPECT_EQ(f.pixels(), nullptr);
    EXPECT_FALSE(f.holdsPicture());
}

TEST(CCDFrame, CopyIsIndependentInTextsLinesAndPixels)
{
    CCDFrame a = makePicture(4, 3);
    a.Object = "M 42";
    a.CommentLines = {"", "eins"};
    a.CommentCount = 1;

    CCDFrame b = a;
    EXPECT_TRUE(b.Pixels.sharesWith(a.Pixels)); // no pixel copy yet
    b.Object = "M 31";
    b.CommentLines[1] = "zwei";
    // Asking for write access is what separates the two arrays. In a picture 4 wide, index 5 is x
    // = 1, y = 1.
    b.mutablePixels()[5] = -1.0f;

    EXPECT_FALSE(b.Pixels.sharesWith(a.Pixels));
    EXPECT_EQ(a.Object, "M 42");
    EXPECT_EQ(a.CommentLines[1], "eins");
    EXPECT_EQ(a.pixel(1, 1), 5.0f);
    EXPECT_EQ(b.pixel(1, 1), -1.0f);
    EXPECT_EQ(b.pixel(2, 2), 10.0f);
    EXPECT_TRUE(a.holdsPicture());
    EXPECT_TRUE(b.holdsPicture());
}

TEST(CCDFrame, WritingTheSoleOwnerDoesNotCopy)
{
    CCDFrame a = makePicture(8, 8);
    const float* before = a.pixels();
    EXPECT_EQ(a.mutablePixels(), before);
    // The move leaves b as the only owner, so its write access needs no copy and the address stays
    // the same.
    CCDFrame b = std::move(a);
    EXPECT_EQ(b.mutablePixels(), before);
}

TEST(CCDFrame, ColourPlanesAreStackedInY)
{
    CCDFrame f;
    // Three planes of 80 rows give the height of 240. The second plane starts at row 80, so its
    // pixel (5, 7) is element 87 * 100 + 5 = 8705.
    f.resizePicture(100, 240);
    f.PiCount = 3;
    ASSERT_TRUE(f.markValid());
    EXPECT_EQ(f.planeHeight(), 80);
    f.mutablePixels()[static_cast<size_t>(80 + 7) * 100 + 5] = 42.0f; // green plane, (5, 7)
    EXPECT_EQ(f.pixel(5, 7 + f.planeHeight()), 42.0f);
}

TEST(CCDFrame, OnlyMarkerAWithMatchingPixelsIsAPicture)
{
    CCDFrame f = makePicture(5, 5);
    for (int32_t marker : {0, 1004, 1007, FrameMarkerB}) {
        CCDFrame g = f;
        g.ValidMarker[0] = marker;
        EXPECT_FALSE(g.holdsPicture()) << marker;
    }
    // Size fields that disagree with the array: never a picture, and markValid refuses.
    CCDFrame g = f;
    // 6 x 5 would need 30 values, but the array has 25. The refused mark also resets the valid
    // marker copied from f to 0.
    g.Width = 6;
    EXPECT_FALSE(g.holdsPicture());
    EXPECT_FALSE(g.markValid());
    EXPECT_EQ(g.ValidMarker[0], 0);
}

TEST(CCDFrame, FailedReadoutIsZeroSizeWithErrorInMarker)
{
    CCDFrame f = makePicture(5, 5);
    f.markFailed(1004);
    EXPECT_EQ(f.Width, 0);
    EXPECT_EQ(f.Height, 0);
    EXPECT_EQ(f.Pixels.size(), 1u);
    EXPECT_EQ(f.ValidMarker[0], 1004);
    EXPECT_FALSE(f.holdsPicture());
}

TEST(FrameGlobals, HandOverAndTakeOver)
{
    ScopedProgram program;
    FrameGlobals& g = frameGlobals();
    g.objCCDDefaultFrame.Object = "Vorlage";
    g.objCCDDefaultFrame.PicType = pictype::Single;

    CCDFrame shot = makePicture(16, 16);
    const float* pix = shot.pixels();
    handOverFrame(std::move(shot));
    EXPECT_EQ(g.NewPicFileName, "objCCDTempFrame");

    // Taking the frame refills the temporary one from the default frame, so it carries the
    // template's texts again but no pixels.
    CCDFrame taken = takeTempFrame();
    EXPECT_EQ(taken.pixels(), pix); // moved through, never copied
    EXPECT_TRUE(taken.holdsPicture());
    EXPECT_EQ(g.objCCDTempFrame.Object, "Vorlage");
    EXPECT_EQ(g.objCCDTempFrame.PicType, pictype::Single);
    EXPECT_EQ(g.objCCDTempFrame.pixels(), nullptr);
}

TEST(FrameGlobals, EachProgramStartsFresh)
{
    {
        ScopedProgram program;
        frameGlobals().NewPicFileName = "/tmp/a.fit";
    }
    ScopedProgram program;
    EXPECT_TRUE(frameGlobals().NewPicFileName.empty());
}

// An 8k picture's array (and anything from 64 MB up) is kept for the next
// picture instead of being mapped and faulted in afresh; the pool stays bounded.
TEST(PictureMemory, LargeArraysAreReusedClearedAndBounded)
{
    // Empties the pool first, so blocks kept from earlier work cannot influence the addresses and
    // sizes checked below.
    releasePictureMemory();
    constexpr int32_t w = 4096, h = 6144; // 96 MB of floats
    const float* first = nullptr;
    {
        PixelBuffer a;
        a.allocate(w, h);
        first = a.data();
        float* p = a.mutableData();
        // The first and the last value are set so that clearing only part of the reused block
        // would show.
        p[0] = 1;
        p[static_cast<size_t>(w) * h - 1] = 2;
    }
    EXPECT_GE(keptPictureMemory(), size_t{96} << 20);
    {
        PixelBuffer b;
        b.allocate(w, h);
        EXPECT_EQ(b.data(), first) << "the freed array is taken again";
        EXPECT_EQ(b.data()[0], 0.0f) << "and cleared for allocate()";
        EXPECT_EQ(b.data()[static_cast<size_t>(w) * h - 1], 0.0f);
        EXPECT_EQ(keptPictureMemory(), 0u);
        // A block far larger than asked for is not used up by a small picture.
        PixelBuffer small;
        small.allocate(w, 4096);
        EXPECT_NE(small.data(), first);
    }
    // Three freed blocks: the two last stay, the oldest goes back at once.
    {
        PixelBuffer x, y, z;
        x.allocateForOverwrite(w, h);
        y.allocateForOverwrite(w, h);
        z.allocateForOverwrite(w, h);
    }
    EXPECT_LE(keptPictureMemory(), size_t{2} * (size_t{96} << 20));
    // More than one block's size proves that a second one was kept; the line above caps the total
    // at two, 192 MB.
    EXPECT_GT(keptPictureMemory(), size_t{96} << 20);
    releasePictureMemory();
    EXPECT_EQ(keptPictureMemory(), 0u);
}
