/*
 * Works out a picture window's zoom, sizes, caption, file name and layout from plain numbers and
 * strings, without touching a window. planeHeightOf gives the row count for aspectRatioOf and
 * computeLayout, so a colour picture is measured by one plane. computeLayout turns a view centre
 * into image and scroll bar positions, and viewCentreOfScroll turns a bar value back into a
 * centre. Nothing is kept between calls except the counter that quicksaveName advances for its
 * caller.
 */
#include "display/picwindow/document_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numtext/numtext.h"

namespace kov {
namespace {

int32_t roundEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

std::string fourDigits(int32_t n)
{
    std::string s = std::to_string(n);
    return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

// The view centre (in picture pixels over `size`) after a zoom: the middle of
// a picture no larger than the view, else as near the old centre as keeps the
// view filled.
double fittedViewCentre(double centre, double size, double image, double halfView)
{
    if (image <= 0 || image <= 2 * halfView)
        return size / 2;
    // For size 200, image 3000 and halfView 500 the margin is 33.3, so the centre stays between
    // 33.3 and 166.7. The test above keeps margin below size / 2, so the limits of std::clamp are
    // in order.
    const double margin = halfView / image * size;
    return std::clamp(centre, margin, size - margin);
}

// The part of a bar's range a view of `view` twips shows of an image `image`
// twips long: the range spans the image (its edge in the view's middle at
// either end).
int32_t viewShare(int32_t range, double view, double image)
{
    if (image <= 0)
        return std::max(1, range);
    return std::clamp(roundEven(range * view / image), 1, std::numeric_limits<int32_t>::max() / 2);
}

} // namespace

float firstZoom(int32_t width, int32_t height, double mainWidthTwips, double mainHeightTwips,
                double twipsPerPixel)
{
    const double zx = mainWidthTwips > 0 ? (width - 1) * twipsPerPixel / mainWidthTwips * 100 : 0;
    const double zy = mainHeightTwips > 0 ? (height - 1) * twipsPerPixel / mainHeightTwips * 100 : 0;
    // The tighter direction decides: 1001 columns in a main window 12000 twips wide cover 1000 *
    // 15 / 12000 = 125 %, which gives a zoom of 50 if the rows cover no more.
    const double z = std::max(zx, zy);
    if (z <= 12.5)
        return 800;
    if (z <= 25)
        return 400;
    if (z <= 50)
        return 200;
    if (z <= 100)
        return 100;
    if (z <= 200)
        return 50;
    if (z <= 303)
        return 33;
    if (z <= 400)
        return 25;
    return 20;
}

int32_t planeHeightOf(const CCDFrame& frame)
{
    if (frame.PiCount > 1)
        return roundEven(double(frame.Height) / frame.PiCount);
    return frame.Height;
}

float aspectRatioOf(const CCDFrame& frame, int32_t planeHeight)
{
    double a;
    if (frame.Height == 0 || planeHeight == 0)
        a = 1;
    else if (frame.YPIXSZ == 0)
        a = double(frame.Width - 1) / planeHeight;
    else
        a = double(frame.Width - 1) / planeHeight * frame.XPIXSZ / frame.YPIXSZ;
    // A picture one column wide gives 0 here; with 1 in its place documentWindowSize can divide by
    // the ratio.
    return a == 0 || !std::isfinite(a) ? 1.0f : static_cast<float>(a);
}

TwipSize documentWindowSize(double imageWidth, double imageHeight, float aspectRatio)
{
    TwipSize s{imageWidth + 390, imageHeight + 915};
    // The added 390 counts in this test: an image 3600 wide makes 3990, so with ratio 2 the window
    // becomes 4390 x 2915.
    if (s.width < 4000)
        s = {4000 + 390, 4000 / aspectRatio + 915};
    return s;
}

std::string documentCaption(const std::string& fileName, float zoom)
{
    return fileName + " (" + CStrSingle(zoom) + "%)";
}

float clampZoom(float z)
{
    if (z > 1600)
        return 1600;
    if (z == 0)
        return 100;
    return z;
}

QuicksaveName quicksaveName(const std::string& fileName, const std::string& prefix, const std::string& ext,
                            int32_t& counter, const std::function<bool(const std::string&)>& exists)
{
    QuicksaveName q;
    if (fileName.rfind("NoName", 0) == 0) {
        // Counted up before use and left at the number taken, so the next call goes on from there:
        // 7 gives 0008, or 0009 if that name exists.
        ++counter;
        q.name = prefix + fourDigits(counter) + "." + ext;
        while (exists(q.name)) {
            ++counter;
            if (counter > 32000) {
                // Every numbered name is taken: never replace one without asking.
                q.needsConfirm = true;
                break;
            }
            q.name = prefix + fourDigits(counter) + "." + ext;
        }
        return q;
    }
    q.name = fileName;
    q.needsConfirm = exists(q.name);
    return q;
}

LayoutResult computeLayout(const LayoutInput& in)
{
    LayoutResult r;
    r.vScrollLeft = in.innerWidth > in.vScrollWidth ? in.innerWidth - in.vScrollWidth : 0;
    r.vScrollVisible = in.hScrollHeight + in.statusHeight < in.innerHeight;
    r.vScrollHeight = r.vScrollVisible ? in.innerHeight - in.hScrollHeight - in.statusHeight : 0;
    r.hScrollTop = r.vScrollHeight;
    r.hScrollWidth = r.vScrollLeft;
    r.cmdMaxLeft = r.hScrollWidth;
    r.cmdMaxTop = r.vScrollHeight;

    double halfW = roundEven((in.outerWidth - 140) / 2);
    double halfH = roundEven((in.outerHeight - 675) / 2);
    halfW = roundEven(halfW - in.vScrollWidth / 2);
    if (r.vScrollVisible)
        halfH = roundEven(halfH - in.hScrollHeight / 2);

    const double fw = in.frameWidth > 0 ? in.frameWidth : 1;
    const double ph = in.planeHeight > 0 ? in.planeHeight : 1;
    r.viewCenterX = in.viewCenterX;
    r.viewCenterY = in.viewCenterY;
    if (in.fitView) {
        r.viewCenterX = fittedViewCentre(in.viewCenterX, fw, in.imageWidth, halfW);
        r.viewCenterY = fittedViewCentre(in.viewCenterY, ph, in.imageHeight, halfH);
    }
    // Puts the view centre in the middle of the view: halfW 3000, an image 12000 wide for 800
    // columns and centre 400 give 3000 - 6000 = -3000.
    r.imageLeft = halfW - in.imageWidth / fw * r.viewCenterX;
    r.imageTop = halfH - in.imageHeight / ph * r.viewCenterY;

    const double ow = in.outerWidth > 0 ? in.outerWidth : 1;
    const double oh = in.outerHeight > 0 ? in.outerHeight : 1;
    // Doubling keeps the range even, so it splits exactly around 0: an image of 12000 in a window
    // of 6000 gives 402, a bar from -201 to 201, and centre 400 of 800 gives value 0.
    r.scrollRangeX = (static_cast<int32_t>(std::floor(in.imageWidth / ow * 100)) + 1) * 2;
    r.scrollRangeY = (static_cast<int32_t>(std::floor(in.imageHeight / oh * 100)) + 1) * 2;

    r.h.max = roundEven(r.scrollRangeX / 2.0);
    r.h.min = -r.h.max;
    r.h.value = roundEven(r.viewCenterX / fw * r.scrollRangeX) + r.h.min;
    r.h.largeChange = viewShare(r.scrollRangeX, 2 * halfW, in.imageWidth);
    r.v.max = roundEven(r.scrollRangeY / 2.0);
    r.v.min = -r.v.max;
    r.v.value = roundEven(r.viewCenterY / ph * r.scrollRangeY) + r.v.min;
    r.v.largeChange = viewShare(r.scrollRangeY, 2 * halfH, in.imageHeight);
    return r;
}

double viewCentreOfScroll(int32_t value, int32_t min, int32_t scrollRange, int32_t size)
{
    // Value 0 with min -201 and range 402 over 800 columns gives 400. Bar values are whole steps,
    // so other centres come back only to the nearest step.
    return scrollRange > 0 ? double(value - min) / scrollRange * size : size / 2.0;
}

} // namespace kov
