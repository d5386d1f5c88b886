/*
 * Combines a frame with a single number, either a constant the user is asked for or a bias or
 * offset passed in by the caller. For a constant, CCDMathOperation and the value dialog talk
 * through the shared MathState: the code goes out in nMathOperation, the typed text comes back in
 * sMathValue, and the parsed number reaches the pixels through mapRows. The bias and dark offset
 * steps loop over the pixels themselves and cut out-of-range results instead of raising an
 * overflow. Statistics are left as they were, so a caller that needs them must recompute them.
 */
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

std::size_t pixelCount(const CCDFrame& frame)
{
    return IsFrameEmpty(frame) ? 0 : frame.Pixels.size();
}

// Row by row, each row checked for an overflow while it is in the cache.
template <class Op> void mapRows(CCDFrame& frame, Op op)
{
    const std::size_t n = pixelCount(frame);
    if (n == 0)
        return;
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::size_t w = static_cast<std::size_t>(frame.Width);
    float* p = frame.mutablePixels();
    for (std::size_t start = 0; start < n; start += w) {
        float* row = p + start;
        // Hits are counted and tested after the row, so the inner loop has no early exit. A pixel
        // that was infinite beforehand counts too, while NaN does not compare equal and passes.
        int overflow = 0;
        for (std::size_t x = 0; x < w; ++x) {
            row[x] = op(row[x]);
            overflow += std::fabs(row[x]) == inf ? 1 : 0;
        }
        // The row is already written here: on a throw it and the rows above keep their new values,
        // the rows below their old ones.
        if (overflow != 0)
            throw KovError(err::Overflow, "Überlauf");
    }
}

} // namespace

std::string mathValueName(int32_t code)
{
    // The empty default doubles as the "not served" mark from which mathInBoxTexts derives
    // okEnabled, so a new code needs its name here before it can be asked.
    switch (code) {
    case mathop::Offset:
        return "Offset";
    case mathop::Divide:
        return "Divisor";
    case mathop::Multiply:
        return "Faktor";
    default:
        return {};
    }
}

MathInBoxTexts mathInBoxTexts(int32_t code)
{
    MathInBoxTexts t;
    const std::string name = mathValueName(code);
    t.okEnabled = !name.empty();
    t.title = name;
    t.description = name + " :";
    t.request = "Bitte geben Sie den " + name + " ein.";
    return t;
}

void askMathValue()
{
    MathState& state = mathState();
    // Emptied before asking, so an answer from an earlier operation cannot be taken for this one.
    state.sMathValue.clear();
    if (state.showMathInBox) {
        state.showMathInBox();
        return;
    }
    const MathInBoxTexts texts = mathInBoxTexts(state.nMathOperation);
    if (!texts.okEnabled) {
        // Only Cancel is left: the text stays empty.
        ui().message(TextMathOpNotAllowed);
        return;
    }
    // A cancelled input box gives no value and becomes empty text, the same result FrmMathInBox
    // leaves on Cancel.
    state.sMathValue = ui().inputBox({texts.request, texts.title, {}}).value_or(std::string{});
}

bool CCDMathOperation(CCDFrame& frame, int32_t code, float& value)
{
    try {
        // PicFunction passes 0, so its inversion takes this branch: a pixel of 100 becomes 65436.
        if (code == mathop::Invert && value == 0) {
            value = 65536.0f;
        } else {
            mathState().nMathOperation = code;
            askMathValue();
            const std::string text = mathState().sMathValue;
            if (IsNumeric(text))
                value = CSng(text); // a number beyond the float range raises an overflow
            else
                ui().message("Ungültiger Wert '" + text + "' bei der Werteingabe!");
        }
        // After a rejected text this is still the caller's number: entered with 5, the operation
        // goes on with 5.
        const float v = value;
        if (v == 0)
            return false;
        switch (code) {
        case mathop::Offset:
            mapRows(frame, [v](float p) { return p + v; });
            break;
        case mathop::Divide:
            if (v == 1)
                return false;
            mapRows(frame, [v](float p) { return p / v; });
            break;
        case mathop::Multiply:
            if (v == 1)
                return false;
            mapRows(frame, [v](float p) { return p * v; });
            break;
        case mathop::Invert:
            mapRows(frame, [v](float p) { return v - p; });
            break;
        default:
            break;
        }
        return true;
    } catch (const std::exception& e) {
        ShowModuleError("CCDMathOperation", e.what());
    }
    return false;
}

void substarctBIAS(CCDFrame& frame, float bias)
{
    try {
        // With bias 0 the loop is skipped, so pixels already below 0 are not cut either.
        if (IsFrameEmpty(frame) || bias == 0)
            return;
        float* p = frame.mutablePixels();
        const std::size_t n = frame.Pixels.size();
        for (std::size_t i = 0; i < n; ++i) {
            // With a bias of 300, 1000 becomes 700 and 250 becomes 0 rather than -50. There is no
            // upper cut.
            const float d = p[i] - bias;
            p[i] = d < 0.0f ? 0.0f : d;
        }
    } catch (const std::exception& e) {
        ShowModuleError("substarctBIAS", e.what());
    }
}

std::string addDarkOffset(CCDFrame& frame, float offset)
{
    try {
        const float limit = frame.PicType == 32 ? 65535.0f : 1.0f;
        // Offset 0 still needs the loop when the stored extremes show pixels to cut. This relies
        // on MinPix and MaxPix matching the pixels, so statistics must be current on entry.
        if (IsFrameEmpty(frame) || (offset == 0 && frame.MaxPix < limit && !(frame.MinPix < 0)))
            return {};
        float* p = frame.mutablePixels();
        const std::size_t n = frame.Pixels.size();
        int below = 0;
        int above = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float s = offset + p[i];
            // Counted from the uncut sum: for type 32, 65500 + 100 gives 65600, is counted as
            // above and stored as 65535. A sum exactly at the limit is not reported.
            below += s < 0.0f ? 1 : 0;
            above += s > limit ? 1 : 0;
            p[i] = s < 0.0f ? 0.0f : (s > limit ? limit : s);
        }
        if (below > 0 && above > 0)
            return "Bildwerte unter 0 und über 65535 wurden abgeschnitten!";
        if (below > 0)
            return "Bildwerte unter 0 wurden abgeschnitten!";
        if (above > 0)
            return "Bildwerte über 65535 wurden abgeschnitten!";
    } catch (const std::exception& e) {
        ShowModuleError("Err_addDarkOffset", e.what());
    }
    return {};
}

} // namespace kov
