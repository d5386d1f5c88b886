/*
 * Turns the typed scale into grid lines and dot positions, all in twips. The number from
 * fieldSizeFromText feeds layoutGrid and driftDot. Nothing is remembered here, so a new scale
 * needs the grid laid out again, and dots already drawn keep their old places.
 */
#include "guiding/graphics/drift_field.h"

#include <algorithm>
#include <cmath>

#include "core/numtext/numtext.h"

namespace kov {

int16_t fieldSizeFromText(std::string& text)
{
    if (IsNumeric(text)) {
        const double v = RoundEven(NumberOrZero(text));
        // Rounding comes first, so 255.3 passes as 255; the range also keeps the cast from
        // overflowing.
        if (v >= 1 && v <= 255)
            return static_cast<int16_t>(v);
    }
    text.assign(1, '4'); // (a literal assignment trips a false -Wrestrict of GCC 12)
    return 4;
}

void layoutGrid(GuideElements& e, int16_t fieldSize)
{
    const int n = std::clamp<int>(fieldSize, 1, 8);
    const double step = RoundEven((e.linTargetRechts.x1 - e.linTargetLinks.x1) / n / 2);
    for (int i = 0; i < kGridLines; ++i) {
        TwipLine& vx = e.linTargetX[i];
        TwipLine& hy = e.linTargetY[i];
        vx.visible = hy.visible = i < 2 * n - 1;
        if (!vx.visible)
            continue;
        vx.width = hy.width = i == n - 1 ? 2 : 1;
        vx.x1 = vx.x2 = e.linTargetLinks.x1 + (i + 1) * step;
        vx.y1 = e.linTargetLinks.y1;
        vx.y2 = e.linTargetLinks.y2;
        hy.y1 = hy.y2 = e.linTargetOben.y1 + (i + 1) * step;
        hy.x1 = e.linTargetOben.x1;
        hy.x2 = e.linTargetOben.x2;
    }
}

std::optional<TwipPoint> driftDot(const TwipRect& field, int16_t fieldSize, double devX, double devY)
{
    // The negated comparisons also turn away a NaN deviation.
    if (fieldSize <= 0 || !(std::fabs(devX) <= fieldSize) || !(std::fabs(devY) <= fieldSize))
        return std::nullopt;
    // With a field 2460 high and scale 4, a deviation of 2 shifts the dot by 2460 * 2 / 8 = 615
    // twips; y is subtracted because twips grow downwards.
    return TwipPoint{RoundEven(field.left + field.width / 2 + field.height * devX / (2 * fieldSize)),
                     RoundEven(field.top + field.height / 2 - field.height * devY / (2 * fieldSize))};
}

TwipRect clearFieldRect(const GuideElements& e)
{
    const TwipRect& f = e.imgField;
    return {f.left, f.top - 30, e.image2.left - 3 - f.left, f.height + 60};
}

} // namespace kov
