/*
 * Makes up the stars of a view and converts between sky and chip positions with one gnomonic
 * projection. starsInField puts the comet first, then works out which declination bands and
 * right-ascension cells can reach the chip, draws the stars of each such cell and keeps those that
 * land in or near the area. The generator is seeded afresh for each cell from the sky's seed, the
 * band and the cell, so the pointing never changes a cell's stars. Projection works in radians,
 * while the public functions take and return degrees.
 */
#include "platform/sky/star_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sky/mount_errors.h"

namespace kov::sky {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kArcsecPerRad = 206264.80624709636;
constexpr double kCell = 0.1; // degrees
constexpr int kBands = 1800;  // 180 degrees of declination
constexpr size_t kMaxGenerated = 2'000'000;
constexpr double kComaSigma = 10.0; // arcseconds
constexpr double kComaShare = 0.25; // of the comet's light: the nucleus stays its brightest part

// The projection around one view, its trigonometry computed once.
struct Projection {
    Projection(const FieldView& v, const ChipArea& a)
        : ra0(v.ra * kRad), sinDe0(std::sin(v.de * kRad)), cosDe0(std::cos(v.de * kRad)),
          cosA(std::cos(v.angle * kRad)), sinA(std::sin(v.angle * kRad)), pixPerRad(kArcsecPerRad / v.scale),
          cx(a.centreX), cy(a.centreY)
    {
    }

    // Takes the sine and cosine of the declination because the star loop draws the sine directly.
    // cosc is the cosine of the distance from the pointing; at 90 degrees the tangent plane ends,
    // so a value under 1e-6 returns false and leaves x and y untouched.
    bool toChip(double ra, double sinDe, double cosDe, double& x, double& y) const
    {
        const double d = ra - ra0;
        const double cosD = std::cos(d);
        const double cosc = sinDe0 * sinDe + cosDe0 * cosDe * cosD;
        if (cosc < 1e-6)
            return false;
        const double xi = cosDe * std::sin(d) / cosc;
        const double eta = (cosDe0 * sinDe - sinDe0 * cosDe * cosD) / cosc;
        const double u = -xi * pixPerRad, w = -eta * pixPerRad; // x west, y south
        x = cx + u * cosA - w * sinA;
        y = cy + u * sinA + w * cosA;
        return true;
    }

    // Turns the chip offset back with the transposed rotation of toChip, then undoes the
    // projection: rho is the tangent of the distance c. The resulting ra can lie outside one turn,
    // which chipToSky wraps.
    void toSky(double x, double y, double& ra, double& de) const
    {
        const double dx = x - cx, dy = y - cy;
        const double u = dx * cosA + dy * sinA, w = -dx * sinA + dy * cosA;
        const double xi = -u / pixPerRad, eta = -w / pixPerRad;
        const double rho = std::hypot(xi, eta);
        // The pointing itself has no direction, and the formulas below would divide by zero.
        if (rho == 0) {
            ra = ra0;
            de = std::asin(sinDe0);
            return;
        }
        const double c = std::atan(rho), sinC = std::sin(c), cosC = std::cos(c);
        // Rounding can push the sine just past 1, where asin would return NaN.
        de = std::asin(std::clamp(cosC * sinDe0 + eta * sinC * cosDe0 / rho, -1.0, 1.0));
        ra = ra0 + std::atan2(xi * sinC, rho * cosDe0 * cosC - eta * sinDe0 * sinC);
    }

    double ra0, sinDe0, cosDe0, cosA, sinA, pixPerRad, cx, cy;
};

double wrapDegrees(double d)
{
    // fmod keeps the sign of its argument: -370 becomes -10 and then 350.
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

} // namespace

bool skyToChip(const FieldView& v, const ChipArea& area, double ra, double de, double& x, double& y)
{
    return Projection(v, area).toChip(ra * kRad, std::sin(de * kRad), std::cos(de * kRad), x, y);
}

void chipToSky(const FieldView& v, const ChipArea& area, double x, double y, double& ra, double& de)
{
    Projection(v, area).toSky(x, y, ra, de);
    ra = wrapDegrees(ra / kRad);
    de /= kRad;
}

void starsInField(const FieldView& v, const ChipArea& area, std::vector<FieldStar>& out)
{
    out.clear();
    if (area.x1 <= area.x0 || area.y1 <= area.y0)
        return;
    const Projection p(v, area);
    // A star centred outside the area still spills light into it. With a sigma of 1.4 the margin
    // is 7.6 pixels.
    const double margin = 4.0 * v.sigma + 2.0;
    const double x0 = area.x0 - margin, x1 = area.x1 + margin;
    const double y0 = area.y0 - margin, y1 = area.y1 + margin;
    if (v.cometFlux > 0) {
        // A nucleus as sharp as the stars inside a wide coma: a guider finds
        // the nucleus, and the coma keeps the comet plain to see where a
        // picture is shown reduced and single stars drop out.
        const double comaSigma = std::max(v.sigma, kComaSigma / v.scale);
        const double reach = 4.0 * comaSigma + 2.0;
        double x = 0, y = 0;
        const double de = v.cometDe * kRad;
        if (p.toChip(v.cometRa * kRad, std::sin(de), std::cos(de), x, y) && x >= area.x0 - reach &&
            x < area.x1 + reach && y >= area.y0 - reach && y < area.y1 + reach) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            out.push_back(
                {fx, fy, static_cast<float>(v.cometFlux * (1 - kComaShare)), static_cast<float>(v.sigma)});
            out.push_back(
                {fx, fy, static_cast<float>(v.cometFlux * kComaShare), static_cast<float>(comaSigma)});
        }
    }
    // Tested only after the comet, which therefore shows in a sky without stars too.
    if (v.density <= 0)
        return;

