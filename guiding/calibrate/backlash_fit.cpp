#include "guiding/calibrate/backlash_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace kov {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// One declination point: where the star stood, and how many steps of each
// direction and reversals into each direction had been made by then.
struct DecPoint {
    double y = 0;
    int leg = 0;  // 0 for the first leg, whose gear state before the run is unknown
    int step = 0; // 1 for the leg's first step
    double north = 0, south = 0;
    double intoNorth = 0, intoSouth = 0;
};

std::vector<DecPoint> declinationPoints(const std::vector<ScopeTestPoint>& points)
{
    std::vector<DecPoint> out;
    DecPoint at;
    at.leg = -1;
    std::string code;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::string& dir = points[i].Dir;
        if (dir != "D+" && dir != "D-")
            break;
        const bool north = dir == "D+";
        if (dir != code) {
            ++at.leg;
            at.step = 0;
            if (at.leg > 0)
                (north ? at.intoNorth : at.intoSouth) += 1;
            code = dir;
        }
        ++at.step;
        (north ? at.north : at.south) += 1;
        at.y = points[i].Y;
        out.push_back(at);
    }
    return out;
}

// The least squares of y = c + aN (north - play intoNorth) + aS (south - play
// intoSouth) over the points used, play in steps: the sum of the squared
// residuals, or kNone when the points do not determine c, aN and aS.
double residual(const std::vector<DecPoint>& pts, const std::vector<bool>& use, double play)
{
    std::array<std::array<double, 4>, 3> m{};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!use[i])
            continue;
        const DecPoint& p = pts[i];
        const std::array<double, 3> row{1.0, p.north - play * p.intoNorth, p.south - play * p.intoSouth};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            m[r][3] += row[r] * p.y;
        }
    }
    // Gaussian elimination with the largest pivot.
    const double scale = std::max({m[0][0], m[1][1], m[2][2], 1.0});
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-9 * scale)
            return kNone;
        std::swap(m[c], m[pivot]);
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < 4; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    const double c0 = m[0][3] / m[0][0], aN = m[1][3] / m[1][1], aS = m[2][3] / m[2][2];
    double sum = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!use[i])
            continue;
        const DecPoint& p = pts[i];
        const double e =
            p.y - (c0 + aN * (p.north - play * p.intoNorth) + aS * (p.south - play * p.intoSouth));
        sum += e * e;
    }
    return sum;
}

// The play in steps within [0, most] with the least residual: a scan, then a
// golden-section search around the best point of the scan.
double bestPlay(const std::vector<DecPoint>& pts, const std::vector<bool>& use, double most,
                double resolution)
{
    const int n = std::max(200, static_cast<int>(std::ceil(most / 0.005)));
    const double h = most / n;
    double best = 0, bestSum = kNone;
    for (int i = 0; i <= n; ++i) {
        const double sum = residual(pts, use, i * h);
        if (sum < bestSum) {
            bestSum = sum;
            best = i * h;
        }
    }
    if (bestSum == kNone)
        return -1;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = std::max(0.0, best - h), b = std::min(most, best + h);
    while (b - a > resolution) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (residual(pts, use, c) < residual(pts, use, d))
            b = d;
        else
            a = c;
    }
    return (a + b) / 2;
}

} // namespace

float fitDeclinationBacklash(const std::vector<ScopeTestPoint>& points, const BacklashFitParams& params)
{
    const double s = params.stepSeconds;
    if (!(s > 0))
        return -1;
    const std::vector<DecPoint> pts = declinationPoints(points);
    int longest = 0;
    for (const DecPoint& p : pts)
        longest = std::max(longest, p.step);
    // Leave out the points of a leg taken before its steps could have taken
    // up the play (the first leg's too: the play the gear had before the run
    // is unknown); which ones depends on the play, so fit until they settle.
    double play = 0; // seconds
    std::vector<bool> use(pts.size());
    for (int round = 0; round < 8; ++round) {
        int used = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            use[i] = pts[i].step * s >= play;
            used += use[i];
        }
        if (used < 5)
            return -1;
        const double steps = bestPlay(pts, use, longest, params.resolutionSeconds / s);
        if (steps < 0)
            return -1;
        const double next = steps * s;
        const bool settled = std::fabs(next - play) < params.resolutionSeconds;
        play = next;
        if (settled)
            break;
    }
    return static_cast<float>(std::max(0.0, play));
}

} // namespace kov
