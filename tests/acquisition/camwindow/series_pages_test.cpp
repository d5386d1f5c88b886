// The multi-series table editor and the series tab pages: positions, default
// names, taking the table over, and what the pages show while a run goes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/dark_serie_dialog.h"
#include "acquisition/camwindow/dark_series_table.h"
#include "acquisition/camwindow/mosaic_page.h"
#include "acquisition/camwindow/mosaic_run.h"
#include "acquisition/camwindow/series_page.h"
#include "core/dialogs/dialog_state.h"
#include "core/settings/settings.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

class DarkSeriesTest : public CamTest {
protected:
    DarkSeriesTest()
    {
        auto& sets = settings().DarkSets;
        for (int i = 0; i < kDarkSetCount; ++i)
            sets[static_cast<size_t>(i)].SubDir = "s" + std::to_string(i);
        settings().WaitTime = 180;
        t.Form_Load();
    }
    DarkSeriesTable t;
};

TEST_F(DarkSeriesTest, TakingOverOrdersRowsByTheirPositionsAndNumbersThemAgain)
{
    const char* posi[] = {"3", "1", "2", "1"};
    for (size_t i = 0; i < t.rows.size(); ++i)
        t.rows[i].txtPosi = i < 4 ? posi[i] : "0";
    t.rows[5].txtPosi = "255";
    t.rows[7].txtPosi = "255";
    t.txtWaitAfterTempChange = "60";
    t.cmdEnd_Click();
    std::string order;
    for (const auto& d : settings().DarkSets)
        order += d.SubDir + " ";
    // Zeros first in table order, then 1, 1, 2, 3, and the 255s last in table order.
    EXPECT_EQ(order, "s4 s6 s8 s9 s10 s11 s12 s13 s14 s1 s3 s2 s0 s5 s7 ");
    for (size_t i = 0; i < t.rows.size(); ++i)
        EXPECT_EQ(t.rows[i].txtPosi, std::to_string(i + 1));
    EXPECT_EQ(t.rows[0].txtSubDir, "s4"); // the dialog shows the new order
    EXPECT_EQ(settings().WaitTime, 60);
}

TEST_F(DarkSeriesTest, DefaultNamesFromARowsOwnValues)
{
    auto& r = t.rows[2];
    r.chkMitteln = true;
    r.txtTime = "300";
    r.txtTemp = "20";
    r.cboBinning = 1;
    r.txtAnz = "15";
    t.cmdDefault_Click(2);
    t.cmdRemDefault_Click(2);
    EXPECT_EQ(r.txtSubDir, "d0300s20c2b015x");
    EXPECT_EQ(r.txtBemerkung, "Serie:300s; 20°/C; Bin.:2x2; Anz.:15x");
    EXPECT_EQ(t.rows[3].txtSubDir, "s3");
    t.cmdDefault_Click(kDarkSetCount); // all rows at once
    EXPECT_EQ(t.rows[3].txtSubDir, "l0000s00c1b000x");
    EXPECT_EQ(t.rows[2].txtSubDir, "d0300s20c2b015x");
}

TEST_F(DarkSeriesTest, OkAloneAcceptsAndOnlyTakingOverChangesTheSettings)
{
    t.rows[0].chkAktiv = true;
    t.rows[0].txtAnz = "7";
    EXPECT_FALSE(settings().DarkSets[0].Aktiv); // edits stay in the dialog
    dialogState().DialogOK = false;
    t.cmdStart_Click();
    EXPECT_TRUE(dialogState().DialogOK);
    EXPECT_TRUE(settings().DarkSets[0].Aktiv);
    EXPECT_EQ(settings().DarkSets[0].Anz, 7);
}

TEST_F(DarkSeriesTest, DialogCancelTakesNothingOver)
{
    FrmDarkSerie dialog;
    auto* anz = dialog.findChild<QLineEdit*>("txtAnz_0");
    auto* aktiv = dialog.findChild<QCheckBox*>("chkAktiv_0");
    auto* ask = dialog.findChild<QCheckBox*>("chkAsk_0");
    ASSERT_TRUE(anz && aktiv && ask);
    EXPECT_FALSE(ask->isEnabled()); // an inactive row offers no question
    aktiv->click();
    EXPECT_TRUE(ask->isEnabled());
    anz->setText("12");
    dialog.cmdCancel_Click();
    EXPECT_FALSE(settings().DarkSets[0].Aktiv);
    dialog.cmdEnd_Click();
    EXPECT_EQ(settings().DarkSets[0].Anz, 12);
}

// An accessibility client ticking a row's "Aktiv" (no click) offers that row's
// question and shutter boxes and gives its inputs their normal background, as
// a click does; unticking takes both back.
TEST_F(DarkSeriesTest, EveryRowsActiveBoxFollowsItsStateHoweverItChanges)
{
    FrmDarkSerie dialog;
    const QColor normal = dialog.palette().color(QPalette::Base);
    const QColor inactive = dialog.palette().color(QPalette::Window);
    ASSERT_NE(normal, inactive);
    for (int i = 0; i < kDarkSetCount; ++i) {
        SCOPED_TRACE(i);
        const QString row = "_" + QString::number(i);
        auto* aktiv = dialog.findChild<QCheckBox*>("chkAktiv" + row);
        auto* ask = dialog.findChild<QCheckBox*>("chkAsk" + row);
        auto* dark = dialog.findChild<QCheckBox*>("chkMitteln" + row);
        auto* time = dialog.findChild<QLineEdit*>("txtTime" + row);
        ASSERT_TRUE(aktiv && ask && dark && time);
        ASSERT_FALSE(aktiv->isChecked());
        for (const bool on : {true, false}) {
            ASSERT_TRUE(toggleFromOutside(aktiv));
            EXPECT_EQ(ask->isEnabled(), on);
            EXPECT_EQ(dark->isEnabled(), on);
            EXPECT_EQ(time->palette().color(QPalette::Base), on ? normal : inactive);
        }
    }
}

TEST_F(CamTest, PagesShowTheStopButtonOfTheRunningRunOnly)
{
    CamWindow w;
    SeriesPage series(w);
    MosaicPage mosaic(w);
    auto* start = series.findChild<QPushButton*>("cmdStartSerie_0");
    auto* mosaicStart = mosaic.findChild<QPushButton*>("cmdStartSerie_1");
    ASSERT_TRUE(start && mosaicStart);
    EXPECT_EQ(start->text(), "Start Serie");
    EXPECT_EQ(mosaicStart->text(), "Start Mosaik");
    // A run of the series button: start buttons locked, its own reads "Stop".
    w.startButtonsEnabled = false;
    w.series.cmdStartSerie[0] = "Stop";
    series.refresh();
    mosaic.refresh();
    EXPECT_EQ(start->text(), "Stop");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(mosaicStart->isEnabled());
    // Typing a letter into a mosaic box puts its default in at once.
    auto* overlap = mosaic.findChild<QComboBox*>("cboMosaikUeberlappung");
    ASSERT_TRUE(overlap);
    overlap->setEditText("x");
    EXPECT_EQ(w.series.mosaicTab().cboMosaikUeberlappung, "0");
    EXPECT_EQ(overlap->currentText(), "0");
}

} // namespace
} // namespace kov::test
