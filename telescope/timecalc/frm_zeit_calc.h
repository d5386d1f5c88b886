#pragma once
// The sidereal time calculator window frmZeitCalc ("Sternzeit"): its controls,
// wired to the calculator's logic (zeit_calc.h), which holds every rule.
#include <QWidget>
#include <array>
#include <functional>

#include "telescope/timecalc/zeit_calc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kov {

class FrmZeitCalc : public QWidget {
public:
    FrmZeitCalc();
    ~FrmZeitCalc() override;

    ZeitCalc& logic() { return calc_; }
    void load();
    // Shows the logic's values in the controls.
    void refreshControls();
    // Back to the default size (also a double click on the window).
    void defaultSize();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    ZeitCalc calc_;
    bool refreshing_ = false;
    std::array<QLineEdit*, 3> txtOrtszeit_{};
    std::array<QLineEdit*, 3> txtDatum_{};
    QLineEdit* txtLGrad_ = nullptr;
    QCheckBox* chkSZ_ = nullptr;
    QCheckBox* chkAktuell_ = nullptr;
    QPushButton* cmdCalc_ = nullptr;
    QLabel *lblUT_ = nullptr, *lblST_ = nullptr, *lblJulDat_ = nullptr, *lblJulDat0_ = nullptr;
};

// Shows the calculator (the main window's "Sternzeit"): an open one comes to
// the front; otherwise a new one loads, put into the main window by `host`.
void showZeitCalc(const std::function<void(QWidget*)>& host);
// The open calculator window, or null.
FrmZeitCalc* zeitCalc();

} // namespace kov
