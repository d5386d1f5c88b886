// BMP reading: depths and their conversions, row order and padding, refusals,
// damaged files, and files of an independent tool.
#include <gtest/gtest.h>

#include <fstream>

#include "frame/bmp/bmp_format.h"
#include "tests/frame/io/picture_test_util.h"

namespace kov::test {
namespace {

// Feeds ReadBMP either with bytes built in the test or with files on disk. Frames keep the row
// order of the file: row 0 is the first stored row, which is the bottom of the picture.
class BmpTest : public PictureTest {
protected:
    // ReadBMP starts at the first byte of the stream, so no value has to be put into the frame
    // beforehand as for AST files.
    CCDFrame readBmp(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        CCDFrame f;
        f.DisplayRange = -1;
        f.PreviewFactor = 1;
        ReadBMP(f, in);
        return f;
    }
    CCDFrame readBytes(const std::string& bytes)
    {
        // The file name is reused, so each call replaces the bytes of the one before.
        writeFile(path("x.bmp"), bytes);
        return readBmp(path("x.bmp"));
    }
};

// A BMP file: headers, a palette of `paletteBytes` zero bytes, then the rows as given.
std::string bmp(int32_t w, int32_t h, uint16_t bits, const std::string& rows, uint32_t compression = 0,
                uint32_t paletteBytes = 0)
{
    std::string b = "BM";
    // The total is 14 bytes of file header, 40 bytes of info header, the palette and the rows. The
    // fields are appended in file order, which places the data offset at 10, the width at 18, the
    // height at 22, the depth at 28 and the compression at 30.
    appendLe<uint32_t>(b, static_cast<uint32_t>(54 + paletteBytes + rows.size()));
    appendLe<uint32_t>(b, 0);
    appendLe<uint32_t>(b, 54 + paletteBytes);
    appendLe<uint32_t>(b, 40);
    appendLe<int32_t>(b, w);
    appendLe<int32_t>(b, h);
    appendLe<uint16_t>(b, 1);
    appendLe<uint16_t>(b, bits);
    appendLe<uint32_t>(b, compression);
    // These are the five remaining 32-bit fields of the info header; image size 0 is allowed for
    // uncompressed rows.
    b.append(20, '\0');
    // With every palette entry black, pixel values other than 0 show that the reader returns
    // indices and does not look up colours.
    b.append(paletteBytes, '\0');
    return b + rows;
}

TEST_F(BmpTest, EightBitRowsArePaddedAndGiveTheIndices)
{
    // Width 5: each stored row takes 8 bytes; the first stored row is the bottom row.
    std::string rows;
    // The rows are 1, 2, 3, 4, 250 and 11, 12, 13, 14, 250, each followed by three padding bytes.
    // If the padding were not skipped, pixel (3, 1) would be read from byte 5 + 3 = 8 and give 11
    // instead of 14.
    for (int r = 0; r < 2; ++r)
        rows += std::string{static_cast<char>(r * 10 + 1),
                            static_cast<char>(r * 10 + 2),
                            static_cast<char>(r * 10 + 3),
                            static_cast<char>(r * 10 + 4),
                            static_cast<char>(250),
                            'p',
                            'a',
                            'd'};
    const CCDFrame g = readBytes(bmp(5, 2, 8, rows, 0, 1024));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.Width, 5);
    EXPECT_EQ(g.Height, 2);
    EXPECT_EQ(g.PiCount, 1);
    EXPECT_EQ(g.PicType, pictype::Single);
    // The frame describes its samples as 16-bit ones with the matching zero point, although the
    // file has one byte per pixel.
    EXPECT_EQ(g.BytesPerPixel, 2);
    EXPECT_EQ(g.BSCALE, 1.0f);
    EXPECT_EQ(g.BZERO, 32768.0f);
    EXPECT_EQ(g.pixel(0, 0), 1.0f);
    EXPECT_EQ(g.pixel(3, 1), 14.0f);
    EXPECT_EQ(g.pixel(4, 1), 250.0f);
    EXPECT_EQ(g.MaxPix, 250.0f);
}

TEST_F(BmpTest, ColourDepthsFillThreePlanes)
{
    // 24 bits: blue, green, red bytes; rows of 2 pixels padded to 8 bytes.
    const std::string rows24 =
        std::string("\x0A\x14\x1E\x01\x02\x03\0\0", 8) + std::string("\x04\x05\x06\x07\x08\x09\0\0", 8);
    // The rows are given with an explicit length of 8 because they contain zero bytes, which would
    // otherwise end the text early.
    const CCDFrame c = readBytes(bmp(2, 2, 24, rows24));
    ASSERT_TRUE(c.holdsPicture());
    EXPECT_EQ(c.PiCount, 3);
    // The planes lie one below the other, red from row 0, green from row 2 and blue from row 4.
    // Bytes 0A 14 1E thus become 10 in row 4, 20 in row 2 and 30 in row 0.
    EXPECT_EQ(c.Height, 6);
    EXPECT_EQ(c.pixel(0, 0), 30.0f); // red of the bottom-left pixel
    EXPECT_EQ(c.pixel(0, 2), 20.0f); // green
    EXPECT_EQ(c.pixel(0, 4), 10.0f); // blue
    // The second pixel of the second stored row has the bytes 07 08 09: its red 9 is in row 1, its
    // blue 7 in row 1 + 4 = 5.
    EXPECT_EQ(c.pixel(1, 1), 9.0f);
    EXPECT_EQ(c.pixel(1, 5), 7.0f);

    // 16 bits: five bits each of red, green, blue.
    std::string rows16;
    // 0x7FFF has all five bits of each colour set, 0x0400 is the lowest red bit, and 0x0021 is the
    // lowest green and the lowest blue bit. Three pixels take 6 bytes, so 2 bytes of padding
    // follow.
    appendLe<uint16_t>(rows16, 0x7FFF);
    appendLe<uint16_t>(rows16, 0x0400);
    appendLe<uint16_t>(rows16, 0x0021);
    rows16.append(2, '\0');
    const CCDFrame w = readBytes(bmp(3, 1, 16, rows16));
    ASSERT_TRUE(w.holdsPicture());
    EXPECT_EQ(w.Height, 3);
    // The five-bit values are kept as they are, 0 to 31, and not stretched to 255.
    const float expected[3][3] = {{31, 31, 31}, {1, 0, 0}, {0, 1, 1}};
    for (int x = 0; x < 3; ++x)
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_EQ(w.pixel(x, plane), expected[x][plane]) << x << " plane " << plane;
}

TEST_F(BmpTest, FourBitPicturesAreUnpackedAsGrey)
{
    // The high half of a byte is the left pixel: 0x12 gives 1 and 2, 0x30 gives 3, and its low
    // half is unused at the odd width. The palette takes 16 * 4 = 64 bytes.
    const CCDFrame g = readBytes(bmp(3, 1, 4, std::string("\x12\x30\0\0", 4), 0, 64));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.PiCount, 1);
    EXPECT_EQ(g.pixel(0, 0), 1.0f);
    EXPECT_EQ(g.pixel(1, 0), 2.0f);
    EXPECT_EQ(g.pixel(2, 0), 3.0f);
}

