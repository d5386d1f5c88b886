#pragma once
// The rules of the dialog "Optik / CCD-Feld": the user's optics list with its
// file, what the camera sees through the chosen optic (F-ratio, chip size,
// pixel and chip angles at the effective focal length, for any camera model
// and binning), and the telescope orientation and header switch of new
// pictures. The dialog's controls are plain values here; the window only
// shows them and passes on what the user does.
//
// What takes effect when: the chosen optic (Aktiveoptic) and the header switch
// at once, also when the dialog is cancelled; the optic values and the
// orientation only with "Fertig", which checks every box before it changes
// anything. The optics file is written by "Speichern", and by "Fertig" when the
// list changed; a failed write keeps the old file and the changed list.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "telescope/optics/optics_file.h"

namespace kov {

// The orientation boxes: right ascension h m s, declination and image rotation
// ° ' ", and the equinox.
enum class Orient {
    Rektas0,
    Rektas1,
    Rektas2,
    Deklin0,
    Deklin1,
    Deklin2,
    ImagRot0,
    ImagRot1,
    ImagRot2,
    Epoche
};
inline constexpr int kOrientBoxes = 10;

// The key filter and range of an orientation box.
struct OrientRule {
    bool noMinus;
    bool noDecimal;
    float min;
    float max;
};
const OrientRule& orientRule(Orient box);

enum class OpticField { Bweite, Diameter, EffBweite };

// Degrees (or hours), minutes and seconds boxes of one angle.
using AngleBoxes = std::array<std::string, 3>;

// Every control of the dialog as text (numbers with the user's decimal separator).
struct CCDFieldControls {
    std::vector<std::string> cboOptikList;
    int cboOptikIndex = -1; // -1: a typed name, no list entry selected
    std::string cboOptikText;
    std::string txtDiameter, txtBweite, txtEffBweite, txtF;

    std::vector<std::string> cboKameraList;
    int cboKameraIndex = -1;
    std::vector<std::string> cboBinningList;
    int cboBinningIndex = -1;

    std::string txtResX, txtResY, txtPixelX, txtPixelY, txtCCDFieldX, txtCCDFieldY;
    AngleBoxes txtPxWidth, txtPxHeight, txtCCDX, txtCCDY;
    std::string txtPixelXReal, txtPixelYReal, txtCCDFieldXReal, txtCCDFieldYReal, txtXresReal, txtYresReal;

    std::array<std::string, kOrientBoxes> orient;
    bool chkHeaderUpdate = false;
};

class CalcCCDField {
public:
    // Load: the optics file (created with one default optic when missing), the
    // camera models, the current model and optic, the orientation of the header template.
    void Form_Load();

    void cboOptik_Click(int index);
    // A name typed into the optic list's box: no entry is selected while it
    // differs from the active optic's name.
    void cboOptik_Change(const std::string& text);
    void cboKamera_Click(int index);
    void cboBinning_Click(int index);
    // A change of an optic box: a text that is no number or below 1 becomes "1".
    void opticFieldChange(OpticField field, const std::string& text);
    void setOrient(Orient box, const std::string& text);
    // The range check of a box losing the focus; focus puts the focus back.
    bool checkOrient(Orient box, const std::function<void()>& focus);
    void chkHeaderUpdate_Click(bool checked);

    void cmdNeu_Click();
    void cmdDel_Click();
    // Writes the optics file; false when it failed (the error box was shown).
    bool cmdSave_Click();
    // "Fertig": true when the dialog may close. A box out of range gets its
    // message and the focus (through focus), and nothing changes.
    bool cmdEnd_Click(const std::function<void(Orient)>& focus);

    const CCDFieldControls& controls() const { return c_; }
    const std::vector<Optic>& optics() const { return optics_; }
    bool opticsChanged() const { return opticsChanged_; }

private:
    void LoadOptics();
    bool writeOptikValues();
    void setOptikValues();
    void setKamaraValues();
    void fillBinnings();
    void calcCCDFiels();
    std::string& opticBox(OpticField field);
    void setOpticBox(OpticField field, const std::string& text);
    int activeOptic() const;

    CCDFieldControls c_;
    std::vector<Optic> optics_;
    bool opticsChanged_ = false;
};

} // namespace kov
