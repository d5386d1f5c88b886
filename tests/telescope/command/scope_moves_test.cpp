/*
 * Checks moves by a part of the camera field and moves by time. The pure calculations come first,
 * as tables: fieldOffset turns a fraction of the field into angles, guideMove turns it into a
 * guiding time. MoveTest then sets up one camera and runs such numbers through Scope_MoveField,
 * which slews, uses the mount's own move commands, or only reports the time when no telescope is
 * chosen. On ordinary drivers Scope_MoveTimed stores rates in the shared state,
 * Scope_EmulatedMoveTick applies them, and a stop or a failed slew sets them back to 0.
 */
#include <cmath>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/ascom/ascom_error.h"
#include "scope_fixture.h"
#include "telescope/command/field_move.h"

namespace kov::test {
namespace {

using Strings = std::vector<std::string>;

// One camera model with one binning: 9 um pixels, width x height, binning 1.
void oneCamera(int16_t width, int16_t height)
{
    CameraTables& t = cameraTables();
    KameraInfo cam;
    cam.Name = "TEST";
    cam.PixWidthX = cam.PixWidthY = 90; // 0.1 um
    BinningInfo bin;
    bin.Width = width;
    bin.Height = height;
    bin.BinX = bin.BinY = 1;
    t.FirstCamTyp = 21;
    t.LastCamTyp = 21;
    t.CamTable = {cam};
    t.BinTable = {{bin}};
    t.AktTyp = 21;
    t.Binning = 0;
    settings().BrennweiteEff = 1100;
}

class MoveTest : public ScopeTest {
protected:
    MoveTest()
    {
        oneCamera(768, 512);
        settings().ScopeType = 1;
        settings().Speed = 1;
    }
    ScopedDecimalChar dot_{'.'};
};

TEST(FieldMove, OffsetsByFractionOfTheFieldAsATable)
{
    // 512 pixels of 9 um are 4.608 mm; at a focal length of 1100 mm that is about 0.24 degrees, so
    // N with half the field moves 0.12. Right ascension is in hours and widens with declination:
    // 768 pixels give 0.36 degrees, half is 0.18, / 15 = 0.012 h, / cos 60 = 0.024 h.
    const CameraField f{768, 512, 90, 90, 1, 1, 1100};
    struct Case {
        const char* dir;
        int moveArt;
        double dec;
        double fraction, dRA, dDE;
    } cases[] = {
        {"N", 1, 0, 0.5, 0, 0.1200084},   {"S", 1, 0, 0.5, 0, -0.1200084},
        {"E", 1, 60, 0.5, 0.0240016, 0},  {"W", 1, 60, 0.5, -0.0240016, 0},
        {"E", 2, 0, 0.75, 0.0180012, 0},  {"E", 4, 90, 1.0, 12, 0}, // at the pole: half a day, not 180 h
        {"W", 3, -90, 0.875, -12, 0},                               // the south pole too
        {"E", 4, 89.9999999, 1.0, 12, 0},                           // near it the cap holds
    };
    for (const auto& c : cases) {
        const double fraction = moveArtFraction(c.moveArt);
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.dir << c.moveArt;
        const FieldOffset o = fieldOffset(c.dir, fraction, f, c.dec);
        EXPECT_NEAR(o.dRA, c.dRA, 5e-8) << c.dir << " " << c.dec;
        EXPECT_NEAR(o.dDE, c.dDE, 5e-8) << c.dir << " " << c.dec;
    }
    EXPECT_EQ(moveArtFraction(0), 0.0);
    EXPECT_EQ(moveArtFraction(9), 1.0);
}

TEST(FieldMove, GuideSpeedTimesWithBacklashByLastDirection)
{
    const CameraField f{768, 512, 90, 90, 1, 1, 1100};
    // The speeds run N, E, S, W, followed by the backlash in ms. N needs 256 pixels / 10 = 25.6 s,
    // E 384 / 20 = 19.2 s and S 256 / 5 = 51.2 s.
    const GuideSpeeds v{10, 20, 5, 0, 300};
    struct Case {
        const char* dir;
        const char* last;
        int32_t ms;
        bool backlash;
    } cases[] = {
        {"N", "M", 25900, true},  {"N", "P", 25600, false}, {"N", "", 25900, true}, {"s", "P", 51500, true},
        {"S", "M", 51200, false}, {"E", "", 19200, false},  {"X", "", 0, false},
    };
    // The 300 ms of backlash are added in declination when the last move went the other way or is
    // unknown: "P" stands for north, "M" for south. East gets none. An unknown direction gives a
    // move of 0 ms, not an empty result.
    for (const auto& c : cases) {
        const auto m = guideMove(c.dir, 0.5, f, v, c.last);
        ASSERT_TRUE(m) << c.dir;
        EXPECT_EQ(m->ms, c.ms) << c.dir << c.last;
        EXPECT_EQ(m->backlash, c.backlash) << c.dir << c.last;
    }
    EXPECT_FALSE(guideMove("W", 0.5, f, v, "")); // speed 0: no time, never a division by it
}

TEST_F(MoveTest, FieldMoveSlewsByTheFieldAndWritesTheFractionBack)
{
    auto scope = open();
    scope->SyncToCoordinates(5.0, 60.0);
    settings().MoveArt = 1;
    // A fraction of 0 is filled in from MoveArt, here 1, and the caller reads 0.5 back; it is set
    // to 0 again before the second move.
    double fraction = 0;
    const auto r = Scope_MoveField("N", fraction);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(fraction, 0.5);
    EXPECT_EQ(r.value, "Move RA: 0.000° DE: 0.120°");
    EXPECT_NEAR(scope->peekDE(), 60.1200084, 1e-7);

    scope->SyncToCoordinates(5.0, 60.0);
    fraction = 0;
    EXPECT_EQ(Scope_MoveField("E", fraction).value, "Move RA: 0.024° DE: 0.000°");
    EXPECT_NEAR(scope->peekRA(), 5.0240016, 1e-7);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MoveTest, WithoutTelescopeNothingMovesAndTheTextSaysSo)
{
    auto& s = settings();
    s.ScopeType = 0;
    // 256 pixels at 10 per second plus 300 ms give the 25.9 s, because north reverses the last
    // "M". If LastDecDir were updated without a move, the second pass would read 25.6 s.
    s.GuidePixPerSecN = 10;
    s.Backlash = 300;
    scopeState().LastDecDir = "M";
    const std::string expected =
        std::string(kScopeNotConnected) + " Move to 'N' for  25.9s (incl. Backlash) nicht ausgeführt";
    for (int i = 0; i < 2; ++i) { // a second "N" is told the same: nothing moved
        double fraction = 0.5;
        const auto r = Scope_MoveField("N", fraction, ScopeShow::Quiet);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, expected);
        EXPECT_EQ(scopeState().LastDecDir, "M");
    }
    s.GuidePixPerSecS = 0;
    double fraction = 0.5;
    services.ui().expectMsgBox(MsgResult::Ok); // the box form shows why nothing moved
    EXPECT_EQ(Scope_MoveField("S", fraction).value, "Move to 'S': Nachführgeschwindigkeit 0, keine Bewegung");
    EXPECT_EQ(messages().back(), "Move to 'S': Nachführgeschwindigkeit 0, keine Bewegung");

