#pragma once
// The "Serien" tab page (page 2 of fraCam): count, interval, directory and
// sub-directory of a series, its kind, the multi-series box, the start
// button and the frame "Nach Serienende". It shows SeriesTab's fields and
// hands the user's actions to it.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kov {

class CamWindow;
class SeriesTab;

class SeriesPage : public QWidget {
public:
    SeriesPage(CamWindow& w, QWidget* parent = nullptr);
    ~SeriesPage() override;
    // Shows the window's current values.
    void refresh();

private:
    // Runs a handler, then redraws the window (and this page).
    template <class F> void act(F&& handler);
    void giveRequestedFocus();

    CamWindow& w_;
    bool refreshing_ = false;
    QComboBox* cboSAnzahl_ = nullptr;
    QComboBox* cboSerienInterval_ = nullptr;
    QLineEdit* txtSerienDir_ = nullptr;
    QPushButton* cmdOpenSerie_ = nullptr;
    QLineEdit* txtSubDir_ = nullptr;
    QComboBox* cboMathFunktion_ = nullptr;
    QCheckBox* chkMSerie_ = nullptr;
    QPushButton* cmdStartSerie0_ = nullptr;
    QCheckBox* chkParkScope_ = nullptr;
    QCheckBox* chkCooloff_ = nullptr;
    QCheckBox* chkShutdown_ = nullptr;
    QComboBox* cboShutdown_ = nullptr;
};

// The "Repeat" button (cmdStartSerie 2) of the "Aufnahme:" frame: its caption
// and enabled state from the window, and its press.
void refreshRepeatButton(CamWindow& w, QPushButton* button);
void cmdRepeat_Click(CamWindow& w);

} // namespace kov
