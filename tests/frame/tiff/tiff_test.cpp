// TIFF files: the written header and samples, round trips, the reader's
// refusals and damaged files, and files of independent tools both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/settings/settings.h"
#include "frame/tiff/tiff_format.h"
#include "tests/frame/io/picture_test_util.h"

namespace kov::test {
namespace {

// Fixes the program name and the local time, because WriteTIF puts both into the file and the
// tests compare those texts exactly.
class TiffTest : public PictureTest {
protected:
    TiffTest()
    {
        settings().ProgName = "Kovex";
        services_.clock().setLocalTime({2024, 3, 15, 21, 5, 9});
    }
    // Gives back the frame even when the file was refused, so callers have to ask holdsPicture()
    // before they use the pixels.
    CCDFrame readTif(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        CCDFrame f;
        f.DisplayRange = -1;
        f.PreviewFactor = 1;
        ReadTIF(f, in);
        return f;
    }
    // Each call overwrites the same x.tif, which is harmless because the file is read before the
    // function returns.
    CCDFrame readBytes(const std::string& bytes)
    {
        writeFile(path("x.tif"), bytes);
        return readTif(path("x.tif"));
    }
    // Compares whole lines, so the padding before the colon and trailing blanks count too.
    bool hasComment(const CCDFrame& f, const std::string& line)
    {
        for (const auto& c : f.CommentLines)
            if (c == line)
                return true;
        return false;
    }
};

// A minimal TIFF: header, the directory at dirOffset, entries as given, and data appended at dataOffset.
std::string tiff(const std::vector<TiffEntry>& entries, uint32_t dirOffset, const std::string& data,
                 uint32_t dataOffset)
{
    std::string b = "II";
    appendLe<uint16_t>(b, 42);
    appendLe<uint32_t>(b, dirOffset);
    std::string dir;
    // A directory is a 2-byte count, 12 bytes for each entry and a 4-byte link, so seven entries
    // take 2 + 84 + 4 = 90 bytes.
    appendLe<uint16_t>(dir, static_cast<uint16_t>(entries.size()));
    for (const auto& e : entries) {
        appendLe<uint16_t>(dir, e.tag);
        appendLe<uint16_t>(dir, e.type);
        appendLe<uint32_t>(dir, e.count);
        // The value always takes four bytes. In little-endian order a 16-bit value sits in the
        // first two of them, so one write serves both integer types.
        appendLe<uint32_t>(dir, e.value);
    }
    // A zero link marks the last directory.
    appendLe<uint32_t>(dir, 0);
    // The directory may lie before or behind the data, so the file reaches to whichever ends last.
    // It has to be resized first, because replace() throws when its position lies beyond the end.
    const size_t end = std::max<size_t>({b.size(), dirOffset + dir.size(), dataOffset + data.size()});
    b.resize(end, '\0');
    b.replace(dirOffset, dir.size(), dir);
    b.replace(dataOffset, data.size(), data);
    return b;
}

// Describes an uncompressed grey picture in one strip, without StripByteCounts (279). The entry
// 277 has to stay last, since RefusalsShowTheirMessage removes it with pop_back().
std::vector<TiffEntry> greyEntries(uint32_t w, uint32_t h, uint16_t bits, uint32_t dataOffset)
{
    return {{256, 3, 1, w}, {257, 3, 1, h},          {258, 3, 1, bits}, {259, 3, 1, 1},
            {262, 3, 1, 1}, {273, 4, 1, dataOffset}, {277, 3, 1, 1}};
}

TEST_F(TiffTest, HeaderHasTheFixedLayout)
{
    CCDFrame f = makePicture(300, 200, [](int, int) { return 1.0f; });
    const std::string h = CreateTIFHeader(f);
    // 8 bytes of file header, 2 of entry count, 11 x 12 of entries, 4 of link and two texts of 20
    // bytes make 186.
    ASSERT_EQ(h.size(), 186u);
    EXPECT_EQ(h.substr(0, 2), "II");
    EXPECT_EQ(le<uint16_t>(h, 2), 42);
    EXPECT_EQ(le<uint32_t>(h, 4), 8u);
    EXPECT_EQ(le<uint16_t>(h, 8), 11);
    // The samples follow the header directly, so the strip starts at 186 and holds 300 * 200 * 2 =
    // 120000 bytes. The two texts do not fit into an entry's four value bytes, so their entries
    // hold the offsets 146 and 166.
    const TiffEntry expected[] = {{254, 4, 1, 0},      {256, 3, 1, 300},  {257, 3, 1, 200}, {258, 3, 1, 16},
                                  {259, 3, 1, 1},      {262, 3, 1, 1},    {273, 4, 1, 186}, {277, 3, 1, 1},
                                  {279, 4, 1, 120000}, {305, 2, 20, 146}, {306, 2, 20, 166}};
    for (size_t i = 0; i < 11; ++i) {
        const size_t o = 10 + 12 * i;
        EXPECT_EQ(le<uint16_t>(h, o), expected[i].tag);
        EXPECT_EQ(le<uint16_t>(h, o + 2), expected[i].type);
        EXPECT_EQ(le<uint32_t>(h, o + 4), expected[i].count);
        EXPECT_EQ(le<uint32_t>(h, o + 8), expected[i].value);
    }
    // The link follows the entries at 10 + 12 * 11 = 142.
    EXPECT_EQ(le<uint32_t>(h, 142), 0u);
    // ASCII values end in their zero byte, as TIFF requires.
    EXPECT_EQ(h.substr(146, 20), "Kovex" + std::string(14, ' ') + '\0');
    EXPECT_EQ(h.substr(166, 20), std::string("2024:03:15 21:05:09") + '\0');
    EXPECT_EQ(LongToBytes(0x01020304), std::string("\x04\x03\x02\x01", 4));
}

TEST_F(TiffTest, SamplesAreClippedRoundedAndTopRowFirst)
{
    // Row 1 (top as displayed) is written first.
    const float row0[] = {-3, 70000, 2.5f, 3.5f};
    const float row1[] = {1, 65535, 0, NAN};
    CCDFrame f = makePicture(4, 2, [&](int x, int y) { return y == 0 ? row0[x] : row1[x]; });
    ASSERT_TRUE(WriteTIF(f, path("s.tif")));
    const std::string b = readFile(path("s.tif"));
    ASSERT_EQ(b.size(), 186u + 16u);
    // Row 1 comes first, with NAN stored as 0. In row 0, -3 is clipped to 0 and 70000 to 65535,
    // while 2.5 and 3.5 round to the even neighbours 2 and 4.
    const uint16_t expected[] = {1, 65535, 0, 0, 0, 65535, 2, 4};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(le<uint16_t>(b, 186 + 2 * i), expected[i]) << i;
    // Values outside 0 ... 65535 give the FITS writer's scaling (not stored in the file).
    EXPECT_FLOAT_EQ(f.BSCALE, (70000.0f + 3.0f) / 65535.0f);
    // The scaling is meant for signed 16-bit values: -32768 * BSCALE + BZERO gives back the
    // smallest pixel, -3, and 32767 gives the largest, 70000.
    EXPECT_FLOAT_EQ(f.BZERO, f.BSCALE * 32768.0f - 3.0f);
}

TEST_F(TiffTest, NormalisedPictureUsesTheFullRange)
{
    CCDFrame f = makePicture(3, 1, [](int x, int) { return 0.5f * static_cast<float>(x); });
    // The type makes the writer stretch 0 ... 1 over 0 ... 65535; the same values in a plain
    // picture would be rounded to whole numbers.
    f.PicType = pictype::Normalized;
    ASSERT_TRUE(WriteTIF(f, path("n.tif")));
    const std::string b = readFile(path("n.tif"));
    EXPECT_EQ(le<uint16_t>(b, 186), 0);
    EXPECT_EQ(le<uint16_t>(b, 188), 32768); // 32767.5 halves to even
    EXPECT_EQ(le<uint16_t>(b, 190), 65535);
}

TEST_F(TiffTest, WrittenFileReadsBackWithItsTags)
{
    CCDFrame f = makePicture(5, 3, [](int x, int y) { return static_cast<float>(1000 * y + x); });
    ASSERT_TRUE(WriteTIF(f, path("r.tif")));
    const CCDFrame g = readTif(path("r.tif"));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.Width, 5);
    EXPECT_EQ(g.Height, 3);
    EXPECT_EQ(g.PiCount, 1);
    EXPECT_EQ(g.PicType, pictype::Single);
    EXPECT_EQ(g.BytesPerPixel, 2);
    EXPECT_EQ(g.BZERO, 32768.0f);
    EXPECT_EQ(g.BSCALE, 1.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(g.pixel(x, y), f.pixel(x, y));
    // The largest value is at (4, 2): 1000 * 2 + 4.
    EXPECT_EQ(g.MaxPix, 2004.0f);
    // 5 * 3 pixels of 2 bytes make 30. Tag names are padded to 25 characters, the length of
    // PhotometricInterpretation, so that the colons line up.
    EXPECT_TRUE(hasComment(g, "StripByteCounts          :30"));
    EXPECT_TRUE(hasComment(g, "BitsPerSample            :16"));
    EXPECT_TRUE(hasComment(g, "PhotometricInterpretation:1"));
    // The padding blanks of the stored text survive the reading, its closing zero byte does not.
    EXPECT_TRUE(hasComment(g, "Software                 :Kovex" + std::string(14, ' ')));
    EXPECT_TRUE(hasComment(g, "DateTime                 :2024:03:15 21:05:09"));
}

TEST_F(TiffTest, ColourPlanesAndAsciiTags)
{
    // RGB, directory at the end of the file, StripByteCounts given, a Software
    // text of 20 bytes ending in its zero byte, a short rights notice inside the entry.
    std::string data;
    // Samples are interleaved by pixel. The first pixel is 200, 100, 50 and the other three are 1,
    // 2, 3, so a mixed-up channel or row shows in the value.
    for (int i = 0; i < 2 * 2; ++i)
        data += i == 0 ? std::string("\xC8\x64\x32", 3) : std::string("\x01\x02\x03", 3);
    std::string software = std::string(19, 's') + '\0';
    const std::string bits("\x08\x00\x08\x00\x08\x00", 6);
    // BitsPerSample's three values at 8, the Software text at 20, the samples at 40.
    const std::vector<TiffEntry> e = {
        {256, 3, 1, 2},  {257, 3, 1, 2}, {258, 3, 3, 8},  {259, 3, 1, 1},   {262, 3, 1, 2},
        {273, 4, 1, 40}, {277, 3, 1, 3}, {279, 4, 1, 12}, {305, 2, 20, 20}, {33432, 2, 3, 0x00424B}};
    // The ten entries take 126 bytes from 100 on, clear of the samples at 40 ... 51. The gap
    // before the samples is zero-filled, and the two replacements below fill parts of it without
    // changing the length.
    std::string b = tiff(e, 100, data, 40);
    b.replace(8, 6, bits);
    b.replace(20, 20, software);

    const CCDFrame g = readBytes(b);
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.PiCount, 3);
    // The three colour planes are stacked in one array, so Height is 3 * 2 rows: red in rows 0 and
    // 1, green in 2 and 3, blue in 4 and 5.
    EXPECT_EQ(g.Height, 6);
    // The first stored pixel is the top-left one: row Height - 1 of each plane.
    EXPECT_EQ(g.pixel(0, 1), 200.0f);
    EXPECT_EQ(g.pixel(0, 3), 100.0f);
    EXPECT_EQ(g.pixel(0, 5), 50.0f);
    EXPECT_EQ(g.pixel(1, 0), 1.0f);
    EXPECT_TRUE(hasComment(g, "Software                 :" + std::string(19, 's')));
    // 0x00424B is stored low byte first as K, B and a zero byte. Three bytes fit into the entry
    // itself, so the value is the text and not an offset. The line carries no tag name.
    EXPECT_TRUE(hasComment(g, "KB"));
}

TEST_F(TiffTest, ByteCountDefaultsToTheSizeOfThePicture)
{
    // No StripByteCounts, the directory behind the samples.
    std::string data;
    for (uint16_t v : {1, 2, 3, 40000})
        appendLe<uint16_t>(data, v);
    // Four samples of 2 bytes fill 8 ... 15, and the directory starts right behind them at 16.
    const CCDFrame g = readBytes(tiff(greyEntries(2, 2, 16, 8), 16, data, 8));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.pixel(0, 1), 1.0f);
    // The last stored sample is the bottom right pixel. 40000 is above 32767, so it also shows
    // that samples are read as unsigned.
    EXPECT_EQ(g.pixel(1, 0), 40000.0f);
    EXPECT_EQ(g.MaxX, 1);
    EXPECT_EQ(g.MaxY, 0);
}

