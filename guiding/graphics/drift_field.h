#pragma once
// The drift field: where the guide star stood relative to the guide centre,
// one dot per measured picture over a grid centred on the square field. Its
// scale (FieldSize, pixels from the centre to the edge) also sets the history
// chart's vertical range.
#include <cstdint>
#include <optional>
#include <string>

#include "guiding/graphics/guide_elements.h"

namespace kov {

// The scale a "Target- Scale:" text stands for: text that is no number, 0
// or a value outside 1 to 255 (the grid has at most 8 cells per half) is
// replaced by "4". The text is changed in place.
int16_t fieldSizeFromText(std::string& text);

// Lays out the grid for the scale: 2n - 1 lines each way (n = scale, at most
// 8), the centre ones 2 wide, one step = half the field's width / n.
void layoutGrid(GuideElements& e, int16_t fieldSize);

struct TwipPoint {
    double x = 0, y = 0;
    bool operator==(const TwipPoint&) const = default;
};

// The dot of a deviation (pixels, positive y up), rounded to whole twips; none
// beyond the scale on either axis or for a scale of 0 or less.
std::optional<TwipPoint> driftDot(const TwipRect& field, int16_t fieldSize, double devX, double devY);

// What "Target Löschen" paints over: the field, 30 twips above and below it
// and the gap up to 3 twips before the chart.
TwipRect clearFieldRect(const GuideElements& e);

} // namespace kov
