/*
 * Paints an artificial star into an existing frame in three stages: brightness levels are derived
 * from the frame, the whole picture is overwritten with background plus noise, and the star is
 * added on top. The levels must be taken first, because the closing setMaxMin replaces the MaxPix
 * they depend on; in a picture that is not normalised, one result therefore sets the scale of the
 * next. Exceptions end in the module error box and do not reach the caller.
 */
#include "frame/simstars/sim_stars.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

SimStarRandom& simStarRandom()
{
    // Both star pictures draw from this one generator, so the noise a frame gets depends on how
    // many pixels were filled before it.
    return program().get<SimStarRandom>();
}

namespace {

// Brightness amounts in the units of the frame's pixels, valid for one picture only.
struct Levels {
    float noise;
    float background;
    float scale; // what star levels are multiplied by
};

Levels levelsOf(const CCDFrame& frame)
{
    // With MaxPix 1000 and an exposure of 1 the noise reaches up to 10 above a background of 110;
    // a normalised picture gets 0.01 and 0.11.
    const float scale = frame.PicType == pictype::Normalized ? 1.0f : frame.MaxPix;
    return {0.01f * scale, (frame.EXPOSURE * 0.01f + 0.1f) * scale, scale};
}

// Every pixel = background + noise amplitude x a new random number, rows outer.
float* fillBackground(CCDFrame& frame, const Levels& lv, const char* source)
{
    // Must come before the pixels are touched; the exception is caught by the star function that
    // called, which shows it.
    if (IsFrameEmpty(frame))
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, source);
    SimStarRandom& rnd = simStarRandom();
    float* p = frame.mutablePixels();
    const std::size_t n = frame.Pixels.size();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = lv.background + lv.noise * rnd.next();
    return p;
}

} // namespace

void makeGuideStar(CCDFrame& frame, int16_t ox, int16_t oy)
{
    try {
        const Levels lv = levelsOf(frame);
        const float s = frame.EXPOSURE * 0.5f * lv.scale;
        float* p = fillBackground(frame, lv, "makeGuideStar");
        // This is the left one of the star's two columns: with Width 100 and ox 0 it is 49, so
        // columns 49 and 50 lie on either side of the middle.
        const double cx = RoundEven(frame.Width / 2.0 + ox - 1);
        const double cy = RoundEven(frame.Height / 2.0 + oy - 1);
        // The limit is Width - 2 because the star also needs the next column and row. The test
        // runs on the doubles, before a negative value could be cast to an unsigned index.
        if (cx < 0 || cx > frame.Width - 2 || cy < 0 || cy > frame.Height - 2)
            return;
        const std::size_t w = static_cast<std::size_t>(frame.Width);
        const std::size_t i = static_cast<std::size_t>(cy) * w + static_cast<std::size_t>(cx);
        p[i] += s;
        p[i + 1] += s;
        p[i + w] += s;
        p[i + w + 1] += s;
        setMaxMin(frame);
    } catch (const std::exception& e) {
        ShowModuleError("makeGuideStar", e.what());
    }
}

namespace {

// Adds v to pixel (x, y) when it lies inside the picture.
void addInside(CCDFrame& frame, float* p, int64_t x, int64_t y, float v)
{
    // Lets a star hang over the border: the part outside is dropped instead of landing in a
    // neighbouring row.
    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height)
        return;
    p[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width) + static_cast<std::size_t>(x)] += v;
}

} // namespace