TEST_F(TiffTest, RefusalsShowTheirMessage)
{
    const std::string data(4, '\x11');
    // Builds a readable 2 x 2 picture of 8 bits in which one entry is changed, so that only this
    // entry can cause the refusal.
    auto with = [&](uint16_t tag, uint32_t count, uint32_t value) {
        auto e = greyEntries(2, 2, 8, 200);
        for (auto& x : e)
            if (x.tag == tag) {
                x.count = count;
                x.value = value;
            }
        // A value of 0 for SamplesPerPixel stands for a file without that entry.
        if (tag == 277 && value == 0)
            e.pop_back();
        return tiff(e, 8, data, 200);
    };
    // Width 2 is the value already there, so this is the unchanged file. Only the byte order mark
    // is altered next, the numbers stay little-endian.
    std::string mm = with(256, 1, 2);
    mm[0] = mm[1] = 'M';
    std::string im = mm;
    im[0] = 'I';
    std::string ident = with(256, 1, 2);
    // Byte 2 is the low byte of the identification number, which turns 42 into 43.
    ident[2] = 43;
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {mm, "Es wird nur das PC TIFF unterstützt!"},
        {im, "Kein gültiges TIFF: Byteorder nicht erkannt!"},
        {"XX" + mm.substr(2), "Kein gültiges TIFF: Byteorder nicht erkannt!"},
        {ident, "Kein gültiges TIFF: TIFF-Ident nicht erkannt!"},
        {with(262, 1, 3), "Es können keine TIFF mit Farbpalette gelesen werden!"},
        {with(259, 1, 5), "Es können nur unkomprimierte TIFF gelesen werden!"},
        {with(277, 1, 2), "SamplesPerPixel enthält einen ungültigen Wert!"},
        {with(277, 1, 0), "SamplesPerPixel enthält einen ungültigen Wert!"},
        {with(258, 1, 12), "Es können nur 8 uns 16Bit TIFF geladen werden!"},
        {with(273, 2, 200), "TIFF mit mehreren Strips werden nicht unterstützt"},
    };
    for (const auto& c : cases) {
        const CCDFrame g = readBytes(c.bytes);
        EXPECT_FALSE(g.holdsPicture()) << c.message;
        EXPECT_EQ(g.ValidMarker[0], 0) << c.message;
        EXPECT_EQ(messages().back(), c.message);
    }
}

