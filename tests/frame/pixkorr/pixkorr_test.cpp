/*
 * Follows pixel corrections from the text of a file to the corrected picture. The line and text
 * readers turn P lines into points and expand L and C lines into single line pixels of a
 * PixKorrSet; LoadPixKorrFile does the same for the file of one binning, and the Apply functions
 * overwrite the listed pixels with the mean of their neighbours. The sets live in the shared
 * cameraTables(), so tests either write a file and load it or fill a set directly. A camera must
 * be selected before sets are loaded or applied, which the fixture does.
 */
#include "frame/pixkorr/pixkorr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/camtable/camtable.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Camera 21 with three binnings: 100 x 50, 50 x 25 and 40 x 20 pixels.
class PixKorr : public testing::Test {
protected:
    PixKorr()
    {
        // The correction files belong to the program directory; pointing it at the temporary
        // folder makes the loader and file() use the same paths.
        services_.setProgramDir(dir_.str());
        auto& t = cameraTables();
        t.CamCount = 1;
        t.FirstCamTyp = 21;
        t.LastCamTyp = 21;
        KameraInfo cam;
        cam.Name = "TALVO402";
        cam.BinningCount = 3;
        t.CamTable = {cam};
        // Nine binning slots, but BinningCount makes only the first three valid; a test below asks
        // for slot 3 to check that limit.
        t.BinTable.assign(1, std::vector<BinningInfo>(9));
        const int sizes[3][2] = {{100, 50}, {50, 25}, {40, 20}};
        for (int i = 0; i < 3; ++i) {
            t.BinTable[0][i].Width = static_cast<int16_t>(sizes[i][0]);
            t.BinTable[0][i].Height = static_cast<int16_t>(sizes[i][1]);
            t.BinTable[0][i].PixKorrFile = pixKorrFileName(21, i);
        }
        // Selected last, once the tables describe the camera.
        selectCamType(21);
    }
    std::filesystem::path file(int binning) const { return dir_ / pixKorrFileName(21, binning); }
    // Dereferences the table's pointer unchecked, so use it only for binnings 0 to 2 and while the
    // camera is selected.
    PixKorrSet& set(int binning) { return *cameraTables().pixKorrSet(binning); }

    // A frame whose pixel (x, y) holds 1000 + 10 x + y... kept small for exact sums.
    static CCDFrame frame(int w, int h)
    {
        // Pixel (x, y) becomes 10 * x + 1000 * y, so (5, 7) is 7050. With at most 100 columns the
        // x part stays below 1000 and each value names one pixel.
        CCDFrame f;
        f.resizePicture(w, h);
        float* p = f.mutablePixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p[y * w + x] = static_cast<float>(x * 10 + y * 1000);
        f.markValid();
        return f;
    }
    static std::string lastComment(const CCDFrame& f)
    {
        // Comment lines count from 1, so the last one is at index CommentCount.
        return f.CommentCount > 0 ? f.CommentLines[f.CommentCount] : std::string();
    }

    ScopedProgram program_;
    ScopedServices services_;
    TempDir dir_;
};

