#pragma once
// The start screen window: borderless, black, built in the mode of
// splashState().NoSplash when it is created. Modal as disclaimer and info
// screen, modeless as the start-up notice (closed by the start-up).
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kov {

class FrmSplash : public QDialog {
public:
    explicit FrmSplash(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdReadme_Click();
    void cmdHistory_Click();
    // The check box lost the focus: its state goes to the settings file.
    void chkNoSplash_LostFocus();

    QCheckBox* chkNoSplash() const { return chk_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, double pointSize, bool bold);
    QCheckBox* chk_ = nullptr;
    QLabel* warning_ = nullptr;
};

// Shows the start screen modally in the given mode (disclaimer or info screen)
// and returns SplashAccepted.
bool showSplashModal(QWidget* parent, int mode);

} // namespace kov
