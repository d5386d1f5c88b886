#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>

#include "core/entry/error_box.h"
#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

// A result beyond the float range: reported with its own message, not the error box.
struct OverflowSignal {};

bool hasInfinity(const float* p, std::size_t n)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    int count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += std::fabs(p[i]) == inf ? 1 : 0;
    return count != 0;
}

// Index of the first zero in the row, n when there is none.
std::size_t firstZero(const float* p, std::size_t n)
{
    int zeros = 0;
    for (std::size_t i = 0; i < n; ++i)
        zeros += p[i] == 0.0f ? 1 : 0;
    if (zeros == 0)
        return n;
    std::size_t i = 0;
    while (p[i] != 0.0f)
        ++i;
    return i;
}

// Row by row: each row of a is combined with the same row of b and then checked
// for an overflow while it is still in the cache, so a failure keeps the rows
// before it. The operation is a lambda, inlined into the loop.
template <class Op> void combineRows(float* a, const float* b, std::size_t w, std::size_t h, Op op)
{
    for (std::size_t y = 0; y < h; ++y) {
        float* ra = a + y * w;
        const float* rb = b + y * w;
        for (std::size_t x = 0; x < w; ++x)
            ra[x] = op(ra[x], rb[x]);
        if (hasInfinity(ra, w))
            throw OverflowSignal{};
    }
}

// The quotient: a zero divisor (b, or a with swap) is an error; the pixels of
// its row before it are computed first.
void divideRows(float* a, const float* b, std::size_t w, std::size_t h, bool swap)
{
    for (std::size_t y = 0; y < h; ++y) {
        float* ra = a + y * w;
        const float* rb = b + y * w;
        const std::size_t stop = firstZero(swap ? ra : rb, w);
        if (swap)
            for (std::size_t x = 0; x < stop; ++x)
                ra[x] = rb[x] / ra[x];
        else
            for (std::size_t x = 0; x < stop; ++x)
                ra[x] = ra[x] / rb[x];
        if (hasInfinity(ra, stop))
            throw OverflowSignal{};
        if (stop < w)
            throw KovError(ErrDivisionByZero, TextDivisionByZero, "CCDFramesOperation");
    }
}

// Flat-field correction: picture * mean(flat) / flat keeps the picture's level
// and removes vignetting and pixel-to-pixel sensitivity. The mean is taken over
// the flat pixels above 0; pixels whose flat value is 0 or below stay as they
// are. A flat without any positive pixel changes nothing.
void flatField(float* a, const float* flat, std::size_t w, std::size_t h)
{
    const std::size_t n = w * h;
    double sum = 0;
    std::size_t lit = 0;
    for (std::size_t y = 0; y < h; ++y) {
        // Independent float lanes per row keep the sum vectorisable without
        // reordering one long chain; the rows add up in double.
        constexpr std::size_t kLanes = 16;
        const float* rf = flat + y * w;
        float lane[kLanes] = {};
        uint32_t lanesLit[kLanes] = {};
        std::size_t x = 0;
        for (; x + kLanes <= w; x += kLanes)
            for (std::size_t k = 0; k < kLanes; ++k) {
                const bool on = rf[x + k] > 0.0f;
                lane[k] += on ? rf[x + k] : 0.0f;
                lanesLit[k] += on ? 1u : 0u;
            }
        double rowSum = 0;
        for (; x < w; ++x)
            if (rf[x] > 0.0f) {
                rowSum += rf[x];
                ++lit;
            }
        for (std::size_t k = 0; k < kLanes; ++k) {
            rowSum += lane[k];
            lit += lanesLit[k];
        }
        sum += rowSum;
    }
    if (lit == 0 || n == 0)
        return;
    const float mean = static_cast<float>(sum / static_cast<double>(lit));
    combineRows(a, flat, w, h, [mean](float p, float f) { return f > 0.0f ? p * mean / f : p; });
}

void weights(float& factor, float& w1, float& w2)
{
    float f = factor;
    if (f == 0) {
        f = mathState().SerienMathCount;
        factor = f;
    }
    if (f <= 2) {
        w1 = 0.5f;
        w2 = 0.5f;
    } else {
        w1 = (f - 1) / f;
        w2 = 1 / f;
    }
}

} // namespace

bool CCDFramesOperation(CCDFrame& a, const CCDFrame& b, int32_t code, float& factor, bool swap)
{
    try {
        if (!CheckPicSize(a, b))
            return false;
        if (code < mathop::Add || code > mathop::FlatField)
            throw KovError(err::HeaderOrFile, "Mathematische Funktion nicht bekannt", "CCDFramesOperation");
        float w1 = 0.5f;
        float w2 = 0.5f;
        if (code == mathop::Mean)
            weights(factor, w1, w2);

        const std::size_t w = a.Width > 0 ? static_cast<std::size_t>(a.Width) : 0;
        const std::size_t h = a.Height > 0 ? static_cast<std::size_t>(a.Height) : 0;
        if (w * h > 0) {
            // Both pixel arrays must really hold Width x Height values before the loop reads them.
            if (IsFrameEmpty(a) || IsFrameEmpty(b))
                throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "CCDFramesOperation");
            float* pa = a.mutablePixels(); // first: detaches A even when B shares its pixels
            const float* pb = b.pixels();
            switch (code) {
            case mathop::Add:
                combineRows(pa, pb, w, h, [](float x, float y) { return x + y; });
                break;
            case mathop::Subtract:
                if (swap)
                    combineRows(pa, pb, w, h, [](float x, float y) { return y - x; });
                else
                    combineRows(pa, pb, w, h, [](float x, float y) { return x - y; });
                break;
            case mathop::Quotient:
                divideRows(pa, pb, w, h, swap);
                break;
            case mathop::Product:
                combineRows(pa, pb, w, h, [](float x, float y) { return x * y; });
                break;
            case mathop::Mean:
                if (swap)
                    combineRows(pa, pb, w, h, [w1, w2](float x, float y) { return w1 * y + w2 * x; });
                else
                    combineRows(pa, pb, w, h, [w1, w2](float x, float y) { return w1 * x + w2 * y; });
                break;
            default:
                flatField(pa, pb, w, h);
                break;
            }
        }
        setMaxMin(a);
        return true;
    } catch (const OverflowSignal&) {
        ui().message(TextOverflow);
    } catch (const std::exception& e) {
        ShowModuleError("CCDFramesOperation", e.what());
    }
    return false;
}

} // namespace kov
