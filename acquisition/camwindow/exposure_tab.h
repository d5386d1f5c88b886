#pragma once
// The exposure settings of the camera window: the exposure-time box, the six
// quick-setting buttons, the quick save and the header texts of the "FIT" tab.
// Plain fields for the controls' contents; the widgets copy what the user types
// into them and call the handlers.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/settings.h"

namespace kov {

class CamWindow;

// The face of one quick-setting button.
struct QuickButtonFace {
    std::string caption; // first character of the description
    std::string toolTip; // description, binning and exposure time
    bool bold = false;   // the quick setting applied last
};

class ExposureTab {
public:
    explicit ExposureTab(CamWindow& w) : w_(w) {}

    // Mouse buttons as the button handlers receive them.
    static constexpr int LeftButton = 1;
    static constexpr int RightButton = 2;

    // ---- exposure time ----
    std::string cboIntegration; // the box's text
    // A key typed into the box: digits, backspace and the decimal separator
    // ("," and "." become the user's); the result is the key to keep, 0 drops it.
    static int cboIntegration_KeyPress(int& key);
    // A preset chosen from the list (its text is already in cboIntegration).
    void cboIntegration_Click();
    // Empty becomes 1 s; out of 0..99999 s the range message, 0 and the focus
    // back; then IntTime = Integrationszeit = the box's value.
    void cboIntegration_LostFocus();
    // Set when the box must get the focus back; the window takes it.
    bool takeIntegrationFocus();

    // ---- quick settings ----
    std::array<QuickButtonFace, kQuickSlots> cmdQuickSet;
    // The face of button i from its quick setting (the bold flag stays).
    void quickSetFace(int i);
    // All six faces, as the window's load sets them.
    void loadQuickButtons();
    // Applies quick setting i: its button bold, the others normal; its exposure
    // time; its binning when the binning list has that entry.
    void cmdQuickSet_Click(int index);
    // The right button stores the current exposure time and binning into
    // quick setting i under a description asked for; other buttons do nothing.
    void cmdQuickSet_MouseDown(int index, int button);

    // ---- the quick save of the window's picture ----
    void Quicksave();

    // ---- header texts of new pictures ----
    std::string txtHeaderObjekt, txtHeaderRem, txtObserver, txtOrigin;
    void txtHeaderObjekt_Change();
    void txtHeaderRem_Change();
    // Enter becomes a blank, so the remark stays one line.
    static int txtHeaderRem_KeyPress(int& key);
    void txtObserver_Change();
    void txtOrigin_Change();

    // The activation: exposure time and header texts from the settings.
    void fillOnActivate();

private:
    // The box's value taken over, after the range check.
    void takeIntegration();

    CamWindow& w_;
    bool focusIntegration_ = false;
};

// The quick-save name of a picture called fileName. A name whose first four
// characters are not the prefix (or no name at all) gets prefix + the next
// counter value in four digits at least + "." + ext, skipping names that exist
// up to a counter of 32000; otherwise its own name. Empty name: every number is
// taken.
struct QuicksaveChoice {
    std::string name;
    bool reused = false; // the picture's own name
};
QuicksaveChoice quicksaveChoice(const std::string& fileName, const std::string& prefix,
                                const std::string& ext, int32_t& counter,
                                const std::function<bool(const std::string&)>& exists);

} // namespace kov
