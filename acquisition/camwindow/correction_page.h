#pragma once
// The "Korrektur" tab page (page 1 of fraCam): the groups "Darkfield" and
// "Flatfield" and the pixel-correction switches. It only shows the tab's
// fields and hands the user's actions to CorrectionTab.
#include <QWidget>
#include <array>

#include "acquisition/camwindow/correction_tab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kov {

class CamWindow;

class CorrectionPage : public QWidget {
public:
    CorrectionPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    // Runs a handler, then redraws the window (and this page).
    template <class F> void act(F&& handler);

    CamWindow& w_;
    bool refreshing_ = false;
    QCheckBox* chkDF_ = nullptr;
    QLineEdit* txtDarkFrame_ = nullptr;
    QPushButton* cmdDarkframe_ = nullptr;
    QPushButton* cmdOpenDarkFrameFile_ = nullptr;
    QCheckBox* chkDAutoSel_ = nullptr;
    QCheckBox* chkNotNegValues_ = nullptr;
    QLabel* label10_ = nullptr;
    QLineEdit* txtDFNoNegOffset_ = nullptr;
    QCheckBox* chkFF_ = nullptr;
    QLineEdit* txtFFFrame_ = nullptr;
    QPushButton* cmdFField_ = nullptr;
    QPushButton* cmdOpenFlatFile_ = nullptr;
    QCheckBox* chkFAutoSel_ = nullptr;
    std::array<QCheckBox*, kPixKorrBoxes> chkPixKorr_{};
};

} // namespace kov