    // The cap of sky around the area's centre that holds every wanted star.
    double raC = 0, deC = 0;
    chipToSky(v, area, (area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, raC, deC);
    // Half the diagonal of the widened area, turned from pixels into degrees with a little to
    // spare. An area of 1000 by 1000 pixels at 1 arcsecond gives 707.1 pixels, or 0.1985 degrees.
    const double radius =
        std::min(60.0, std::hypot(x1 - x0, y1 - y0) / 2 * v.scale / 3600.0 * 1.01 + 1e-4); // degrees
    // A cap that touches a pole covers every right ascension. Elsewhere meridians crowd together,
    // so the half width exceeds the radius: 1 degree of radius at declination 60 needs about 2
    // degrees.
    const double raHalf = radius >= 90.0 - std::fabs(deC)
                              ? 180.0
                              : std::asin(std::sin(radius * kRad) / std::cos(deC * kRad)) / kRad;

    const int b0 = std::clamp(static_cast<int>(std::floor((deC - radius + 90.0) / kCell)), 0, kBands - 1);
    const int b1 = std::clamp(static_cast<int>(std::floor((deC + radius + 90.0) / kCell)), 0, kBands - 1);
    size_t generated = 0;
    for (int b = b0; b <= b1; ++b) {
        const double deLo = -90.0 + b * kCell, deHi = deLo + kCell;
        // Fewer cells towards the poles keep their width on the sky near 0.1 degree. The band at a
        // pole, centred on 89.95 degrees, gets 3 cells of 120 degrees.
        const int cells = std::max(1, static_cast<int>(360.0 * std::cos((deLo + deHi) / 2 * kRad) / kCell));
        const double width = 360.0 / cells;
        const double sinLo = std::sin(deLo * kRad), sinHi = std::sin(deHi * kRad);
        // The difference of sines gives the cell's true area on the sphere. At the equator with a
        // density of 1, 0.1 by 0.1 degree makes about 36 stars.
        const double perCell = v.density * 3600.0 * width * (sinHi - sinLo) / kRad; // stars
        long k0 = 0, k1 = cells - 1;
        // Close to a full circle the plain range 0 to cells - 1 is used, since a range around raC
        // could wrap onto a cell twice and double its stars.
        if (2 * raHalf + 2 * width < 360.0) {
            k0 = static_cast<long>(std::floor((raC - raHalf) / width));
            k1 = static_cast<long>(std::floor((raC + raHalf) / width));
        }
        for (long k = k0; k <= k1; ++k) {
            // k runs below 0 or past the last cell when the field crosses right ascension 0. With
            // 3600 cells, -1 becomes 3599, and the seed below must use this wrapped number to find
            // the same stars from either side.
            const long cell = ((k % cells) + cells) % cells;
            uint64_t s = v.seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4Full ^
                         static_cast<uint64_t>(cell) * 0x165667B19E3779F9ull;
            mix(s);
            // The draw added before truncation turns the fraction of perCell into a chance of one
            // more star, so thin fields are not left empty.
            const int count = static_cast<int>(perCell + unit(s));
            for (int i = 0; i < count; ++i) {
                // The draws for a star all come before the chip test, so rejected stars use up as
                // many as kept ones and the sequence stays the same for every view.
                const double ra = (static_cast<double>(cell) + unit(s)) * width * kRad;
                // Even in the sine of the declination means even over the sphere's area.
                const double sinDe = sinLo + unit(s) * (sinHi - sinLo);
                // Many faint stars, few bright ones: 300 to 300000 ADU per second.
                const double u = unit(s);
                // Squaring u favours the faint end: u = 0.5 gives about 1687, not the 9487 of an
                // unsquared exponent.
                const double flux = 300.0 * std::pow(1000.0, u * u);
                double x = 0, y = 0;
                if (p.toChip(ra, sinDe, std::sqrt(1.0 - sinDe * sinDe), x, y) && x >= x0 && x < x1 &&
                    y >= y0 && y < y1) {
                    out.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(flux),
                                   static_cast<float>(v.sigma)});
                    if (out.size() >= kMaxFieldStars)
                        return;
                }
            }
            // Counts rejected stars too, so this limits the work even when few of them reach the
            // chip.
            generated += static_cast<size_t>(count);
            if (generated >= kMaxGenerated)
                return;
        }
    }
}

} // namespace kov::sky
