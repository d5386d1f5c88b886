// The hand box on a real INDI peer: Debian's indiserver with the telescope simulator.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/driver_util.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/hand_box.h"
#include "tests/platform/ascom/indi_server.h"

namespace kov::test {
namespace {

// Lets the hand box logic work on a running indiserver, whose start and port come from the base
// class. Here the clock is real, so waits for the mount take real time.
class HandBoxIndiTest : public IndiServerTest {
protected:
    void SetUp() override
    {
        IndiServerTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the port is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Settings& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::makeIndiProgId({"127.0.0.1", port_, "Telescope Simulator"});
        s.Speed = 4;
        s.MoveTime = 0;
        s.BrennweiteEff = 1100;
        // One camera model: 9 um pixels, 768 x 512.
        CameraTables& t = cameraTables();
        KameraInfo cam;
        // The width is held in tenths of a micrometre: 90 for 9 um.
        cam.PixWidthX = cam.PixWidthY = 90;
        BinningInfo bin;
        bin.Width = 768;
        bin.Height = 512;
        bin.BinX = bin.BinY = 1;
        t.CamTable = {cam};
        t.BinTable = {{bin}};
        // First and last type are the same, so the tables hold exactly one model, and AktTyp
        // selects it.
        t.LastCamTyp = t.FirstCamTyp;
        t.AktTyp = t.FirstCamTyp;
    }
};

TEST_F(HandBoxIndiTest, OpensOnTheDeviceShowsItMakesAFieldMoveAndStops)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load()) << (services_.ui().messages().empty() ? ""
                                                                       : services_.ui().messages().back());
    ASSERT_TRUE(scopeConnected());
    auto& scope = *handBox().ScopeObj;
    EXPECT_EQ(box.caption, "INDI: Telescope Simulator");
    EXPECT_EQ(box.txtDE, ascom::Util::DegreesToDMS(scope.Declination()));
    EXPECT_FALSE(box.txtSidTime.empty());
    // A parked mount has to be released before it takes the moves below.
    if (scope.AtPark())
        scope.Unpark();

    // Half a field north: a relative slew of 0.12 degrees, back when the mount has arrived.
    settings().MoveArt = 1;
    box.RefreshRADE();
    const double de0 = scope.Declination();
    box.direction_MouseDown(DirButton::DeltaPlus);
    box.direction_MouseUp(DirButton::DeltaPlus);
    EXPECT_TRUE(services_.ui().messages().empty()) << services_.ui().messages().back();
    // 512 pixels of 9 um are 4.608 mm; at 1100 mm focal length that spans about 0.24 degrees, and
    // half of it is 0.12. The tolerance allows for a mount that stops near its target.
    EXPECT_NEAR(scope.Declination() - de0, 0.1200084, 0.02);
    box.RefreshRADE();
    EXPECT_EQ(box.txtDE, ascom::Util::DegreesToDMS(scope.Declination()));

    // A continuous emulated move south, then the stop button.
    settings().MoveArt = 0;
    box.cboMoveArt_Click(0);
    box.direction_MouseDown(DirButton::DeltaMinus);
    // The move is emulated by slews from the timer, so the ticks are fired by hand.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(services_.timers().find("frmTeleskopMini.Timer1")->fire());
    EXPECT_TRUE(scope.Slewing());
    box.cmdStop_Click();
    EXPECT_EQ(scopeState().MoveRateDE, 0.0);
    const uint32_t start = clock().tickCount();
    // The mount takes a while to stop. The loop processes events meanwhile and gives up after five
    // seconds; the unsigned difference stays right when the tick count wraps.
    while (scope.Slewing() && clock().tickCount() - start < 5000u) {
        eventPump().processEvents();
        clock().sleepMs(20);
    }
    EXPECT_FALSE(scope.Slewing());

    box.Form_Unload();
    EXPECT_FALSE(handBox().open);
    EXPECT_TRUE(services_.ui().messages().empty());
}

} // namespace
} // namespace kov::test
