#pragma once
// The window "Geräteeinstellung": mirrors PortSetting into its controls and
// passes every control event to it. Members of a control array are named
// "name(index)".
#include <QDialog>
#include <array>

#include "acquisition/portsetting/port_setting.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kov {

class FrmPortSetting : public QDialog {
public:
    explicit FrmPortSetting(QWidget* parent = nullptr);

    PortSetting& rules() { return rules_; }
    void cmdEnd_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the rules' values in the controls without running their handlers again.
    void refresh();
    template <typename F> void handle(F&& f);
    QLineEdit* parkBox(const char* name, float max, std::string PortSetting::*text);

    PortSetting rules_;
    QLabel* lblVersion_ = nullptr;
    QComboBox* cboKamera_ = nullptr;
    QCheckBox* chkCCDMirror_ = nullptr;
    QCheckBox* chkCCDMirrorY_ = nullptr;
    QCheckBox* chkGuider_ = nullptr;
    QCheckBox* chkAutoKuehlung_ = nullptr;
    QCheckBox* chkNoTalvoControl_ = nullptr;
    std::array<QRadioButton*, 2> optTeleskopType_{};
    QCheckBox* chkAktivateScope_ = nullptr;
    QGroupBox* fraParkposi_ = nullptr;
    QLineEdit* txtParkAlt_ = nullptr;
    QLineEdit* txtParkAtz_ = nullptr;
    std::array<QPushButton*, 6> testButtons_{};
    bool refreshing_ = false;
};

// Opens the dialog modally; afterwards dialogState().DialogOK tells whether the
// model changed and the program must end.
void showPortSetting(QWidget* parent);

} // namespace kov
