#pragma once
// The telescope hand box window frmTeleskopMini: its controls, wired to the
// hand box's logic (hand_box.h), which holds every rule.
#include <QWidget>
#include <array>
#include <functional>

#include "telescope/handbox/hand_box.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kov {

class FrmTeleskopMini : public QWidget {
public:
    FrmTeleskopMini();
    ~FrmTeleskopMini() override;

    // Form_Load: false when opening failed (shown already); the window is then not to be shown.
    bool load();
    HandBox& logic() { return box_; }
    // Shows the logic's values in the controls.
    void refreshControls();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void place(const HandBoxPlacement& p);
    // Runs a handler and shows what it changed.
    void act(const std::function<void(HandBox&)>& handler);

    HandBox box_;
    bool refreshing_ = false;
    QLabel* lblFrmCaption_ = nullptr;
    QCheckBox* chkHeaderUpdate_ = nullptr;
    std::array<QRadioButton*, 4> optSpeed_{};
    std::array<QPushButton*, 4> direction_{}; // by DirButton
    QComboBox* cboMoveArt_ = nullptr;
    QComboBox* cboMoveTime_ = nullptr;
    QCheckBox* chkMirrorNS_ = nullptr;
    QCheckBox* chkMirrorEW_ = nullptr;
    QLineEdit* txtObjektDE_ = nullptr;
    QLineEdit* txtObjektRA_ = nullptr;
    QLineEdit *txtSidTime_ = nullptr, *txtAtz_ = nullptr, *txtAlt_ = nullptr, *txtObjName_ = nullptr,
              *txtRA_ = nullptr, *txtDE_ = nullptr;
};

// Shows the hand box: an open one is brought to the front; otherwise a new
// one opens (which connects the telescope) and `host` puts it inside the
// main window. Nothing stays open when opening failed.
void showTeleskopMini(const std::function<void(QWidget*)>& host);
// The open hand box window, or null.
FrmTeleskopMini* teleskopMini();
// The main window's resize: places the open hand box at its right edge.
void OptiPositionTeleskopMini();

} // namespace kov