TEST_F(BmpTest, UnknownDepthsAndCompressionAreRefused)
{
    // The first two cases fail by their depth, the others have a readable depth but a compression
    // other than 0. The 64 bytes of rows are more than enough, so a lack of data cannot be the
    // cause.
    const struct {
        uint16_t bits;
        uint32_t compression;
    } cases[] = {{32, 0}, {1, 0}, {8, 1}, {4, 2}, {16, 3}};
    for (const auto& c : cases) {
        const CCDFrame g = readBytes(bmp(2, 2, c.bits, std::string(64, '\x01'), c.compression));
        EXPECT_FALSE(g.holdsPicture()) << c.bits;
        EXPECT_EQ(g.ValidMarker[0], 0);
        EXPECT_EQ(g.Width, 2); // the size is known, the picture is not
        // The plane count is 3 even for the cases of 8 and 4 bits, which would give one plane if
        // they were read; it says nothing about a refused file.
        EXPECT_EQ(g.PiCount, 3);
        EXPECT_EQ(messages().back(), "Unbekanntes BMP-Format!");
    }
}

TEST_F(BmpTest, DamagedFilesGiveTheErrorBox)
{
    // Two padded rows of 2 pixels need 16 bytes at 24 bits and 8 bytes at 8 bits, so "rows cut
    // short" lacks exactly one byte. The last case ends after byte 29, behind the depth and before
    // the compression.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"top-down rows", bmp(2, -2, 8, std::string(8, '\x01'))},
        {"rows cut short", bmp(2, 2, 24, std::string(15, '\x01'))},
        {"huge size", bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, std::string(16, '\x01'))},
        {"width 0", bmp(0, 2, 8, std::string(8, '\x01'))},
        {"pixel data beyond the end",
         [] {
             std::string b = bmp(2, 2, 8, std::string(8, '\x01'));
             // Offset 10 holds the start of the pixel data. Close to the 32-bit limit, adding the
             // size of the rows would wrap round in 32-bit arithmetic and seem to lie inside the
             // file.
             setLe<uint32_t>(b, 10, 0xFFFFFFF0);
             return b;
         }()},
        {"headers cut short", bmp(2, 2, 8, "").substr(0, 30)},
    };
    for (const auto& c : cases) {
        const size_t before = messages().size();
        const CCDFrame g = readBytes(c.bytes);
        EXPECT_FALSE(g.holdsPicture()) << c.what;
        EXPECT_EQ(g.ValidMarker[0], 0) << c.what;
        EXPECT_TRUE(g.Pixels.empty()) << c.what;
        ASSERT_GT(messages().size(), before) << c.what;
        EXPECT_NE(messages().back().find("Fehler im Modul: ReadBMP"), std::string::npos) << c.what;
    }
}

// ---- Files of ImageMagick ----------------------------------------------------