TEST_F(TiffTest, DamagedFilesGiveNoPicture)
{
    // Eight bytes are exactly the samples of a 2 x 2 picture of 16 bits, so the entries without a
    // fault of their own describe a complete strip.
    const std::string data(8, '\x22');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"directory beyond the end",
         tiff(greyEntries(2, 2, 16, 200), 8, data, 200).replace(4, 4, "\xFF\xFF\x00\x00")},
        {"entries cut off", tiff(greyEntries(2, 2, 16, 200), 8, data, 200).substr(0, 40)},
        {"strip beyond the end", tiff(greyEntries(2, 2, 16, 0x7FFFFFF0), 8, data, 200)},
        {"size larger than the strip", tiff(greyEntries(4000, 4000, 16, 200), 8, data, 200)},
        {"width 0", tiff(greyEntries(0, 2, 16, 200), 8, data, 200)},
        {"huge size", tiff(greyEntries(0xFFFFFFFF, 0xFFFFFFFF, 16, 200), 8, data, 200)},
        {"byte count beyond the end",
         [&] {
             // Added to the strip offset 200, this count would wrap to 199 in 32-bit arithmetic
             // and seem to lie inside the file.
             auto e = greyEntries(2, 2, 16, 200);
             e.push_back({279, 4, 1, 0xFFFFFFFF});
             return tiff(e, 8, data, 200);
         }()},
        {"ascii text beyond the end",
         [&] {
             auto e = greyEntries(2, 2, 16, 200);
             // The samples are intact here; a text of 65535 bytes from offset 190 on is enough to
             // lose the picture.
             e.push_back({305, 2, 0xFFFF, 190});
             return tiff(e, 8, data, 200);
         }()},
        {"empty file", std::string()},
    };
    for (const auto& c : cases) {
        // Messages pile up over the cases, so each case has to raise the count by itself.
        const size_t before = messages().size();
        const CCDFrame g = readBytes(c.bytes);
        EXPECT_FALSE(g.holdsPicture()) << c.what;
        EXPECT_EQ(g.ValidMarker[0], 0) << c.what;
        EXPECT_GT(messages().size(), before) << c.what;
    }
}

