// The AST raw format: byte layout, sample conversions, round trips, the
// colour question, refusals and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "frame/ast/ast_format.h"
#include "tests/frame/io/picture_test_util.h"

namespace kov::test {
namespace {

// Writes frames with WriteJBQ into the test's own directory and reads them back with ReadJBQ.
// Tests that need damaged or foreign files patch the written bytes at fixed offsets in between.
class AstTest : public PictureTest {
protected:
    // What the loader does for a file that is not FITS: first four bytes into Width, then ReadJBQ.
    CCDFrame readAst(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        CCDFrame f;
        f.DisplayRange = -1;
        f.PreviewFactor = 1;
        // ReadJBQ continues at byte 4 and finds the width already in the frame, so these four
        // bytes must be taken from the stream first. With a shorter file w would not be filled
        // completely.
        int32_t w = 0;
        in.read(reinterpret_cast<char*>(&w), 4);
        f.Width = w;
        ReadJBQ(f, in);
        return f;
    }
    CCDFrame roundTrip(CCDFrame& f)
    {
        // The name is fixed, and the 8-bit test opens the same p.ast afterwards. EXPECT is used
        // because ASSERT would need a function returning void.
        const std::string file = path("p.ast");
        EXPECT_TRUE(WriteJBQ(f, file));
        return readAst(file);
    }
};

TEST_F(AstTest, HeaderFieldsSitAtTheirOffsets)
{
    // The fields mostly get values of their own, so that two exchanged offsets show up. Those
    // stored as float are exactly representable: 2460384.5 falls on a float step of 0.25 and
    // 1036399 is below 2^24.
    CCDFrame f = makePicture(100, 80, [](int x, int y) { return static_cast<float>(x + y); });
    f.BytesPerPixel = 4;
    f.CaptureCode = 1;
    f.DateObs = 1036399;
    f.UT = 75909;
    f.STARTIME = 1234.5;
    f.JD = 2460384.5;
    f.AstroSpare1 = 41;
    f.AstroSpare2 = 42;
    f.ImagRot = -45000;
    f.CDELT1 = 1.5;
    f.XPIXSZ = 90;
    f.YPIXSZ = 91;
    f.Rektas = 46800;
    f.Deklin = -12345;
    f.Longitude = -36000;
    f.Latitude = 180000;
    f.DisplaySpare1 = 7;
    f.Max = 1000;
    f.Min = 10;
    f.DisplaySpare2 = 8;
    f.DisplaySpare3 = 9;
    f.DisplaySpare4 = 10;
    f.CamModel = 22;
    f.EXPOSURE = 30;
    f.EXPTRANS = 2;
    f.RELTEMP = -15;
    f.AstSpare[0] = 101;
    f.AstSpare[24] = 125;
    f.TailSpare1 = 240;
    f.TailSpare2 = 244;
    // Index 0 is not a comment line: the text starts at index 1, and CommentCount 2 covers the two
    // entries after the empty one.
    f.CommentLines = {"", std::string(80, 'x'), "Grüße"};
    f.CommentCount = 2;
    const std::string file = path("layout.ast");
    ASSERT_TRUE(WriteJBQ(f, file));
    const std::string b = readFile(file);

    // The pixels follow a header of 512 bytes, with four bytes for each sample.
    ASSERT_EQ(b.size(), 512u + 100u * 80u * 4u);
    EXPECT_EQ(le<int32_t>(b, 0), 100);
    EXPECT_EQ(le<int32_t>(b, 4), 80);
    EXPECT_EQ(le<int32_t>(b, 8), 4);
    EXPECT_EQ(le<int32_t>(b, 12), 1);
    // Offset 16 holds the storage type; later tests overwrite this word to present other types to
    // the reader.
    EXPECT_EQ(le<int32_t>(b, 16), 32);
    EXPECT_EQ(le<int32_t>(b, 20), 1 | 2 | 4 | 8 | 16);
    EXPECT_EQ(le<float>(b, 24), 1036399.0f);
    EXPECT_EQ(le<float>(b, 28), 75909.0f);
    EXPECT_EQ(le<float>(b, 32), 1234.5f);
    EXPECT_EQ(le<float>(b, 36), 2460384.5f);
    EXPECT_EQ(le<int32_t>(b, 40), 41);
    EXPECT_EQ(le<int32_t>(b, 44), 42);
    EXPECT_EQ(le<int32_t>(b, 48), 1 | 2 | 4 | 8);
    EXPECT_EQ(le<float>(b, 52), -45000.0f);
    EXPECT_EQ(le<float>(b, 56), 1.5f);
    EXPECT_EQ(le<int32_t>(b, 60), 90);
    EXPECT_EQ(le<int32_t>(b, 64), 91);
    EXPECT_EQ(le<float>(b, 68), 46800.0f);
    EXPECT_EQ(le<float>(b, 72), -12345.0f);
    EXPECT_EQ(le<float>(b, 76), -36000.0f);
    EXPECT_EQ(le<float>(b, 80), 180000.0f);
    EXPECT_EQ(le<int32_t>(b, 84), 7);
    EXPECT_EQ(le<float>(b, 88), 1000.0f);
    EXPECT_EQ(le<float>(b, 92), 10.0f);
    EXPECT_EQ(le<int32_t>(b, 96), 8);
    EXPECT_EQ(le<int32_t>(b, 100), 9);
    EXPECT_EQ(le<int32_t>(b, 104), 10);
    EXPECT_EQ(le<int32_t>(b, 108), 10);
    EXPECT_EQ(le<int32_t>(b, 112), 1);
    EXPECT_EQ(le<int32_t>(b, 116), 22);
    EXPECT_EQ(le<float>(b, 120), 30.0f);
    EXPECT_EQ(le<float>(b, 124), 2.0f);
    EXPECT_EQ(le<float>(b, 128), -15.0f);
    EXPECT_EQ(le<int32_t>(b, 132), 1);
    EXPECT_EQ(le<int32_t>(b, 136), 1);
    // The 25 spare words fill the bytes from 140 up to 240: the last one, index 24, sits at 140 +
    // 4 * 24 = 236.
    EXPECT_EQ(le<int32_t>(b, 140), 101);
    EXPECT_EQ(le<int32_t>(b, 236), 125);
    EXPECT_EQ(le<int32_t>(b, 240), 240);
    EXPECT_EQ(le<int32_t>(b, 244), 244);
    // The word at 248 is the one that comes back as ValidMarker[0] and decides whether a frame
    // that was read counts as a picture.
    EXPECT_EQ(le<int32_t>(b, 248), FrameMarkerA);
    EXPECT_EQ(le<int32_t>(b, 252), FrameMarkerB);
    EXPECT_EQ(b.substr(256, 64), std::string(64, 'x')); // 80 characters cut to 64
    // The literal is split because the letter e is a hex digit and would otherwise be taken into
    // the escape \xDF. Five characters and 59 blanks fill the slot of 64 bytes; four such slots
    // run from 256 to 512.
    EXPECT_EQ(b.substr(320, 64), "Gr\xFC\xDF"
                                 "e" +
                                     std::string(59, ' ')); // one byte per character
    EXPECT_EQ(b.substr(384, 128), std::string(128, ' '));   // missing lines are blank
    EXPECT_EQ(le<float>(b, 512 + 4 * (100 * 1 + 3)), 4.0f); // pixel (3, 1), row 0 first

    // The second copies of DisplaySpare4 and PiCount are the ones read.
    std::string patched = b;
    // Only the first copies, at 104 and 132, are changed. A reader using them would return 99 and
    // 5 instead of 10 and 1.
    setLe<int32_t>(patched, 104, 99);
    setLe<int32_t>(patched, 132, 5);
    writeFile(path("patched.ast"), patched);
    const CCDFrame g = readAst(path("patched.ast"));
    EXPECT_EQ(g.DisplaySpare4, 10);
    EXPECT_EQ(g.PiCount, 1);
    // Reading yields all four slots whatever number was written, plus the unused entry at index 0.
    // The lines keep their trailing blanks and come back as UTF-8, so the text can be compared
    // with the source literal.
    EXPECT_EQ(g.CommentCount, 4);
    ASSERT_EQ(g.CommentLines.size(), 5u);
    EXPECT_EQ(g.CommentLines[2], "Grüße" + std::string(59, ' '));
    EXPECT_EQ(g.CommentLines[4], std::string(64, ' '));
    EXPECT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.pixel(3, 1), 4.0f);
    EXPECT_EQ(g.JD, 2460384.5);
    EXPECT_EQ(g.DateObs, 1036399.0);
}

TEST_F(AstTest, FloatFieldsAreStoredInSinglePrecision)
{
    CCDFrame f = makePicture(2, 2, [](int, int) { return 5.0f; });
    f.JD = 2460384.6;
    f.UT = 75909.123;
    const CCDFrame g = roundTrip(f);
    // Near 2460384 neighbouring floats are 0.25 apart, so .6 becomes .5. Near 75909 they are 1/128
    // apart, and .123 becomes 16/128 = .125.
    EXPECT_EQ(g.JD, 2460384.5);
    EXPECT_EQ(g.UT, 75909.125);
}

TEST_F(AstTest, SixteenBitSamplesAreClippedAndKeepTheirBits)
{
    // value -> stored signed word -> value read back; out of range is clipped, never wrapped.
    const struct {
        float value;
        int16_t stored;
        float readBack;
    } cases[] = {
        {40000, -25536, 40000}, {65535, -1, 65535},       {70000, -1, 65535},        {-3, 0, 0}, {2.5f, 2, 2},
        {3.5f, 4, 4},           {32767.4f, 32767, 32767}, {32767.6f, -32768, 32768}, {NAN, 0, 0}};
    const int n = static_cast<int>(std::size(cases));
    // One row with one pixel for each case, so the index of a case is also its x and its sample
    // number in the file.
    CCDFrame f = makePicture(n, 1, [&](int x, int) { return cases[x].value; });
    f.PicType = pictype::Word;
    const std::string file = path("w.ast");
    ASSERT_TRUE(WriteJBQ(f, file));
    const std::string b = readFile(file);
    ASSERT_EQ(b.size(), 512u + 2u * static_cast<size_t>(n));
    const CCDFrame g = readAst(file);
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.PicType, pictype::Word);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(le<int16_t>(b, 512 + 2 * static_cast<size_t>(i)), cases[i].stored) << "case " << i;
        EXPECT_EQ(g.pixel(i, 0), cases[i].readBack) << "case " << i;
    }
    // The pixels already hold the unsigned values, 40000 and not -25536; BZERO is set beside them
    // and must not be added again.
    EXPECT_EQ(g.BSCALE, 1.0f);
    EXPECT_EQ(g.BZERO, 32768.0f);
}

