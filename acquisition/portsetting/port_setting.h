#pragma once
// The rules of the device settings dialog over its controls' values. The
// window mirrors these values into its controls and calls the handlers; a
// handler that changes a value the window shows leaves it here for the window
// to take over.
//
// Mirror boxes and the camera-control box act at once; everything else waits
// for OK. Choosing another camera model needs a restart: OK asks for it and
// sets DialogOK, on which the main window ends the program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kov {

inline constexpr float kParkAltMax = 90;
inline constexpr float kParkAtzMax = 360;

class PortSetting {
public:
    // Control values.
    std::string lblVersion;
    std::vector<std::string> cboKameraItems;
    int cboKamera = 0; // list position
    bool chkCCDMirror = false;
    bool chkCCDMirrorY = false;
    bool mirrorEnabled = false;
    bool chkGuider = false;
    bool chkAutoKuehlung = false;
    bool chkNoTalvoControl = false;
    bool chkAktivateScope = false;
    bool chkAktivateScopeEnabled = true;
    int optTeleskopType = 0; // the selected option
    bool fraParkposiVisible = false;
    std::string txtParkAlt;
    std::string txtParkAtz;
    bool testButtonsVisible = false;

    // The telescope type chosen in this dialog, kept apart from ScopeType until OK.
    int chosenType = 0;

    // Handlers. The value-carrying ones take the control's new value.
    void Form_Load();
    void cboKamera_Click(int index);
    void chkCCDMirror_Click(bool ticked);
    void chkCCDMirrorY_Click(bool ticked);
    void chkNoTalvoControl_Click(bool ticked);
    void optTeleskopType_Click(int index);
    void cmdAscomSetting_Click();
    void lblVersion_DblClick() { testButtonsVisible = true; }
    void cmdTest_Click(int index);
    void cmdAmp_Click(int index);
    void cmdShutter_Click(int index);
    // OK: true when the dialog closes.
    bool cmdEnd_Click();

private:
    void store(int chosenModel);
};

// The model of the connected camera: after its reset the camera reports its
// chip size in its settings block, and the model of that size is the one. None
// without camera library or camera, with a firmware older than 2.0, or for a
// size no model has. Opens and closes the camera.
std::optional<int32_t> connectedCameraModel();

// "USB-Softwareversion: " and the version byte in tenths, always with "." (17 gives 1.7).
std::string versionLabel(uint8_t version);

// The question before a model change takes effect.
std::string restartQuestion();

} // namespace kov
