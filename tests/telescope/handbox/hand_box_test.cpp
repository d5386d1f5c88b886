// The hand box's logic on the simulated telescopes, with the fake clock and timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/place/form_position.h"
#include "core/settings/settings.h"
#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/driver_util.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/hand_box.h"

namespace kov::test {
namespace {

using Strings = std::vector<std::string>;
using ascom::Util;

// Tests the hand box logic without its window. Each test loads a HandBox, calls its handlers as
// the window would, fires Timer1 through tick() and looks at the simulator's call log, the scope
// state, the settings and the messages. Time passes only on the fake clock.
class HandBoxTest : public ::testing::Test {
protected:
    HandBoxTest()
    {
        Settings& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::kSimulatorProgId;
        s.Speed = 1;
        s.MoveArt = 0;
        s.MoveTime = 0;
        s.AscomParkAlt = 10;
        s.HeaderUpdateScope = true;
        // The listener captures this fixture, so the destructor has to take it out before the
        // object is gone.
        setHandBoxListener([this] { checks.push_back(handBox().open); });
    }
    ~HandBoxTest() override { setHandBoxListener(nullptr); }

    template <class T = ascom::SimTelescope> std::shared_ptr<T> sim()
    {
        // The result is null when the connected driver is not of the type asked for or no scope is
        // held. The copy shares ownership, so a test can still question the scope after the hand
        // box has let it go.
        return std::dynamic_pointer_cast<T>(handBox().ScopeObj);
    }
    void tick(int n = 1)
    {
        // Each call must really reach the timer: a tick after the timer has stopped fails the test
        // instead of passing unnoticed.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(services.timers().find("frmTeleskopMini.Timer1")->fire());
    }
    static int count(const ascom::SimTelescope& t, const std::string& entry)
    {
        // Entries are compared as a whole, so "SlewToCoordinates" does not count
        // "SlewToCoordinatesAsync".
        return static_cast<int>(std::count(t.log().begin(), t.log().end(), entry));
    }
    std::vector<std::string> messages() { return services.ui().messages(); }

    ScopedProgram program;
    ScopedServices services;
    std::vector<bool> checks; // the menu check mark, each time the hand box changed it
};

TEST_F(HandBoxTest, OpeningConnectsAndShowsThePositionClosingReleases)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    ASSERT_TRUE(scope);
    EXPECT_TRUE(handBox().open);
    EXPECT_TRUE(scopeConnected());
    EXPECT_TRUE(scope->Connected());
    EXPECT_EQ(box.caption, "Simulator");
    EXPECT_EQ(box.txtRA, Util::HoursToHMS(scope->peekRA()));
    EXPECT_EQ(box.txtDE, Util::DegreesToDMS(scope->peekDE()));
    EXPECT_FALSE(box.txtAlt.empty());
    EXPECT_FALSE(box.txtAtz.empty());
    EXPECT_FALSE(box.txtSidTime.empty());
    EXPECT_EQ(box.txtObjektRA, box.txtRA); // the target boxes start at the position
    EXPECT_EQ(box.txtObjektDE, box.txtDE);
    EXPECT_EQ(services.timers().find("frmTeleskopMini.Timer1")->interval(), 200);
    EXPECT_TRUE(box.chkHeaderUpdate);

    box.Form_Unload();
    EXPECT_FALSE(handBox().open);
    // The hand box gives up its reference; the local pointer keeps the simulator alive so that
    // Connected can be asked next.
    EXPECT_EQ(handBox().ScopeObj, nullptr);
    EXPECT_FALSE(scope->Connected());
    EXPECT_FALSE(services.timers().find("frmTeleskopMini.Timer1")->running());
    EXPECT_EQ(checks, (std::vector<bool>{true, false})); // the hand box alone ticks and clears the menu
    EXPECT_TRUE(messages().empty());
}

TEST_F(HandBoxTest, ADriverWithoutAltitudeKeepsTheOtherValuesGoing)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    // The hook receives the name of the member being called, and an exception thrown from it makes
    // just that member fail.
    scope->setHook([](const std::string& e) {
        if (e == "Altitude")
            throw ascom::AscomError(ascom::code::NotImplemented, "Property Altitude is not implemented");
    });
    const std::string alt = box.txtAlt, sidereal = box.txtSidTime;
    scope->SyncToCoordinates(6.5, 33.0);
    // A minute has to pass on the fake clock, or the sidereal time would read the same.
    services.clock().advanceMs(60000);
    tick(10); // the tenth tick reads the position
    EXPECT_FALSE(box.AltAzAvailable);
    EXPECT_EQ(box.txtAlt, alt);
    // 6.5 hours read 06:30:00; the failure of the altitude must not keep the position from being
    // updated.
    EXPECT_EQ(box.txtRA, "06:30:00");
    EXPECT_NE(box.txtSidTime, sidereal);