TEST_F(AstTest, EightBitSamplesRoundAndRefuseOverflow)
{
    // Halves go to the even number here too: 0.5 gives 0 and 1.5 gives 2. 255.4 still rounds to
    // 255 and fits a byte.
    CCDFrame f = makePicture(3, 1, [](int x, int) { return x == 0 ? 255.4f : x == 1 ? 0.5f : 1.5f; });
    f.PicType = pictype::Byte;
    const CCDFrame g = roundTrip(f);
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.pixel(0, 0), 255.0f);
    EXPECT_EQ(g.pixel(1, 0), 0.0f);
    EXPECT_EQ(g.pixel(2, 0), 2.0f);
    EXPECT_EQ(readFile(path("p.ast")).size(), 512u + 3u);

    // 255.6 does not fit: the error box, and the file saved before is untouched.
    const std::string before = readFile(path("p.ast"));
    f.mutablePixels()[0] = 255.6f;
    EXPECT_FALSE(WriteJBQ(f, path("p.ast")));
    EXPECT_TRUE(shown("Fehler im Modul: WriteJBQ"));
    EXPECT_EQ(readFile(path("p.ast")), before);
}

TEST_F(AstTest, UnknownStorageTypeWritesOnlyTheHeaderAndReportsFailure)
{
    CCDFrame f = makePicture(4, 4, [](int, int) { return 1.0f; });
    f.PicType = 16;
    EXPECT_FALSE(WriteJBQ(f, path("t.ast")));
    EXPECT_TRUE(shown("Type 16 noch nicht realisiert!"));
    // A false result does not mean that no file exists: here the complete header is left behind,
    // unlike the overflow case above, which keeps the earlier file.
    EXPECT_EQ(readFile(path("t.ast")).size(), 512u);
}