void makeFocusStar(CCDFrame& frame, float ox, float oy, float focus)
{
    try {
        // The added 1 keeps f at 1 or more, so the division by f * f below cannot meet zero, and
        // the sign of focus has no effect.
        const float f = static_cast<float>(Round(std::fabs(static_cast<double>(focus)), 2) + 1.0);
        // Refused before any pixel changes. The upper bound also keeps the ring loops, which run
        // over unclipped coordinates, to a limited length.
        if (!std::isfinite(f) || !std::isfinite(ox) || !std::isfinite(oy) || f > 1.0e6f)
            throw KovError(err::Overflow, "Überlauf", "makeFocusStar");
        // k becomes the largest odd number not above f, and frac the rest, from 0 to below 2: f =
        // 2.5 gives k = 1 and frac = 1.5, f = 3.25 gives k = 3 and frac = 0.25.
        int64_t k = static_cast<int64_t>(std::floor(f));
        if (k % 2 == 0)
            k -= 1;
        const float frac = f - static_cast<float>(k);

        const Levels lv = levelsOf(frame);
        // The level falls with the square of f: at f = 2 it is a quarter of the sharp star's.
        const float P = frame.EXPOSURE * 0.5f / (f * f) * lv.scale;
        const float h = P * frac / 2;
        const float q = P * frac / 4;
        float* p = fillBackground(frame, lv, "makeFocusStar");

        float X = static_cast<float>(frame.Width) / 2 + ox;
        float Y = static_cast<float>(frame.Height) / 2 + oy;
        // Protects the casts to whole numbers below. The background is already written here, so a
        // refusal leaves noise without a star and the old statistics.
        if (std::fabs(X) > 1.0e9f || std::fabs(Y) > 1.0e9f)
            throw KovError(err::Overflow, "Überlauf", "makeFocusStar");
        const float dx = X - static_cast<float>(RoundEven(X));
        const float dy = Y - static_cast<float>(RoundEven(Y));
        const int64_t xc = static_cast<int64_t>(RoundEven(X));
        const int64_t yc = static_cast<int64_t>(RoundEven(Y));
        const float u = std::fabs(dx);
        const float v = std::fabs(dy);

        // The level is split by how far the centre lies from the nearest pixel's middle: u = 0.25
        // and v = 0 leave 0.75 P in the core and give 0.25 P + h to the side.
        const float core = (1 - u) * (1 - v) * P;
        const float Lx = u * (1 - v) * P + h;
        const float Ly = v * (1 - u) * P;
        const float Ld = u * v * P + q;

        int64_t x0 = xc - k / 2;
        int64_t x1 = xc + k - 1;
        int64_t y0 = yc - k / 2;
        int64_t y1 = yc + k - 1;

        // The ring around the block, by the signs of the sub-pixel parts.
        const bool right = dx >= 0;
        const bool up = dy >= 0;
        const float colRight = right ? Lx : h;
        const float colLeft = right ? 0.0f : Lx;
        const float rowBelow = up ? 0.0f : Ly;
        const float rowAbove = up ? Ly : h;
        const float cornerLL = (!right && !up) ? Ld : 0.0f;
        const float cornerLU = right ? (up ? 0.0f : q) : (up ? Ld : q);
        const float cornerRL = right ? (up ? 0.0f : Ld) : q;
        const float cornerRU = (right && up) ? Ld : q;

        // The ring has to be added before the block's bounds are clipped, as it is placed relative
        // to them. Corners and edges cover separate pixels, so none gets two shares.
        addInside(frame, p, x0 - 1, y0 - 1, cornerLL);
        addInside(frame, p, x0 - 1, y1 + 1, cornerLU);
        addInside(frame, p, x1 + 1, y0 - 1, cornerRL);
        addInside(frame, p, x1 + 1, y1 + 1, cornerRU);
        for (int64_t y = y0; y <= y1; ++y) {
            addInside(frame, p, x1 + 1, y, colRight);
            addInside(frame, p, x0 - 1, y, colLeft);
        }
        for (int64_t x = x0; x <= x1; ++x) {
            addInside(frame, p, x, y0 - 1, rowBelow);
            addInside(frame, p, x, y1 + 1, rowAbove);
        }

        // Clipping spares the loop the pixels outside; a block wholly outside ends with its start
        // above its end, and nothing is added.
        x0 = std::max<int64_t>(x0, 0);
        y0 = std::max<int64_t>(y0, 0);
        x1 = std::min<int64_t>(x1, frame.Width - 1);
        y1 = std::min<int64_t>(y1, frame.Height - 1);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                addInside(frame, p, x, y, core);
        setMaxMin(frame);
    } catch (const std::exception& e) {
        ShowModuleError("makeFocusStar", e.what());
    }
}

} // namespace kov
