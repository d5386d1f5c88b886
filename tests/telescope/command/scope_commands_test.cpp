/*
 * Checks the telescope commands, from sync, slew and park to pulse guiding and abort, against a
 * simulated driver. A typical test opens the simulator, fills the shared scope state or the
 * driver's own position, calls a Scope_ function and compares the state afterwards, the driver
 * members logged and the message boxes shown. Box answers are queued before the call that shows
 * the box, and messages() keeps growing through a test. Failures are provoked by dropping a
 * capability or the connection, or by a hook that throws when a given member is called.
 */
#include <cmath>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/time/site_time.h"
#include "platform/ascom/ascom_error.h"
#include "scope_fixture.h"

namespace kov::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ScopeTest, SyncAsksThenSyncsToTheSharedPosition)
{
    auto scope = open();
    auto& s = scopeState();
    s.ScopeRAHours = 12.5;
    s.ScopeDEDeg = -30.25;
    const std::string where = "RA: 12\u00B0 30' 00\"DE: -30\u00B0 15' 00\"";

    services.ui().expectMsgBox(MsgResult::No);
    EXPECT_EQ(Scope_Sync(false).value, "");
    EXPECT_EQ(services.ui().transcript().back().text, "Wollen sie auf:\r" + where + "\rsynchronisieren?");
    EXPECT_EQ(services.ui().transcript().back().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(actions(*scope).empty());

    services.ui().expectMsgBox(MsgResult::Yes);
    EXPECT_EQ(Scope_Sync(false).value, "Synchronisiert auf: \r" + where);
    EXPECT_EQ(Scope_Sync(true).value, "Synchronisiert auf: \r" + where); // no second question
    EXPECT_EQ(actions(*scope), (Strings{"SyncToCoordinates", "SyncToCoordinates"}));
    EXPECT_DOUBLE_EQ(scope->peekRA(), 12.5);
    EXPECT_DOUBLE_EQ(scope->peekDE(), -30.25);
}

TEST_F(ScopeTest, SyncRefusalsAreItsResultNotABox)
{
    ascom::SimOptions o;
    o.canSync = false;
    auto scope = open(o);
    EXPECT_EQ(Scope_Sync(true).value, kNoSync);
    // canSync is still false here, yet the refusal changes to the connection text, so the
    // connection is checked before the capability.
    scope->setConnected(false);
    EXPECT_EQ(Scope_Sync(true).value, kScopeNotConnected);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScopeTest, SlewTakesTheTypedTargetOrKeepsTheStoredOne)
{
    auto scope = open();
    bool async = false;
    Scope_Slew("1:30:00", "20:00:00", async); // synchronous: returns on arrival
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 1.5);
    EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, 20.0);
    EXPECT_FALSE(scope->Slewing());
    EXPECT_DOUBLE_EQ(scope->peekDE(), 20.0);

    // Only the declination changes here; the right ascension of 1.5 h is left from the slew
    // before, which shows that an empty text reads the stored value.
    scopeState().ScopeDEDeg = 25.0;
    Scope_Slew("", "", async);
    EXPECT_DOUBLE_EQ(scope->peekRA(), 1.5);
    EXPECT_DOUBLE_EQ(scope->peekDE(), 25.0);

    async = true;
    Scope_Slew("", "-10:00:00", async);
    EXPECT_TRUE(async);
    EXPECT_TRUE(scope->Slewing());
    EXPECT_EQ(actions(*scope).back(), "Slewing");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScopeTest, SlewDropsTheAsyncWishOfADriverThatCannotAndSaysWhenItCannotSlewAtAll)
{
    ascom::SimOptions o;
    o.canSlewAsync = false;
    auto scope = open(o);
    bool async = true;
    Scope_Slew("2:00:00", "", async);
    EXPECT_FALSE(async); // the caller's variable changes
    EXPECT_EQ(actions(*scope), Strings{"SlewToCoordinates"});

    o.canSlew = false;
    auto none = open(o);
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBox(MsgResult::Ok);
    async = false;
    Scope_Slew("3:00:00", "", async);
    async = false;
    Scope_SlewRelative(0.1, 0.0, async);
    EXPECT_EQ(messages(), Strings(2, kNoSlew));
    EXPECT_FALSE(Scope_SlewToTarget(false).value);
}

