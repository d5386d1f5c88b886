// JPEG pictures as colour frames: planes, orientation, file name, and the
// loader of the picture files.
#include <gtest/gtest.h>

#include "display/jpegimport/jpeg_import.h"
#include "frame/io/picture_files.h"
#include "tests/frame/jpeg/magick_util.h"

namespace kov::test {
namespace {

// ImageMagick serves as the independent encoder and decoder that the import is measured against.
class JpegImport : public PictureTest {
protected:
    // Skipping here, before the test body, keeps a machine without the tools from reporting
    // failures.
    void SetUp() override
    {
        if (!toolExists("convert") || !toolExists("identify"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    // The picture goes through a PNM file named after the JPEG, such as Colour.Jpg.ppm. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    std::string magickJpeg(const RgbPicture& p, bool grey, const std::string& name)
    {
        const std::string pnm = path(name + (grey ? ".pgm" : ".ppm"));
        writePnm(pnm, p, grey);
        const std::string jpg = path(name);
        const auto r = runTool("convert", {pnm, "-quality", "95", jpg});
        EXPECT_TRUE(r && r->exitCode == 0);
        return jpg;
    }
};

TEST_F(JpegImport, PlanesAreRedGreenBlueFromTheBottomRow)
{
    RgbPicture p = smoothPicture(41, 23, false);
    // A mark for the orientation: it must turn up in the top row of each plane, which is frame row
    // 22, 45 or 68.
    for (int c = 0; c < 3; ++c)
        p.rgb[c] = 255; // pure white top-left pixel
    const std::string jpg = magickJpeg(p, false, "Colour.Jpg");
    const auto reference = magickDecode(jpg);
    ASSERT_TRUE(reference);
    const CCDFrame f = CCDFrameFromJPG(jpg);
    ASSERT_TRUE(f.holdsPicture());
    const int w = 41, h = 23;
    EXPECT_EQ(f.Width, w);
    // The planes are stacked in one frame, and colour c starts at row c x h.
    EXPECT_EQ(f.Height, 3 * h);
    EXPECT_EQ(f.PiCount, 3);
    EXPECT_EQ(f.PicType, pictype::Single);
    EXPECT_EQ(f.BytesPerPixel, 2);
    EXPECT_EQ(f.FileName, jpg); // exactly as passed
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) // frame row y is picture row h - 1 - y
                worst =
                    std::max(worst, int(std::abs(f.pixel(x, y + c * h) - reference->at(x, h - 1 - y, c))));
    EXPECT_EQ(worst, 0);
    EXPECT_EQ(f.pixel(0, h - 1), reference->at(0, 0, 0));
    // JPEG is lossy, so pure white may come back slightly darker.
    EXPECT_GE(f.pixel(0, 2 * h - 1), 250);
    EXPECT_GE(f.pixel(0, 3 * h - 1), 250);
    EXPECT_EQ(f.MaxPix, *std::max_element(reference->rgb.begin(), reference->rgb.end()));
    EXPECT_EQ(f.MinPix, *std::min_element(reference->rgb.begin(), reference->rgb.end()));
}

TEST_F(JpegImport, AGreyPictureGivesThreeEqualPlanes)
{
    const std::string jpg = magickJpeg(smoothPicture(17, 9, true), true, "grey.jpg");
    const CCDFrame f = CCDFrameFromJPG(jpg);
    ASSERT_TRUE(f.holdsPicture());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) {
            // The same pixel one plane (9 rows) and two planes (18 rows) further up.
            EXPECT_EQ(f.pixel(x, y), f.pixel(x, y + 9));
            EXPECT_EQ(f.pixel(x, y), f.pixel(x, y + 18));
        }
}

TEST_F(JpegImport, TheLoaderOpensJpegFilesAndRefusesDamagedOnes)
{
    // Registers the JPEG reader with LoadCCDFrame, so it has to come first.
    installJpegImport();
    const std::string jpg = magickJpeg(smoothPicture(120, 80, false), false, "pic.JPG");
    const CCDFrame f = LoadCCDFrame(jpg);
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_EQ(f.Height, 240);
    // The loader keeps the bare name, unlike CCDFrameFromJPG, which keeps the path it was given.
    EXPECT_EQ(f.FileName, "pic.JPG");

    const std::string bytes = readFile(jpg);
    // The first half still begins like a JPEG, so the damage shows only while reading. The result
    // must be an empty frame and a single message.
    writeFile(path("bad.jpg"), bytes.substr(0, bytes.size() / 2));
    const CCDFrame bad = LoadCCDFrame(path("bad.jpg"));
    EXPECT_FALSE(bad.holdsPicture());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back(), "Cannot read Image Data from file.");
}

} // namespace
} // namespace kov::test