TEST_F(AstTest, ColourPlanesFollowTheUsersAnswer)
{
    // Six rows are three planes of two rows each, stacked in one frame; Height counts the rows of
    // all planes.
    CCDFrame f = makePicture(4, 6, [](int x, int y) { return static_cast<float>(x * y + 2); });
    f.PiCount = 3;
    ASSERT_TRUE(WriteJBQ(f, path("c.ast")));
    // The answer has to be registered before the read, because the question is asked inside
    // ReadJBQ.
    services_.ui().expectMsgBoxContaining("als Farbbild darstellen", MsgResult::Yes);
    EXPECT_EQ(readAst(path("c.ast")).PiCount, 3);
    services_.ui().expectMsgBoxContaining("als Farbbild darstellen", MsgResult::No);
    const CCDFrame grey = readAst(path("c.ast"));
    EXPECT_EQ(grey.PiCount, 1);
    // The answer No changes only the plane count. The three planes stay stacked, and the picture
    // is shown as one grey picture of six rows.
    EXPECT_EQ(grey.Height, 6);

    f.PiCount = 2; // read as grey without a question
    ASSERT_TRUE(WriteJBQ(f, path("c2.ast")));
    EXPECT_EQ(readAst(path("c2.ast")).PiCount, 1);
}

TEST_F(AstTest, NormalisedPictureIsRecognisedByItsRange)
{
    // The samples run from 0 to 0.1 * (2 + 2) = 0.4. The frame read back is expected to have the
    // type Normalized and the scale that belongs to it.
    CCDFrame f = makePicture(3, 3, [](int x, int y) { return 0.1f * static_cast<float>(x + y); });
    const CCDFrame g = roundTrip(f);
    EXPECT_EQ(g.MaxPix, f.MaxPix);
    EXPECT_EQ(g.PicType, pictype::Normalized);
    EXPECT_EQ(g.BSCALE, 1.0f / 65536.0f);
}