    scope->clearLog();
    scope->SyncToCoordinates(7.0, 34.0);
    tick(10);
    // The first failure switched AltAzAvailable off, and neither of the two values is asked for on
    // later reads.
    EXPECT_EQ(count(*scope, "Altitude"), 0); // not asked again
    EXPECT_EQ(count(*scope, "Azimuth"), 0);
    EXPECT_EQ(box.txtRA, "07:00:00");
    EXPECT_TRUE(box.SiderealAvailable);
    EXPECT_TRUE(messages().empty());
}

TEST_F(HandBoxTest, StoredSpeedOutOfRangeOpensAtTheNearestSpeed)
{
    // Stored speeds run from 1 to 4 and options from 0 to 3: 7 is brought down to option 3, 0 up
    // to option 0, and 3 is simply option 2.
    const std::pair<uint8_t, int> cases[] = {{7, 3}, {0, 0}, {3, 2}};
    for (auto [stored, option] : cases) {
        settings().Speed = stored;
        HandBox box;
        ASSERT_TRUE(box.Form_Load());
        EXPECT_EQ(box.optSpeed, option) << int(stored);
        // The corrected speed is written back, so the settings agree with the option shown.
        EXPECT_EQ(settings().Speed, option + 1) << int(stored);
    }
}

TEST_F(HandBoxTest, HoldingNorthRaisesTheTargetEachTickUntilRelease)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    const double de0 = scope->peekDE();
    scope->clearLog();
    box.direction_MouseDown(DirButton::DeltaPlus);
    // Speed 1 gives 0.1 degrees per tick. Pressing the button sets only this rate; the slews come
    // from the timer.
    EXPECT_DOUBLE_EQ(scopeState().MoveRateDE, 0.1);
    tick(5);
    EXPECT_NEAR(scopeState().ScopeDEDeg, de0 + 0.5, 1e-9);
    EXPECT_EQ(count(*scope, "SlewToCoordinatesAsync"), 5);
    EXPECT_EQ(box.txtObjektDE, Util::DegreesToDMS(de0 + 0.5));
    box.direction_MouseUp(DirButton::DeltaPlus);
    EXPECT_EQ(scopeState().MoveRateDE, 0.0);
    tick(3);
    // With the rate back at 0 the timer goes on ticking, but no further slew may be sent and the
    // target stays.
    EXPECT_EQ(count(*scope, "SlewToCoordinatesAsync"), 5);
    EXPECT_NEAR(scopeState().ScopeDEDeg, de0 + 0.5, 1e-9);
}

TEST_F(HandBoxTest, HoldingWestFromASmallRightAscensionCrossesZeroHours)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    scope->SyncToCoordinates(0.03, 10.0); // 00:01:48; three ticks West end a rounding rest below 0 h
    box.direction_MouseDown(DirButton::AlphaMinus);
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        tick();
        shown.push_back(box.txtObjektRA);
    }
    box.direction_MouseUp(DirButton::AlphaMinus);
    EXPECT_EQ(messages(), Strings{});
    // A tick is 0.01 h, which is 36 seconds: from 00:01:48 the target falls to 01:12, 00:36 and
    // 00:00, and the fourth tick goes on from 24 h instead of turning negative.
    EXPECT_EQ(shown, (Strings{"00:01:12", "00:00:36", "00:00:00", "23:59:24", "23:58:48"}));
    // 0.03 - 5 * 0.01 = -0.02, which is 23.98 h after the wrap.
    EXPECT_NEAR(scopeState().ScopeRAHours, 23.98, 1e-9);
    // The simulated slew advances with the fake clock, so it has to be pushed on; the bound keeps
    // a slew that does not end from hanging the test.
    for (int i = 0; i < 600 && scope->Slewing(); ++i) // a minute of test time at most
        services.clock().advanceMs(100);
    ASSERT_FALSE(scope->Slewing()) << "the slew never ended";
    EXPECT_NEAR(scope->peekRA(), 23.98, 1e-9);
}

