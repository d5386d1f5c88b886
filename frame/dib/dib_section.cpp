/*
 * Keeps a 24-bit bitmap in a QImage whose memory row 0 is the bottom row of the picture, and
 * copies it to and from upright pictures, the clipboard and a resampled bitmap. Each transfer with
 * an upright picture therefore turns row y into row h - 1 - y, while the resampling works from
 * bitmap to bitmap and uses memory rows directly. Create has to succeed first, since the transfers
 * do nothing while bits_ is null. The transfers clip their rectangle before they copy, and the row
 * copies rely on that.
 */
#include "frame/dib/dib_section.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
inline int32_t roundEven(float v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

// Clamps a transfer rectangle to both pictures; false when nothing is left.
bool clipTransfer(int32_t& dstX, int32_t& dstY, int32_t& srcX, int32_t& srcY, int32_t& w, int32_t& h,
                  int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH)
{
    // Moving a negative source edge to 0 shifts the target and shortens the rectangle by the same
    // amount, so the remaining pixels keep their places: srcX -2, dstX 0, w 10 becomes srcX 0,
    // dstX 2, w 8.
    if (srcX < 0) {
        dstX -= srcX;
        w += srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        dstY -= srcY;
        h += srcY;
        srcY = 0;
    }
    // The source edge can only grow here, so it stays at 0 or above and needs no second test.
    if (dstX < 0) {
        srcX -= dstX;
        w += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        srcY -= dstY;
        h += dstY;
        dstY = 0;
    }
    // The sizes are cut last, when both corners are final. A corner beyond either picture gives a
    // size of 0 or less, and so false.
    w = std::min({w, srcW - srcX, dstW - dstX});
    h = std::min({h, srcH - srcY, dstH - dstY});
    return w > 0 && h > 0;
}

} // namespace

int32_t cDIBSection::BytesPerScanLine() const
{
    // Rounds three bytes per pixel up to a multiple of 4: width 5 gives 18, masked to 16. The sum
    // is taken in 64 bits so that a width too large is noticed before it is narrowed.
    const int64_t w3 = int64_t{header_.biWidth} * 3 + 3;
    if (w3 > std::numeric_limits<int32_t>::max() || w3 < std::numeric_limits<int32_t>::min())
        throw KovError(err::Overflow, "Überlauf");
    return static_cast<int32_t>(w3 & ~int64_t{3});
}

bool cDIBSection::CreateDIB(int32_t width, int32_t height)
{
    // The header is filled before the size is tested, so a failed call still leaves the requested
    // size in it; bits_ is replaced only on success.
    header_ = DibHeader{};
    header_.biSize = 40;
    header_.biWidth = width;
    header_.biHeight = height;
    header_.biPlanes = 1;
    header_.biBitCount = 24;
    header_.biCompression = 0;
    const int64_t row = dibRowBytes(width);
    const int64_t image = row * height;
    // An image that is empty or too large for the field gets 0, which the test below turns into a
    // failure.
    header_.biSizeImage =
        image > 0 && image <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(image) : 0;
    if (width <= 0 || height <= 0 || row > std::numeric_limits<int32_t>::max() || header_.biSizeImage == 0)
        return false;
    // This format stores blue, green, red, as a 24-bit bitmap does. The row length is compared
    // because the rest of the code counts on rows padded to 4 bytes. QImage does not clear the new
    // pixels.
    QImage bits(width, height, QImage::Format_BGR888);
    if (bits.isNull() || bits.bytesPerLine() != row)
        return false;
    bits_ = std::move(bits);
    return true;
}

bool cDIBSection::Create(int32_t width, int32_t height)
{
    ClearUp();
    return CreateDIB(width, height);
}

void cDIBSection::CreateFromPicture(const QImage& picture)
{
    if (!Create(picture.width(), picture.height()))
        return;
    // The two -1 stand for the whole bitmap, which has just been given the picture's size.
    LoadPictureBlt(picture, 0, 0, -1, -1);
}

void cDIBSection::LoadPictureBlt(const QImage& source, int32_t srcLeft, int32_t srcTop, int32_t width,
                                 int32_t height)
{
    if (bits_.isNull() || source.isNull())
        return;
    // A negative size means the bitmap's own; clipTransfer cuts it down when the source is
    // smaller, and the bitmap's pixels outside the rectangle stay as they were.
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    int32_t dstX = 0, dstY = 0;
    if (!clipTransfer(dstX, dstY, srcLeft, srcTop, width, height, source.width(), source.height(), Width(),
                      Height()))
        return;
    // Only the clipped part is copied and converted, so row y here is source row srcTop + y and
    // every pixel has three bytes.
    const QImage src =
        source.format() == QImage::Format_BGR888
            ? source.copy(srcLeft, srcTop, width, height)
            : source.copy(srcLeft, srcTop, width, height).convertToFormat(QImage::Format_BGR888);
    const int32_t h = Height();
    for (int32_t y = 0; y < height; ++y) {
        // Picture row dstY + y is bitmap memory row h - 1 - (dstY + y).
        uint8_t* dst = bits_.scanLine(h - 1 - (dstY + y)) + std::ptrdiff_t{dstX} * 3;
        std::memcpy(dst, src.constScanLine(y), std::size_t(width) * 3);
    }
}

