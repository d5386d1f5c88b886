#pragma once
// frmDarkSerie, "Einstellungen Mehrfachserie": the modal editor of the
// multi-series table. It shows DarkSeriesTable's fields and hands the user's
// actions to it.
#include <QDialog>
#include <array>

#include "acquisition/camwindow/dark_series_table.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kov {

class FrmDarkSerie : public QDialog {
public:
    explicit FrmDarkSerie(QWidget* parent = nullptr);
    DarkSeriesTable& table() { return table_; }

    // "&OK", "&Übernehmen", "&Abbruch" as the buttons run them.
    void cmdStart_Click();
    void cmdEnd_Click();
    void cmdCancel_Click();

private:
    struct RowWidgets {
        QLineEdit* txtPosi = nullptr;
        QCheckBox* chkAktiv = nullptr;
        QLineEdit* txtTime = nullptr;
        QLineEdit* txtAnz = nullptr;
        QLineEdit* txtTemp = nullptr;
        QComboBox* cboBinning = nullptr;
        QLineEdit* txtSubDir = nullptr;
        QCheckBox* chkAsk = nullptr;
        QCheckBox* chkMitteln = nullptr;
        QLineEdit* txtBemerkung = nullptr;
    };
    void readControls();
    void showTable();
    void EnableDarkSetRow(int row);

    DarkSeriesTable table_;
    std::array<RowWidgets, kDarkSetCount> rows_{};
    QLineEdit* txtWaitAfterTempChange_ = nullptr;
};

// Opens the editor modally: DialogOK is cleared first and set only by "&OK";
// returns it.
bool showDarkSerieDialog(QWidget* parent);

} // namespace kov
