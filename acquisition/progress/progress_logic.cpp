/*
 * Works out the bar values and the window's top from plain arguments, without keeping state of its
 * own. changeFormValues computes the share still to come, and barValue turns it into a percentage
 * done. The stop calls instead write to the shared objMsgForm.
 */
#include "acquisition/progress/progress_logic.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/numtext/numtext.h"
#include "core/waits/common_state.h"
#include "core/waits/wait.h"

namespace kov {
namespace {

bool containsPause(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("PAUSE") != std::string::npos;
}

// A bar's value, or nothing when it lies outside the bar's range.
std::optional<int> barValue(double fractionToCome)
{
    if (!std::isfinite(fractionToCome))
        return std::nullopt;
    // With 15 of 60 seconds left, 0.25 is to come and the bar shows 75. With 70 of 60 the result
    // is negative, so there is no value.
    const double v = RoundEven(100.0 * (1.0 - fractionToCome));
    if (v < 0 || v > 100)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

ProgressBarValues changeFormValues(const std::string& lblMsg, const std::string& lblMsgTime, float intTime,
                                   int serienRest, int serienAnzahl)
{
    ProgressBarValues v;
    if (lblMsgTime.empty() || containsPause(lblMsg)) {
        v.bar1 = 0;
        return v;
    }
    v.takeFocus = true;
    // takeFocus is already set here, so the window may come forward although both bars keep their
    // values.
    if (!IsNumeric(lblMsgTime) || intTime == 0)
        return v;
    const double f1 = CDbl(lblMsgTime) / double(intTime);
    v.bar1 = barValue(f1);
    if (serienRest == 0) {
        v.bar2 = barValue(f1);
    } else if (serienAnzahl != 0) {
        // serienRest still counts the running picture, hence the - 1: 3 left of 5 with half an
        // exposure to come is (2 + 0.5) / 5 = 0.5, so 50.
        v.bar2 = barValue(((serienRest - 1) + f1) / double(serienAnzahl));
    }
    return v;
}

int msgFormTop(int mainHeightTwips, int formHeightTwips, std::optional<int> storedTop)
{
    const int lowest = mainHeightTwips - formHeightTwips - 1600;
    if (!storedTop)
        return lowest;
    return std::min(*storedTop, lowest);
}

namespace extcontrol {

int32_t StopExp()
{
    if (auto* form = commonState().objMsgForm)
        form->setLblEvent(kExposureStopped);
    return 0;
}

int32_t CancelExp()
{
    if (auto* form = commonState().objMsgForm)
        form->setLblEvent(kExposureAborted);
    return 0;
}

} // namespace extcontrol
} // namespace kov