TEST_F(TiffTest, WriterFailureKeepsTheOldFile)
{
    writeFile(path("old.tif"), "old");
    // A size without a pixel array is refused, and the old content has to survive the attempt.
    CCDFrame empty;
    empty.Width = 4;
    empty.Height = 4;
    EXPECT_FALSE(WriteTIF(empty, path("old.tif")));
    EXPECT_TRUE(shown("Fehler im Modul: WriteTIF"));
    EXPECT_EQ(readFile(path("old.tif")), "old");
    CCDFrame f = makePicture(2, 2, [](int, int) { return 1.0f; });
    EXPECT_FALSE(WriteTIF(f, path("missing/dir/x.tif")));
}

// ---- Independent tools ---------------------------------------------------------

class TiffToolsTest : public TiffTest {
protected:
    // A skip in SetUp keeps the test body from running, so a machine without the tools reports
    // skipped tests and no failures.
    void SetUp() override
    {
        if (!toolExists("convert") || !toolExists("tiffinfo"))
            GTEST_SKIP() << "ImageMagick or tiffinfo missing";
    }
    // ImageMagick turns raw samples (top row first) into a TIFF with the extra options.
    void magick(const std::string& raw, int w, int h, const std::string& format, int depth,
                const std::vector<std::string>& options, const std::string& out)
    {
        writeFile(path("in.raw"), raw);
        std::vector<std::string> args = {"-size",
                                         std::to_string(w) + "x" + std::to_string(h),
                                         "-depth",
                                         std::to_string(depth),
                                         "-endian",
                                         "LSB",
                                         format + ":" + path("in.raw")};
        // Raw samples have no header, so size, depth and byte order stand before the input. The
        // options follow it and act on the picture already read.
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(out);
        auto r = runTool("convert", args);
        // A failed ASSERT leaves only this helper, which has to return void for it; the calling
        // test goes on.
        ASSERT_TRUE(r && r->exitCode == 0) << (r ? r->err : "not started");
    }
};

