#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "frame/kernels/kernels.h"
#include "frame/kernels/lanes.h"

namespace kov {

namespace {

// Mean and standard deviation of the outermost rows and columns: the background
// of a guide window and its noise.
struct Background {
    double mean = 0;
    double sigma = 0;
};

Background borderBackground(const float* p, int32_t w, int32_t h)
{
    double s = 0, ss = 0;
    auto add = [&](double v) {
        s += v;
        ss += v * v;
    };
    for (int32_t x = 0; x < w; ++x) {
        add(p[x]);
        add(p[static_cast<std::size_t>(h - 1) * w + x]);
    }
    for (int32_t y = 1; y < h - 1; ++y) {
        add(p[static_cast<std::size_t>(y) * w]);
        add(p[static_cast<std::size_t>(y) * w + w - 1]);
    }
    const double n = 2.0 * w + 2.0 * (h - 2);
    Background b;
    b.mean = s / n;
    b.sigma = std::sqrt(std::max(0.0, ss / n - b.mean * b.mean));
    return b;
}

// No star image is wider than this at half its peak (pixels): seeing and
// focus give a few to some tens. Wider light has no star to centre on.
constexpr double kWidestStarFwhm = 64.0;

// The box rows go in pieces of this many boxes.
constexpr int32_t kPiece = 256;

// The largest of three, as the vector lanes form it (everywhere the same, so
// that the lanes and the scalar look-up agree also where a pixel is NaN).
inline float top3(float a, float b, float c)
{
    const float t = a > b ? a : b;
    return c > t ? c : t;
}

// For each piece of boxes in a row, the largest and smallest pixel of the
// columns its boxes cover (NaN skipped): one pass over a row as it comes in,
// which all three box rows it belongs to use.
[[gnu::target_clones("avx2", "default")]] void pieceRanges(const float* row, int32_t w, float* top,
                                                           float* low)
{
    using lanes::F8;
    constexpr int32_t n = lanes::kCount;
    for (int32_t p0 = 1, piece = 0; p0 < w - 1; p0 += kPiece, ++piece) {
        const int32_t x1 = std::min(w - 1, p0 + kPiece) + 1; // columns [p0 - 1, x1)
        // Two sets of lanes: short chains from one step to the next.
        F8 mx0, mx1, mn0, mn1;
        lanes::fill(mx0, -std::numeric_limits<float>::infinity());
        lanes::fill(mn0, std::numeric_limits<float>::infinity());
        mx1 = mx0;
        mn1 = mn0;
        int32_t x = p0 - 1;
        for (; x + 2 * n <= x1; x += 2 * n) {
            F8 u, v;
            lanes::load(u, row + x);
            lanes::load(v, row + x + n);
            mx0 = u > mx0 ? u : mx0;
            mn0 = u < mn0 ? u : mn0;
            mx1 = v > mx1 ? v : mx1;
            mn1 = v < mn1 ? v : mn1;
        }
        mx0 = mx1 > mx0 ? mx1 : mx0;
        mn0 = mn1 < mn0 ? mn1 : mn0;
        float hi = -std::numeric_limits<float>::infinity(), lo = std::numeric_limits<float>::infinity();
        for (int l = 0; l < n; ++l) {
            hi = mx0[l] > hi ? mx0[l] : hi;
            lo = mn0[l] < lo ? mn0[l] : lo;
        }
        for (; x < x1; ++x) {
            hi = row[x] > hi ? row[x] : hi;
            lo = row[x] < lo ? row[x] : lo;
        }
        top[piece] = hi;
        low[piece] = lo;
    }
}

// One row of boxes: the column sums and maxima of three rows, then each box
// from three neighbouring columns. Vector lanes give the row's largest values;
// a row that beats the best so far is looked through again for the first x.
// The sums are formed in the same order everywhere, so the lanes and the
// scalar look-up agree to the last bit. A piece of boxes none of which can
// reach the best so far (`best`, `bestWhole`) is left out: no box sum exceeds
// nine times the largest pixel of its rows added up as the boxes are, and no
// sum less its brightest pixel exceeds that less the smallest pixel, as
// rounding never reverses an order. `searched` marks the pieces whose column
// values were formed.
[[gnu::target_clones("avx2", "default")]] void boxRow(const float* a, const float* b, const float* c,
                                                      int32_t w, const float* const* tops,
                                                      const float* const* lows, float best, float bestWhole,
                                                      float* colSum, float* colMax, uint8_t* searched,
                                                      float& rowBest, float& rowWhole)
{
    using lanes::F8;
    constexpr int32_t n = lanes::kCount;
    F8 laneBest, laneWhole;
    lanes::fill(laneBest, -std::numeric_limits<float>::infinity());
    lanes::fill(laneWhole, -std::numeric_limits<float>::infinity());
    float rb = -std::numeric_limits<float>::infinity(), rw = rb;
    for (int32_t p0 = 1, piece = 0; p0 < w - 1; p0 += kPiece, ++piece) {
        const int32_t p1 = std::min(w - 1, p0 + kPiece); // boxes [p0, p1): columns [p0 - 1, p1 + 1)
        const float largest = std::max({tops[0][piece], tops[1][piece], tops[2][piece]});
        const float smallest = std::min({lows[0][piece], lows[1][piece], lows[2][piece]});
        const float col = (largest + largest) + largest;
        const float box = (col + col) + col;
        searched[piece] = !(box - smallest < best && box < bestWhole);
        if (!searched[piece])
            continue;
        // A last vector that would run past the end starts earlier instead
        // and forms some values again, the same values.
        const auto column = [&](int32_t x) {
            F8 va, vb, vc;
            lanes::load(va, a + x);
            lanes::load(vb, b + x);
            lanes::load(vc, c + x);
            const F8 sum = va + vb + vc;
            F8 top = va > vb ? va : vb;
            top = vc > top ? vc : top;
            std::memcpy(colSum + x, &sum, sizeof sum);
            std::memcpy(colMax + x, &top, sizeof top);
        };
        if (p1 + 1 - (p0 - 1) >= n) {
            int32_t x = p0 - 1;
            for (; x + n <= p1 + 1; x += n)
                column(x);
            if (x < p1 + 1)
                column(p1 + 1 - n);
        } else {
            for (int32_t x = p0 - 1; x < p1 + 1; ++x) {
                colSum[x] = a[x] + b[x] + c[x];
                colMax[x] = top3(a[x], b[x], c[x]);
            }
        }
        const auto boxes = [&](int32_t x) {
            F8 sl, sm, sr, ml, mm, mr;
            lanes::load(sl, colSum + x - 1);
            lanes::load(sm, colSum + x);
            lanes::load(sr, colSum + x + 1);
            lanes::load(ml, colMax + x - 1);
            lanes::load(mm, colMax + x);
            lanes::load(mr, colMax + x + 1);
            F8 top = mm > mr ? mm : mr;
            top = ml > top ? ml : top;
            const F8 sums = sl + sm + sr;
            const F8 rest = sums - top;
            laneBest = rest > laneBest ? rest : laneBest;
            laneWhole = sums > laneWhole ? sums : laneWhole;
        };
        if (p1 - p0 >= n) {
            int32_t x = p0;
            for (; x + n <= p1; x += n)
                boxes(x);
            if (x < p1)
                boxes(p1 - n);
        } else {
            for (int32_t x = p0; x < p1; ++x) {
                const float top = top3(colMax[x], colMax[x + 1], colMax[x - 1]);
                const float sums = colSum[x - 1] + colSum[x] + colSum[x + 1];
                rb = sums - top > rb ? sums - top : rb;
                rw = sums > rw ? sums : rw;
            }
        }
    }
    for (int l = 0; l < n; ++l) {
        rb = laneBest[l] > rb ? laneBest[l] : rb;
        rw = laneWhole[l] > rw ? laneWhole[l] : rw;
    }
    rowBest = rb;
    rowWhole = rw;
}

// The pixels at or above `from` in a row (none when it is NaN), eight lanes
// at a time.
[[gnu::target_clones("avx2", "default")]] int32_t countFrom(const float* row, int32_t n, float from)
{
    using lanes::F8;
    using lanes::I8;
    constexpr int32_t lanesCount = lanes::kCount;
    F8 limit;
    lanes::fill(limit, from);
    I8 above{}, above2{};
    int32_t x = 0;
    for (; x + 2 * lanesCount <= n; x += 2 * lanesCount) {
        F8 a, b;
        lanes::load(a, row + x);
        lanes::load(b, row + x + lanesCount);
        above -= a >= limit; // a lane that is at or above counts -1 in its mask
        above2 -= b >= limit;
    }
    above += above2;
    int32_t count = 0;
    for (int l = 0; l < lanesCount; ++l)
        count += above[l];
    for (; x < n; ++x)
        count += row[x] >= from ? 1 : 0;
    return count;
}

} // namespace

float FirstAbove(double bg, double threshold)
{
    // value - bg > threshold, in double precision, only grows with the value:
    // the values that pass are those from the smallest single value that
    // passes. Single values in their order as whole numbers (-0 and 0 alike),
    // and back.
    const auto key = [](float f) {
        const auto b = std::bit_cast<int32_t>(f);
        return b >= 0 ? int64_t{b} : -int64_t{b & 0x7FFFFFFF};
    };
    const auto value = [](int64_t k) {
        return k >= 0 ? std::bit_cast<float>(static_cast<int32_t>(k))
                      : std::bit_cast<float>(static_cast<uint32_t>(-k) | 0x80000000u);
    };
    const auto above = [&](float v) { return static_cast<double>(v) - bg > threshold; };
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (!above(inf))
        return std::numeric_limits<float>::quiet_NaN();
    // -inf less any background is never above a threshold.
    int64_t lo = key(-inf), hi = key(inf); // lo does not pass, hi does
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (above(value(mid)) ? hi : lo) = mid;
    }
    return value(hi);
}

