#pragma once
// The windows "Bildberechnung": frmMath chooses the second picture and the
// operation of a two-picture arithmetic, frmMathInBox asks the constant of an
// operation with one picture. Both only wire their controls to the rules of
// math_dialog.h and math_state.h.
#include <QDialog>

#include "frame/mathdialog/math_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kov {

class FrmMath : public QDialog {
public:
    // Loads at once; loaded() is false when the dialog closed while loading.
    explicit FrmMath(QWidget* parent = nullptr);
    bool loaded() const { return loaded_; }

    void cboPic2_Click();
    void cmdKalk_Click();
    void cmdCancel_Click();
    // Closing the window in any other way is a Cancel.
    void reject() override;

private:
    MathDialog rules_;
    bool loaded_ = false;
    QLabel* lblBasisForm_ = nullptr;
    QComboBox* cboPic2_ = nullptr;
    QComboBox* cboArt_ = nullptr;
};

class FrmMathInBox : public QDialog {
public:
    explicit FrmMathInBox(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

private:
    QLineEdit* txtValue_ = nullptr;
};

// The menu's "&Mehrbildberechnung": shows frmMath modally (not at all when it
// closed while loading). Afterwards objCCDTempFrame and nMathOperation hold the
// hand-over.
void showMath(QWidget* parent);
// Shows frmMathInBox modally for nMathOperation; sMathValue holds the typed text.
void showMathInBox(QWidget* parent);
// Makes the value asks of the arithmetic use frmMathInBox (the main window's start-up).
void installMathDialogs();

} // namespace kov
