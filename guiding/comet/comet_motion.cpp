/*
 * Converts a comet's motion between angle with speed and a pair of drifts, and turns the drifts
 * into pixels per minute on the guide chip, with the minutes left until the sub-frame meets an
 * edge. The functions keep no state; each result depends on the arguments alone.
 */
#include "guiding/comet/comet_motion.h"

#include <algorithm>
#include <cmath>

#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
#include "guiding/cycle/guide_run.h"

namespace kov {

namespace {

constexpr double kPi = 3.14159265358979;

// Arcseconds per pixel of a pixel size in 0.1 um at a focal length in mm; 0
// when either is missing.
double arcsecPerPixel(double pixWidth, double focalLength)
{
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(pixWidth > 0) || !(focalLength > 0))
        return 0;
    return AtnDeg(pixWidth / 10000, focalLength) * 3600;
}

} // namespace

CometDrift cometDriftFromPosSpeed(double posWinkel, double speed)
{
    const double a = posWinkel * kPi / 180;
    return {std::sin(a) * speed, std::cos(a) * speed};
}

CometPosSpeed cometPosSpeedFromDrift(const CometDrift& d)
{
    CometPosSpeed p;
    if (d.ra == 0)
        p.posWinkel = d.de < 0 ? 180 : 0;
    else if (d.de == 0)
        p.posWinkel = d.ra > 0 ? 90 : 270;
    else {
        // atan() yields -90 to 90 and cannot tell opposite quadrants apart, so the signs decide.
        // Drifts ra 1, de -1 give -45 + 180 = 135; ra -1, de 1 give -45 + 360 = 315.
        const double a = std::atan(d.ra / d.de) * 180 / kPi;
        if (d.de < 0)
            p.posWinkel = a + 180;
        else
            p.posWinkel = d.ra > 0 ? a : a + 360;
    }
    p.speed = std::sqrt(d.de * d.de + d.ra * d.ra);
    return p;
}

CometMove cometMove(const CometDrift& drift, const CometChip& chip)
{
    CometMove m;
    const double sx = arcsecPerPixel(chip.pixWidthX, chip.focalLength);
    const double sy = arcsecPerPixel(chip.pixWidthY, chip.focalLength);
    m.scaleKnown = sx > 0 && sy > 0;
    m.pixelDriftX = sx > 0 ? -drift.ra / sx : 0;
    m.pixelDriftY = sy > 0 ? drift.de / sy : 0;
    if (chip.mirrorArt == "K") {
        m.pixelDriftX = -m.pixelDriftX;
        m.pixelDriftY = -m.pixelDriftY;
    } else if (chip.mirrorArt == "H")
        m.pixelDriftX = -m.pixelDriftX;
    else if (chip.mirrorArt == "V")
        m.pixelDriftY = -m.pixelDriftY;
    // Keep a negative zero out of the boxes.
    m.pixelDriftX += 0.0;
    m.pixelDriftY += 0.0;

    const double half = chip.guideSize / 2.0;
    // Room counts from the sub-frame's edge, not its centre: width 640, guideSize 128, guideX 320
    // and a positive drift leave 640 - 64 - 320 = 256 pixels, or 128 minutes at 2 pixels per
    // minute.
    m.roomX = RoundEven(m.pixelDriftX > 0 ? chip.width - half - chip.guideX : chip.guideX - half);
    m.roomY = RoundEven(m.pixelDriftY > 0 ? chip.height - half - chip.guideY : chip.guideY - half);
    const double tx = m.pixelDriftX == 0 ? kCometNoLimit : std::fabs(m.roomX / m.pixelDriftX);
    const double ty = m.pixelDriftY == 0 ? kCometNoLimit : std::fabs(m.roomY / m.pixelDriftY);
    m.maxGuideMinutes = std::min(tx, ty);
    return m;
}

double cometShiftMinutes(bool continuousRun, double nowSeconds, double runStartSeconds)
{
    return continuousRun ? guideRunMinutes(nowSeconds, runStartSeconds) : 0;
}

} // namespace kov