TEST_F(PixKorr, LinesOfTheFile)
{
    struct Case {
        const char* line;
        int points;
        int linePixels;
    };
    // A point takes 4, 6, 8 or 10 fields, the pixel and one to four neighbours; a row or column
    // takes exactly five. Its two ends may come in either order: 9 to 3 and 3 to 9 both give 7
    // pixels.
    const Case cases[] = {
        {"P;10;20;10;21", 1, 0},
        {"P;10;20;10;21;", 1, 0}, // a trailing ";" adds no field
        {"P;10;20;9;20;11;20;10;19;10;21", 1, 0},
        {"P;10;20;10", 0, 0},                   // 3 fields
        {"P;10;20;10;21;5", 0, 0},              // 5 fields
        {"P;1;2;3;4;5;6;7;8;9;10;11;12", 0, 0}, // more than ten
        {"p;10;20;10;21", 0, 0},                // lower case
        {"", 0, 0},
        {"X;1;2;3;4", 0, 0},
        {"L;5;9;3;4;6", 0, 7},
        {"L;5;3;9;4;6", 0, 7},
        {"L;5;9;3;4", 0, 0}, // 4 fields
        {"C;7;0;2;6;8", 0, 3},
        {"C;7;0;2;6;8;9", 0, 0},
        {"Px10;20;10;21", 1, 0}, // column 2 holds anything
        {"P;10.4;20;10;21", 1, 0},
        {"P; 10 ;20;10;21\r", 1, 0},
        // A field that cannot be read passes the whole line over.
        {"P;10;abc;10;21", 0, 0},
        {"P;10;;10;21", 0, 0},
        {"P;-1;20;10;21", 0, 0},
        {"P;10;32768;10;21", 0, 0},
        {"L;5;9;3;x;6", 0, 0},
        {"H;100", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh set for each line, so the counts belong to that line alone.
        PixKorrSet s;
        ReadPixKorrLine(c.line, s, 100, 50);
        EXPECT_EQ(s.PointCount(), c.points);
        EXPECT_EQ(s.LineCount(), c.linePixels);
    }
}

TEST_F(PixKorr, PointsAndExpandedLinesHoldTheirNeighbours)
{
    PixKorrSet s;
    ReadPixKorrText("H;100;50\r\nP;10;20;10;21\r\nP;1;2;3;4;5;6;7;8;9;10\r\nL;5;9;3;4;6\r\nC;7;0;2;6;8\r\n",
                    s, 100, 50);
    EXPECT_EQ(s.Width, 100);
    EXPECT_EQ(s.Height, 50);
    ASSERT_EQ(s.PointCount(), 2);
    EXPECT_EQ(s.Points[0].Count, 1);
    EXPECT_EQ(s.Points[0].NX[0], 10);
    EXPECT_EQ(s.Points[0].NY[0], 21);
    // The last eight numbers are four x, y pairs, so neighbour 3 is (9, 10).
    EXPECT_EQ(s.Points[1].Count, 4);
    EXPECT_EQ(s.Points[1].NX[3], 9);
    EXPECT_EQ(s.Points[1].NY[3], 10);
    // Seven pixels from the row and three from the column, kept in file order.
    ASSERT_EQ(s.LineCount(), 10);
    for (int i = 0; i < 7; ++i) { // row 5, columns 3 to 9, from rows 4 and 6
        const PixKorrLine& l = s.Lines[i];
        EXPECT_EQ(l.X, 3 + i);
        EXPECT_EQ(l.Y, 5);
        EXPECT_EQ(l.X1, l.X);
        EXPECT_EQ(l.X2, l.X);
        EXPECT_EQ(l.Y1, 4);
        EXPECT_EQ(l.Y2, 6);
    }
    for (int i = 0; i < 3; ++i) { // column 7, rows 0 to 2, from columns 6 and 8
        const PixKorrLine& l = s.Lines[7 + i];
        EXPECT_EQ(l.X, 7);
        EXPECT_EQ(l.Y, i);
        EXPECT_EQ(l.X1, 6);
        EXPECT_EQ(l.X2, 8);
        EXPECT_EQ(l.Y1, i);
        EXPECT_EQ(l.Y2, i);
    }
}

TEST_F(PixKorr, CommandsAndCountsThatDoNotFit)
{
    PixKorrSet s;
    PixKorrFields f{};
    try {
        // Points do not go through this function: it expands lines only and rejects any letter but
        // L and C.
        AddPixKorrLine(s, 'P', f);
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrPixKorrCommand);
        EXPECT_EQ(e.description(), "Unzulässiges Kommando ! Nur L oder C erlaubt!");
    }
    // A row of 32768 pixels does not fit a set.
    EXPECT_THROW(ReadPixKorrLine("L;0;0;32767;1;2", s, 100, 50), KovError);
    // The row is refused as a whole; no part of it stays in the set.
    EXPECT_EQ(s.LineCount(), 0);
    EXPECT_THROW(ReadPixKorrLine("P;32767.5;1;2;3", s, 100, 50), KovError); // rounds beyond 16 bits
}

TEST_F(PixKorr, AMissingFileIsCreatedWithItsHeader)
{
    // False means nothing was loaded, yet the call has written a header with the size of the
    // binning and given that size to the set.
    EXPECT_FALSE(LoadPixKorrFile(1));
    EXPECT_EQ(readFile(file(1)), "H;50;25\r\n");
    EXPECT_EQ(set(1).Width, 50);
    EXPECT_EQ(set(1).Height, 25);
    EXPECT_TRUE(set(1).empty());
}

TEST_F(PixKorr, LoadFillsTheSetOfItsBinning)
{
    writeFile(file(0), "H;100;50\r\nP;10;20;10;21\r\nP;1;2\r\nC;7;0;2;6;8\r\n");
    set(0).Points.resize(3); // an earlier load
    EXPECT_TRUE(LoadPixKorrFile(0));
    // The load replaces what the set had instead of adding to it, and "P;1;2" is passed over for
    // having too few fields.
    EXPECT_EQ(set(0).PointCount(), 1);
    EXPECT_EQ(set(0).LineCount(), 3);
    EXPECT_TRUE(set(1).empty());
    // Beyond the model's binnings, or without a camera: nothing is touched.
    EXPECT_FALSE(LoadPixKorrFile(3));
    selectCamType(NoCamera);
    EXPECT_FALSE(LoadPixKorrFile(0));
    EXPECT_FALSE(std::filesystem::exists(file(3)));
}

