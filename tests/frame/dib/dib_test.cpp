// The 24-bit bitmap: its byte layout, transfers, random fill, resampling and
// the clipboard.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "frame/dib/dib_section.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// Addresses rows as they lie in memory, where row 0 is the bottom of the picture. The step from
// row to row includes the padding, so it is not simply three times the width.
uint8_t* pixelAt(cDIBSection& d, int x, int memRow)
{
    return d.DIBSectionBitsPtr() + memRow * d.BytesPerScanLine() + 3 * x;
}

// Sets blue, green, red of pixel x in memory row r.
void setBgr(cDIBSection& d, int x, int memRow, uint8_t b, uint8_t g, uint8_t r)
{
    uint8_t* p = pixelAt(d, x, memRow);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

TEST(DibSection, RowsArePaddedToFourBytes)
{
    // The expected length is three bytes per pixel rounded up to a multiple of 4: 101 * 3 = 303
    // gives 304, while 4 * 3 = 12 needs no padding.
    const std::pair<int, int> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {101, 304}};
    for (auto [w, bytes] : cases) {
        cDIBSection d;
        ASSERT_TRUE(d.Create(w, 3));
        EXPECT_EQ(d.BytesPerScanLine(), bytes) << w;
        EXPECT_EQ(d.header().biSizeImage, bytes * 3);
        EXPECT_EQ(d.header().biSize, 40);
        EXPECT_EQ(d.header().biBitCount, 24);
    }
    cDIBSection big;
    // 800000000 * 3 + 3 = 2400000003 is above the signed 32-bit limit of 2147483647. Create
    // reports this with false, but asking for the row length afterwards throws.
    EXPECT_FALSE(big.Create(800000000, 1)); // width x 3 + 3 past 32 bits
    EXPECT_THROW(big.BytesPerScanLine(), KovError);
}

TEST(DibSection, ClearUpKeepsTheSizeAndFailedCreateLeavesNoBitmap)
{
    cDIBSection d;
    EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
    ASSERT_TRUE(d.Create(7, 5));
    EXPECT_NE(d.DIBSectionBitsPtr(), nullptr);
    d.ClearUp();
    // Releasing twice is allowed; the second call finds no bitmap and the size stays as it was.
    d.ClearUp();
    EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(d.Width(), 7);
    EXPECT_EQ(d.Height(), 5);
    EXPECT_FALSE(d.Create(0, 4));
    EXPECT_FALSE(d.holdsBitmap());
    // The new size is recorded even though Create failed, so the size alone does not tell whether
    // there is a bitmap.
    EXPECT_EQ(d.Height(), 4);
}

TEST(DibSection, PicturesGoInUpsideDownAsBgrAndComeBackUpright)
{
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(Qt::black);
    pic.setPixel(0, 0, qRgb(10, 20, 30));   // top left
    pic.setPixel(2, 1, qRgb(200, 100, 50)); // bottom right
    cDIBSection d;
    d.CreateFromPicture(pic);
    ASSERT_EQ(d.Width(), 3);
    ASSERT_EQ(d.Height(), 2);
    const uint8_t* topLeft = pixelAt(d, 0, 1); // the last memory row is the top row
    // The bytes are in the order blue, green, red, so qRgb(10, 20, 30) is found as 30, 20, 10.
    EXPECT_EQ((std::array<int, 3>{topLeft[0], topLeft[1], topLeft[2]}), (std::array<int, 3>{30, 20, 10}));
    const uint8_t* bottomRight = pixelAt(d, 2, 0);
    EXPECT_EQ((std::array<int, 3>{bottomRight[0], bottomRight[1], bottomRight[2]}),
              (std::array<int, 3>{50, 100, 200}));
    EXPECT_EQ(d.toPicture().convertToFormat(QImage::Format_RGB32), pic);

    // Whole transfers with -1; nothing with 0.
    QImage target(3, 2, QImage::Format_RGB32);
    // White appears nowhere in the picture, so a pixel that is still white proves that the
    // transfer of size 0 touched nothing.
    target.fill(Qt::white);
    d.PaintPicture(target, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    d.PaintPicture(target);
    EXPECT_EQ(target, pic);
    cDIBSection e;
    ASSERT_TRUE(e.Create(3, 2));
    // 24 bytes are the whole bitmap, two rows of 12 bytes with their padding. The 7 has to survive
    // the load of size 0.
    std::fill_n(e.DIBSectionBitsPtr(), 24, uint8_t{7});
    e.LoadPictureBlt(pic, 0, 0, 0, 0);
    EXPECT_EQ(pixelAt(e, 0, 1)[0], 7);
    e.LoadPictureBlt(pic);
    EXPECT_EQ(e.toPicture().convertToFormat(QImage::Format_RGB32), pic);
}

TEST(DibSection, RandomFillGreyOrWithoutBlueLeavesThePadding)
{
    for (bool grey : {true, false}) {
        cDIBSection d;
        ASSERT_TRUE(d.Create(5, 9)); // 15 pixel bytes in rows of 16
        // Byte 15 is the one padding byte of a row; the mark in it shows whether the fill runs
        // past the pixels.
        for (int r = 0; r < 9; ++r)
            pixelAt(d, 0, r)[15] = 0xAB;
        d.RandomiseBits(grey);
        int distinct = 0;
        for (int r = 0; r < 9; ++r) {
            EXPECT_EQ(pixelAt(d, 0, r)[15], 0xAB);
            for (int x = 0; x < 5; ++x) {
                const uint8_t* p = pixelAt(d, x, r);
                if (grey) {
                    EXPECT_EQ(p[0], p[1]);
                    EXPECT_EQ(p[1], p[2]);
                } else {
                    EXPECT_EQ(p[0], 0);
                }
                // Counts the pixels whose green differs from that of the first one. One is enough
                // to show that the fill is not constant; that 45 random pixels all agree is
                // practically impossible.
                distinct += p[1] != pixelAt(d, 0, 0)[1];
            }
        }
        EXPECT_GT(distinct, 0);
    }
}

TEST(DibSection, ResampleInterpolatesRowThenColumnWithHalvesToEven)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(2, 2));
    for (int r = 0; r < 2; ++r) {
        setBgr(s, 0, r, 0, 0, 0);
        setBgr(s, 1, r, 200, 0, 0);
    }
    // The step is (source width - 1) / target width = 1 / 4, so the columns lie at 0, 0.25, 0.5
    // and 0.75 between 0 and 200. The source's last column is approached but not reached.
    auto t = s.Resample(4, 4);
    ASSERT_TRUE(t);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(*t, x, r)[0], 50 * x) << x << "," << r;

    for (int r = 0; r < 2; ++r) {
        setBgr(s, 0, r, 2, 0, 0);
        setBgr(s, 1, r, 3, 0, 0);
    }
    t = s.Resample(2, 4);
    ASSERT_TRUE(t);
    // The first value is exactly 2, and the tie at 2.5 goes to the even 2, where rounding up would
    // give 3.
    const int expected[] = {2, 2, 2, 3}; // 2.25, 2.5 and 2.75 rounded
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixelAt(*t, x, 0)[0], expected[x]);

    // Shrinking samples positions 0 and 1.5: the last column is never read.
    cDIBSection row;
    ASSERT_TRUE(row.Create(4, 2));
    // The step is (4 - 1) / 2 = 1.5, so the second pixel is the mean of 20 and 40. The 250 would
    // show at once if the last column had a part in it.
    const uint8_t values[] = {10, 20, 40, 250};
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 4; ++x)
            setBgr(row, x, r, values[x], 0, 0);
    t = row.Resample(2, 2);
    ASSERT_TRUE(t);
    EXPECT_EQ(pixelAt(*t, 0, 0)[0], 10);
    EXPECT_EQ(pixelAt(*t, 1, 0)[0], 30);
}