TEST_F(ScopeTest, SlewShowsAFailureAndATargetTextThatIsNoAngle)
{
    auto scope = open();
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBox(MsgResult::Ok);
    bool async = false;
    Scope_Slew("zwölf", "", async);
    EXPECT_NE(messages().back().find("zwölf"), std::string::npos);
    scopeState().ScopeRAHours = 25.0; // beyond a day: the same place as 1 h
    Scope_Slew("", "", async);
    EXPECT_DOUBLE_EQ(scope->peekRA(), 1.0);
    // A call is logged even when the hook throws, so the refused slew counts as the second
    // SlewToCoordinates below; the text that was no angle sent none.
    scope->setHook([](const std::string& e) {
        if (e == "SlewToCoordinates")
            throw ascom::AscomError(ascom::code::InvalidOperation, "Montierung blockiert");
    });
    Scope_Slew("", "", async);
    EXPECT_EQ(messages().back(), "Montierung blockiert");
    EXPECT_EQ(actions(*scope), (Strings{"SlewToCoordinates", "SlewToCoordinates"}));
}

TEST_F(ScopeTest, SlewRelativeStartsFromTheMountsPositionAndNormalises)
{
    auto scope = open();
    // Syncing the driver directly leaves the shared state alone, so the expected values can only
    // come from the mount: 23.9 + 0.2 = 24.1 wraps to 0.1 h, and 85 + 10 = 95 is held at 90
    // degrees.
    scope->SyncToCoordinates(23.9, 85.0);
    bool async = false;
    Scope_SlewRelative(0.2, 10.0, async);
    EXPECT_NEAR(scopeState().ScopeRAHours, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, 90.0);
    EXPECT_NEAR(scope->peekRA(), 0.1, 1e-9);
}

TEST_F(ScopeTest, SlewToTargetUsesTheDriversTarget)
{
    auto scope = open();
    // The target is set on the driver and not in the shared state. The asynchronous call returns
    // during the slew, the synchronous one with the mount at -5 degrees.
    scope->setTargetRightAscension(4.0);
    scope->setTargetDeclination(-5.0);
    EXPECT_TRUE(Scope_SlewToTarget(true).value);
    EXPECT_TRUE(scope->Slewing());
    EXPECT_TRUE(Scope_SlewToTarget(false).value);
    EXPECT_DOUBLE_EQ(scope->peekDE(), -5.0);
}

TEST_F(ScopeTest, ParkGoesToTheMeridianAtTheParkAltitude)
{
    // At latitude 50 the equator stands 90 - 50 = 40 degrees high in the south, so altitude 10
    // means 10 - 40 = -30. South of the equator the mount faces north and the sign turns: 90 - 33
    // = 57, less 10, gives 47. Latitude 0 counts as northern: 20 - 90 = -70.
    struct Case {
        double latitude;
        float parkAlt;
        double de;
    } cases[] = {{50.0, 10.0f, -30.0}, {-33.0, 10.0f, 47.0}, {0.0, 20.0f, -70.0}};
    for (const auto& c : cases) {
        ascom::SimOptions o;
        o.latitude = c.latitude;
        auto scope = open(o);
        settings().AscomParkAlt = c.parkAlt;
        const double meridian = scope->SiderealTime();
        Scope_Park(true);
        EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, c.de) << c.latitude;
        EXPECT_DOUBLE_EQ(scope->peekDE(), c.de) << c.latitude;
        EXPECT_NEAR(scopeState().ScopeRAHours, meridian, 1e-9);
    }
}

TEST_F(ScopeTest, ParkUsesTheProgramsSiderealTimeWhenTheDriverSaysZero)
{
    struct NoClock : ascom::SimTelescope {
        double SiderealTime() override { return 0.0; }
    };
    open<NoClock>();
    // A driver answer of 0 is taken as having no sidereal clock. DayFraction is a part of a day,
    // so the factor 24 turns it into hours: 0.25 would be 6 h.
    const double meridian = LocalSiderealTime(clock()).DayFraction * 24.0;
    Scope_Park(true);
    EXPECT_NEAR(scopeState().ScopeRAHours, meridian, 1e-9);
}