TEST_F(TiffToolsTest, SingleStripGreyFilesOfImageMagickLoad)
{
    const int w = 37, h = 23;
    for (int depth : {8, 16}) {
        std::string raw;
        // At 16 bits the last index gives 850 * 97 = 82450, which wraps to 16914. The expected
        // value below goes through the same cast.
        for (int i = 0; i < w * h; ++i) {
            if (depth == 8)
                raw.push_back(static_cast<char>((i * 7) & 0xFF));
            else
                appendLe<uint16_t>(raw, static_cast<uint16_t>(i * 97));
        }
        const std::string file = path("im" + std::to_string(depth) + ".tif");
        // One strip has to hold all rows, because the reader refuses files with several.
        magick(raw, w, h, "gray", depth,
               {"-define", "tiff:rows-per-strip=" + std::to_string(h), "-compress", "none", "-alpha", "off"},
               file);
        const CCDFrame g = readTif(file);
        ASSERT_TRUE(g.holdsPicture()) << depth;
        ASSERT_EQ(g.Width, w);
        ASSERT_EQ(g.Height, h);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                const int i = r * w + x;
                const float want = depth == 8 ? static_cast<float>((i * 7) & 0xFF)
                                              : static_cast<float>(static_cast<uint16_t>(i * 97));
                ASSERT_EQ(g.pixel(x, h - 1 - r), want) << depth << " at " << x << "," << r;
            }
    }
}

