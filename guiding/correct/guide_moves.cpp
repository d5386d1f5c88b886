/*
 * Turns a direction letter into one pulse and remembers the last north or south move, which
 * decides whether the next one takes up the backlash. GuideTime and Backlash are read from the
 * shared settings at each click, so a caller with a time of its own stores it there first. The
 * simulated star is shifted after the pulse.
 */
#include "guiding/correct/guide_moves.h"

#include "core/settings/settings.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

int32_t guideMoveDuration(char dir, int32_t guideTime, int32_t backlash, const std::string& lastDecDir)
{
    return decBacklashDue(dir, lastDecDir) ? guideTime + backlash : guideTime;
}

GuideMoves::GuideMoves(Hooks hooks) : hooks_(std::move(hooks))
{
    if (!hooks_.pulse)
        hooks_.pulse = [](const std::string& dir, int32_t ms) { Scope_PulseGuide(dir, ms); };
    if (!hooks_.abort)
        hooks_.abort = [] { Scope_Abort(); };
}

int32_t GuideMoves::click(char dir)
{
    const Settings& s = settings();
    std::string& last = scopeState().LastDecDir;
    if (hooks_.showPressed)
        hooks_.showPressed(dir, true);
    // Must come before the switch stores the new direction: after a south move, N with GuideTime
    // 400 and Backlash 250 sends 650 ms, but would lose the 250 if last already named north.
    const int32_t ms = guideMoveDuration(dir, s.GuideTime, s.Backlash, last);
    hooks_.pulse(std::string(1, dir), ms);
    if (hooks_.showPressed)
        hooks_.showPressed(dir, false);
    // The simulated star follows the guide time alone: the play of a real
    // drive is no motion of the star.
    const float seconds = static_cast<float>(s.GuideTime) / 1000.0f;
    // N with a GuideTime of 500 shifts the star by 2.8 pixels, with or without backlash.
    float dx = 0, dy = 0;
    switch (dir) {
    case 'N':
        last = decDirLetter(dir);
        dy = 5.6f * seconds;
        break;
    case 'S':
        last = decDirLetter(dir);
        dy = -7.85f * seconds;
        break;
    case 'E':
        dx = -3.2f * seconds;
        break;
    case 'W':
        dx = 5.3f * seconds;
        break;
    default:
        break;
    }
    if (hooks_.shiftDemoStar)
        hooks_.shiftDemoStar(dx, dy);
    return ms;
}

void GuideMoves::stop()
{
    hooks_.abort();
}

} // namespace kov
