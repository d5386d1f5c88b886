#pragma once
// The guide window's direction buttons, guide dark, protocol buttons and
// calibration, wired to the window: they fill its places for the
// corrections, the dark subtraction, the protocol rows and the protocol's
// save, and take their values from its controls and the program's state.
#include <functional>
#include <string>

#include "guiding/calibrate/scope_calibration.h"
#include "guiding/correct/guide_correction.h"
#include "guiding/correct/guide_dark.h"
#include "guiding/correct/guide_moves.h"
#include "guiding/protocol/guide_protocol.h"
#include "guiding/window/guide_window.h"

namespace kov {

class GuideControls {
public:
    explicit GuideControls(GuideWindow& window);

    // ---- direction buttons and the others of the page ----
    void cmdDeltaPlus_Click() { click('N'); }
    void cmdDeltaMinus_Click() { click('S'); }
    void cmdAlphaPlus_Click() { click('E'); }
    void cmdAlphaMinus_Click() { click('W'); }
    void cmdDarkframe_Click();
    void cmdLoadGuideDark_Click();
    // The calibration; clicked while a guide cycle runs, it starts as soon as
    // that cycle ends.
    void cmdTestScopeBehaviour_Click();
    enum class Calibration { None, Waiting, Running };
    // The calibration asked for: the button takes no further click until it has run.
    Calibration calibration() const { return calibration_; }
    bool cmdDarkframePressed() const { return dark.pressed(); }
    // The button being moved in (bold), for the widgets; 0 for none.
    char pressedButton() const { return pressed_; }

    // ---- protocol frame ----
    // True when the rows were saved (the list is then empty).
    bool cmdProtSave_Click();
    void cmdDelProtokoll_Click()
    {
        protocol.askDelete();
        notify();
    }

    // What the widgets supply: the settings dialog after a calibration,
    // opened on the new setting (AddSetting) and shown modally; the
    // settings dialog of cmdSetting; the wait cursor.
    std::function<void(const std::string& name, const ScopeBehaviour&)> showCalibratedSetting;
    std::function<void(bool)> busyCursor;
    // The page's own widgets show the new state (the window's are refreshed too).
    std::function<void()> changed;

    GuideWindow& window;
    GuideMoves moves;
    GuideCorrector corrector;
    GuideDark dark;
    GuideProtocol protocol;

private:
    char pressed_ = 0;
    Calibration calibration_ = Calibration::None;
    void calibrate();
    void setCalibration(Calibration state); // and tells the window
    GuideMoves::Hooks moveHooks();
    GuideDark::Hooks darkHooks();
    void click(char dir);
    void notify();
};

} // namespace kov
