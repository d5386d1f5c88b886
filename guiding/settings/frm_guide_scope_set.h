#pragma once
// frmGuideScopeSet: edits and chooses the named guide settings. The list and
// its rules live in GuideSettingsEditor; the dialog wires its controls to it.
// OK makes the values shown the program's active setting and writes the file.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "guiding/settings/guide_settings_editor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kov {

class FrmGuideScopeSet : public QDialog {
public:
    // Reads the file; a value that is no number, or a missing key that cannot
    // be written back, shows its default (see reportDamage).
    explicit FrmGuideScopeSet(QWidget* parent, const std::string& file);
    ~FrmGuideScopeSet() override;

    // Says which value of the file was damaged and replaced by its default,
    // as the start does; nothing for a sound file. Called before the dialog shows.
    void reportDamage() const;

    // The calibration's way in: overwrite false appends a new entry; either way
    // the current entry takes the name and the values of the controls.
    void AddSetting(const std::string& name, bool overwrite);

    // Writes the file; false after an error, which has been shown.
    bool SaveGuideSetting();

    // A calibration's result becomes a new setting of that name: the speeds
    // (north, east, south, west, pixels per second, shown to one decimal),
    // the backlash in ms and the mirror flags, stored into the new entry.
    void takeCalibration(const std::string& name, const float pixPerSec[4], int16_t backlashMs, bool mirrorNS,
                         bool mirrorEW);

    const GuideSettingsEditor& editor() const { return editor_; }

private:
    GuideSettingsEditor editor_;
    bool showing_ = false;

    QComboBox* cboScopeSetting_;
    QLineEdit* txtPixPerSec_[4];
    QComboBox* cboBacklash_;
    QComboBox* cboKorrFaktor_;
    QComboBox* cboGuideTime_;
    QComboBox* cboPauseAfterMove_;
    QCheckBox* chkMirrorEW_;
    QCheckBox* chkMirrorNS_;
    QLineEdit* txtLeitBrennweite_;
    QLineEdit* txtLeitrohrType_;
    QLineEdit* txtMinGuideTime_;
    QLineEdit* txtMaxGuideTime_;

    void fillNames();
    void showCurrent();
    GuideSetting fromControls() const;
    bool checkRanges();
    void cboScopeSetting_LostFocus();
    void cmdCopieScopeBehaviour_Click();
    void cmdDeleteScopeBehaviour_Click();
    void cmdOK_Click();
};

// Opens the dialog modally (the menu item "Nachführung" and the guide window's
// settings button); an error while reading the file is shown.
// True after OK.
bool showGuideScopeSet(QWidget* parent);

// The calibration's hand-over: the dialog opens on a new setting with the
// measured values for review; an error while reading the file is shown.
// True after OK.
bool showCalibratedSetting(QWidget* parent, const std::string& name, const float pixPerSec[4],
                           int16_t backlashMs, bool mirrorNS, bool mirrorEW);

} // namespace kov