class BmpToolsTest : public BmpTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies can rely on the tool
        // being there.
        if (!toolExists("convert"))
            GTEST_SKIP() << "ImageMagick missing";
    }
    // Turns raw samples into a BMP and returns its path. The options come after the input so that
    // they act on the loaded picture, and the BMP3 prefix asks for the variant with the 40-byte
    // header.
    std::string magick(const std::string& raw, int w, int h, const std::string& format,
                       const std::vector<std::string>& options, const std::string& name)
    {
        writeFile(path("in.raw"), raw);
        std::vector<std::string> args = {"-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                         format + ":" + path("in.raw")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("BMP3:" + path(name));
        auto r = runTool("convert", args);
        // The result is empty if the tool could not be started, so it is tested before the exit
        // code is looked at.
        EXPECT_TRUE(r && r->exitCode == 0) << (r ? r->err : "not started");
        return path(name);
    }
};

TEST_F(BmpToolsTest, PaletteFilesGiveTheIndicesOfTheirGreys)
{
    // 200 greys make an 8-bit palette picture, 12 greys a 4-bit one.
    for (int levels : {200, 12}) {
        const int w = 20, h = 10;
        std::string raw;
        // The step between greys is 255 / 200 = 1 or 255 / 12 = 21, giving 0 to 199 or 0 to 231.
        // With 200 pixels each grey occurs at least once, so the palette needs more than 16
        // entries in the first case and fits into 16 in the second.
        for (int i = 0; i < w * h; ++i)
            raw.push_back(static_cast<char>((i % levels) * (255 / levels)));
        const std::string file = magick(raw, w, h, "gray", {"-type", "Palette", "-compress", "none"},
                                        "p" + std::to_string(levels) + ".bmp");
        const std::string b = readFile(file);
        const uint16_t bits = le<uint16_t>(b, 28);
        EXPECT_EQ(bits, levels > 16 ? 8 : 4);
        const CCDFrame g = readBmp(file);
        ASSERT_TRUE(g.holdsPicture()) << levels;
        ASSERT_EQ(g.Width, w);
        ASSERT_EQ(g.Height, h);
        EXPECT_EQ(g.PiCount, 1);
        // The frame holds palette indices; through the palette (after the 40-byte
        // header) they must give the greys ImageMagick itself decodes.
        auto decoded = runTool("convert", {file, "-depth", "8", "gray:-"});
        ASSERT_TRUE(decoded && decoded->exitCode == 0);
        ASSERT_EQ(decoded->out.size(), static_cast<size_t>(w * h));
        // The palette follows the 14-byte file header and the info header, whose own size is
        // stored at offset 14.
        const size_t palette = 14 + le<uint32_t>(b, 14);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                // The decoded greys start with the top row, the frame with the bottom one: r = 0
                // is row 9 of the frame. A palette entry has 4 bytes, and its first one is enough
                // because the colours of a grey are equal.
                const auto index = static_cast<size_t>(g.pixel(x, h - 1 - r));
                const auto grey = static_cast<unsigned char>(b[palette + 4 * index]);
                ASSERT_EQ(grey, static_cast<unsigned char>(decoded->out[static_cast<size_t>(r * w + x)]))
                    << levels << " at " << x << "," << r;
            }

        // The same picture run-length encoded is refused.
        const std::string rle = magick(raw, w, h, "gray", {"-type", "Palette", "-compress", "rle"},
                                       "r" + std::to_string(levels) + ".bmp");
        // Makes sure that the tool really compressed the file; without that the refusal below
        // would have another cause.
        EXPECT_NE(le<uint32_t>(readFile(rle), 30), 0u);
        EXPECT_FALSE(readBmp(rle).holdsPicture());
        EXPECT_EQ(messages().back(), "Unbekanntes BMP-Format!");
    }
}

TEST_F(BmpToolsTest, TrueColourFilesGiveTheirPlanes)
{
    const int w = 7, h = 5; // rows of 21 bytes padded to 24
    std::string raw;
    for (int i = 0; i < w * h * 3; ++i)
        raw.push_back(static_cast<char>((i * 13) & 0xFF));
    const CCDFrame g = readBmp(magick(raw, w, h, "rgb", {"-type", "TrueColor"}, "t.bmp"));
    ASSERT_TRUE(g.holdsPicture());
    ASSERT_EQ(g.Height, 3 * h);
    // The raw data is red, green, blue from the top row down, so the row is mirrored within its
    // plane and plane c begins at row c * h. The top-left red sample is at (0, 4), its green at
    // (0, 9).
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(g.pixel(x, (h - 1 - r) + c * h),
                          static_cast<float>(
                              static_cast<unsigned char>(raw[static_cast<size_t>((r * w + x) * 3 + c)])))
                    << x << "," << r << " plane " << c;

    // The same file with its rows declared top-down is refused.
    std::string topDown = readFile(path("t.bmp"));
    // The height at offset 22 turns negative, which marks top-down rows. This is reported as an
    // error in ReadBMP, not as an unknown format.
    setLe<int32_t>(topDown, 22, -h);
    EXPECT_FALSE(readBytes(topDown).holdsPicture());
    EXPECT_NE(messages().back().find("Fehler im Modul: ReadBMP"), std::string::npos);
}

} // namespace
} // namespace kov::test