TEST_F(ScopeTest, ParkShowsOnlyTheConnectionFailureAndPassesLaterOnes)
{
    auto scope = open();
    scope->setConnected(false);
    // These values come back in the message, so a park that fails on the connection has not
    // replaced the target with the park position. The decimal character is fixed to get 1.5 and
    // not 1,5.
    scopeState().ScopeRAHours = 1.5;
    scopeState().ScopeDEDeg = -2.25;
    {
        ScopedDecimalChar dot('.');
        services.ui().expectMsgBox(MsgResult::Ok);
        Scope_Park(true);
        EXPECT_EQ(messages().back(),
                  std::string(kScopeNotConnected) + "\r\rCommand: SlewToCoordinates\rRA: 1.5\rDE: -2.25");
    }
    Scope_Park(false); // nothing shown
    EXPECT_EQ(messages().size(), 1u);

    // Once connected, a driver failure leaves Scope_Park as an exception even with messages
    // wanted, so a caller has to be ready to catch it.
    scope->setConnected(true);
    scope->setHook([](const std::string& e) {
        if (e == "SlewToCoordinates")
            throw ascom::AscomError(ascom::code::InvalidOperation, "motor stalled");
    });
    EXPECT_THROW(Scope_Park(true), ascom::AscomError);
}

TEST_F(ScopeTest, PulseGuideSendsTheDirectionCodes)
{
    auto scope = open();
    Scope_PulseGuide("N", 0); // nothing, not even the connection check
    // N, S, E and W become 0, 1, 2 and 3, and small letters are taken as well as capitals. "x" and
    // "ne" are dropped without a message.
    Scope_PulseGuide("n", 100);
    Scope_PulseGuide("S", 200);
    Scope_PulseGuide("e", 500);
    Scope_PulseGuide("W", 300);
    Scope_PulseGuide("x", 300);
    Scope_PulseGuide("ne", 300);
    EXPECT_EQ(actions(*scope),
              (Strings{"PulseGuide 0 100", "PulseGuide 1 200", "PulseGuide 2 500", "PulseGuide 3 300"}));

    ascom::SimOptions o;
    o.canPulseGuide = false;
    auto noGuide = open(o);
    Scope_PulseGuide("n", 100);
    EXPECT_TRUE(actions(*noGuide).empty());

    HandBoxWriter::close();
    Scope_PulseGuide("n", 0);
    services.ui().expectMsgBox(MsgResult::Ok);
    Scope_PulseGuide("n", 100);
    EXPECT_EQ(messages(), Strings{kAscomNotConnected});
}

TEST_F(ScopeTest, AbortStopsTheEmulatedMoveEvenWhenTheDriversAbortFails)
{
    auto scope = open();
    auto& s = scopeState();
    scope->SlewToCoordinatesAsync(6.0, 40.0);
    // Nonzero rates mean that an emulated move is under way, which the driver knows nothing of;
    // clearing them is what ends it.
    s.MoveRateDE = 0.4;
    s.MoveRateRA = 0.01;
    Scope_Abort();
    EXPECT_FALSE(scope->Slewing());
    EXPECT_EQ(s.MoveRateDE, 0.0);

    scope->setHook([](const std::string& e) {
        if (e == "AbortSlew")
            throw ascom::AscomError(ascom::code::InvalidOperation, "Abort fehlgeschlagen");
    });
    s.MoveRateDE = 0.4;
    s.MoveRateRA = 0.01;
    // One answer is for the driver's failing abort, the other for the closed hand box further
    // down. In both cases the rates must still fall to 0, or the next tick would move the mount
    // again.
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBox(MsgResult::Ok);
    Scope_Abort();
    EXPECT_EQ(s.MoveRateDE, 0.0);
    EXPECT_EQ(s.MoveRateRA, 0.0);
    EXPECT_EQ(messages().back(), "Abort fehlgeschlagen");

    HandBoxWriter::close();
    s.MoveRateDE = 0.4;
    Scope_Abort();
    EXPECT_EQ(s.MoveRateDE, 0.0);
    EXPECT_EQ(messages().back(), kAscomNotConnected);
}

