/*
 * Checks that the colour dialog shows the three stored line and frame colours as swatches and
 * writes changed ones back only on OK. The fixture seeds the settings, the dialog copies them when
 * constructed, and a scripted colour choice changes just the dialog's copy until cmdOK is clicked.
 */
#include <QFrame>
#include <QPushButton>

#include "core/dialogs/frm_cols.h"
#include "core/settings/settings.h"
#include "tests/core/dialogs/dialog_fixture.h"

namespace kov::test {
namespace {

class Cols : public DialogTest {
protected:
    // Each seed fills a different byte, so a swapped row or a reversed channel order gives a
    // visibly wrong colour.
    Cols()
    {
        settings().XLine = 0x0000FF;
        settings().YLine = 0x00FF00;
        settings().GuideFrame = 0xFF0000;
    }
};

TEST_F(Cols, SwatchesShowTheColoursAndOkWithoutChangesKeepsThem)
{
    FrmCols d;
    EXPECT_EQ(d.windowTitle().toStdString(), "Farbeinstellungen");
    // 0x00BBGGRR: red in the lowest byte.
    EXPECT_EQ(child<QFrame>(d, "picColLineX")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(child<QFrame>(d, "picColGuide")->palette().color(QPalette::Window), QColor(0, 0, 255));
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(settings().XLine, 0x0000FF);
    EXPECT_EQ(settings().YLine, 0x00FF00);
    EXPECT_EQ(settings().GuideFrame, 0xFF0000);
}

TEST_F(Cols, ChosenColoursReachTheSettingsOnlyWithOk)
{
    {
        FrmCols d;
        services.ui().expectColor(0x123456);
        child<QPushButton>(d, "cmdXLineCol")->click();
        EXPECT_EQ(d.swatch(0), 0x123456u);
        child<QPushButton>(d, "cmdCancel")->click();
        EXPECT_EQ(settings().XLine, 0x0000FF);
    }
    // The cancelled dialog is already gone, so this one loads the settings afresh and must find
    // XLine unchanged.
    FrmCols d;
    // Answers are used in the order queued: the first goes to the cmdYLineCol click, the second to
    // cmdGuideCol.
    services.ui().expectColor(0x654321).expectColor(0x0A0B0C);
    child<QPushButton>(d, "cmdYLineCol")->click();
    child<QPushButton>(d, "cmdGuideCol")->click();
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(settings().XLine, 0x0000FF);
    EXPECT_EQ(settings().YLine, 0x654321);
    EXPECT_EQ(settings().GuideFrame, 0x0A0B0C);
}

TEST_F(Cols, CancellingTheColourDialogKeepsTheSwatch)
{
    FrmCols d;
    services.ui().expectColorCancel();
    child<QPushButton>(d, "cmdGuideCol")->click();
    EXPECT_EQ(d.swatch(2), 0xFF0000u);
    EXPECT_EQ(child<QFrame>(d, "picColGuide")->palette().color(QPalette::Window), QColor(0, 0, 255));
}

} // namespace
} // namespace kov::test
