/*
 * Works out how long the telescope must move for a star's deviation and sends the moves through
 * GuideMoves. GuideAktion writes each time into the shared settings' GuideTime just before the
 * click that reads it, so the two steps must stay in this order. The X axis is finished before Y
 * starts, and both share one pause and one stop.
 */
#include "guiding/correct/guide_correction.h"

#include <cmath>

#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "platform/error.h"
#include "telescope/command/scope_state.h"

namespace kov {

// With a speed of 5, a deviation of 2, korrFaktor 80 and dec 60 the steps give 400, then 320, then
// about 640 ms, which the limits then check.
int16_t getGuideTime(float speed, float deviation, const GuideTimeParams& p)
{
    const auto fallback = [&] {
        try {
            return CInt(static_cast<double>(p.fallback));
        } catch (const KovError&) {
            return static_cast<int16_t>(0);
        }
    };
    // Dividing by zero would give infinity for a deviation, and the move would last timeMax.
    if (speed == 0)
        return fallback();
    const float a = std::fabs(deviation);
    float t = a / speed * 1000.0f;
    if (p.korrFaktor >= 10)
        t = p.korrFaktor * t / 100.0f;
    if (p.dec >= 1 && p.dec <= 89)
        t = static_cast<float>(t / std::cos(p.dec / 180.0 * 3.14159265358979));
    if (t > p.timeMax)
        return p.timeMax;
    if (t < p.timeMin)
        return p.timeMin;
    // A NaN passes both limits, because each comparison with it is false.
    try {
        return CInt(static_cast<double>(t));
    } catch (const KovError&) {
        return fallback(); // not a number: no move time can be worked out
    }
}

GuideTimeParams guideTimeParams(int16_t dec)
{
    const Settings& s = settings();
    return {s.GuideKorrFaktor, dec, s.GuideTimeMin, s.GuideTimeMax, s.GuideTime};
}

GuideCorrector::GuideCorrector(GuideMoves& moves, std::function<void(int32_t)> pause)
    : moves_(moves), pause_(std::move(pause))
{
    if (!pause_)
        pause_ = [](int32_t ms) { WaitCountdown(ms, false, "Nachführpause"); };
}

std::string GuideCorrector::GuideAktion(const GuideDetection& d, int16_t dec)
{
    Settings& s = settings();
    const float hx = static_cast<float>(s.MaxXScale) / 2, hy = static_cast<float>(s.MaxYScale) / 2;
    mustMove_ = false;
    guideState().MustMove = false;
    // The buttons read each move's time from GuideTime; it is back to the
    // setting's value when the corrections end, however they end.
    struct Restore {
        int32_t& value;
        int32_t saved;
        ~Restore() { value = saved; }
    } restore{s.GuideTime, s.GuideTime};
    const GuideTimeParams p = guideTimeParams(dec);

    std::string action;
    std::string xTime = "|0000", yTime = "|0000";
    const float dx = d.StarDevX;
    if (dx > hx) {
        // Only the part beyond the tolerance counts: with MaxXScale 4 a deviation of 5 is timed as
        // 3 pixels.
        s.GuideTime = getGuideTime(s.GuidePixPerSecO, dx - hx, p);
        xTime = "|" + Format(s.GuideTime, "0000");
        moves_.click('W');
        action += "-";
        mustMove_ = true;
    } else if (dx < -hx) {
        s.GuideTime = getGuideTime(s.GuidePixPerSecW, dx + hx, p);
        xTime = "|" + Format(s.GuideTime, "0000");
        moves_.click('E');
        action += "+";
        mustMove_ = true;
    } else {
        action += "x";
    }
    action += "|";

    const float dy = d.StarDevY;
    if (dy > hy || dy < -hy) {
        const bool north = dy > hy;
        s.GuideTime =
            north ? getGuideTime(s.GuidePixPerSecS, dy - hy, p) : getGuideTime(s.GuidePixPerSecN, dy + hy, p);
        action += north ? "+" : "-";
        // Asked before the click, which stores the new direction in LastDecDir and would turn the
        // answer into no.
        const bool backlash = decBacklashDue(north ? 'N' : 'S', scopeState().LastDecDir);
        action += backlash ? "|B" : "|N";
        // click adds the backlash itself, so GuideTime stays without it: 400 with a Backlash of
        // 250 is logged as 0650.
        yTime = "|" + Format(backlash ? s.GuideTime + s.Backlash : s.GuideTime, "0000");
        moves_.click(north ? 'N' : 'S');
        mustMove_ = true;
    } else {
        action += "x|N";
    }
    action += xTime + yTime + "|" + d.GuideSignalText;
    guideState().MustMove = mustMove_;

    if (mustMove_) {
        pause_(s.PauseAfterMove);
        moves_.stop();
    }
    return action;
}

} // namespace kov