TEST_F(AstTest, SetHeaderFlagsAddsTheGroupsPresent)
{
    CCDFrame f;
    f.EXPOSURE = 10;
    SetHeaderFlags(f);
    EXPECT_EQ(f.ExpFlags, 1);
    EXPECT_EQ(f.HeaderFlags, headerflag::Exposure);
    // A second call must change nothing, since the flags of a frame may already be set when it
    // gets here.
    SetHeaderFlags(f);
    EXPECT_EQ(f.ExpFlags, 1);
    EXPECT_EQ(f.HeaderFlags, headerflag::Exposure);

    CCDFrame g;
    g.AstroFlags = 16 | 4; // bit 16 kept, the rest rebuilt
    // The second line is two bytes in UTF-8 but one character, so the length has to be counted in
    // characters for it to be ignored.
    g.CommentLines = {"", "x", "ä"};
    g.CommentCount = 2; // lines of one character do not count
    SetHeaderFlags(g);
    EXPECT_EQ(g.AstroFlags, 16);
    // The kept bit 16 alone is enough to report the astrometry group.
    EXPECT_EQ(g.HeaderFlags, headerflag::Astrometry);
    g.CommentLines.push_back("ab");
    g.CommentCount = 3;
    // A Min other than its initial value brings in the display group; together with the
    // two-character comment this adds two flags to the one from before.
    g.Min = -1;
    SetHeaderFlags(g);
    EXPECT_EQ(g.HeaderFlags, headerflag::Astrometry | headerflag::Comments | headerflag::Display);
}

TEST_F(AstTest, StorageTypesBeyondTheFormatAreRefused)
{
    CCDFrame f = makePicture(2, 2, [](int, int) { return 1.0f; });
    ASSERT_TRUE(WriteJBQ(f, path("r.ast")));
    std::string b = readFile(path("r.ast"));
    const struct {
        int32_t type;
        const char* message;
    } cases[] = {{300, "Kann Bildformat nicht erkennen!"},
                 {35, "AST-Type Double , Complex und Custom werden noch nicht unterstützt!"},
                 {256, "AST-Type Double , Complex und Custom werden noch nicht unterstützt!"}};
    for (const auto& c : cases) {
        setLe<int32_t>(b, 16, c.type);
        writeFile(path("r.ast"), b);
        const CCDFrame g = readAst(path("r.ast"));
        EXPECT_FALSE(g.holdsPicture());
        // The file still carries the valid marker at offset 248, so the zero shows that a refused
        // file does not pass its marker on to the frame.
        EXPECT_EQ(g.ValidMarker[0], 0);
        EXPECT_EQ(messages().back(), c.message);
    }
}