    // An ASCOM telescope chosen but the hand box closed: no slew, the text says why.
    s.ScopeType = 1;
    auto scope = open();
    HandBoxWriter::close();
    fraction = 0.5;
    const auto r = Scope_MoveField("E", fraction, ScopeShow::Quiet);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, kScopeNotConnected);
    EXPECT_TRUE(actions(*scope).empty());
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(MoveTest, TimedMoveEmulatesRatesOnOrdinaryDrivers)
{
    auto scope = open();
    auto& st = scopeState();
    settings().Speed = 3;
    // A time of 0 starts the move and returns, and the rates stay until Scope_Abort. Speed 3 means
    // 0.4 degrees in declination and 0.04 h in right ascension, with west negative. AbortSlew goes
    // out first, so that a slew still running does not compete with the move.
    EXPECT_TRUE(Scope_MoveTimed("N", 0).ok); // until stopped
    EXPECT_DOUBLE_EQ(st.MoveRateDE, 0.4);
    EXPECT_EQ(actions(*scope).front(), "AbortSlew");
    Scope_Abort();
    EXPECT_TRUE(Scope_MoveTimed("w", 0).ok);
    EXPECT_DOUBLE_EQ(st.MoveRateRA, -0.04);

    const auto before = services.clock().tickCount();
    EXPECT_TRUE(Scope_MoveTimed("e", 1500).ok);
    EXPECT_GE(services.clock().tickCount() - before, 1500u);
    EXPECT_EQ(st.MoveRateRA, 0.0); // the timed wait ends the move
    EXPECT_EQ(st.MoveRateDE, 0.0);
}

TEST_F(MoveTest, Lx200MovesWithItsOwnCommandsForTheMoveTime)
{
    auto scope = open<ascom::Lx200Sim>();
    auto& s = settings();
    // MoveArt 0 moves by time, here 2.5 s = 2500 ms, and not by the field. The rate is sent before
    // Ms so that it applies to the move, and Qs has to follow, as the mount runs on until told to
    // stop.
    s.MoveArt = 0;
    s.MoveTime = 2.5f;
    s.Speed = 2;
    const auto before = services.clock().tickCount();
    double fraction = 0;
    const auto r = Scope_MoveField("S", fraction);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(scope->commands(), (Strings{"RC", "Ms", "Qs"}));
    EXPECT_GE(services.clock().tickCount() - before, 2500u);
    EXPECT_NEAR(scopeState().ScopeDEDeg, scope->peekDE(), 1e-9); // read back after the stop
    EXPECT_LT(scope->peekDE(), 0.0);
}

TEST_F(MoveTest, EmulatedTickFollowsTheTargetAndStopsAtTheFirstFailedSlew)
{
    auto scope = open();
    auto& st = scopeState();
    // The tick adds the rate to the stored target, not to the mount's position: 23.995 + 0.01 =
    // 24.005, wrapped to 0.005 h.
    st.ScopeRAHours = 23.995;
    st.MoveRateRA = 0.01;
    EXPECT_TRUE(Scope_EmulatedMoveTick().ok);
    EXPECT_NEAR(st.ScopeRAHours, 0.005, 1e-9);
    EXPECT_EQ(actions(*scope).back(), "SlewToCoordinatesAsync");

    scope->setHook([](const std::string& e) {
        if (e == "SlewToCoordinatesAsync")
            throw ascom::AscomError(ascom::code::InvalidOperation, "Montierung blockiert");
    });
    // One answer is enough: the failure clears the rates, so the next tick finds nothing to do.
    // Otherwise a blocked mount would bring up a box at each tick.
    services.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(Scope_EmulatedMoveTick().ok);
    EXPECT_EQ(st.MoveRateRA, 0.0);
    EXPECT_TRUE(Scope_EmulatedMoveTick().ok); // nothing left to move: no second box
    EXPECT_EQ(messages(), Strings{"Montierung blockiert"});
}

TEST_F(MoveTest, QuietFormShowsNothingAndHandsTheFailureBack)
{
    auto scope = open();
    scope->setConnected(false);
    bool async = false;
    const ScopeStatus slew = Scope_Slew("1:00:00", "", async, ScopeShow::Quiet);
    EXPECT_FALSE(slew.ok);
    EXPECT_EQ(slew.error, kScopeNotConnected);
    EXPECT_FALSE(Scope_Abort(ScopeShow::Quiet).ok);
    EXPECT_FALSE(Scope_GetSiteLatitude(ScopeShow::Quiet).ok);
    EXPECT_FALSE(Scope_MoveTimed("n", 100, ScopeShow::Quiet).ok);
    EXPECT_TRUE(messages().empty());
    scope->setConnected(true);
    EXPECT_TRUE(Scope_Slew("1:00:00", "", async, ScopeShow::Quiet).ok);
}

TEST_F(MoveTest, ATargetTextThatIsNoAngleLeavesTheTargetAndTheMount)
{
    auto scope = open();
    auto& st = scopeState();
    st.ScopeRAHours = 3.0;
    st.ScopeDEDeg = 10.0;
    bool async = false;
    services.ui().expectMsgBox(MsgResult::Ok);
    // The right ascension is valid and only the declination is not, so both texts must be read
    // before either is stored.
    EXPECT_FALSE(Scope_Slew("5:00:00", "Wega", async).ok);
    EXPECT_EQ(st.ScopeRAHours, 3.0); // neither part of the target taken
    EXPECT_EQ(st.ScopeDEDeg, 10.0);
    EXPECT_TRUE(actions(*scope).empty() || actions(*scope).back().find("Slew") == std::string::npos);
}

TEST_F(MoveTest, RelativeSlewKeepsTheTargetWithinADay)
{
    struct FarHourAngle : ascom::SimTelescope {
        double RightAscension() override { return 30.0; } // a mount that reports beyond a day
    };
    open<FarHourAngle>();
    // 30 + 12 = 42 h, less a day is 18 h: the sum is wrapped even when the driver's own value is
    // already out of range.
    bool async = true;
    EXPECT_TRUE(Scope_SlewRelative(12.0, 0.0, async).ok);
    EXPECT_NEAR(scopeState().ScopeRAHours, 18.0, 1e-9);
}

} // namespace
} // namespace kov::test