TEST_F(HandBoxTest, APositionABreathBeforeTwentyFourHoursReadsZero)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    sim()->SyncToCoordinates(23.99999, 10.0); // 23:59:59.96
    box.RefreshRADE();
    // Rounding to whole seconds would give 24:00:00, which is no right ascension and must read as
    // zero.
    EXPECT_EQ(box.txtRA, "00:00:00");
    box.cmdSetPos_Click();
    tick();
    EXPECT_EQ(box.txtObjektRA, "00:00:00");
    box.txtObjektRA = "24:00:00"; // typed: the same place as 0 h
    // The focus calls belong together: the first marks the box as being edited, the second reads
    // what was typed into the target.
    box.txtObjektRA_GotFocus();
    box.txtObjektRA_LostFocus();
    EXPECT_EQ(scopeState().ScopeRAHours, 0.0);
    bool async = false;
    EXPECT_TRUE(Scope_Slew("24:00:00", "", async).ok);
    EXPECT_TRUE(messages().empty());
}

TEST_F(HandBoxTest, AFailedSlewEndsTheEmulatedMoveWithOneBox)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    scope->setHook([](const std::string& e) {
        if (e == "SlewToCoordinatesAsync")
            throw ascom::AscomError(ascom::code::InvalidOperation, "Montierung blockiert");
    });
    box.direction_MouseDown(DirButton::AlphaPlus);
    services.ui().expectMsgBox(MsgResult::Ok);
    // The first tick fails, shows the box and sets the rate to 0, so the other three have nothing
    // left to move. A second box would show up in the messages.
    tick(4);
    EXPECT_EQ(messages(), Strings{"Montierung blockiert"});
    EXPECT_EQ(scopeState().MoveRateRA, 0.0);
}

TEST_F(HandBoxTest, MirrorBoxesSwapTheDirectionCaptions)
{
    struct Case {
        bool ns, ew;
        std::array<std::string, 4> captions; // AlphaPlus, DeltaPlus, DeltaMinus, AlphaMinus
    } cases[] = {{false, false, {"E", "N", "S", "W"}},
                 {true, false, {"E", "S", "N", "W"}},
                 {false, true, {"W", "N", "S", "E"}},
                 {true, true, {"W", "S", "N", "E"}}};
    for (const auto& c : cases) {
        // The captions are built on loading, so the settings come first and each case gets a new
        // hand box.
        settings().MirrorNS = c.ns;
        settings().MirrorEW = c.ew;
        HandBox box;
        ASSERT_TRUE(box.Form_Load());
        EXPECT_EQ(box.direction, c.captions) << c.ns << c.ew;
    }
    // A mirrored east button moves west.
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    box.direction_MouseDown(DirButton::AlphaPlus);
    // MirrorEW is still true from the last case. The east button therefore lowers the right
    // ascension by 0.01 h per tick.
    EXPECT_DOUBLE_EQ(scopeState().MoveRateRA, -0.01);
}

TEST_F(HandBoxTest, GotoTakesTheTypedTargetAndRefusesTextThatIsNoPosition)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    box.txtObjektRA_GotFocus();
    box.txtObjektRA = "5:30:00";
    tick(); // typing is not overwritten by the timer
    EXPECT_EQ(box.txtObjektRA, "5:30:00");
    box.txtObjektRA_LostFocus();
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 5.5);
    // No focus call follows here: the goto reads the text of the box itself.
    box.txtObjektDE = "20:00:00";
    box.cmdGoto_Click(0);
    // This slew is not asynchronous; the mount has arrived when the click returns, with no time
    // passed on the clock.
    EXPECT_DOUBLE_EQ(scope->peekRA(), 5.5);
    EXPECT_DOUBLE_EQ(scope->peekDE(), 20.0);
    EXPECT_EQ(box.txtObjName, "Manuell");
    EXPECT_EQ(box.txtRA, "05:30:00");

    // A target text that is no position is refused, never taken as 0.
    box.txtObjektDE_GotFocus();
    box.txtObjektDE = "Wega";
    services.ui().expectMsgBoxContaining("'Wega' ist keine gültige", MsgResult::Ok);
    box.txtObjektDE_LostFocus();
    EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, 20.0);
    // After the refusal the box shows the old target again, so text and scope state stay in step.
    EXPECT_EQ(box.txtObjektDE, Util::DegreesToDMS(20.0));
    box.txtObjektDE = "Wega";
    services.ui().expectMsgBox(MsgResult::Ok);
    scope->clearLog();
    box.cmdGoto_Click(0);
    // One unreadable coordinate stops the whole goto; the mount is not sent to the other one
    // alone.
    EXPECT_EQ(count(*scope, "SlewToCoordinates"), 0);
    EXPECT_DOUBLE_EQ(scope->peekDE(), 20.0);
}

