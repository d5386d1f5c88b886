#pragma once
// The telescope goto window frmTeleskopGoto: its controls, wired to the goto
// logic (teleskop_goto.h), which holds every rule.
#include <QWidget>
#include <array>
#include <functional>

#include "telescope/goto/teleskop_goto.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kov {

class FrmTeleskopGoto : public QWidget {
public:
    FrmTeleskopGoto();
    ~FrmTeleskopGoto() override;

    TeleskopGoto& logic() { return goto_; }
    void load();
    // Shows the logic's values in the controls.
    void refreshControls();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Runs a handler; a close asked for while it ran follows afterwards.
    void act(const std::function<void(TeleskopGoto&)>& handler);

    TeleskopGoto goto_;
    bool refreshing_ = false;
    bool closeAfterRun_ = false;
    QLineEdit* txtObjectNumber_ = nullptr;
    QComboBox* cboStar_ = nullptr;
    QComboBox* cboRefStar_ = nullptr;
    QLabel* lblObjektInfo_ = nullptr;
    QProgressBar* pbrRA_ = nullptr;
    QProgressBar* pbrDE_ = nullptr;
    QLabel* lblOrgValue_ = nullptr;
    std::array<QPushButton*, 6> cmdRetBright_{};
    QComboBox* cboStandortName_ = nullptr;
    QLineEdit *txtLaengengrad_ = nullptr, *txtBreitengrad_ = nullptr, *txtScopeDate_ = nullptr,
              *txtScopeTime_ = nullptr, *txtUTCGap_ = nullptr, *txtSidTime_ = nullptr;
};

// Shows the goto window (the hand box's "LX200" button): an open one comes to
// the front; otherwise a new one loads, put into the main window by `host`.
void showTeleskopGoto(const std::function<void(QWidget*)>& host);
// The open goto window, or null.
FrmTeleskopGoto* teleskopGoto();
// Lets the hand box's "LX200" button open the goto window through `host`.
void installTeleskopGoto(std::function<void(QWidget*)> host);

} // namespace kov
