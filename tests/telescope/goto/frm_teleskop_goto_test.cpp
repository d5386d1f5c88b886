// The goto window: the hand box's "LX200" button opens it, its controls hand the
// user's clicks to the logic and show what it changed.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "core/settings/settings.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_state.h"
#include "telescope/goto/frm_teleskop_goto.h"
#include "telescope/handbox/frm_teleskop_mini.h"

namespace kov::test {
namespace {

// Runs the real goto window and hand box against the simulated LX200 mount. Tests open both
// windows, drive the child widgets by object name and read the results from the widgets, the scope
// state or the mount's command list.
class GotoWindowTest : public ::testing::Test {
protected:
    GotoWindowTest()
    {
        // The driver and the site are set before a window opens, because the hand box picks its
        // driver while loading and the site box shows the stored name.
        Settings& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::kLx200SimProgId;
        s.ScopeStandortName = "OBS";
        services.ui().autoAcknowledge(true);
    }
    ~GotoWindowTest() override
    {
        // The destructor body runs before the members are destroyed, so both windows go while the
        // services still exist. A pointer that is already null is harmless to delete.
        delete teleskopGoto();
        delete teleskopMini();
    }
    template <class T> T* child(const char* name)
    {
        // A template that returns a value cannot use ASSERT, so a wrong name is reported by EXPECT
        // together with the name. The goto window must be open.
        auto* c = teleskopGoto()->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    ScopedProgram program;
    ScopedServices services;
};

TEST_F(GotoWindowTest, OpensFromTheHandBoxAndWiresItsControls)
{
    installTeleskopGoto(nullptr);
    showTeleskopMini(nullptr);
    ASSERT_NE(teleskopMini(), nullptr);
    teleskopMini()->findChild<QPushButton*>("cmdLX200")->click();
    ASSERT_NE(teleskopGoto(), nullptr);
    EXPECT_EQ(teleskopGoto()->windowTitle(), "Teleskop Goto");
    EXPECT_EQ(child<QLineEdit>("txtObjectNumber")->text(), "1");
    EXPECT_EQ(child<QComboBox>("cboStandortName")->currentText(), "OBS");
    EXPECT_EQ(child<QComboBox>("cboStandortName")->count(), 4);
    EXPECT_EQ(child<QLineEdit>("txtScopeTime")->text(), "13:00:00");

    // "Del" first empties the "1" shown at opening. The next four clicks each append one
    // character: N, 2, 2, 4.
    child<QPushButton>("cmdNums(17)")->click(); // Del
    child<QPushButton>("cmdNums(14)")->click(); // N
    child<QPushButton>("cmdNums(7)")->click();  // 2
    child<QPushButton>("cmdNums(7)")->click();
    child<QPushButton>("cmdNums(3)")->click(); // 4
    EXPECT_EQ(child<QLineEdit>("txtObjectNumber")->text(), "N224");

    auto* stars = child<QComboBox>("cboStar");
    EXPECT_EQ(stars->count(), 349);
    EXPECT_EQ(child<QComboBox>("cboRefStar")->count(), 183);
    // findText compares the whole entry, including the two blanks before the 2, and gives -1 when
    // nothing matches.
    const int boo = stars->findText("Boo mu  2 (316)");
    ASSERT_GE(boo, 0);
    stars->setCurrentIndex(boo);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // test emits it.
    emit stars->activated(boo);
    EXPECT_EQ(child<QLineEdit>("txtObjectNumber")->text(), "S316");

    child<QPushButton>("cmdRetBrightLowest")->click();
    EXPECT_TRUE(child<QPushButton>("cmdRetBright(5)")->font().bold());
    EXPECT_FALSE(child<QPushButton>("cmdRetBright(2)")->font().bold());

    child<QLineEdit>("txtObjectNumber")->setText("M31");
    // setText does not emit textEdited either; without this line the window would not hear of the
    // typed object.
    emit child<QLineEdit>("txtObjectNumber")->textEdited("M31");
    child<QPushButton>("cmdGoto")->click();
    EXPECT_EQ(child<QProgressBar>("pbrRA")->value(), 0);
    // 41 degrees 16 minutes are 41.2667 degrees.
    EXPECT_NEAR(scopeState().ScopeDEDeg, 41 + 16.0 / 60, 1e-6); // M31 as catalogued
    EXPECT_EQ(teleskopMini()->findChild<QLineEdit*>("txtObjName")->text(), "M31");
    EXPECT_TRUE(services.ui().messages().empty());

    // A second click on "LX200" brings the same window to the front.
    FrmTeleskopGoto* first = teleskopGoto();
    teleskopMini()->findChild<QPushButton*>("cmdLX200")->click();
    EXPECT_EQ(teleskopGoto(), first);
}

// While a goto waits for the mount, its own window stays usable: a second
// "Goto" is not taken, and closing the window ends the distance bars after
// the query that runs; the window then goes.
TEST_F(GotoWindowTest, ASecondGotoIsIgnoredAndClosingEndsTheBars)
{
    installTeleskopGoto(nullptr);
    showTeleskopMini(nullptr);
    teleskopMini()->findChild<QPushButton*>("cmdLX200")->click();
    ASSERT_NE(teleskopGoto(), nullptr);
    // The shared pointer keeps the mount alive for the counts below, whatever the windows release.
    auto mount = std::dynamic_pointer_cast<ascom::Lx200Sim>(handBox().ScopeObj);
    ASSERT_TRUE(mount);
    const auto count = [&mount](const std::string& command) {
        return std::count(mount->commands().begin(), mount->commands().end(), command);
    };
    // Forty replies with bars left would keep the queries going far beyond three, so an end at
    // three comes from the close.
    mount->scriptReplies("D", std::vector<std::string>(40, "   |             ||||"));
    child<QLineEdit>("txtObjectNumber")->setText("M31");
    emit child<QLineEdit>("txtObjectNumber")->textEdited("M31");
    QPointer<FrmTeleskopGoto> window = teleskopGoto();
    int queriesAtClose = -1;
    // The hook runs inside the goto's own event processing. It acts at the third "D" query, and
    // queriesAtClose, once set, keeps it from acting again.
    services.pump().onProcessEvents([&] {
        if (!window || count("D") != 3 || queriesAtClose >= 0)
            return;
        child<QPushButton>("cmdGoto")->click(); // inside the first: not taken
        queriesAtClose = static_cast<int>(count("D"));
        window->close();
        EXPECT_TRUE(window && window->isVisible()) << "the window waits for the goto";
    });
    child<QPushButton>("cmdGoto")->click();
    // The hook refers to locals of this test and is removed before they go.
    services.pump().onProcessEvents(nullptr);
    EXPECT_EQ(count("LM0031#"), 1);
    EXPECT_EQ(queriesAtClose, 3);
    EXPECT_EQ(count("D"), 3) << "no query after the close";
    // No event loop runs here, so a deletion posted by deleteLater has to be delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_TRUE(services.ui().messages().empty());
}

} // namespace
} // namespace kov::test