TEST_F(PixKorr, AFileOfAnotherSizeIsRefusedAndLeavesTheSetEmpty)
{
    // A valid point stands before the wrong header, so refusing the file must also discard what
    // was already read.
    writeFile(file(0), "P;10;20;10;21\r\nH;768;512\r\nP;11;20;10;21\r\n");
    services_.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(LoadPixKorrFile(0));
    ASSERT_EQ(services_.ui().messages().size(), 1u);
    EXPECT_EQ(services_.ui().messages()[0],
              "Fehler beim lesen der PixKorr-Datei\rHeaderinfo falsch!\rBildformat "
              "(768x512) passt nicht zum Binning (100x50)!\rPixel-Korrektur wird "
              "deaktiviert!");
    EXPECT_TRUE(set(0).empty());
    EXPECT_EQ(set(0).Width, 0);
    EXPECT_EQ(set(0).Height, 0);
}

TEST_F(PixKorr, AFileThatCannotBeReadIsReported)
{
    // Unlike a missing file, which is created without a message, a path that exists but cannot be
    // read is reported.
    std::filesystem::create_directory(file(2)); // a folder where the file should be
    services_.ui().expectMsgBoxContaining("Fehler beim lesen der PixKorr-Datei", MsgResult::Ok);
    EXPECT_FALSE(LoadPixKorrFile(2));
    EXPECT_TRUE(set(2).empty());
}

TEST_F(PixKorr, PointsTakeTheMeanOfTheirNeighboursInsideTheFrame)
{
    CCDFrame f = frame(100, 50);
    PixKorrSet& s = set(0);
    ReadPixKorrText("H;100;50\r\n"
                    "P;99;5;100;5;98;5\r\n"   // one neighbour outside
                    "P;0;0;0;50;100;0\r\n"    // all outside: unchanged, not counted
                    "P;10;10;9;10;11;10\r\n"  // (90 + 110) / 2
                    "P;10;10;10;10;11;10\r\n" // the pixel itself counts 0: (0 + 110) / 2
                    "P;150;10;9;10\r\n",      // outside the frame
                    s, 100, 50);
    // Entries work in place, one after the other: the second one for (10, 10) overwrites the 10100
    // of the first with (0 + 10110) / 2 = 5055.
    ASSERT_TRUE(ApplyPixKorr(f, 0, 0, 0));
    // Columns end at 99, so neighbour (100, 5) drops out and the mean is that of (98, 5) alone:
    // 980 + 5000.
    EXPECT_EQ(f.pixel(99, 5), 5980.0f);
    EXPECT_EQ(f.pixel(0, 0), 0.0f);
    EXPECT_EQ(f.pixel(10, 10), (0.0f + 10110.0f) / 2);
    // Counts corrections, not different pixels: one for (99, 5) and two for (10, 10).
    EXPECT_EQ(lastComment(f), "Anzahl korrigierter Pixel: 3");
}

TEST_F(PixKorr, LinePixelsAfterPointsInListOrder)
{
    CCDFrame f = frame(100, 50);
    ReadPixKorrText("H;100;50\r\nL;5;2;3;4;6\r\nC;3;5;6;2;4\r\nP;3;7;3;8\r\nL;49;0;0;48;50\r\n", set(0), 100,
                    50);
    // Points are applied before line pixels, although the P line comes later in the text.
    ASSERT_TRUE(ApplyPixKorr(f, 0, 0, 0));
    EXPECT_EQ(f.pixel(3, 7), 8030.0f);                 // point first
    EXPECT_EQ(f.pixel(2, 5), 5020.0f);                 // (4020 + 6020) / 2
    // The column entry writes this pixel again, from (2, 5) and (4, 5): (5020 + 5040) / 2 is 5030
    // too.
    EXPECT_EQ(f.pixel(3, 5), (4030.0f + 6030.0f) / 2); // row entry
    EXPECT_EQ(f.pixel(3, 6), (6020.0f + 6040.0f) / 2); // column entry
    EXPECT_EQ(f.pixel(0, 49), 49000.0f);               // neighbour row 50 outside: passed over
    // One point, two row pixels and two column pixels; (3, 5) counts twice, and (0, 49) not at
    // all, because a line pixel needs both neighbours.
    EXPECT_EQ(lastComment(f), "Anzahl korrigierter Pixel: 5");
}

TEST_F(PixKorr, APointListedTwiceIsCorrectedTwice)
{
    CCDFrame f = frame(100, 50);
    ReadPixKorrText("P;5;5;5;6\r\nP;5;6;5;7\r\nP;5;5;5;6\r\n", set(0), 100, 50);
    ASSERT_TRUE(ApplyPixKorr(f, 0, 0, 0));
    // The first entry copies 6050 from (5, 6), the second sets (5, 6) to 7050, and the third
    // fetches that new value. Merging duplicates or reading from an untouched copy would give
    // 6050.
    EXPECT_EQ(f.pixel(5, 5), 7050.0f);
}