TEST_F(HandBoxTest, ParkOnlyAfterTheQuestion)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    scope->clearLog();
    services.ui().expectMsgBoxContaining("Wollen Sie das Teleskop parken?", MsgResult::No);
    box.cmdGoto_Click(1);
    EXPECT_EQ(count(*scope, "SlewToCoordinates"), 0);
    services.ui().expectMsgBox(MsgResult::Yes);
    box.cmdGoto_Click(1);
    EXPECT_EQ(count(*scope, "SlewToCoordinates"), 1);
    // On the southern meridian the declination is altitude - (90 - latitude): 10 - (90 - 50) =
    // -30.
    EXPECT_DOUBLE_EQ(scope->peekDE(), -30.0); // latitude 50, park altitude 10
    EXPECT_EQ(box.txtDE, Util::DegreesToDMS(-30.0));
    // The slew alone: the mount's park state and stored park position are left alone.
    EXPECT_EQ(count(*scope, "Park"), 0);
    EXPECT_EQ(count(*scope, "SetPark"), 0);
    EXPECT_FALSE(scope->AtPark());
    EXPECT_TRUE(scope->Tracking());
}

TEST_F(HandBoxTest, AfterAParkTheNextMoveAndGotoWork)
{
    Strings shown;
    // Both simulators run the same steps, since they move differently: one by slews from the
    // timer, the other by its own LX200 commands.
    for (const char* driver : {ascom::kSimulatorProgId, ascom::kLx200SimProgId}) {
        SCOPED_TRACE(driver);
        // The message list spans both passes, so one question per driver is expected and anything
        // more is a refusal.
        shown.push_back("Wollen Sie das Teleskop parken?");
        settings().AscomScopeName = driver;
        settings().Speed = 4;
        HandBox box;
        ASSERT_TRUE(box.Form_Load());
        services.ui().expectMsgBox(MsgResult::Yes);
        box.cmdGoto_Click(1);
        auto scope = sim();
        const double de = scope->peekDE();
        box.direction_MouseDown(DirButton::DeltaPlus); // held North
        tick(2);
        services.clock().advanceMs(2000);
        box.direction_MouseUp(DirButton::DeltaPlus);
        // Gives a slew still under way the time to finish before the position is compared.
        services.clock().advanceMs(5000);
        EXPECT_GT(scope->peekDE(), de);

        box.txtObjektRA = "05:30:00";
        box.txtObjektRA_LostFocus();
        box.txtObjektDE = "20:00:00";
        box.txtObjektDE_LostFocus();
        box.cmdGoto_Click(0);
        EXPECT_DOUBLE_EQ(scope->peekRA(), 5.5);
        EXPECT_DOUBLE_EQ(scope->peekDE(), 20.0);
        EXPECT_EQ(messages(), shown) << "no box refused a move";
        // Releases this driver before the next pass loads the other one.
        box.Form_Unload();
    }
}

TEST_F(HandBoxTest, AnUnknownDriverClosesTheHandBoxAndSwitchesTheTelescopeOff)
{
    settings().AscomScopeName = "Sternwarte.Nirgendwo";
    services.ui().expectMsgBox(MsgResult::Ok);
    HandBox box;
    EXPECT_FALSE(box.Form_Load());
    EXPECT_EQ(messages(), Strings{kDriverNotInstalled});
    EXPECT_FALSE(box.loaded());
    EXPECT_FALSE(handBox().open);
    // The failed load also resets the settings: no telescope type and no driver name remain.
    EXPECT_EQ(settings().ScopeType, 0);
    EXPECT_EQ(settings().AscomScopeName, "");
    // The menu is ticked before the driver is created, so the failure has to clear it again.
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
}