TEST_F(TiffToolsTest, RgbFileOfImageMagickLoads)
{
    std::string raw;
    // Each value names its channel and its pixel, and the largest, 200 + 11, still fits into a
    // byte.
    for (int i = 0; i < 4 * 3; ++i) {
        raw.push_back(static_cast<char>(i));
        raw.push_back(static_cast<char>(100 + i));
        raw.push_back(static_cast<char>(200 + i));
    }
    magick(raw, 4, 3, "rgb", 8, {"-define", "tiff:rows-per-strip=3", "-compress", "none", "-alpha", "off"},
           path("rgb.tif"));
    const CCDFrame g = readTif(path("rgb.tif"));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.PiCount, 3);
    EXPECT_EQ(g.Height, 9);
    EXPECT_EQ(g.pixel(1, 2), 1.0f);       // top row, second pixel: red
    EXPECT_EQ(g.pixel(1, 2 + 3), 101.0f); // green
    EXPECT_EQ(g.pixel(1, 2 + 6), 201.0f); // blue
    EXPECT_EQ(g.pixel(3, 0), 11.0f);
}

TEST_F(TiffToolsTest, VariantsThatAreNotReadGiveTheirMessages)
{
    std::string raw;
    for (int i = 0; i < 64 * 40; ++i)
        appendLe<uint16_t>(raw, static_cast<uint16_t>(i));
    // 40 rows at 4 per strip give ten strips. The two files after it keep a single strip, so that
    // compression or byte order alone is the reason for their refusal.
    magick(raw, 64, 40, "gray", 16, {"-define", "tiff:rows-per-strip=4", "-compress", "none"},
           path("strips.tif"));
    magick(raw, 64, 40, "gray", 16, {"-define", "tiff:rows-per-strip=40", "-compress", "lzw"},
           path("lzw.tif"));
    magick(raw, 64, 40, "gray", 16,
           {"-define", "tiff:rows-per-strip=40", "-define", "tiff:endian=msb", "-compress", "none"},
           path("mm.tif"));
    EXPECT_FALSE(readTif(path("strips.tif")).holdsPicture());
    EXPECT_EQ(messages().back(), "TIFF mit mehreren Strips werden nicht unterstützt");
    EXPECT_FALSE(readTif(path("lzw.tif")).holdsPicture());
    EXPECT_EQ(messages().back(), "Es können nur unkomprimierte TIFF gelesen werden!");
    EXPECT_FALSE(readTif(path("mm.tif")).holdsPicture());
    EXPECT_EQ(messages().back(), "Es wird nur das PC TIFF unterstützt!");
}

TEST_F(TiffToolsTest, OurFilesAreReadByTheTools)
{
    const int w = 31, h = 17;
    // The largest value is 30 * 2000 + 16 * 13 = 60208, and all are whole numbers, so nothing is
    // clipped or rounded.
    CCDFrame f = makePicture(w, h, [](int x, int y) { return static_cast<float>(x * 2000 + y * 13); });
    ASSERT_TRUE(WriteTIF(f, path("ours.tif")));

    auto info = runTool("tiffinfo", {path("ours.tif")});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->exitCode, 0) << info->err;
    // Not even a warning (an ASCII value without its zero byte gives one).
    EXPECT_EQ(info->err, "");
    EXPECT_NE(info->out.find("Image Width: 31 Image Length: 17"), std::string::npos) << info->out;
    EXPECT_NE(info->out.find("Bits/Sample: 16"), std::string::npos);

    // The output name gray:- sends bare samples to standard output, top row first, where they are
    // compared with the frame's rows from h - 1 down.
    auto gray = runTool("convert", {path("ours.tif"), "-depth", "16", "-endian", "LSB", "gray:-"});
    ASSERT_TRUE(gray && gray->exitCode == 0) << (gray ? gray->err : "");
    ASSERT_EQ(gray->out.size(), static_cast<size_t>(w * h * 2));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(le<uint16_t>(gray->out, 2 * static_cast<size_t>(r * w + x)),
                      static_cast<uint16_t>(f.pixel(x, h - 1 - r)))
                << x << "," << r;
}

} // namespace
} // namespace kov::test
