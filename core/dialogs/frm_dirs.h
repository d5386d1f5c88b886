#pragma once
// The window "Verzeichnisauswahl": wires its controls to the rules of dirs.h.
#include <QDialog>
#include <array>

#include "core/dialogs/dirs.h"

class QCheckBox;
class QLineEdit;

namespace kov {

class FrmDirs : public QDialog {
public:
    explicit FrmDirs(QWidget* parent = nullptr);
    ~FrmDirs() override;

    void cmdEnd_Click();
    void cmdCancel_Click();
    void cmdSelDir_Click(int index);
    void txtDir_LostFocus(int index);
    void txtPrefix_LostFocus();
    void chkSetDirsAfterUse_Click();

private:
    std::array<QLineEdit*, kDirRows> txtDir_{};
    QLineEdit* txtPrefix_ = nullptr;
    QCheckBox* chkSetDirsAfterUse_ = nullptr;
};

void showDirs(QWidget* parent);

} // namespace kov
