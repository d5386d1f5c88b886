// The setup dialog of d_SetupCCD, scripted: it shows talvo.ini, only its OK
// closes it, and the OK writes the file and sets model and set-point.
#include "tests/plugins/talvodrv/drv_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace kov::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

// SetupCCD holds its caller in a modal event loop, so the tests pass their clicks and checks to
// setupWithDialog as a script that runs inside that loop. The script has to finish with a click on
// OK (control 1), because SetupCCD does not return while the dialog is open.
class DrvSetupDialog : public DrvFake {
protected:
    // Runs d_SetupCCD(0) with the script acting on the dialog once it shows.
    void setupWithDialog(std::function<void(QWidget&)> script)
    {
        bool ran = false;
        // Queued before the call because SetupCCD blocks: the timer fires only when the dialog's
        // event loop runs, and by then the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            script(*dialog);
        });
        EXPECT_EQ(d().SetupCCD(0), 1);
        EXPECT_TRUE(ran);
    }
    template <class W> static W* control(QWidget& dialog, int id)
    {
        // Both object name and type must match: id 1003 with QRadioButton looks for a QRadioButton
        // named ctl1003.
        W* w = dialog.findChild<W*>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // The level sent for a warm chip (28.7 C): 15 with the cooler on at a lower set-point, 16 when off.
    uint8_t levelForWarmChip()
    {
        // Earlier writes are dropped so that the search below sees only what GetInfo sends; a test
        // checks the writes made by OK before it calls this.
        ftfake::clearRecord();
        ftfake::replyAlways(0x42, {raw16(1023)});
        d().GetInfo();
        for (const auto& w : ftfake::writes())
            if (w.size() == 2 && w[0] == 0x30)
                return w[1];
        // 99 is neither 15 nor 16, so a missing 0x30 write fails the caller's comparison.
        return 99;
    }
};

TEST_F(DrvSetupDialog, OpensWithTheSavedSettingsAndOnlyOkClosesIt)
{
    writeIni("[parameter]\ncamera=3\ncooling=On\ntemperature=-15\n");
    start();
    setupWithDialog([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "TALVO - camera setup V2.0");
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(control<QRadioButton>(dialog, 1003)->isChecked());
        EXPECT_FALSE(control<QRadioButton>(dialog, 1000)->isChecked());
        EXPECT_TRUE(control<QCheckBox>(dialog, 1005)->isChecked());
        EXPECT_EQ(control<QLineEdit>(dialog, 1004)->text(), "-15.0");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        dialog.close();
        EXPECT_TRUE(dialog.isVisible()) << "neither Escape nor closing ends it";
        control<QPushButton>(dialog, 1)->click();
    });
    EXPECT_THAT(ftfake::writes(), Contains(Bytes{0x76, 0xE6, 0x05, 0x77, 0xDB, 0x08})) << "TALVO3200's chip";
    EXPECT_EQ(levelForWarmChip(), 15) << "cooling on at -15 C";
}

TEST_F(DrvSetupDialog, CoolingOffWritesOffAndSwitchesTheCoolerOffWhateverTheBoxHolds)
{
    writeIni("[parameter]\ncamera=0\ncooling=On\ntemperature=-20\n");
    start();
    setupWithDialog([&](QWidget& dialog) {
        control<QRadioButton>(dialog, 1012)->click();
        control<QCheckBox>(dialog, 1005)->click();
        auto* edit = control<QLineEdit>(dialog, 1004);
        edit->setText("-25");
        control<QPushButton>(dialog, 1)->click();
    });
    // Radio 1012 is saved as camera 4, so the ids do not simply count up from 1000. The
    // temperature is saved as typed, -25 and not -25.0.
    EXPECT_EQ(readFile(iniPath()), "[parameter]\ncamera=4\ncooling=Off\ntemperature=-25\n");
    EXPECT_THAT(ftfake::writes(), Contains(Bytes{0x76, 0x08, 0x08, 0x77, 0x1C, 0x0C})) << "TALVO6303's chip";
    // With -25 as the set-point the warm chip would get 15, so 16 shows that the cleared box
    // overrides the temperature.
    EXPECT_EQ(levelForWarmChip(), 16) << "set-point 100.0: cooler off";
}

TEST_F(DrvSetupDialog, OnlyTheExactTextOnTicksTheCoolingBox)
{
    writeIni("[parameter]\ncamera=9\ncooling=on\ntemperature=5\n");
    start();
    setupWithDialog([&](QWidget& dialog) {
        EXPECT_FALSE(control<QCheckBox>(dialog, 1005)->isChecked());
        EXPECT_TRUE(control<QRadioButton>(dialog, 1000)->isChecked())
            << "an unknown model shows as the first";
        EXPECT_EQ(control<QLineEdit>(dialog, 1004)->text(), "+5.0");
        EXPECT_EQ(control<QLineEdit>(dialog, 1004)->maxLength(), 19);
        control<QCheckBox>(dialog, 1005)->click();
        control<QLineEdit>(dialog, 1004)->setText("-7.5 C");
        control<QPushButton>(dialog, 1)->click();
    });
    EXPECT_EQ(readFile(iniPath()), "[parameter]\ncamera=0\ncooling=On\ntemperature=-7.5 C\n");
    EXPECT_EQ(levelForWarmChip(), 15);
    // The record now holds only the writes of the GetInfo call just made, so this rules out an off
    // level there.
    EXPECT_THAT(ftfake::writes(), Not(Contains(Bytes{0x30, 16})));
}

} // namespace
} // namespace kov::test
