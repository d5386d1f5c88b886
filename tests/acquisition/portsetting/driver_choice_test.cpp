/*
 * Checks how the port setting dialog gets its telescope driver and what each outcome of the
 * chooser does to the settings, the radio buttons and an open hand box. The chooser comes up when
 * the driver type is selected or loaded with no driver stored, and whenever cmdAscomSetting is
 * clicked. A chosen name goes into AscomScopeName at once, even if the dialog is cancelled
 * afterwards, while ScopeType is checked after OK. The first group of tests scripts the chooser's
 * answer; the second operates the real chooser window from a timer.
 */
#include <QListWidget>
#include <QTimer>
#include <cstdlib>

#include "core/settings/settings.h"
#include "platform/ascom/chooser_dialog.h"
#include "platform/ascom/driver_factory.h"
#include "platform/ascom/driver_profile.h"
#include "telescope/command/scope_state.h"
#include "tests/acquisition/portsetting/portsetting_fixture.h"

namespace kov::test {
namespace {

// Replaces the chooser by a function that notes the driver name it was given and then returns the
// prepared answer or throws. Answer and failure must be set before the action that opens the
// chooser, which can be the dialog's constructor.
class DriverChoice : public PortSettingTest {
protected:
    DriverChoice()
    {
        // With a model already chosen and left alone, OK asks no question about changed hardware.
        selectCamType(21);
        portSettingLinks().chooseDriver = [this](const std::string& current) {
            asked.push_back(current);
            if (fail)
                throw std::runtime_error("kein Profil");
            return answer;
        };
    }
    std::vector<std::string> asked;
    // Left empty, it stands for a cancelled chooser.
    std::string answer;
    bool fail = false;
};

TEST_F(DriverChoice, DriverTypeWithoutADriverOpensTheChooserAndItsCancelMeansNoTelescope)
{
    FrmPortSetting d;
    // The signal is handled within setChecked, so the chooser has already answered when this
    // returns.
    child<QRadioButton>(d, "optTeleskopType(1)")->setChecked(true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "");
    // With no driver stored, the program's own driver is tried as well; with one stored it is not.
    EXPECT_EQ(ownDriverCreated, 1);
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(0)")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(d, "fraParkposi")->isHidden());
    EXPECT_FALSE(child<QCheckBox>(d, "chkAktivateScope")->isEnabled());
    click(d, "cmdEnd");
    EXPECT_EQ(settings().ScopeType, 0);
}

TEST_F(DriverChoice, DriverTypeStoredWithoutADriverAsksForOneAtLoad)
{
    // Type 1 without a name is incomplete, so the question comes while the dialog is being
    // constructed.
    settings().ScopeType = 1;
    answer = ascom::kSimulatorProgId;
    FrmPortSetting d;
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(1)")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(d, "fraParkposi")->isHidden());
    EXPECT_EQ(settings().AscomScopeName, "Kovalo.Simulator");
}

TEST_F(DriverChoice, DriverTypeWithAChosenDriverTakesIt)
{
    answer = ascom::kLx200SimProgId;
    FrmPortSetting d;
    child<QRadioButton>(d, "optTeleskopType(1)")->setChecked(true);
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(1)")->isChecked());
    EXPECT_EQ(settings().AscomScopeName, "Kovalo.LX200"); // at once, as the chooser answers
    click(d, "cmdEnd");
    EXPECT_EQ(settings().ScopeType, 1);
    EXPECT_EQ(settings().ScopeType, 1);
    EXPECT_EQ(settings().AscomScopeName, "Kovalo.LX200");
}

TEST_F(DriverChoice, CancellingTheChooserKeepsTheDriverAndItsConnection)
{
    settings().ScopeType = 1;
    settings().AscomScopeName = ascom::kSimulatorProgId;
    // The test keeps its own reference, to check afterwards that the hand box still holds this
    // very object and that it is still connected.
    auto scope = ascom::createTelescope(ascom::kSimulatorProgId);
    scope->setConnected(true);
    openHandBox(scope);
    FrmPortSetting d;
    click(d, "cmdAscomSetting");
    // The stored name is passed along as the current choice. Cancelling falls back to no telescope
    // only if there was no name to keep.
    EXPECT_EQ(asked, std::vector<std::string>{"Kovalo.Simulator"});
    EXPECT_EQ(settings().AscomScopeName, "Kovalo.Simulator");
    EXPECT_EQ(handBox().ScopeObj, scope);
    EXPECT_TRUE(scope->Connected());
    EXPECT_EQ(handBoxUnloads, 0);
}

TEST_F(DriverChoice, AnotherDriverClosesTheHandBoxAndReleasesTheOldDriver)
{
    settings().ScopeType = 1;
    settings().AscomScopeName = ascom::kSimulatorProgId;
    // Handed over without keeping a reference, so the hand box's ScopeObj is the one the test can
    // watch being cleared.
    openHandBox(ascom::createTelescope(ascom::kSimulatorProgId));
    answer = "indi://localhost:7624/Telescope Simulator";
    FrmPortSetting d;
    click(d, "cmdAscomSetting");
    EXPECT_EQ(settings().AscomScopeName, answer);
    EXPECT_EQ(settings().AscomScopeName, answer);
    EXPECT_EQ(handBoxUnloads, 1);
    EXPECT_EQ(handBox().ScopeObj, nullptr);
    click(d, "cmdCancel"); // the driver name was taken at once
    EXPECT_EQ(settings().AscomScopeName, answer);
}

TEST_F(DriverChoice, AChooserThatFailsEmptiesTheDriverAndSaysSo)
{
    settings().ScopeType = 1;
    settings().AscomScopeName = ascom::kSimulatorProgId;
    // Loading with a stored driver does not ask, so the exception comes only with the click below.
    fail = true;
    FrmPortSetting d;
    services.ui().expectMsgBox(MsgResult::Ok);
    click(d, "cmdAscomSetting");
    EXPECT_EQ(services.ui().messages().back(),
              "ASCOM ist nicht installiert!\rWeitere Info siehe https://ascom-standards.org");
    // Unlike a cancel, which keeps the old name, a failure clears it.
    EXPECT_EQ(settings().AscomScopeName, "");
}

// The chooser window itself, as the dialog opens it: the simulated telescope,
// the simulated LX200 driver and the INDI devices of the driver list.
class ChooserWindow : public PortSettingTest {
protected:
    ChooserWindow()
    {
        // A tab separates the driver's id, which goes into the settings, from the text shown in
        // the list.
        writeFile(home / "telescope_drivers.txt",
                  "indi://localhost:7624/Telescope Simulator\tINDI: Telescope Simulator (localhost:7624)\n");
        portSettingLinks().createOwnDriver = nullptr; // the real attempt, which finds no such driver yet
    }
    // Members are initialised before the constructor body runs, so the variable is already set
    // when the driver list is written.
    ScopedEnv kovaloHome_{"KOVALO_HOME", home.str()};
};

TEST_F(ChooserWindow, ListsTheSimulatorsAndINDIDevicesAndTakesTheChoice)
{
    selectCamType(21);
    FrmPortSetting d;
    QStringList listed;
    bool seen = false;
    // The chooser is modal and blocks inside setChecked below. The timer has to be queued first;
    // it then fires in the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<ascom::ChooserDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, which is why seen is checked again outside.
        ASSERT_NE(chooser, nullptr);
        seen = true;
        auto* list = chooser->findChild<QListWidget*>("lstDrivers");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Rows count from 0: the two simulators are 0 and 1, the device from the file is 2.
        list->setCurrentRow(2);
        chooser->accept();
    });
    child<QRadioButton>(d, "optTeleskopType(1)")->setChecked(true);
    ASSERT_TRUE(seen);
    EXPECT_EQ(listed, (QStringList{"Teleskop-Simulator", "LX200-Simulator",
                                   "INDI: Telescope Simulator (localhost:7624)"}));
    EXPECT_EQ(settings().AscomScopeName, "indi://localhost:7624/Telescope Simulator");
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(1)")->isChecked());
}

TEST_F(ChooserWindow, CancelledWindowLeavesNoTelescope)
{
    FrmPortSetting d;
    // Queued ahead for the same reason: without it the modal window would wait for a user.
    QTimer::singleShot(0, [] {
        if (auto* w = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(w)->reject();
    });
    child<QRadioButton>(d, "optTeleskopType(1)")->setChecked(true);
    EXPECT_TRUE(child<QRadioButton>(d, "optTeleskopType(0)")->isChecked());
    EXPECT_EQ(settings().AscomScopeName, "");
}

} // namespace
} // namespace kov::test