TEST_F(PixKorr, NoEntriesStillLeavesTheComment)
{
    CCDFrame f = frame(100, 50);
    // An empty list is still a successful run; only a frame without a picture returns false and
    // gets no comment.
    ASSERT_TRUE(ApplyPixKorr(f, 0, 0, 1));
    EXPECT_EQ(lastComment(f), "Anzahl korrigierter Pixel: 0");

    CCDFrame empty;
    EXPECT_FALSE(ApplyPixKorr(empty, 0, 0, 0));
    EXPECT_EQ(empty.CommentCount, 0);
}

TEST_F(PixKorr, ByFrameSizeTheFirstSetOfThatSize)
{
    ReadPixKorrText("H;50;25\r\nP;1;1;2;1\r\n", set(1), 50, 25);
    CCDFrame f = frame(50, 25);
    // PixKorrBySize stands in for a binning number: the set is looked up by the size in its
    // header, here the one of binning 1.
    ASSERT_TRUE(ApplyPixKorr(f, 0, 0, PixKorrBySize));
    EXPECT_EQ(f.pixel(1, 1), 1020.0f);

    CCDFrame other = frame(60, 30);
    const CCDFrame before = other;
    services_.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(ApplyPixKorr(other, 0, 0, PixKorrBySize));
    EXPECT_EQ(
        services_.ui().messages().back(),
        "Fehler bei der PixelKorrektur\rFür Bilddimension (60x30) liegt keine Korrekturinfo vor!\rBedenken "
        "sie, dass nur Bilder, die mit der eingestellen Kamera ( aktuell: TALVO402) korregiert werden "
        "können!");
    // A refusal leaves the frame as it was, comments and pixels alike.
    EXPECT_EQ(other.CommentCount, 0);
    EXPECT_EQ(std::vector<float>(other.pixels(), other.pixels() + 60 * 30),
              std::vector<float>(before.pixels(), before.pixels() + 60 * 30));
}

TEST_F(PixKorr, CameraPicturesAndOpenedPicturesCorrectTheSamePixel)
{
    ReadPixKorrText("H;100;50\r\nP;0;0;1;0\r\nP;20;10;21;10\r\n", set(0), 100, 50);
    // A full camera picture: its readout window starts at column 1, row 1.
    CCDFrame camera = frame(100, 50);
    // The readout start is 1-based while ApplyPixKorr takes offsets from 0, so a start of 1, 1
    // must act like 0, 0. An offset one too large would correct the neighbour of the bad pixel.
    ASSERT_TRUE(ApplyReadoutPixKorr(camera, 1, 1, 0));
    // The same picture opened later and corrected by its size.
    CCDFrame opened = frame(100, 50);
    ASSERT_TRUE(ApplyPixKorr(opened, 0, 0, PixKorrBySize));
    for (const CCDFrame* f : {&camera, &opened}) {
        EXPECT_EQ(f->pixel(0, 0), 10.0f);
        EXPECT_EQ(f->pixel(20, 10), 10210.0f);
        EXPECT_EQ(f->pixel(1, 0), 10.0f);
    }
    // A sub-window from column 16, row 6: file pixel (20, 10) is its (5, 5).
    CCDFrame sub = frame(30, 20);
    // The start 16, 6 means offsets of 15 and 5. The neighbour (21, 10) becomes (6, 5) with 60 +
    // 5000 = 5060, and the entry for (0, 0) falls outside and is not counted.
    ASSERT_TRUE(ApplyReadoutPixKorr(sub, 16, 6, 0));
    EXPECT_EQ(sub.pixel(5, 5), 5060.0f);
    EXPECT_EQ(lastComment(sub), "Anzahl korrigierter Pixel: 1");
}

TEST_F(PixKorr, TheReadoutCorrectsOnlyASwitchedOnSetOfItsSize)
{
    ReadPixKorrText("H;100;50\r\nP;0;0;1;0\r\n", set(0), 100, 50);
    EXPECT_FALSE(PixKorrApplies(0, 100, 50)); // switched off
    // The switch is kept per binning, apart from the set, so a filled set alone does not make the
    // readout correct anything.
    cameraTables().PixKorr[0] = true;
    EXPECT_TRUE(PixKorrApplies(0, 100, 50));
    EXPECT_FALSE(PixKorrApplies(0, 50, 25));
    EXPECT_FALSE(PixKorrApplies(1, 50, 25)); // its set has no header
    // Binning 4 is beyond the three of this camera.
    EXPECT_FALSE(PixKorrApplies(4, 100, 50));
    selectCamType(NoCamera);
    EXPECT_FALSE(PixKorrApplies(0, 100, 50));
}

} // namespace
} // namespace kov
