// JPEG files against ImageMagick: files it writes load with its pixels, files
// we write it reads with our size and pixels; damaged files and failed writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/jpeg/jpeg_files.h"
#include "platform/error.h"
#include "tests/frame/jpeg/magick_util.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// Largest difference between the bitmap (bottom-up BGR) and a top-down RGB picture.
int maxDifference(const cDIBSection& d, const RgbPicture& p)
{
    // The loops run over p's size alone, so d must have the same size: a smaller bitmap would be
    // read out of bounds, a taller one compared at the wrong rows.
    int worst = 0;
    for (int y = 0; y < p.h; ++y) {
        // Row 0 of p is the last stored row of the bitmap: with a height of 37, y = 0 reads row
        // 36. Stepping by BytesPerScanLine() rather than 3 * w allows for row padding.
        const uint8_t* row = d.DIBSectionBitsPtr() + std::ptrdiff_t(p.h - 1 - y) * d.BytesPerScanLine();
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(row[3 * x + 2 - c]) - int(p.at(x, y, c))));
    }
    return worst;
}

void fillFrom(cDIBSection& d, const RgbPicture& p)
{
    // ASSERT_TRUE needs a void function and leaves only this one: the failure is recorded, but the
    // calling test runs on.
    ASSERT_TRUE(d.Create(p.w, p.h));
    for (int y = 0; y < p.h; ++y) {
        uint8_t* row = d.DIBSectionBitsPtr() + std::ptrdiff_t(p.h - 1 - y) * d.BytesPerScanLine();
        // The channel order is turned round: red (c = 0) goes to byte 3x + 2, blue (c = 2) to byte
        // 3x.
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + 2 - c] = p.at(x, y, c);
    }
}

