#include "guiding/calibrate/calibration_eval.h"

#include <cmath>
#include <cstddef>

#include "core/numtext/numtext.h"
#include "guiding/calibrate/backlash_fit.h"
#include "platform/error.h"

namespace kov {

float ScopeBehaviour::speedShown(float v) const
{
    return static_cast<float>(Round(static_cast<double>(v), 1));
}

int16_t ScopeBehaviour::backlashMs() const
{
    return CInt(static_cast<double>(backlash) * 1000.0);
}

namespace {

struct Points {
    const std::vector<ScopeTestPoint>& p;
    // Past the points the list is empty, as the run's list of 1001 entries is.
    ScopeTestPoint at(std::size_t i) const { return i < p.size() ? p[i] : ScopeTestPoint{}; }
};

// One leg after index i: the points while the next one has the code; the
// first point that crossed the start (0 when none did); the count.
struct Leg {
    std::size_t last = 0;
    std::size_t crossed = 0;
    int count = 0;
};

template <class Crossed> Leg scanLeg(const Points& P, std::size_t i, const std::string& code, Crossed crossed)
{
    Leg leg;
    do {
        ++i;
        ++leg.count;
        if (leg.crossed == 0 && crossed(P.at(i)))
            leg.crossed = i;
    } while (P.at(i + 1).Dir == code);
    leg.last = i;
    return leg;
}

std::size_t skipLeg(const Points& P, std::size_t i, const std::string& code)
{
    do
        ++i;
    while (P.at(i + 1).Dir == code);
    return i;
}

// Speed of a leg from the first point past the start to its end. Fewer than
// two such points, or no travel in them, measure nothing.
float legSpeed(const Leg& leg, float endValue, float crossedValue, float s)
{
    if (leg.crossed == 0 || leg.crossed >= leg.last)
        throw KovError(kLegNotMeasurable, "Geschwindigkeit nicht messbar", "setScopeBehaviour");
    const float v = std::fabs(endValue - crossedValue) / s / static_cast<float>(leg.last - leg.crossed);
    if (!(v > 0) || !std::isfinite(v))
        throw KovError(kLegNotMeasurable, "Geschwindigkeit nicht messbar", "setScopeBehaviour");
    return v;
}

} // namespace

CalibrationEvaluation evaluateScopeBehaviour(const std::vector<ScopeTestPoint>& points, float s)
{
    const Points P{points};
    CalibrationEvaluation e;
    ScopeBehaviour& r = e.result;

    // Leg 1, north: which way north moves the star.
    const std::size_t t1 = skipLeg(P, 0, "D+");
    const bool np = P.at(t1).Y > 0;

    // Leg 2, south: speed after the star crossed the start. The backlash is
    // fitted to all declination points; only when they cannot carry the fit
    // is it this leg's travel the steps should have made minus the travel
    // they made, which scatters with the speed of two steps.
    const Leg l2 = scanLeg(P, t1, "D-", [np](const ScopeTestPoint& q) { return np ? q.Y < 0 : q.Y > 0; });
    r.vS = legSpeed(l2, P.at(l2.last).Y, P.at(l2.crossed).Y, s);
    const float travel = std::fabs(P.at(t1).Y - P.at(l2.last).Y);
    BacklashFitParams fit;
    fit.stepSeconds = s;
    const float fitted = fitDeclinationBacklash(points, fit);
    r.backlash =
        fitted >= 0 ? fitted : std::max(0.0f, (static_cast<float>(l2.count) * r.vS * s - travel) / r.vS);

    // Leg 3, north again.
    const Leg l3 =
        scanLeg(P, l2.last, "D+", [np](const ScopeTestPoint& q) { return np ? q.Y > 0 : q.Y < 0; });
    if (l3.count < 4) {
        e.enoughPositions = false;
        return e;
    }
    r.vN = legSpeed(l3, P.at(l3.last).Y, P.at(l3.crossed).Y, s);

    // Leg 4 brings the star back; leg 5, west, shows which way west moves it.
    const std::size_t t5 = skipLeg(P, skipLeg(P, l3.last, "D-"), "A-");
    const bool wp = P.at(t5).X > 0;

    const Leg l6 = scanLeg(P, t5, "A+", [wp](const ScopeTestPoint& q) { return wp ? q.X < 0 : q.X > 0; });
    if (l6.count < 4) {
        e.enoughPositions = false;
        return e;
    }
    r.vE = legSpeed(l6, P.at(l6.last).X, P.at(l6.crossed).X, s);
    const bool me = P.at(l6.last).X < 0;

    const Leg l7 =
        scanLeg(P, l6.last, "A-", [me](const ScopeTestPoint& q) { return me ? q.X > 0 : q.X < 0; });
    if (l7.count < 4) {
        e.enoughPositions = false;
        return e;
    }
    r.vW = legSpeed(l7, P.at(l7.last).X, P.at(l7.crossed).X, s);

    r.mirrorNS = np;
    r.mirrorEW = me;
    return e;
}

} // namespace kov
