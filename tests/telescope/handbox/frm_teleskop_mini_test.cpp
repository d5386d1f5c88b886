// The hand box window: its controls show the logic and hand it the user's clicks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/settings/settings.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/driver_util.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/frm_teleskop_mini.h"

namespace kov::test {
namespace {

// Drives the real hand box window on the plain simulator: mouse and click events go in through the
// widgets, the timer is fired by hand, and results are read from widgets, settings and scope
// state.
class HandBoxWindowTest : public ::testing::Test {
protected:
    HandBoxWindowTest()
    {
        Settings& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::kSimulatorProgId;
        // 7 lies above the highest speed, so opening has to correct it to 4, which is option 3.
        s.Speed = 7;
        s.MirrorEW = true;
    }
    template <class T> T* child(const char* name)
    {
        auto* c = teleskopMini()->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    ScopedProgram program;
    ScopedServices services;
};

TEST_F(HandBoxWindowTest, OpensWithTheSettingsAndMovesWhileAButtonIsHeld)
{
    showTeleskopMini(nullptr);
    ASSERT_NE(teleskopMini(), nullptr);
    EXPECT_TRUE(handBox().open);
    auto* slew = child<QRadioButton>("optSpeed(3)");
    EXPECT_EQ(slew->text(), "&Slew");
    EXPECT_TRUE(slew->isChecked());
    EXPECT_EQ(settings().Speed, 4);
    EXPECT_EQ(child<QPushButton>("cmdAlphaPlus")->text(), "W"); // mirrored east-west
    // The box must show the logic's own text unchanged, so the two are compared directly.
    EXPECT_EQ(child<QLineEdit>("txtRA")->text().toStdString(), teleskopMini()->logic().txtRA);
    EXPECT_FALSE(child<QLineEdit>("txtSidTime")->text().isEmpty());

    child<QRadioButton>("optSpeed(0)")->click();
    EXPECT_EQ(settings().Speed, 1);
    const double de0 = scopeState().ScopeDEDeg;
    auto* north = child<QPushButton>("cmdDeltaPlus");
    // Press and release are sent separately, since a click would end the move before a tick could
    // run.
    QTest::mousePress(north, Qt::LeftButton);
    // At speed 1 each tick raises the target by 0.1 degrees, so five ticks make 0.5.
    for (int i = 0; i < 5; ++i)
        services.timers().find("frmTeleskopMini.Timer1")->fire();
    QTest::mouseRelease(north, Qt::LeftButton);
    EXPECT_NEAR(scopeState().ScopeDEDeg, de0 + 0.5, 1e-9);
    EXPECT_EQ(child<QLineEdit>("txtObjektDE")->text().toStdString(), ascom::Util::DegreesToDMS(de0 + 0.5));
    EXPECT_EQ(scopeState().MoveRateDE, 0.0);

    // The box was ticked from the settings, so one click clears it and the button goes back to
    // "E".
    child<QCheckBox>("chkMirrorEW")->click();
    EXPECT_EQ(child<QPushButton>("cmdAlphaPlus")->text(), "E");
    EXPECT_FALSE(settings().MirrorEW);
    // Text that is no number is replaced by "0" at once, while the box is being edited.
    child<QComboBox>("cboMoveTime")->setEditText("x");
    EXPECT_EQ(child<QComboBox>("cboMoveTime")->currentText(), "0");

    showTeleskopMini(nullptr); // an open hand box is only brought to the front
    teleskopMini()->close();
    // Without a running event loop the window's posted deletion has to be delivered here; only
    // then is teleskopMini() null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(teleskopMini(), nullptr);
    EXPECT_FALSE(handBox().open);
    EXPECT_TRUE(services.ui().messages().empty());
}

} // namespace
} // namespace kov::test
