#pragma once
// The "Korrektur" tab of the camera window: the dark frame, the flat field,
// the offset against negative values and the pixel-correction switches.
//
// The controls are plain fields. Setting a box or a text from code goes
// through its setter, which runs the control's click or change handler when
// the value changes, exactly as the user's action does; the handlers rely on
// it (ticking chkDF switches DFCheck on and loads the file).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/waits/input_checks.h"

namespace kov {

class CamWindow;

inline constexpr int kPixKorrBoxes = 12;

class CorrectionTab {
public:
    explicit CorrectionTab(CamWindow& w);

    // ---- controls ----
    bool chkDF = false; // "Aktivieren:" dark subtraction
    std::string txtDarkFrame;
    bool chkDAutoSel = false; // "Autoselect:" automatic dark file
    bool chkNotNegValues = false;
    std::string txtDFNoNegOffset;
    bool chkFF = false; // "Aktivieren.:" flat correction
    std::string txtFFFrame;
    bool chkFAutoSel = false; // no behaviour
    std::array<bool, kPixKorrBoxes> chkPixKorr{};
    std::array<bool, kPixKorrBoxes> chkPixKorrVisible{};
    bool chkDFVisible = true;
    bool txtDarkFrameVisible = true;
    bool chkNotNegValuesEnabled = false;
    bool txtDFNoNegOffsetEnabled = false;
    bool Label10Enabled = false;

    // ---- setters that run the control's handler on a change ----
    void setChkDF(bool ticked);
    void setChkFF(bool ticked);
    void setChkDAutoSel(bool ticked);
    void setChkFAutoSel(bool ticked) { chkFAutoSel = ticked; }
    void setChkNotNegValues(bool ticked);
    void setChkPixKorr(int index, bool ticked);
    void setTxtDarkFrame(const std::string& text);
    void setTxtFFFrame(const std::string& text);
    void setTxtDFNoNegOffset(const std::string& text);

    // ---- handlers ----
    void cmdDarkframe_Click();
    void cmdFField_Click();
    void cmdOpenDarkFrameFile_Click();
    void cmdOpenFlatFile_Click();
    void chkDF_Click();
    void chkFF_Click();
    void chkDAutoSel_Click();
    void chkNotNegValues_Click();
    void chkPixKorr_Click(int index);
    void txtDarkFrame_Change();
    void txtDarkFrame_LostFocus();
    void txtFFFrame_Change();
    void txtFFFrame_LostFocus();
    void txtDFNoNegOffset_Change();
    // The key typed into the offset box: digits and the decimal separator; 0 swallows it.
    int txtDFNoNegOffset_KeyPress(int key);
    void txtDFNoNegOffset_LostFocus();

    // ---- public procedures ----
    // The active dark frame fits the picture size of the current binning;
    // otherwise the message, the dark option off, and false.
    bool CheckDark();
    // The automatic choice of the dark frame; true when the exposure may start.
    bool setAutoKorr();
    void EnableNotNegFields();
    // Shows the switches of the camera's binnings and sets them from the settings.
    void loadPixKorrInfo();
    // The window's load: paths, switches and offset from the settings.
    void loadFromSettings();

    // The file name the automatic choice looks for (no extension).
    static std::string autoDarkName();

    // The pixel-correction editor, modal, on a binning's list (the window
    // installs it). Without it the switch is taken back, as on No.
    std::function<void(int binning)> openPixKorrEditor;
    // Gives the offset box the focus again (the range check's refusal).
    std::function<void()> focusDFNoNegOffset;

    // The dark or flat group's controls and texts (internal).
    struct Group;

private:
    void clickCheck(const Group& g);
    void openFile(const Group& g);
    void record(const Group& g);
    void leavePath(const Group& g, bool emptyUnticks);
    void mirror();
    void darkOff();

    CamWindow& w_;
    // The name of the last confirmed automatic choice; it spells out the
    // binning, exposure time and set-point, so a change of any of them shows.
    std::string autoChosen_;
};

// One picture of the whole chip for a correction frame, left in the window's
// objCCDFrame (invalid when it could not be taken): a dark with the shutter
// shut, no corrections applied.
void takeCorrectionPicture(CamWindow& w, bool dark);

// Gives the pixel-correction editor what it needs of the camera window: its
// dark pictures, the exposure time, the dark switch and the caption.
void installPixKorrEditorLinks();

} // namespace kov