int32_t CountFrom(const float* row, int32_t n, float from)
{
    return row && n > 0 ? countFrom(row, n, from) : 0;
}

namespace {

// Whether (value at x, y) comes before the best so far: larger, or as large and
// earlier row by row (x fastest). The rows may come in any order and still give
// the first position of the largest value, as one pass from the top would.
bool beats(float value, int32_t x, int32_t y, float best, int32_t bestX, int32_t bestY)
{
    return value > best || (value == best && (y < bestY || (y == bestY && x < bestX)));
}

} // namespace

StarPeakSearch::StarPeakSearch(const float* picture, int32_t width, int32_t height)
    : p_(picture), w_(width), h_(height),
      filled_(p_ && width >= 3 && height >= 3 ? static_cast<std::size_t>(height) : 0), done_(filled_.size()),
      colSum_(filled_.empty() ? 0 : static_cast<std::size_t>(width)), colMax_(colSum_.size()),
      pieces_(filled_.empty() ? 0 : static_cast<std::size_t>((width - 2 + kPiece - 1) / kPiece)),
      searched_(pieces_), top_(filled_.size() * pieces_), low_(top_.size())
{
}

void StarPeakSearch::add(std::size_t index, std::size_t n)
{
    if (filled_.empty() || n == 0)
        return;
    const std::size_t w = static_cast<std::size_t>(w_);
    std::size_t end = std::min(index + n, w * static_cast<std::size_t>(h_));
    for (std::size_t at = index; at < end;) {
        const std::size_t row = at / w;
        const std::size_t rowEnd = std::min(end, (row + 1) * w);
        filled_[row] += static_cast<int32_t>(rowEnd - at);
        at = rowEnd;
        if (filled_[row] != w_)
            continue;
        // The row is whole: every box row it completes can be searched now.
        pieceRanges(p_ + row * w, w_, top_.data() + row * pieces_, low_.data() + row * pieces_);
        const int32_t r = static_cast<int32_t>(row);
        for (int32_t y = std::max(1, r - 1); y <= std::min(h_ - 2, r + 1); ++y)
            if (!done_[static_cast<std::size_t>(y)] && rowFilled(y - 1) && rowFilled(y) && rowFilled(y + 1))
                searchRow(y);
    }
}

