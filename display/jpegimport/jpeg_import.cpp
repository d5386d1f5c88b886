/*
 * Loads a JPEG through a bitmap section and splits its interleaved bytes into three float planes
 * of one frame. CCDFrameFromJPG runs the steps in order, and installJpegImport hooks it into
 * pictureDisplayLink for the picture readers.
 */
#include "display/jpegimport/jpeg_import.h"

#include "frame/io/picture_files.h"
#include "frame/jpeg/jpeg_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/qt/busy_pointer.h"

namespace kov {

void fillFrameFromDib(const cDIBSection& dib, CCDFrame& frame)
{
    const int32_t w = dib.Width();
    const int32_t h = dib.Height();
    frame.PicType = pictype::Single;
    frame.PiCount = 3;
    frame.BytesPerPixel = 2; // as for pictures read from BMP and TIFF files
    frame.resizePicture(w, 3 * h);
    const uint8_t* bits = dib.DIBSectionBitsPtr();
    // Without bitmap memory the frame keeps its new size, but no pixels are copied.
    if (!bits)
        return;
    // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes but a stride of 16.
    const std::ptrdiff_t stride = dib.BytesPerScanLine();
    float* px = frame.mutablePixels();
    const std::ptrdiff_t plane = std::ptrdiff_t{w} * h;
    for (int32_t y = 0; y < h; ++y) {
        // Bitmap memory row y is the picture's row y from the bottom, as frame rows are.
        const uint8_t* src = bits + y * stride;
        float* red = px + std::ptrdiff_t{y} * w;
        float* green = red + plane;
        float* blue = green + plane;
        for (int32_t x = 0; x < w; ++x) {
            // Bitmap pixels are stored as blue, green, red.
            blue[x] = src[3 * x];
            green[x] = src[3 * x + 1];
            red[x] = src[3 * x + 2];
        }
    }
}

CCDFrame CCDFrameFromJPG(const std::string& sFile)
{
    BusyPointer busy;
    CCDFrame frame;
    cDIBSection dib;
    if (!LoadJpgFile(dib, sFile))
        return frame;
    frame.FileName = sFile;
    fillFrameFromDib(dib, frame);
    frame.markValid();
    // The statistics read the pixels, so they come after the filling.
    setMaxMin(frame);
    return frame;
}

void installJpegImport()
{
    pictureDisplayLink().CCDFrameFromJPG = [](const std::string& path) { return CCDFrameFromJPG(path); };
}

} // namespace kov
