#pragma once
// The window "Optik / CCD-Feld" (frmCalcCCDField): shows the controls of
// CalcCCDField and passes on what the user does; every rule lives there.
#include <QDialog>
#include <array>

#include "telescope/optics/calc_ccd_field.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kov {

class FrmCalcCCDField : public QDialog {
public:
    explicit FrmCalcCCDField(QWidget* parent = nullptr);
    ~FrmCalcCCDField() override;

    CalcCCDField& logic() { return logic_; }
    // Shows the logic's controls (after every step of the logic).
    void refresh();

    void cmdEnd_Click();
    void cmdCancel_Click();

private:
    QLineEdit* box(const char* name, bool readOnly);
    void opticEdited(OpticField field, QLineEdit* box);

    CalcCCDField logic_;
    QComboBox* cboOptik_ = nullptr;
    QComboBox* cboKamera_ = nullptr;
    QComboBox* cboBinning_ = nullptr;
    QLineEdit *txtDiameter_ = nullptr, *txtBweite_ = nullptr, *txtEffBweite_ = nullptr, *txtF_ = nullptr;
    QLineEdit *txtResX_ = nullptr, *txtResY_ = nullptr, *txtPixelX_ = nullptr, *txtPixelY_ = nullptr;
    QLineEdit *txtCCDFieldX_ = nullptr, *txtCCDFieldY_ = nullptr;
    std::array<QLineEdit*, 3> txtPxWidth_{}, txtPxHeight_{}, txtCCDX_{}, txtCCDY_{};
    QLineEdit *txtPixelXReal_ = nullptr, *txtPixelYReal_ = nullptr, *txtCCDFieldXReal_ = nullptr,
              *txtCCDFieldYReal_ = nullptr, *txtXresReal_ = nullptr, *txtYresReal_ = nullptr;
    std::array<QLineEdit*, kOrientBoxes> orient_{};
    QCheckBox* chkHeaderUpdate_ = nullptr;
};

// Opens the dialog modally (the main window's "Optik / CCD-Feld").
void showCalcCCDField(QWidget* parent);

} // namespace kov
