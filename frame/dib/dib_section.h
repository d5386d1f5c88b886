#pragma once
// One 24-bit device-independent bitmap: the exchange picture of the JPEG
// files. The bytes are laid out as a Windows DIB with a positive height: rows
// bottom-up (the first row in memory is the picture's bottom row), three bytes
// per pixel in the order blue, green, red, each row padded to a multiple of
// four bytes (BytesPerScanLine). The bytes live in a QImage of format BGR888
// whose row 0 is that bottom row, so the QImage itself stands upside down;
// pictures coming in and going out (CreateFromPicture, LoadPictureBlt,
// PaintPicture, toPicture) are ordinary top-down QImages.
#include <cstdint>
#include <memory>

#include <QImage>

namespace kov {

// The bitmap header the layout is described by (BITMAPINFOHEADER fields).
struct DibHeader {
    int32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    int16_t biPlanes = 0;
    int16_t biBitCount = 0;
    int32_t biCompression = 0;
    int32_t biSizeImage = 0;
};

class cDIBSection {
public:
    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    // A new bitmap of that size, the old one freed first; false when it
    // cannot be made (a size of 0 or less, or too large to allocate).
    bool Create(int32_t width, int32_t height);
    // Fills the header for width x height at 24 bits and allocates the bytes.
    bool CreateDIB(int32_t width, int32_t height);
    // A bitmap of the picture's size holding the picture (converted to 24 bits).
    // Stops silently, keeping what Create left, when no bitmap can be made.
    void CreateFromPicture(const QImage& picture);

    // (width x 3 + 3) with the two lowest bits cleared; KovError 6 (overflow)
    // when that does not fit a signed 32-bit number.
    int32_t BytesPerScanLine() const;
    int32_t Width() const { return header_.biWidth; }
    int32_t Height() const { return header_.biHeight; }
    const DibHeader& header() const { return header_; }

    // The pixel bytes (null when there is no bitmap).
    uint8_t* DIBSectionBitsPtr() { return bits_.isNull() ? nullptr : bits_.bits(); }
    const uint8_t* DIBSectionBitsPtr() const { return bits_.isNull() ? nullptr : bits_.constBits(); }
    bool holdsBitmap() const { return !bits_.isNull(); }

    // Copies from the source picture (top-down) at (srcLeft, srcTop) into this
    // bitmap's top-left corner. Negative width or height: the bitmap's own.
    void LoadPictureBlt(const QImage& source, int32_t srcLeft = 0, int32_t srcTop = 0, int32_t width = -1,
                        int32_t height = -1);
    // Copies this bitmap's part at (srcLeft, srcTop) into the target picture at
    // (left, top). Negative width or height: the bitmap's own.
    void PaintPicture(QImage& target, int32_t left = 0, int32_t top = 0, int32_t width = -1,
                      int32_t height = -1, int32_t srcLeft = 0, int32_t srcTop = 0) const;
    // The bitmap as an upright picture (null when there is none).
    QImage toPicture() const;

    // Puts a copy of the bitmap on the clipboard. With asDib set it shows
    // that this cannot be done and copies nothing. False unless the clipboard
    // took the picture.
    bool CopyToClipboard(bool asDib);

    // Random pixel values, reseeded from the time of day at every call: a
    // grey per pixel, or (grey clear) random green and red with no blue.
    void RandomiseBits(bool grey);

    // Frees the bitmap; the header keeps its size.
    void ClearUp() { bits_ = QImage(); }

    // A bilinearly resampled copy (the height comes first); none when the new
    // bitmap cannot be made.
    std::unique_ptr<cDIBSection> Resample(int32_t newHeight, int32_t newWidth) const;

private:
    void ResampleDib(cDIBSection& target) const;

    DibHeader header_;
    QImage bits_;
};

// (width x 3 + 3) & ~3 in 64 bits, without the overflow check.
constexpr int64_t dibRowBytes(int64_t width)
{
    return (width * 3 + 3) & ~int64_t{3};
}

} // namespace kov
