/*
 * Calculates window rectangles without moving any window. placeClearOf fits the wanted place and,
 * if that covers the part to keep visible, fits four places around it, drops those that fail
 * contains or overlaps, and takes the nearest.
 */
#include "core/place/window_place.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/program.h"

namespace kov {

bool overlaps(const Rect& a, const Rect& b)
{
    // Right and bottom lie one past the rectangle, so x 0 with width 10 does not overlap x 10. The
    // size tests are needed because an empty rectangle inside another passes the comparisons.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom() && a.width > 0 &&
           a.height > 0 && b.width > 0 && b.height > 0;
}

bool contains(const Rect& area, const Rect& r)
{
    return r.x >= area.x && r.y >= area.y && r.right() <= area.right() && r.bottom() <= area.bottom();
}

Rect fitInside(Rect r, const Rect& area, int minWidth, int minHeight)
{
    // The minimum is applied last and wins: width 500 in an area of 300 with minimum 400 gives
    // 400.
    r.width = std::max(std::min(r.width, area.width), minWidth);
    r.height = std::max(std::min(r.height, area.height), minHeight);
    // Too large even at its minimum: the near edge stays visible.
    r.x = std::max(std::min(r.x, area.right() - r.width), area.x);
    r.y = std::max(std::min(r.y, area.bottom() - r.height), area.y);
    return r;
}

Rect placeClearOf(const Rect& wanted, const Rect& area, const Rect& keepVisible, int gap)
{
    const Rect fitted = fitInside(wanted, area);
    if (!overlaps(fitted, keepVisible))
        return fitted;
    const Rect& k = keepVisible;
    const std::array<Rect, 4> candidates{{
        {k.right() + gap, fitted.y, fitted.width, fitted.height},           // beside it
        {fitted.x, k.bottom() + gap, fitted.width, fitted.height},          // below it
        {fitted.x, k.y - gap - fitted.height, fitted.width, fitted.height}, // above it
        {k.x - gap - fitted.width, fitted.y, fitted.width, fitted.height},  // before it
    }};
    std::optional<Rect> best;
    long bestDistance = 0;
    for (const Rect& c : candidates) {
        const Rect r = fitInside(c, area);
        // Fitting can push a candidate back over the kept part, so the test comes after it.
        if (!contains(area, r) || overlaps(r, keepVisible))
            continue;
        const long distance = std::labs(long(r.x) - fitted.x) + std::labs(long(r.y) - fitted.y);
        // The strict comparison keeps the earlier candidate when distances are equal, so beside
        // wins over below.
        if (!best || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    }
    return best.value_or(fitted);
}

FloatingPlaces& floatingPlaces()
{
    return program().get<FloatingPlaces>();
}

} // namespace kov