bool StarPeakSearch::rowFilled(int32_t y) const
{
    return filled_[static_cast<std::size_t>(y)] == w_;
}

bool StarPeakSearch::complete() const
{
    return !filled_.empty() &&
           std::all_of(filled_.begin(), filled_.end(), [this](int32_t f) { return f == w_; });
}

void StarPeakSearch::searchRow(int32_t y)
{
    done_[static_cast<std::size_t>(y)] = 1;
    const float* a = p_ + static_cast<std::size_t>(y - 1) * w_;
    BoxPeaks& r = peaks_;
    float rowBest = 0, rowWhole = 0;
    const std::size_t first = static_cast<std::size_t>(y - 1) * pieces_;
    const float* tops[3] = {&top_[first], &top_[first + pieces_], &top_[first + 2 * pieces_]};
    const float* lows[3] = {&low_[first], &low_[first + pieces_], &low_[first + 2 * pieces_]};
    boxRow(a, a + w_, a + 2 * static_cast<std::size_t>(w_), w_, tops, lows, r.best, r.bestWhole,
           colSum_.data(), colMax_.data(), searched_.data(), rowBest, rowWhole);
    if (!beats(rowBest, 1, y, r.best, r.x, r.y) && !beats(rowWhole, 1, y, r.bestWhole, r.wholeX, r.wholeY))
        return;
    for (int32_t x = 1; x < w_ - 1; ++x) {
        if (!searched_[static_cast<std::size_t>((x - 1) / kPiece)]) {
            x += kPiece - 1; // a piece left out holds no better box
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(x);
        const float top = top3(colMax_[i], colMax_[i + 1], colMax_[i - 1]);
        const float box = colSum_[i - 1] + colSum_[i] + colSum_[i + 1];
        if (beats(box - top, x, y, r.best, r.x, r.y)) {
            r.best = box - top;
            r.x = x;
            r.y = y;
        }
        if (beats(box, x, y, r.bestWhole, r.wholeX, r.wholeY)) {
            r.bestWhole = box;
            r.wholeX = x;
            r.wholeY = y;
        }
    }
}

StarCentre GetFourierCenter(const float* p, int32_t w, int32_t h)
{
    StarPeakSearch search(p, w, h);
    search.add(0, static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)));
    return GetFourierCenter(p, w, h, search.peaks());
}