TEST(DibSection, ResampleTakesTheHeightFirstAndCopiesAtTheSameSize)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(3, 3));
    s.RandomiseBits(false);
    // The arguments are height, then width, the reverse of Create.
    auto t = s.Resample(100, 200);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 200);
    EXPECT_EQ(t->Height(), 100);
    auto same = s.Resample(3, 3);
    ASSERT_TRUE(same);
    // At equal size the usual step would be 2 / 3 and blend neighbouring pixels, so equal bytes
    // mean a plain copy. The comparison covers 3 rows of 12 bytes, including the padding.
    EXPECT_EQ(0, std::memcmp(same->DIBSectionBitsPtr(), s.DIBSectionBitsPtr(), 3 * 12));
    EXPECT_EQ(s.Resample(0, 5), nullptr);
}

TEST(DibSection, ResamplingOnePixelWideOrHighStaysInsideTheSource)
{
    // One column (or row) repeats: every target pixel takes a value of the
    // source, and nothing is read past it (the sanitizer build checks that).
    for (auto [w, h] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{1, 1}}) {
        cDIBSection s;
        ASSERT_TRUE(s.Create(w, h));
        // Blue grows by 10 per pixel along the single row or column, from 60 to at most 60 + 10 *
        // 3 = 90. Green and red are constant, so bytes read from elsewhere would stand out.
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                setBgr(s, x, r, uint8_t(60 + 10 * (x + r)), 1, 2);
        auto t = s.Resample(7, 9);
        ASSERT_TRUE(t);
        for (int r = 0; r < 7; ++r)
            for (int x = 0; x < 9; ++x) {
                const uint8_t* p = pixelAt(*t, x, r);
                EXPECT_GE(p[0], 60);
                EXPECT_LE(p[0], 90);
                EXPECT_EQ(p[1], 1);
                EXPECT_EQ(p[2], 2);
            }
    }
}

TEST(DibSection, Clipboard)
{
    ScopedProgram program;
    ScopedServices services;
    // CopyToClipboard(true) shows this message box and fails, so its answer must be registered
    // before the call.
    services.ui().expectMsgBoxContaining("I don't know how to put a DIB on the clipboard!", MsgResult::Ok);
    cDIBSection d;
    ASSERT_TRUE(d.Create(6, 4));
    d.RandomiseBits(true);
    // Starts from an empty clipboard, so that an image found after the refused copy could only
    // come from that call.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(d.CopyToClipboard(true));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data && data->hasImage());

    // The offscreen platform keeps a clipboard inside the program.
    ASSERT_TRUE(d.CopyToClipboard(false));
    // Both sides are brought to the same format, because images of different formats do not
    // compare as equal.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              d.toPicture().convertToFormat(QImage::Format_RGB32));
    // Without a bitmap there is nothing to copy, and the result is false without a message box
    // being expected.
    cDIBSection empty;
    EXPECT_FALSE(empty.CopyToClipboard(false));
}

} // namespace
} // namespace kov
