/*
 * Draws a frame into a 32-bit picture and exchanges it with a window. RePaintPic takes the
 * window's old picture; renderFrame picks a surface and, by PiCount, the grey or the colour
 * renderer; the result goes back to the window and, on request, to the printer. The two renderers
 * catch their own errors and return false, which renderFrame answers with a blank surface. Errors
 * of renderFrame itself reach RePaintPic, which restores the old picture.
 */
#include "display/render/render.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

#include "core/entry/error_box.h"
#include "core/settings/settings.h"
#include "display/render/color_table.h"
#include "display/render/colour_render.h"
#include "display/render/grey_render.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/qt/busy_pointer.h"

namespace kov {
namespace {

constexpr float kNoLimit = 1e31f;

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4, where
// std::round would give 3 and 4.
int32_t roundHalfEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

// Status panel 1 says what happens and gets its text back afterwards.
class StatusNote {
public:
    // Without a statusText hook previous_ stays empty, and the destructor then sets an empty text.
    StatusNote()
    {
        auto& h = renderHooks();
        if (h.statusText)
            previous_ = h.statusText();
        if (h.setStatusText)
            h.setStatusText("Darstellung wird aktualisiert");
    }
    ~StatusNote()
    {
        auto& h = renderHooks();
        if (h.setStatusText)
            h.setStatusText(previous_);
    }
    StatusNote(const StatusNote&) = delete;
    StatusNote& operator=(const StatusNote&) = delete;

private:
    std::string previous_;
};

// The image must have 32-bit pixels. QImage::bits() detaches: an image that shares its pixels gets
// a copy of its own first, so other holders keep theirs unchanged.
uint32_t* bits(QImage& image)
{
    return reinterpret_cast<uint32_t*>(image.bits());
}

std::ptrdiff_t strideWords(const QImage& image)
{
    return image.bytesPerLine() / 4;
}

// A new surface in picture memory: a large one (an 8k picture's is as large as
// its frame) is taken from and given back to the pool of picture arrays, so
// the next picture of that size finds it ready instead of faulting it in.
QImage pictureSurface(int32_t w, int32_t h)
{
    const qsizetype bytesPerLine = 4 * static_cast<qsizetype>(w);
    void* block = nullptr;
    try {
        block =
            takePictureMemory(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(h), false);
    } catch (const std::bad_alloc&) {
        return {}; // reported by the caller as too little memory
    }
    // Qt calls the cleanup function when the last image sharing these pixels is gone; only then
    // does the block go back to the pool, so nothing else may give it back.
    return QImage(
        static_cast<uchar*>(block), w, h, bytesPerLine, QImage::Format_RGB32,
        [](void* p) { givePictureMemory(p); }, block);
}

} // namespace

int32_t displayHeight(const CCDFrame& frame)
{
    if (frame.PiCount <= 1)
        return frame.Height;
    return roundHalfEven(double(frame.Height) / frame.PiCount);
}

int32_t colourPlaneHeight(const CCDFrame& frame)
{
    if (frame.PiCount <= 1)
        return frame.Height;
    // Example with four planes: Height 4007 gives 4006 / 4 = 1001.5, rounded to 1002, but four
    // planes of 1002 rows need 4008. The whole-number quotient 1001 keeps them inside.
    const int32_t h = roundHalfEven(double(frame.Height - 1) / frame.PiCount);
    // Rounding up could put the last plane's top row outside the frame.
    return std::min(h, frame.Height / frame.PiCount);
}

PrintRect printLayout(double pageWidthMm, int pictureWidth, int pictureHeight)
{
    PrintRect r;
    r.left = pageWidthMm * 0.1;
    r.top = pageWidthMm * 0.1;
    r.width = pageWidthMm * 0.8;
    // A printable width of 200 and a picture of 3000 x 2000 give margins of 20, width 160 and
    // height 106.7. A picture without width skips the division.
    r.height = pictureWidth > 0 ? r.width * pictureHeight / pictureWidth : 0;
    return r;
}

bool setBMPfromCCD(CCDFrame& frame, QImage& image)
{
    try {
        if (IsFrameEmpty(frame))
            return false;
        const float limit = frame.ColTable == "E" ? settings().ExpTestLimit : kNoLimit;
        frame.DisplayRange = pictureDisplayLink().DisplayRange;
        // The renderers write Width x Height pixels through a bare pointer, so another size ends
        // here, without an error box.
        if (image.width() != frame.Width || image.height() != frame.Height)
            return false;
        const Palette& palette = displayState().DisplayPalette;
        if (frame.DisplayRange == displayrange::Histogram)
            GetHistBMPfromCCD(frame.pixels(), frame.Width, frame.Height, frame.MaxPix + 1, frame.MinPix + 1,
                              limit, palette, bits(image), strideWords(image));
        else
            GetBMPfromCCD(frame.pixels(), frame.Width, frame.Height, frame.Max, frame.Min, frame.Log, limit,
                          palette, bits(image), strideWords(image));
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("setBMPfromCCD", e.what());
    }
    return false;
}

bool steBMPfromColCCD(const CCDFrame& frame, QImage& image)
{
    try {
        if (IsFrameEmpty(frame))
            return false;
        if (frame.PiCount != 3 && frame.PiCount != 4)
            throw KovError{err::HeaderOrFile, "Kein Farb-Bild geladen!", "steBMPfromColCCD"};
        const int32_t h = colourPlaneHeight(frame);
        if (image.width() != frame.Width || image.height() < h)
            return false;
        const auto& s = settings();
        ColourFactors f{s.RotFaktor, s.GruenFaktor, s.BlauFaktor};
        // The planes fill the bottom h rows of the shown picture.
        uint32_t* out = bits(image) + static_cast<std::ptrdiff_t>(image.height() - h) * strideWords(image);
        return renderColourPlanes(frame, h, f, out, strideWords(image));
    } catch (const std::exception& e) {
        ShowModuleError("steBMPfromColCCD", e.what());
    }
    return false;
}

QImage renderFrame(CCDFrame& frame, QImage surface)
{
    const int32_t h = displayHeight(frame);
    if (frame.Width <= 0 || h <= 0)
        throw KovError{ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "RePaintPic"};
    // Size and format must both match, as the renderers neither scale nor convert. The default
    // null image has size 0 x 0, fails the test and leads to a new surface.
    QImage image = surface.size() == QSize(frame.Width, h) && surface.format() == QImage::Format_RGB32
                       ? std::move(surface)
                       : pictureSurface(frame.Width, h);
    if (image.isNull())
        throw KovError{7, "Nicht genügend Speicher", "RePaintPic"};
    // The blank surface only where no renderer draws: filling a whole frame
    // first would cost as much as drawing it.
    if (frame.PiCount <= 1) {
        if (!setBMPfromCCD(frame, image))
            image.fill(kBlankSurface);
        return image;
    }
    if (steBMPfromColCCD(frame, image)) {
        // With four planes, Height 4007 shows 1002 rows but draws 1001. The one left at the top
        // would otherwise keep whatever the surface held before.
        const int32_t undrawn = h - colourPlaneHeight(frame);
        for (int32_t y = 0; y < undrawn; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(image.scanLine(y)), image.width(), kBlankSurface);
    } else {
        image.fill(kBlankSurface);
    }
    return image;
}

void RePaintPic(CCDFrame& frame, RenderTarget& target, bool bPrint, bool bImage2)
{
    BusyPointer busy;
    StatusNote note;
    QImage previous = target.takeRenderedPicture(bImage2);
    try {
        // previous still refers to the same pixels. QImage copies shared pixels before the first
        // write, so previous stays unchanged for the handler below.
        QImage image = renderFrame(frame, previous);
        // An empty previous tells the handler to restore nothing: a failing printout leaves the
        // new picture in the window.
        previous = QImage();
        target.setRenderedPicture(image, bImage2);
        if (bPrint) {
            const auto& printer = renderHooks().printer;
            if (!printer)
                throw std::runtime_error("Es ist kein Drucker eingerichtet.");
            printer->printPicture(target.renderedPicture());
        }
    } catch (const std::exception& e) {
        // The window keeps the picture it had.
        if (!previous.isNull())
            target.setRenderedPicture(previous, bImage2);
        ShowModuleError("RePaintPic", e.what());
    }
}

} // namespace kov
