#pragma once
// The progress window's rules apart from its widgets: what its two bars show,
// where it opens, and the automation's stop calls on its stop channel.
#include <cstdint>
#include <optional>
#include <string>

namespace kov {

// The bars after a change of the step text or the seconds left. A bar without
// a value keeps the one it has (its step failed: no number, out of range).
struct ProgressBarValues {
    std::optional<int> bar1; // the running exposure, 0 to 100
    std::optional<int> bar2; // the running series, 0 to 100
    bool takeFocus = false;  // the window comes to the front
};

// Empty seconds or a pause of a series ("PAUSE" in any case): the exposure bar
// goes to 0 and nothing else. Otherwise f1 = seconds / intTime is the part of
// the exposure to come, and f2 that of the series.
ProgressBarValues changeFormValues(const std::string& lblMsg, const std::string& lblMsgTime, float intTime,
                                   int serienRest, int serienAnzahl);

// The top of the window in twips: the stored top, but never below the lowest
// allowed top (main window height - window height - 1600); without a stored
// top the lowest one.
int msgFormTop(int mainHeightTwips, int formHeightTwips, std::optional<int> storedTop);

namespace extcontrol {
// The automation members: with a progress window they write "Belichtung wurde
// beendet!" / "Belichtung wurde abgebrochen!" into its stop channel and do
// nothing else; without one they do nothing. Both return 0.
int32_t StopExp();
int32_t CancelExp();
} // namespace extcontrol

} // namespace kov