TEST_F(AstTest, DamagedFilesGiveNoPictureAndAllocateNothing)
{
    // The undamaged file has 512 + 20 * 10 * 4 = 1312 bytes; the damages below either shorten it
    // or make the header promise something else.
    CCDFrame f = makePicture(20, 10, [](int x, int) { return static_cast<float>(x); });
    ASSERT_TRUE(WriteJBQ(f, path("d.ast")));
    const std::string good = readFile(path("d.ast"));
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"pixels cut short", [](std::string& b) { b.resize(b.size() - 1); }},
        {"header cut short", [](std::string& b) { b.resize(300); }},
        {"only the width", [](std::string& b) { b.resize(4); }},
        {"huge size",
         [](std::string& b) {
             // Both sides at their largest value: with four bytes per sample the product no longer
             // fits a signed 64-bit number, so the size check must not rely on a plain
             // multiplication.
             setLe<int32_t>(b, 0, 0x7FFFFFFF);
             setLe<int32_t>(b, 4, 0x7FFFFFFF);
         }},
        {"negative size, 16-bit",
         [](std::string& b) {
             setLe<int32_t>(b, 4, -10);
             setLe<int32_t>(b, 16, pictype::Word);
         }},
        {"too wide for 8-bit data",
         [](std::string& b) {
             // 5000 * 10 samples of one byte need 50000 bytes, but only 800 follow the header.
             setLe<int32_t>(b, 0, 5000);
             setLe<int32_t>(b, 16, pictype::Byte);
         }},
    };
    for (const auto& c : cases) {
        // Each case starts from the good bytes, so that damages do not add up.
        std::string b = good;
        c.damage(b);
        writeFile(path("d2.ast"), b);
        const size_t before = messages().size();
        const CCDFrame g = readAst(path("d2.ast"));
        EXPECT_FALSE(g.holdsPicture()) << c.what;
        EXPECT_EQ(g.ValidMarker[0], 0) << c.what;
        EXPECT_TRUE(g.Pixels.empty()) << c.what;
        // A new message must have arrived; otherwise back() would look at one left by an earlier
        // case, or at an empty list in the first.
        ASSERT_GT(messages().size(), before) << c.what;
        EXPECT_NE(messages().back().find("Fehler im Modul: ReadJBQ"), std::string::npos) << c.what;
    }

    // A float file of size 0 x 0 and an unknown type below 35 read without pixels and without a message.
    for (int32_t type : {pictype::Single, 20, pictype::None}) {
        std::string b = good;
        setLe<int32_t>(b, 16, type);
        if (type == pictype::Single)
            setLe<int32_t>(b, 0, 0);
        writeFile(path("d3.ast"), b);
        const size_t before = messages().size();
        const CCDFrame g = readAst(path("d3.ast"));
        EXPECT_FALSE(g.holdsPicture()) << type;
        EXPECT_EQ(messages().size(), before) << type;
    }
}

TEST_F(AstTest, OnlyThisProgramsMarkerMakesAPicture)
{
    CCDFrame f = makePicture(3, 3, [](int, int) { return 7.0f; });
    ASSERT_TRUE(WriteJBQ(f, path("m.ast")));
    std::string b = readFile(path("m.ast"));
    setLe<int32_t>(b, 248, 12345);
    writeFile(path("m.ast"), b);
    const CCDFrame g = readAst(path("m.ast"));
    EXPECT_EQ(g.ValidMarker[0], 12345);
    EXPECT_FALSE(g.holdsPicture());
    // The pixels are loaded even though the marker is foreign; holdsPicture() goes by the marker
    // and not by the presence of data.
    EXPECT_EQ(g.pixel(1, 1), 7.0f);
}

TEST_F(AstTest, AFrameWithoutPixelsIsNotWritten)
{
    CCDFrame f;
    f.Width = 10;
    f.Height = 10;
    f.PicType = pictype::Single;
    EXPECT_FALSE(WriteJBQ(f, path("e.ast")));
    EXPECT_TRUE(shown("Fehler im Modul: WriteJBQ"));
    // The check comes before the file is created, so not even a header is left.
    EXPECT_FALSE(std::filesystem::exists(path("e.ast")));
}

} // namespace
} // namespace kov::test
