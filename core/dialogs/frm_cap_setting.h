#pragma once
// The window "Vorgaben für neu erstellte Bilder": wires its controls to the
// rules of cap_setting.h. Members of a control array are named "name(index)".
#include <QDialog>
#include <array>

#include "core/dialogs/cap_setting.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kov {

class FrmCapSetting : public QDialog {
public:
    explicit FrmCapSetting(QWidget* parent = nullptr);

    // The handlers, as the controls call them.
    void cmdEnd_Click();
    void cmdCancel_Click();

private:
    CapSettingControls controls() const;
    void fill(const CapSettingControls& c);
    QLineEdit* numberBox(const char* name, float min, float max);

    std::array<QRadioButton*, 3> optDisplayRange_{};
    std::array<QRadioButton*, 4> optFlipSaveModus_{};
    QComboBox* cboColTable_ = nullptr;
    QCheckBox* chkInv_ = nullptr;
    QCheckBox* chkAstroArtValues_ = nullptr;
    QLineEdit* txtCutAutoMin_ = nullptr;
    QLineEdit* txtCutAutoMax_ = nullptr;
    QLineEdit* txtExpLimit_ = nullptr;
};

// Opens the dialog modally over the parent.
void showCapSetting(QWidget* parent);

} // namespace kov
