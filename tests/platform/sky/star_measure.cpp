/*
 * Measures a star's centroid, width and signal-to-noise from the pixels around it. The search for
 * the brightest pixel only supplies a starting point; the measurement then repeats on a box moved
 * to the last centroid. Each pass takes the background from the rim first, because the centroid,
 * the width and the noise all depend on it. A box that leaves the picture or holds no light above
 * the background ends the work with found still false.
 */
#include "tests/platform/sky/star_measure.h"

#include <algorithm>
#include <cmath>

namespace kov::test {

namespace {

StarImage measureOnce(const Picture& p, int cx, int cy, int half)
{
    StarImage s;
    const int x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half;
    if (x0 < 0 || y0 < 0 || x1 >= p.width || y1 >= p.height)
        return s;
    // Background and its noise from the rim.
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (y == y0 || y == y1 || x == x0 || x == x1) {
                sum += p.at(x, y);
                sq += p.at(x, y) * p.at(x, y);
                ++n;
            }
    const double bg = sum / n;
    // Rounding can push the difference slightly below zero on an even rim.
    const double bgVar = std::max(0.0, sq / n - bg * bg);
    double flux = 0, mx = 0, my = 0;
    int inside = 0;
    for (int y = y0 + 1; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x) {
            // Pixels below the background count as negative, so noise tends to cancel out of the
            // sums.
            const double v = p.at(x, y) - bg;
            flux += v;
            mx += v * (x + 0.5);
            my += v * (y + 0.5);
            ++inside;
        }
    if (flux <= 0)
        return s;
    s.x = mx / flux;
    s.y = my / flux;
    // Spread from the second moment inside a circle of 3.5 sigma, narrowed
    // step by step: outside it the background noise would swamp the wings.
    double sigma2 = half * half / 4.0;
    for (int pass = 0; pass < 8; ++pass) {
        // 12.25 is 3.5 squared. The cap keeps the circle inside the rim: with half = 10 the first
        // sigma2 is 25, and 306.25 is cut to 90.25.
        const double r2 = std::min<double>(12.25 * sigma2, (half - 0.5) * (half - 0.5));
        double m2 = 0, w = 0;
        for (int y = y0 + 1; y < y1; ++y)
            for (int x = x0 + 1; x < x1; ++x) {
                const double dx = x + 0.5 - s.x, dy = y + 0.5 - s.y;
                if (dx * dx + dy * dy <= r2) {
                    m2 += (p.at(x, y) - bg) * (dx * dx + dy * dy);
                    w += p.at(x, y) - bg;
                }
            }
        // The width of the previous pass then stands.
        if (w <= 0)
            break;
        // Pixels add 1/12 to the variance of each axis.
        sigma2 = std::max(0.01, m2 / w / 2.0 - 1.0 / 12.0);
    }
    s.fwhm = 2.3548200450309493 * std::sqrt(sigma2);
    // The noise is the star's own, with a variance equal to its flux, plus the background variance
    // of every inner pixel.
    s.snr = flux / std::sqrt(flux + inside * bgVar);
    s.found = true;
    return s;
}

} // namespace

StarImage measureStar(const Picture& p, double x, double y, int half)
{
    StarImage s;
    for (int i = 0; i < 10; ++i) {
        const StarImage next =
            measureOnce(p, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), half);
        if (!next.found)
            return next;
        const bool settled = std::fabs(next.x - x) < 0.5 && std::fabs(next.y - y) < 0.5;
        s = next;
        x = s.x;
        y = s.y;
        // The first box sits on the caller's guess, so at least one more is measured around the
        // centroid found.
        if (settled && i > 0)
            break;
    }
    return s;
}

StarImage brightestStar(const Picture& p, int margin, int half)
{
    int bx = -1, by = -1;
    // Below any pixel value, so even a black picture yields a pixel; bx stays -1 only if the
    // margins leave none. Among equals the first in row order wins.
    double best = -1;
    for (int y = margin; y < p.height - margin; ++y)
        for (int x = margin; x < p.width - margin; ++x)
            if (p.at(x, y) > best) {
                best = p.at(x, y);
                bx = x;
                by = y;
            }
    if (bx < 0)
        return {};
    return measureStar(p, bx + 0.5, by + 0.5, half);
}

} // namespace kov::test
