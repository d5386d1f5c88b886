// Saving the displayed picture: BMP files ImageMagick reads with exactly our
// pixels, JPEG files within the codec's rounding, the frame being saved is the
// one rendered, and a failed save keeps the old file.
#include <gtest/gtest.h>

#include <QImage>

#include "display/picsave/picture_save.h"
#include "display/render/render.h"
#include "platform/error.h"
#include "tests/frame/jpeg/magick_util.h"

namespace kov::test {
namespace {

QImage testPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5) & 255, (x * y) & 255));
    return img;
}

int maxDifference(const QImage& img, const RgbPicture& p)
{
    int worst = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const QRgb c = img.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(c) - p.at(x, y, 0)), std::abs(qGreen(c) - p.at(x, y, 1)),
                              std::abs(qBlue(c) - p.at(x, y, 2))});
        }
    return worst;
}

class PictureSave : public PictureTest {
protected:
    void SetUp() override
    {
        if (!toolExists("convert") || !toolExists("identify"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
};

TEST_F(PictureSave, BmpFilesHoldExactlyTheDisplayedPixels)
{
    for (auto [w, h] : {std::pair{101, 37}, std::pair{1, 1}, std::pair{6, 3}}) {
        const QImage img = testPicture(w, h);
        const std::string bmp = path("shown.bmp");
        SaveDisplayedAsBMP(img, bmp);
        const auto back = magickDecode(bmp);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->w, w);
        ASSERT_EQ(back->h, h);
        EXPECT_EQ(maxDifference(img, *back), 0);
        EXPECT_EQ(readFile(bmp).substr(0, 2), "BM");
    }
}

TEST_F(PictureSave, JpegFilesHoldTheDisplayedPictureUpright)
{
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(qRgb(20, 20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            img.setPixel(x, y, qRgb(230, 200, 40)); // a bright block at the top left
    const std::string jpg = path("shown.jpg");
    SaveDisplayedAsJPG(img, jpg);
    const auto back = magickDecode(jpg);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->w, 80);
    ASSERT_EQ(back->h, 60);
    EXPECT_NEAR(back->at(5, 5, 0), 230, 6);
    EXPECT_NEAR(back->at(70, 50, 0), 20, 6);
}

// Whatever the displayed picture's layout (the renderer's 32-bit one written
// as it lies in memory, others converted), the file holds its colours in
// their places: an odd width (rows with padding) and three different
// channels, so a swapped channel or a row read with the wrong stride shows.
TEST_F(PictureSave, JpegFilesHoldTheColoursOfEveryPictureLayout)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGB888, QImage::Format_BGR888, QImage::Format_RGB16}) {
        QImage img(101, 37, QImage::Format_RGB32);
        img.fill(qRgb(30, 90, 200));
        for (int y = 20; y < 37; ++y)
            for (int x = 60; x < 101; ++x)
                img.setPixel(x, y, qRgb(220, 140, 16)); // a block at the bottom right
        const QImage shown = img.convertToFormat(format);
        const std::string jpg = path("layout.jpg");
        SaveDisplayedAsJPG(shown, jpg);
        const auto back = magickDecode(jpg);
        ASSERT_TRUE(back) << format;
        ASSERT_EQ(back->w, 101) << format;
        ASSERT_EQ(back->h, 37) << format;
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{90, 30}, std::pair{5, 33}, std::pair{95, 3}}) {
            const QRgb want = shown.pixel(x, y);
            EXPECT_NEAR(back->at(x, y, 0), qRed(want), 8) << format << " at " << x << "," << y;
            EXPECT_NEAR(back->at(x, y, 1), qGreen(want), 8) << format << " at " << x << "," << y;
            EXPECT_NEAR(back->at(x, y, 2), qBlue(want), 8) << format << " at " << x << "," << y;
        }
    }
}

TEST_F(PictureSave, TheFrameBeingSavedIsTheOneRendered)
{
    auto f = makePicture(40, 30, [](int x, int y) { return float(x * 10 + y); });
    f.ColTable = "S";
    const QImage expected = renderFrame(f);
    ASSERT_FALSE(expected.isNull());
    SaveFrameAsBMP(f, path("frame.bmp"));
    const auto back = magickDecode(path("frame.bmp"));
    ASSERT_TRUE(back);
    EXPECT_EQ(maxDifference(expected, *back), 0);
    SaveFrameAsJPG(f, path("frame.jpg"));
    const auto jpeg = magickDecode(path("frame.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->w, 40);
    EXPECT_EQ(jpeg->h, expected.height());
}

TEST_F(PictureSave, AFailedSaveKeepsTheOldFile)
{
    const std::string bmp = path("old.bmp");
    writeFile(bmp, "old");
    EXPECT_THROW(SaveDisplayedAsBMP(QImage(), bmp), KovError);
    EXPECT_THROW(SaveDisplayedAsJPG(QImage(), path("old.bmp")), KovError);
    EXPECT_THROW(SaveDisplayedAsBMP(testPicture(4, 4), path("no/such/dir.bmp")), KovError);
    EXPECT_THROW(SaveDisplayedAsJPG(testPicture(4, 4), path("no/such/dir.jpg")), KovError);
    EXPECT_EQ(readFile(bmp), "old");
}

} // namespace
} // namespace kov::test