TEST_F(ScopeTest, NotConnectedIsError2001WithItsText)
{
    auto scope = open();
    scope->setConnected(false);
    services.ui().autoAcknowledge(true);
    bool async = false;
    Scope_Slew("1:00:00", "", async);
    Scope_SlewRelative(1, 1, async);
    EXPECT_FALSE(Scope_SlewToTarget(false).value);
    Scope_PulseGuide("n", 100);
    Scope_Abort();
    EXPECT_EQ(messages(), Strings(5, kScopeNotConnected));
    EXPECT_EQ(scopeState().ScopeRAHours, 0.0); // the connection check comes before the target changes
    // AbortSlew also contains "Slew", so this shows that the abort was not sent either.
    for (const auto& e : actions(*scope))
        EXPECT_EQ(e.find("Slew"), std::string::npos) << e;
}

TEST_F(ScopeTest, IsNotLx200ByNameAndConnection)
{
    const std::pair<const char*, bool> cases[] = {
        {"LX200", false}, {"LX200 GPS", false}, {"Meade LXP", false}, {"lx200", true}, {"Simulator", true}};
    for (auto [name, notLx] : cases) {
        open(named(name));
        EXPECT_EQ(Scope_IsNotLX200(), notLx) << name;
    }
    auto lx = open(named("LX200"));
    lx->setConnected(false);
    EXPECT_TRUE(Scope_IsNotLX200());
    lx->setConnected(true);
    // Even the Connected query may throw; that counts as not being an LX200 and shows no box, just
    // like a closed hand box.
    lx->setHook([](const std::string& e) {
        if (e == "Connected")
            throw ascom::AscomError(ascom::code::NotConnected, "gone");
    });
    EXPECT_TRUE(Scope_IsNotLX200());
    HandBoxWriter::close();
    EXPECT_TRUE(Scope_IsNotLX200());
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScopeTest, NormaliseWrapsTheHourCircleAndClampsDeclination)
{
    // A tiny negative rest is 0 h, not 24 h (which every driver refuses); a day and more wraps whole.
    const double cases[][4] = {{-0.5, 0, 23.5, 0}, {24, 95, 0, 90},   {50, -95, 2, -90},
                               {12, 45, 12, 45},   {-1e-17, 0, 0, 0}, {-25, 0, 23, 0}};
    // Whole days are taken off or added: 50 - 48 = 2 and -25 + 48 = 23. Adding 24 to -1e-17 rounds
    // to exactly 24.0 in a double, which is why that case needs care to come out as 0.
    for (const auto& c : cases) {
        scopeState().ScopeRAHours = c[0];
        scopeState().ScopeDEDeg = c[1];
        Scope_NormalizeRADE();
        EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, c[2]) << c[0];
        EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, c[3]) << c[1];
    }
}

TEST_F(ScopeTest, HoursToHmsStringFromDegrees)
{
    // The argument is in degrees, despite the name: 187.5 / 15 = 12.5 h, and 15.5 degrees are 3720
    // s, so 01:02:00.
    EXPECT_EQ(HoursToHMSString(187.5), " 12:30:00");
    EXPECT_EQ(HoursToHMSString(0.0), " 00:00:00");
    EXPECT_EQ(HoursToHMSString(15.5), " 01:02:00");
    // Rounded as a whole, so the seconds never read 60.
    EXPECT_EQ(HoursToHMSString(15.25), " 01:01:00");
    // 359.9999 degrees are 86399.976 s, rounded to 86400 before the split into parts, which gives
    // 24 and is not wrapped to 0.
    EXPECT_EQ(HoursToHMSString(359.9999), " 24:00:00");
    EXPECT_EQ(HoursToHMSString(-15.25), " -01:-01:00");
}

} // namespace
} // namespace kov::test
