// The window wires the list and boxes to the rules.
#include "telescope/sites/frm_location.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/settings/settings.h"
#include "frame/record/frame_globals.h"
#include "tests/core/dialogs/dialog_fixture.h"

namespace kov::test {
namespace {

// The file names Jena first and marks it active, while the list is sorted by name: Bonn becomes
// row 0 and Jena row 1. The file has to be written before a case builds its window.
class FrmLocationTest : public DialogTest {
protected:
    FrmLocationTest()
    {
        services.ui().autoAcknowledge(true);
        const SiteTexts bonn = {"Bonn", "-7", "6", "0", "50", "44", "0", "60", "1"};
        const SiteTexts jena = {"Jena", "-11", "35", "0", "50", "56", "0", "155", "1"};
        writeFile(sitesFile(), siteEntry(jena, "") + "Y\r\n" + siteEntry(bonn, "") + "N\r\n");
    }
};

TEST_F(FrmLocationTest, ShowsTheActiveSiteInItsBoxes)
{
    FrmLocation w;
    EXPECT_EQ(w.objectName(), "frmLocation");
    EXPECT_EQ(child<QLabel>(w, "lblFrmCaption")->text(), "Standort");
    auto* list = child<QListWidget>(w, "lstStandorte");
    // Stops the case here on a wrong count, because item(0) of an empty list would be a null
    // pointer.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith("Bonn "));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->font().family(), "Courier");
    EXPECT_EQ(child<QLineEdit>(w, "txtStandort")->text(), "Jena");
    EXPECT_EQ(child<QLineEdit>(w, "txtLongitude(1)")->text(), "35");
    EXPECT_EQ(child<QLineEdit>(w, "txtLatitude(0)")->text(), "50");
    EXPECT_EQ(child<QLineEdit>(w, "txtElevation")->text(), "155");
    EXPECT_EQ(child<QLineEdit>(w, "txtTimeDiff")->text(), "1");
    list->setCurrentRow(0);
    EXPECT_EQ(child<QLineEdit>(w, "txtStandort")->text(), "Bonn");
    EXPECT_EQ(child<QLineEdit>(w, "txtStandort")->maxLength(), 30);
}

TEST_F(FrmLocationTest, TypedValuesAreFilteredCheckedAndTakenByOk)
{
    FrmLocation w;
    auto* degrees = child<QLineEdit>(w, "txtLongitude(0)");
    degrees->clear();
    QTest::keyClicks(degrees, "x-1,0");
    // The degree box drops the letter and the comma while typing but keeps a leading minus.
    EXPECT_EQ(degrees->text(), "-10");
    leave(degrees);
    auto* minutes = child<QLineEdit>(w, "txtLongitude(1)");
    minutes->clear();
    QTest::keyClicks(minutes, "-47");
    // The minutes box takes no sign; the sign of the whole angle stands in the degree box alone.
    EXPECT_EQ(minutes->text(), "47");
    leave(minutes);
    // Leaving a box rewrites the entry of the current row: four columns for the degrees from
    // column 30, then three each for minutes and seconds.
    EXPECT_EQ(child<QListWidget>(w, "lstStandorte")->item(1)->text().mid(30, 10), " -10 47  0");
    auto* elevation = child<QLineEdit>(w, "txtElevation");
    elevation->clear();
    QTest::keyClicks(elevation, "12345678");
    EXPECT_EQ(elevation->text(), "123456"); // six columns
    leave(elevation);
    EXPECT_EQ(elevation->text(), "-100"); // out of range: the minimum
    EXPECT_EQ(services.ui().messages().back(), "Nur Werte von : -100 bis : 8949 erlaubt!");

    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The sign covers the minutes too: -(10 * 3600 + 47 * 60) = -38820.
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Longitude, -38820.0);
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Elevation, -100.0f);
    EXPECT_EQ(settings().Standort, "Jena");
}

// New and deleted entries live only in the window's list until OK, so neither the file nor the
// default frame may change.
TEST_F(FrmLocationTest, ClosingWithoutOkDropsEveryChange)
{
    const std::string before = readFile(sitesFile());
    {
        FrmLocation w;
        child<QPushButton>(w, "cmdNew")->click();
        EXPECT_EQ(child<QListWidget>(w, "lstStandorte")->count(), 3);
        EXPECT_EQ(child<QLineEdit>(w, "txtStandort")->text(), "_Neuer Eintrag");
        child<QPushButton>(w, "cmdDel")->click();
        // The window is also destroyed before the file is compared, so a write on closing would be
        // noticed.
        w.reject();
    }
    EXPECT_EQ(readFile(sitesFile()), before);
    // Still the initial 0: showing the active site in the boxes does not put it into the default
    // frame.
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Longitude, 0.0);
}

} // namespace
} // namespace kov::test