TEST_F(HandBoxTest, APositionThatCannotBeReadClosesTheHandBox)
{
    HandBox box;
    int closes = 0;
    ASSERT_TRUE(box.Form_Load());
    // The logic asks its window to close and does not unload itself, so the test supplies what the
    // window would do.
    box.close = [&] {
        ++closes;
        box.Form_Unload(); // as the window's close does
    };
    auto scope = sim();
    scope->setHook([](const std::string& e) {
        if (e == "Declination")
            throw ascom::AscomError(ascom::code::NotConnected, "Verbindung verloren");
    });
    services.ui().expectMsgBox(MsgResult::Ok);
    // The position is read on the tenth tick, so the failure comes at the last one. A further tick
    // would find the timer stopped.
    tick(10);
    EXPECT_EQ(messages(), Strings{"Verbindung verloren"});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(handBox().open);
    EXPECT_FALSE(scope->Connected());
}

TEST_F(HandBoxTest, Lx200MovesForTheMoveTimeWithItsOwnCommands)
{
    settings().AscomScopeName = ascom::kLx200SimProgId;
    settings().Speed = 2;
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim<ascom::Lx200Sim>();
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->commands(), Strings{"RC"}); // the speed chosen at opening
    box.cboMoveTime_Change("2.5");
    const auto before = services.clock().tickCount();
    box.direction_MouseDown(DirButton::DeltaMinus);
    box.direction_MouseUp(DirButton::DeltaMinus); // a timed move has ended already
    // Pressing sends the speed, starts south, waits out the move time and stops. The release then
    // has nothing to send.
    EXPECT_EQ(scope->commands(), (Strings{"RC", "RC", "Ms", "Qs"}));
    // The wait runs on the fake clock: 2.5 seconds are 2500 ms.
    EXPECT_GE(services.clock().tickCount() - before, 2500u);
    EXPECT_FLOAT_EQ(settings().MoveTime, 2.5f);

    // Move time 0: the mount moves until the button comes up.
    box.cboMoveTime_Change("x"); // no number: 0
    EXPECT_EQ(box.cboMoveTime, "0");
    box.direction_MouseDown(DirButton::DeltaPlus);
    box.direction_MouseUp(DirButton::DeltaPlus);
    // With no move time, "Qn" comes from the release, and the speed is sent again ahead of the new
    // move.
    EXPECT_EQ(scope->commands(), (Strings{"RC", "RC", "Ms", "Qs", "RC", "Mn", "Qn"}));
    EXPECT_EQ(box.txtObjName, "---");
    // The window is taller for an LX200 driver than the 7635 it has on the plain simulator.
    EXPECT_EQ(box.OptiPosition().height, 8145);
}

// A move time that is no number (the settings file's "nan" or an endless
// "inf") moves until the button comes up, as a move time of 0 does: never
// for some time made up from it.
TEST_F(HandBoxTest, AMoveTimeThatIsNoNumberMovesUntilStopped)
{
    settings().AscomScopeName = ascom::kLx200SimProgId;
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim<ascom::Lx200Sim>();
    ASSERT_TRUE(scope);
    // NaN compares false with every number, whereas infinity counts as greater than 0, so a single
    // test for a positive time would treat them differently.
    for (const float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(t);
        settings().MoveTime = t;
        const auto before = services.clock().tickCount();
        box.direction_MouseDown(DirButton::DeltaPlus);
        EXPECT_EQ(scope->commands().back(), "Mn") << "still moving while the button is down";
        EXPECT_EQ(services.clock().tickCount(), before) << "no timed wait";
        box.direction_MouseUp(DirButton::DeltaPlus);
        EXPECT_EQ(scope->commands().back(), "Qn");
    }
}