class JpegFiles : public PictureTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, and it holds for the whole fixture,
        // including tests that call neither tool.
        if (!toolExists("convert") || !toolExists("identify"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    // A JPEG written by ImageMagick from the picture.
    std::string magickJpeg(const RgbPicture& p, bool grey, const std::string& name)
    {
        const std::string pnm = path(name + (grey ? ".pgm" : ".ppm"));
        // For grey, writePnm stores just the first channel of each pixel, so p must already have
        // three equal channels.
        writePnm(pnm, p, grey);
        const std::string jpg = path(name + ".jpg");
        const auto r = runTool("convert", {pnm, "-quality", "95", jpg});
        EXPECT_TRUE(r && r->exitCode == 0);
        return jpg;
    }
};

TEST_F(JpegFiles, FilesWrittenByImageMagickLoadWithItsPixels)
{
    // Rows of 101 and 333 pixels take 303 and 999 bytes, which are no multiple of four, while 64 x
    // 48 fills whole 8 x 8 blocks and 1 x 1 is the smallest picture.
    for (bool grey : {false, true})
        for (auto [w, h] : {std::pair{101, 37}, std::pair{64, 48}, std::pair{1, 1}, std::pair{333, 17}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (grey ? " grey" : " colour"));
            const std::string jpg = magickJpeg(smoothPicture(w, h, grey), grey, "in");
            // The reference is the decoded JPEG, not the source picture, so compression loss is on
            // both sides and the small bound of 2 covers only differences between decoders.
            const auto reference = magickDecode(jpg);
            ASSERT_TRUE(reference);
            cDIBSection d;
            ASSERT_TRUE(LoadJpgFile(d, jpg));
            ASSERT_EQ(d.Width(), w);
            ASSERT_EQ(d.Height(), h);
            EXPECT_LE(maxDifference(d, *reference), 2);
        }
    EXPECT_TRUE(messages().empty());
}

TEST_F(JpegFiles, FilesWeWriteOpenInImageMagickUprightWithTheSamePixels)
{
    for (auto [w, h] : {std::pair{101, 37}, std::pair{2, 3}, std::pair{256, 100}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const RgbPicture p = smoothPicture(w, h, false);
        cDIBSection d;
        fillFrom(d, p);
        const std::string jpg = path("out.jpg");
        ASSERT_TRUE(SaveJpgFile(d, jpg, 90));
        const auto back = magickDecode(jpg);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->w, w);
        ASSERT_EQ(back->h, h);
        // Here d still holds the source from before compression, so the bound must also allow for
        // the loss at quality 90.
        EXPECT_LE(maxDifference(d, *back), 10); // a flipped or shifted picture differs by far more
        cDIBSection again;
        ASSERT_TRUE(LoadJpgFile(again, jpg));
        // Both sides are decoded from the same file again, hence the tighter bound.
        EXPECT_LE(maxDifference(again, *back), 2);
    }
}

TEST_F(JpegFiles, DamagedFilesGiveTheMessageAndNoPicture)
{
    const std::string good = magickJpeg(smoothPicture(120, 80, false), false, "good");
    const std::string bytes = readFile(good);
    struct Case {
        std::string name, data, message;
    };
    // The message depends on how far reading gets: 20 bytes end before the picture's size is
    // known, while half a file has a usable header and breaks off in the pixel data.
    const Case cases[] = {
        {"text.jpg", "this is no picture", "Failed to read JPG"},
        {"empty.jpg", "", "Failed to read JPG"},
        {"header.jpg", bytes.substr(0, 20), "Failed to read JPG"},
        {"cut.jpg", bytes.substr(0, bytes.size() / 2), "Cannot read Image Data from file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.data);
        cDIBSection d;
        // The 3 x 3 size differs from the 120 x 80 of the good file, so an untouched bitmap can be
        // told from a resized one.
        ASSERT_TRUE(d.Create(3, 3));
        // Messages pile up over the cases, so each case checks that exactly one was added.
        const size_t before = messages().size();
        EXPECT_FALSE(LoadJpgFile(d, path(c.name)));
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(), c.message);
        if (c.message == "Failed to read JPG") {
            EXPECT_EQ(d.Width(), 3); // the bitmap stays as it was
        }
    }
    cDIBSection d;
    EXPECT_FALSE(LoadJpgFile(d, path("missing.jpg")));
}

TEST_F(JpegFiles, ReplacingAFileKeepsItsPermissionsAndTimes)
{
    const std::string jpg = path("old.jpg");
    writeFile(jpg, "old picture");
    ASSERT_EQ(::chmod(jpg.c_str(), 0640), 0);
    // utimensat takes the access time first, then the modification time; two different values show
    // up a swap.
    const timespec old[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, jpg.c_str(), old, 0), 0);
    cDIBSection d;
    fillFrom(d, smoothPicture(30, 20, false));
    ASSERT_TRUE(SaveJpgFile(d, jpg, 90));
    struct stat st {};
    // The times are taken before readFile, because reading may update the access time, especially
    // one older than the modification time as here.
    ASSERT_EQ(::stat(jpg.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    // FF D8 is the marker that starts a JPEG, so the old text really was replaced and the kept
    // times do not come from a save that did nothing.
    EXPECT_EQ(readFile(jpg).substr(0, 2), "\xFF\xD8");

    // A new name gets the times of its writing.
    const std::string fresh = path("new.jpg");
    ASSERT_TRUE(SaveJpgFile(d, fresh, 90));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec, 1100000000);
}

TEST_F(JpegFiles, AFailedSaveKeepsTheOldFile)
{
    const std::string jpg = path("keep.jpg");
    writeFile(jpg, "old picture");
    cDIBSection empty; // nothing to encode
    try {
        SaveJpgFile(empty, jpg, 90);
        // Reached only when the save returns without throwing.
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrJpegNotWritten);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the text open.
        EXPECT_EQ(e.description().rfind("Failed to save to JPG ", 0), 0u);
    }
    cDIBSection d;
    fillFrom(d, smoothPicture(8, 8, false));
    try {
        SaveJpgFile(d, jpg, 0); // a quality the codec refuses
        FAIL() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), ErrJpegNotWritten);
    }
    // Checked after both failures, so neither the empty bitmap nor the refused quality may have
    // truncated the file.
    EXPECT_EQ(readFile(jpg), "old picture");

    // A read-only file is not replaced.
    ASSERT_EQ(::chmod(jpg.c_str(), 0444), 0);
    if (::access(jpg.c_str(), W_OK) != 0) { // root may write anyway
        try {
            SaveJpgFile(d, jpg, 90);
            FAIL() << "no error";
        } catch (const KovError& e) {
            EXPECT_EQ(e.number(), 75);
        }
        EXPECT_EQ(readFile(jpg), "old picture");
    }
    // No temporary files are left behind.
    int files = 0;
    // The folder belongs to this test alone, so keep.jpg is the one entry expected after all the
    // failed saves.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace kov::test
