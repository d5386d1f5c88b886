#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "frame/fits/fits_flip.h"
#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/header/comment_lines.h"
#include "frame/kernels/kernels.h"
#include "tests/frame/fits/fits_test_util.h"

using namespace kov;
using namespace kov::test;

class FitsWriter : public FitsTest {
protected:
    std::string path(const std::string& name = "bild.fit") { return (dir_ / name).string(); }
};

TEST_F(FitsWriter, FileLayoutAndPadding)
{
    // 765 x 510: 780300 data bytes and 180 zero bytes behind a one-block header.
    CCDFrame f = makeFrame(765, 510, [](int x, int y) { return float(x + y); });
    ASSERT_TRUE(WriteFIT(f, path()));
    const std::string bytes = readFile(path());
    ASSERT_EQ(bytes.size(), 2880u + 780480u);
    EXPECT_EQ(bytes.substr(0, 30), "SIMPLE  =                    T");
    EXPECT_EQ(bytes.substr(bytes.size() - 180), std::string(180, '\0'));

    // 1440 x 2 pixels: exactly two data blocks, no padding; an existing larger file is replaced.
    CCDFrame g = makeFrame(1440, 2, [](int x, int) { return float(x); });
    ASSERT_TRUE(WriteFIT(g, path()));
    EXPECT_EQ(std::filesystem::file_size(path()), 2880u + 5760u);
    EXPECT_TRUE(messages().empty());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(FitsWriter, ScalingRules)
{
    struct Case {
        int32_t picType;
        float minPix, maxPix, bscale, bzero;
        float wantScale, wantZero;
    };
    const Case cases[] = {
        // Single values within 0 ... 65535: the frame's own scaling, 0 meaning 1 and 32768.
        {pictype::Single, 0, 65535, 0, 0, 1, 32768},
        {pictype::Single, 100, 4000, 2, 2000, 2, 2000},
        // Normalised values: rescaled.
        {pictype::Normalized, 0, 1, 0, 0, float(1.0 / 65535), float(double(float(1.0 / 65535)) * 32768)},
        // Negative values: rescaled so that MinPix maps to -32768.
        {pictype::Single, -100, 1000, 0, 0, float(1100.0 / 65535),
         float(double(float(1100.0 / 65535)) * 32768 - 100)},
        // Stored scaling that does not map the data into 16 bits: rescaled, not clipped.
        {pictype::Single, 0, 60000, 1, 1, float(60000.0 / 65535),
         float(double(float(60000.0 / 65535)) * 32768)},
        // An all-equal picture of another type: one step per unit.
        {pictype::Word, 500, 500, 0, 0, 1, 500},
    };
    for (const Case& c : cases) {
        CCDFrame f;
        f.PicType = c.picType;
        f.MinPix = c.minPix;
        f.MaxPix = c.maxPix;
        f.BSCALE = c.bscale;
        f.BZERO = c.bzero;
        chooseFitsScaling(f);
        EXPECT_FLOAT_EQ(f.BSCALE, c.wantScale) << c.minPix << ".." << c.maxPix;
        EXPECT_FLOAT_EQ(f.BZERO, c.wantZero) << c.minPix << ".." << c.maxPix;
    }
}

TEST_F(FitsWriter, SaveOrientationIsWrittenAndUndone)
{
    CCDFrame f = makeFrame(4, 3, [](int x, int y) { return float(10 * y + x); });
    f.FlipSaveModus = 0; // rows reversed
    ASSERT_TRUE(WriteFIT(f, path()));
    // The frame is back in its own orientation.
    EXPECT_EQ(f.pixel(0, 0), 0.0f);
    EXPECT_EQ(f.pixel(3, 2), 23.0f);
    // The file's first row is the frame's last one.
    const std::string bytes = readFile(path());
    const auto stored = [&](size_t i) {
        return int16_t(uint16_t(uint8_t(bytes[2880 + 2 * i]) << 8 | uint8_t(bytes[2881 + 2 * i])));
    };
    EXPECT_EQ(stored(0) * f.BSCALE + f.BZERO, 20.0f);
    EXPECT_EQ(stored(11) * f.BSCALE + f.BZERO, 3.0f);
    EXPECT_EQ(CommentParamInt(f, ParamFlipSaveModus, ""), 0);

    // Without a save mode there is neither a line nor a flip.
    CCDFrame g = makeFrame(4, 3, [](int x, int y) { return float(10 * y + x); });
    ASSERT_TRUE(WriteFIT(g, path()));
    EXPECT_EQ(CommentParamInt(g, ParamFlipSaveModus, ""), -1);
    EXPECT_EQ(readFile(path()).substr(2880, 2), std::string("\x80\x00", 2)); // pixel 0 = 32768 - 32768
}

// The data unit written a few rows at a time in the save orientation is the
// one of flipping the whole picture, converting it in one piece and flipping
// back, whatever the buffer size: buffer ends inside a plane, at a row, and
// with the padding; a picture with and without colour planes.
TEST_F(FitsWriter, DataAreTheSameForAnyBufferSizeAndOrientation)
{
    for (int32_t planes : {1, 3}) {
        for (int32_t mode : {-1, 0, 1, 2}) {
            CCDFrame f = makeFrame(
                37, 3 * 7, [](int x, int y) { return float((x * 7919 + y * 104729) % 70001) - 99.5f; });
            f.PiCount = planes;
            f.FlipSaveModus = mode;
            const CCDFrame original = f;

            std::string first;
            for (size_t chunk : {size_t{1}, size_t{3 * 74 + 1}, size_t{4096}, size_t{1} << 20}) {
                ASSERT_TRUE(writeFitsFile(f, path(), chunk));
                const std::string bytes = readFile(path());
                if (first.empty())
                    first = bytes;
                EXPECT_EQ(bytes, first) << planes << " " << mode << " " << chunk;
            }
            ASSERT_EQ(first.size() % 2880, 0u);
            EXPECT_EQ(std::memcmp(f.pixels(), original.pixels(), f.Pixels.size() * sizeof(float)), 0)
                << "the frame keeps its orientation";

            CCDFrame turned = f;
            flipSaveOrientation(turned, mode);
            std::string data(2 * turned.Pixels.size(), '\0');
            FITFloat2Byte(turned.Width, turned.Height, f.BSCALE, f.BZERO, turned.pixels(),
                          reinterpret_cast<uint8_t*>(data.data()));
            const size_t header = first.size() - (data.size() + 2879) / 2880 * 2880;
            EXPECT_EQ(first.substr(header, data.size()), data) << planes << " " << mode;
            EXPECT_EQ(first.substr(header + data.size()),
                      std::string(first.size() - header - data.size(), '\0'));
        }
    }
}

TEST_F(FitsWriter, ParameterLinesAreRewrittenInPlace)
{
    CCDFrame f = makeFrame(8, 8, [](int x, int) { return float(x); });
    f.ColTable = "G";
    f.Inv = true;
    ASSERT_TRUE(WriteFIT(f, path()));
    const auto first = f.CommentLines;
    ASSERT_EQ(f.CommentCount, 3);
    EXPECT_EQ(first[1], "KVL_PARAM:DISPLAY_RANGE=-1");
    EXPECT_EQ(first[2], "KVL_PARAM:DISP_INVERSE=1");
    EXPECT_EQ(first[3], "KVL_PARAM:COL_TABLE=G");
    ASSERT_TRUE(WriteFIT(f, path()));
    EXPECT_EQ(f.CommentLines, first);

    f.ColTable.clear(); // an empty colour table leaves the existing line
    f.DisplayRange = 2;
    ASSERT_TRUE(WriteFIT(f, path()));
    EXPECT_EQ(f.CommentLines[1], "KVL_PARAM:DISPLAY_RANGE=2");
    EXPECT_EQ(f.CommentLines[3], "KVL_PARAM:COL_TABLE=G");
}

TEST_F(FitsWriter, FailuresAreReportedAndKeepTheOldFile)
{
    CCDFrame f = makeFrame(8, 8, [](int x, int) { return float(x); });
    writeFile(path(), "old contents");
    // The target is a folder: nothing written, the caller learns it.
    std::filesystem::create_directory(path("ordner.fit"));
    EXPECT_FALSE(WriteFIT(f, path("ordner.fit")));
    // A folder that does not exist.
    EXPECT_FALSE(WriteFIT(f, path("fehlt/bild.fit")));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[0].find("WriteFIT"), std::string::npos);
    EXPECT_EQ(readFile(path()), "old contents");

    // A frame without its pixel array is refused before the file is touched.
    CCDFrame empty;
    empty.Width = 8;
    empty.Height = 8;
    EXPECT_FALSE(WriteFIT(empty, path()));
    EXPECT_EQ(readFile(path()), "old contents");
    EXPECT_EQ(messages().size(), 3u);
}

TEST_F(FitsWriter, FileDateFromTheClock)
{
    CCDFrame f = makeFrame(2, 2, [](int, int) { return 1.0f; });
    ASSERT_TRUE(WriteFIT(f, path()));
    // FakeClock: 2024-01-15 13:00:00 local time.
    EXPECT_EQ(f.FileDate, (2024.0 * 16 + 1) * 32 + 15);
    EXPECT_EQ(f.FileTime, 13 * 3600.0);
    EXPECT_NE(readFile(path()).find("DATE    = '2024-01-15T13:00:00'/ Datei-Datum (MEZ)"), std::string::npos);
}
