#include "guiding/detect/guide_star_detector.h"

#include <cctype>
#include <cmath>

#include "core/numtext/numtext.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"

namespace kov {

namespace {

constexpr double kPi = 3.14159265358979;

// Pulls a box of 2h + 1 pixels starting at lo back inside 0..size-1.
void keepInside(int32_t& lo, int32_t& hi, int32_t h, int32_t size)
{
    if (lo < 0) {
        lo = 0;
        hi = 2 * h;
    }
    if (hi > size - 1) {
        hi = size - 1;
        lo = hi - 2 * h;
    }
}

} // namespace

GuideStarDetector::GuideStarDetector(std::function<double()> random) : random_(std::move(random)) {}

std::string guideSignalText(float signal)
{
    if (signal > 9999)
        return "9999";
    if (signal > 1000)
        return CStr(static_cast<int64_t>(RoundEven(signal)));
    if (signal > 100)
        return "0" + CStr(static_cast<int64_t>(RoundEven(signal)));
    return Format(signal, "00.0");
}

bool GuideStarDetector::GetMaxPosi(CCDFrame& pic, GuideDetectParams& params)
{
    if (pic.PiCount == 0)
        pic.PiCount = 1;
    if (params.centroid.empty() || !std::isdigit(static_cast<unsigned char>(params.centroid[0])))
        params.centroid = "3x3";
    if (pic.MaxX == 0 || pic.MaxY == 0)
        return false;

    const int n = params.centroid[0] - '0';
    const int32_t h = static_cast<int32_t>(RoundEven((n - 1) / 2.0));
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const int32_t planeHeight = pic.Height / pic.PiCount;
    if (h > 0) {
        x1 = pic.MaxX - h;
        x2 = pic.MaxX + h;
        y1 = static_cast<int32_t>(RoundEven(static_cast<double>(pic.MaxY) / pic.PiCount - h));
        y2 = static_cast<int32_t>(RoundEven(static_cast<double>(pic.MaxY) / pic.PiCount + h));
        keepInside(x1, x2, h, pic.Width);
        keepInside(y1, y2, h, planeHeight);
    }

    int16_t rings = static_cast<int16_t>(RoundEven(n * 2.0 - 1));
    try {
        r_.GuideSignal = GetStarRadius(pic, pic.MaxX, pic.MaxY, rings);
    } catch (const KovError& e) {
        // A flat frame has no ring at half the peak: no star, not a failed cycle.
        if (e.number() != ErrDivisionByZero)
            throw;
        r_.GuideSignal = 0;
    }
    if (pic.PicType == 34)
        r_.GuideSignal *= 65536;
    r_.GuideSignalText = guideSignalText(r_.GuideSignal);
    if (r_.GuideSignal >= 100)
        r_.GuideSignal = static_cast<float>(RoundEven(r_.GuideSignal));
    if (r_.GuideSignal <= params.SN)
        return false;

    // No method selected: the stored one, never an earlier deviation as a position.
    GuideMethod method = params.method;
    if (method == GuideMethod::Unset)
        method = params.settingMethod == 0 ? GuideMethod::Max : GuideMethod::Fourier;
    float p = static_cast<float>(pic.MaxX);
    float q = static_cast<float>(pic.MaxY);
    if (method == GuideMethod::Fourier && h > 0) {
        // A box without a star leaves the centre alone: start from 0, which reads as "none".
        pic.CenterX = pic.CenterY = 0;
        SetFourierCenter(pic, static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y1 + 1),
                         static_cast<int16_t>(x2 + 1), static_cast<int16_t>(y2 + 1));
        p = pic.CenterX;
        q = pic.CenterY;
    }
    if (pic.PiCount == 0)
        pic.PiCount = 1;

    bool found = false;
    if (p <= 0 || q <= 0) {
        r_.GuideSignal = 0;
        r_.StarDevX = p;
        r_.StarDevY = q;
    } else {
        r_.StarDevX = p + 0.5f - pic.Width / 2.0f;
        r_.StarDevY = q + 0.5f - (static_cast<float>(pic.Height) / pic.PiCount) / 2.0f;
        r_.starX = p;
        r_.starY = q;
        r_.hasStar = true;
        found = true;
    }
    if (params.demo && random_) {
        r_.StarDevY += static_cast<float>(random_() - 0.5);
        r_.StarDevX += static_cast<float>(random_() - 0.5);
    }
    return found;
}

double getWinkel(float xs, float xe, float ys, float ye, double rotApplied)
{
    const double dx = static_cast<double>(xe) - xs;
    const double dy = static_cast<double>(ys) - ye;
    double a = 0;
    if (dx == 0 && dy == 0)
        a = 0;
    else if (dy == 0)
        a = dx > 0 ? 0 : 180;
    else if (dx == 0)
        a = 90;
    else {
        a = std::atan(dy / dx) / kPi * 180;
        if (a < 0)
            a += 180;
    }
    if (dy < 0)
        a += 180;
    a += rotApplied;
    if (!std::isfinite(a))
        return 0;
    double whole = std::fmod(RoundEven(a), 360.0);
    if (whole < 0)
        whole += 360;
    return RoundEven(whole * 10) / 10;
}

ChipPoint guideCentreOnChip(const GuideFrameGeometry& g, float frameX, float frameY)
{
    // Offset of the pixel centre from the frame centre, as the frame is displayed.
    const double dx = frameX + 0.5 - g.width / 2.0;
    const double dy = frameY + 0.5 - g.height / 2.0;
    // The turned frame shows at offset d what stood at d turned by the angle.
    const double rad = g.rotApplied * kPi / 180;
    double sx = dx * std::cos(rad) - dy * std::sin(rad);
    double sy = dx * std::sin(rad) + dy * std::cos(rad);
    if (g.mirrorArt == "H" || g.mirrorArt == "K")
        sx = -sx;
    if (g.mirrorArt == "V" || g.mirrorArt == "K")
        sy = -sy;
    // Back to a 0-based frame position, then onto the chip.
    const double u = sx + g.width / 2.0 - 0.5;
    const double v = sy + g.height / 2.0 - 0.5;
    return {static_cast<int32_t>(RoundEven(g.x1 + u)), static_cast<int32_t>(RoundEven(g.y1 + v))};
}

} // namespace kov