void cDIBSection::PaintPicture(QImage& target, int32_t left, int32_t top, int32_t width, int32_t height,
                               int32_t srcLeft, int32_t srcTop) const
{
    if (bits_.isNull() || target.isNull())
        return;
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    if (!clipTransfer(left, top, srcLeft, srcTop, width, height, Width(), Height(), target.width(),
                      target.height()))
        return;
    // The part is turned upright first, so both ways of output below can take it as it is.
    QImage part(width, height, QImage::Format_BGR888);
    if (part.isNull())
        return;
    // With h = 10 and srcTop = 2, row 0 of the part comes from memory row 7.
    const int32_t h = Height();
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(part.scanLine(y), bits_.constScanLine(h - 1 - (srcTop + y)) + std::ptrdiff_t{srcLeft} * 3,
                    std::size_t(width) * 3);
    if (target.format() != QImage::Format_BGR888) {
        QPainter painter(&target);
        // QPainter converts to the target's format; Source mode replaces the target's pixels
        // instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(left, top, part);
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(target.scanLine(top + y) + std::ptrdiff_t{left} * 3, part.constScanLine(y),
                    std::size_t(width) * 3);
}

QImage cDIBSection::toPicture() const
{
    if (bits_.isNull())
        return {};
    // Flips top to bottom only, which makes the bottom-up rows an upright picture.
    return bits_.mirrored(false, true);
}

bool cDIBSection::CopyToClipboard(bool asDib)
{
    // Nothing is copied in this case; the caller has to ask again with asDib false.
    if (asDib) {
        ui().msgBox({"I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!",
                     programTitle(), MsgButtons::Ok, MsgIcon::None, 1});
        return false;
    }
    // The clipboard belongs to a QGuiApplication; with a plain QCoreApplication, or none, the cast
    // gives null.
    if (bits_.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QImage picture = toPicture();
    clipboard->setImage(picture);
    // The platform may refuse or drop the picture (no clipboard service): only
    // a picture that reads back counts as taken.
    const QMimeData* data = clipboard->mimeData();
    // Only the size is compared, not the pixels.
    return data && data->hasImage() && clipboard->image().size() == picture.size();
}

void cDIBSection::RandomiseBits(bool grey)
{
    if (bits_.isNull())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The clock as seed gives different noise from call to call.
    std::mt19937 gen(
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Rounding gives 0 and 255 about half the share of the values between them, as only half an
    // interval rounds to each.
    auto randomByte = [&] { return static_cast<uint8_t>(std::min(255, roundEven(unit(gen) * 255.0f))); };
    const int32_t w = Width(), h = Height();
    if (grey) {
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = bits_.scanLine(y);
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t v = randomByte();
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            }
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* p = bits_.scanLine(y) + std::ptrdiff_t{x} * 3;
            // Byte 0 is blue, so the colour noise is made of green and red alone.
            p[0] = 0;
            p[1] = randomByte();
            p[2] = randomByte();
        }
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(int32_t newHeight, int32_t newWidth) const
{
    auto result = std::make_unique<cDIBSection>();
    // Resample takes the height first, Create the width first.
    if (!result->Create(newWidth, newHeight))
        return nullptr;
    // An equal size is copied byte for byte, because the resampling would change the picture even
    // then: 4 pixels to 4 gives a step of 0.75, and pixel 3 would be read at 2.25.
    if (newWidth == Width() && newHeight == Height()) {
        if (!bits_.isNull())
            std::memcpy(result->bits_.bits(), bits_.constBits(), std::size_t(bits_.sizeInBytes()));
    } else {
        ResampleDib(*result);
    }
    return result;
}

void cDIBSection::ResampleDib(cDIBSection& target) const
{
    if (bits_.isNull() || target.bits_.isNull())
        return;
    const int32_t sw = Width(), sh = Height();
    const int32_t tw = target.Width(), th = target.Height();
    // Dividing by tw, not tw - 1, makes the last target pixel stop short of the last source pixel:
    // 5 pixels to 8 gives a step of 0.5, so x = 7 reads at 3.5, halfway between pixels 3 and 4. A
    // source one pixel wide gives a step of 0.
    const float xScale = static_cast<float>(sw - 1) / static_cast<float>(tw);
    const float yScale = static_cast<float>(sh - 1) / static_cast<float>(th);
    const uint8_t* src = bits_.constBits();
    const std::ptrdiff_t srcRow = bits_.bytesPerLine();
    for (int32_t y = 0; y < th; ++y) {
        const float yD = static_cast<float>(y) * yScale;
        // The limit holds the index inside the bitmap should float rounding carry the product too
        // far.
        const int32_t yS = std::min(static_cast<int32_t>(std::floor(yD)), sh - 1);
        // The fraction is the weight of row yS1; row yS gets the rest.
        const float yR = yD - static_cast<float>(yS);
        // A source one row high has no row above: the neighbourhood repeats
        // its row instead of reading past the bitmap.
        const int32_t yS1 = std::min(yS + 1, sh - 1);
        const uint8_t* r0 = src + yS * srcRow;
        const uint8_t* r1 = src + yS1 * srcRow;
        uint8_t* out = target.bits_.scanLine(y);
        for (int32_t x = 0; x < tw; ++x) {
            const float xD = static_cast<float>(x) * xScale;
            const int32_t xS = std::min(static_cast<int32_t>(std::floor(xD)), sw - 1);
            const float xR = xD - static_cast<float>(xS);
            const int32_t xS1 = std::min(xS + 1, sw - 1);
            for (int c = 0; c < 3; ++c) {
                // Blends down the left and right columns first, then across, and rounds at both
                // stages: left 10 and right 13 with xR = 0.5 give 11.5, stored as 12. Merging the
                // stages into one expression would change some results.
                const int32_t left = roundEven((1.0f - yR) * r0[3 * xS + c] + yR * r1[3 * xS + c]);
                const int32_t right = roundEven((1.0f - yR) * r0[3 * xS1 + c] + yR * r1[3 * xS1 + c]);
                const int32_t v =
                    roundEven((1.0f - xR) * static_cast<float>(left) + xR * static_cast<float>(right));
                out[3 * x + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
}

} // namespace kov