TEST_F(HandBoxTest, SouthMeridianSyncReadsTheSiderealTimeNowAndRefusesWithoutOne)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    services.clock().advanceMs(90000); // the shown sidereal time is old by now
    // Nothing moves the fake clock from here to the sync, so this value is the right ascension to
    // expect.
    const double now = scope->SiderealTime();
    scope->clearLog();
    services.ui().expectMsgBoxContaining("exakt nach Süden", MsgResult::Cancel);
    box.cmdSyncPP_Click();
    EXPECT_EQ(count(*scope, "SyncToCoordinates"), 0);

    // Two boxes are expected in this order: the question whether the tube points south, then the
    // confirmation of the sync.
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBoxContaining("Synchronisiert auf", MsgResult::Ok);
    box.cmdSyncPP_Click();
    EXPECT_EQ(count(*scope, "SyncToCoordinates"), 1);
    EXPECT_NEAR(scope->peekRA(), now, 1e-6);
    // The sync point is where the meridian meets the celestial equator: right ascension equal to
    // the sidereal time, declination 0.
    EXPECT_DOUBLE_EQ(scope->peekDE(), 0.0);
    EXPECT_EQ(box.txtObjektDE, "0:00:00");

    scope->setHook([](const std::string& e) {
        if (e == "SiderealTime")
            throw ascom::AscomError(ascom::code::NotImplemented, "Property SiderealTime is not implemented");
    });
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBoxContaining("keine Sternzeit", MsgResult::Ok);
    box.cmdSyncPP_Click();
    // The count stays at the one sync from before: without a sidereal time nothing is sent,
    // although the question was answered with OK.
    EXPECT_EQ(count(*scope, "SyncToCoordinates"), 1);
}

TEST_F(HandBoxTest, SetTakesThePositionAsTargetAndStopEndsAMove)
{
    HandBox box;
    ASSERT_TRUE(box.Form_Load());
    auto scope = sim();
    scopeState().ScopeRAHours = 1.0; // a target typed earlier
    scope->SyncToCoordinates(3.25, 12.0);
    box.RefreshRADE();
    box.cmdSetPos_Click();
    // If only the text had been set, this tick would write the old target of 1.0 h back into the
    // box.
    tick(); // the next tick shows the target: it stays the position
    EXPECT_EQ(box.txtObjektRA, "03:15:00");
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 3.25);

    box.direction_MouseDown(DirButton::DeltaMinus);
    tick(2);
    EXPECT_TRUE(scope->Slewing());
    box.cmdStop_Click();
    // The clock has not moved since the stop, so the slew was broken off and did not simply run
    // out.
    EXPECT_FALSE(scope->Slewing());
    EXPECT_EQ(scopeState().MoveRateDE, 0.0);
}

// A main window of fixed size for the placement. Its menu mark follows the open flag of the hand
// box.
class MainFrame : public MainFrameInfo {
public:
    int widthTwips() const override { return 12000; }
    int heightTwips() const override { return 9000; }
    bool telescopeMenuChecked() const override { return handBox().open; }
};

TEST_F(HandBoxTest, PlacedAtTheMainWindowsRightEdgeAndClosedByTheDeviceSettings)
{
    // The main window and the place callback are needed before loading, because the hand box is
    // placed once during Form_Load.
    setMainFrameInfo(std::make_shared<MainFrame>());
    HandBox box;
    std::vector<HandBoxPlacement> placed;
    box.place = [&](const HandBoxPlacement& p) { placed.push_back(p); };
    ASSERT_TRUE(box.Form_Load());
    ASSERT_EQ(placed.size(), 1u);
    // The right edge less the hand box's width and a margin of 180: 12000 - 1680 - 180 = 10140.
    EXPECT_EQ(placed[0].left, 12000 - 1680 - 180);
    EXPECT_EQ(placed[0].top, 0);
    EXPECT_EQ(placed[0].width, 1680);
    EXPECT_EQ(placed[0].height, 7635);
    EXPECT_EQ(placed[0].caption, "Simulator");
    EXPECT_TRUE(mainFrameInfo()->telescopeMenuChecked());
    // This call gets no hand box passed to it; it has to find the loaded one and unload it.
    unloadTeleskopMini();
    EXPECT_FALSE(box.loaded());
    EXPECT_FALSE(mainFrameInfo()->telescopeMenuChecked());
    // The main window is registered globally, so it is taken out again for the tests that follow.
    setMainFrameInfo(nullptr);
}

} // namespace
} // namespace kov::test