StarCentre GetFourierCenter(const float* p, int32_t w, int32_t h, const BoxPeaks& peaks)
{
    StarCentre r;
    if (!p || w < 3 || h < 3)
        return r;

    // 1. Peak: the 3 x 3 box with the largest sum leaving out its brightest pixel,
    //    so a single hot pixel or cosmic-ray hit does not win over a star. When no
    //    box stands out from the background that way, the star falls on a single
    //    pixel (sharply focused): then the box with the largest whole sum counts.
    int32_t px = peaks.x, py = peaks.y;
    const int32_t wx1 = peaks.wholeX, wy1 = peaks.wholeY;
    const float best = peaks.best;
    const Background back = borderBackground(p, w, h);
    const double bg = back.mean;
    double peak = best / 8.0 - bg;
    // The mean of eight noisy pixels scatters by sigma / sqrt(8); five times that
    // is a star, less is noise.
    if (!(peak > 5.0 * back.sigma / std::sqrt(8.0))) {
        px = wx1;
        py = wy1;
        peak = p[static_cast<std::size_t>(py) * w + px] - bg;
        for (int32_t y = py - 1; y <= py + 1; ++y)
            for (int32_t x = px - 1; x <= px + 1; ++x)
                peak = std::max(peak, p[static_cast<std::size_t>(y) * w + x] - bg);
    }
    if (!(peak > 0))
        return r;

    // 2. Size: the pixels above half the peak within a box around it give the FWHM.
    const int32_t box = std::max<int32_t>(4, std::min(w, h) / 4);
    int32_t count = 0;
    const int32_t bx0 = std::max(0, px - box), bx1 = std::min(w - 1, px + box);
    const float from = FirstAbove(bg, peak / 2);
    for (int32_t y = std::max(0, py - box); y <= std::min(h - 1, py + box); ++y)
        count += CountFrom(p + static_cast<std::size_t>(y) * w + bx0, bx1 - bx0 + 1, from);
    const double fwhm = 2 * std::sqrt(std::max(count, 1) / 3.14159265358979);
    const double sigma = std::clamp(fwhm / 2.3548, 0.7, std::max(w, h) / 4.0);
    const int32_t reach = static_cast<int32_t>(std::ceil(3 * sigma));

    // Light above half the peak over a patch wider than any star (a dark's
    // noise, a flat's level) is no star: the centre is the peak's box. The
    // centroid of such a window would pass over most of the picture up to 30
    // times and find a point that means nothing. A window too small to hold
    // such a patch never gets here.
    if (sigma > kWidestStarFwhm / 2.3548) {
        r.x = px;
        r.y = py;
        r.found = true;
        return r;
    }

    // 3. Gaussian-weighted centroid, repeated from the peak until it settles.
    double cx = px, cy = py;
    std::vector<double> wx(static_cast<std::size_t>(2 * reach + 1)), wy(wx.size());
    const double k = -0.5 / (sigma * sigma);
    for (int iter = 0; iter < 30; ++iter) {
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::lround(cx)) - reach);
        const int32_t x1 = std::min(w - 1, static_cast<int32_t>(std::lround(cx)) + reach);
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::lround(cy)) - reach);
        const int32_t y1 = std::min(h - 1, static_cast<int32_t>(std::lround(cy)) + reach);
        for (int32_t x = x0; x <= x1; ++x)
            wx[static_cast<std::size_t>(x - x0)] = std::exp(k * (x - cx) * (x - cx));
        for (int32_t y = y0; y <= y1; ++y)
            wy[static_cast<std::size_t>(y - y0)] = std::exp(k * (y - cy) * (y - cy));
        double s = 0, sx = 0, sy = 0;
        for (int32_t y = y0; y <= y1; ++y) {
            const float* row = p + static_cast<std::size_t>(y) * w;
            double rs = 0, rsx = 0;
            for (int32_t x = x0; x <= x1; ++x) {
                const double v = (row[x] - bg) * wx[static_cast<std::size_t>(x - x0)];
                rs += v;
                rsx += v * x;
            }
            const double wyy = wy[static_cast<std::size_t>(y - y0)];
            s += rs * wyy;
            sx += rsx * wyy;
            sy += rs * wyy * y;
        }
        if (!(s > 0))
            break;
        const double nx = std::clamp(sx / s, 0.0, w - 1.0);
        const double ny = std::clamp(sy / s, 0.0, h - 1.0);
        const double moved = std::fabs(nx - cx) + std::fabs(ny - cy);
        cx = nx;
        cy = ny;
        if (moved < 1e-4)
            break;
    }
    r.x = cx;
    r.y = cy;
    r.found = true;
    return r;
}

} // namespace kov
