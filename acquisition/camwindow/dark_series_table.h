#pragma once
// The multi-series table editor frmDarkSerie as plain state: its 15 rows of
// inputs, the wait after a set-point change, taking the table over into the
// settings (rows ordered by their position boxes) and the default
// sub-directory and remark of a row.
#include <array>
#include <string>

#include "core/settings/settings.h"

namespace kov {

struct DarkSeriesRow {
    bool chkAktiv = false;
    std::string txtTime, txtAnz, txtTemp, txtSubDir;
    int cboBinning = -1; // -1: nothing chosen
    bool chkAsk = false;
    bool chkMitteln = false; // the shutter stays closed
    std::string txtBemerkung;
    std::string txtPosi;
};

inline const std::array<const char*, 3> kDarkSeriesBinnings = {"1x1", "2x2", "3x3"};

class DarkSeriesTable {
public:
    std::array<DarkSeriesRow, kDarkSetCount> rows;
    std::string txtWaitAfterTempChange;

    // The wait and the rows from the settings.
    void Form_Load();
    void LoadDarkSets();
    // "&Übernehmen": the wait and the rows into the settings; the rows come
    // back in their new order, numbered 1 to 15.
    void cmdEnd_Click();
    // "&OK": takes the table over and marks the dialog as accepted (DialogOK).
    void cmdStart_Click();
    // Row index, or 15 for every row.
    void cmdDefault_Click(int index);
    void cmdRemDefault_Click(int index);

    // Orders the rows by their position boxes (ties keep table order) and
    // writes positions 1 to 15 into the boxes; element k is the dialog row
    // that goes to place k.
    std::array<int, kDarkSetCount> RenumberPositions();
    void SaveDarkSets();

    // The default sub-directory and remark from a row's own values.
    std::string defaultSubDir(int row) const;
    std::string defaultRemark(int row) const;
    // The shutter and question boxes can be used only on an active row.
    bool rowOptionsEnabled(int row) const { return rows.at(static_cast<size_t>(row)).chkAktiv; }
};

} // namespace kov
