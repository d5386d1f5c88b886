// The program's own telescope driver class on the hand box's telescope:
// creation and its 425, the connection test, the refused members, the shared
// target and the slews through the command layer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "core/entry/trace.h"
#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_factory.h"
#include "platform/ascom/driver_profile.h"
#include "telescope/automation/own_driver_bus.h"
#include "telescope/automation/telescope_driver.h"
#include "tests/support/test_support.h"
#include "tests/telescope/command/scope_fixture.h"

namespace kov::test {
namespace {

namespace code = ascom::code;

// The error number and text a call raises (nullopt when it does not).
struct Raised {
    int32_t number;
    std::string text;
};
std::optional<Raised> raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KovError& e) {
        return Raised{e.number(), e.description()};
    }
    return std::nullopt;
}

class OwnDriver : public ScopeTest {
protected:
    OwnDriver()
    {
        services.setProgramDir(home_.str());
        traceState().Protocols = home_.str() + "/";
    }
    TempDir home_;
    ScopedEnv kovaloHome_{"KOVALO_HOME", home_.str()};
};

TEST_F(OwnDriver, CreationRegistersTheClassAndRefusesAnOpenHandBoxWithoutTelescope)
{
    {
        TelescopeDriver closed; // what the device settings rely on
        EXPECT_FALSE(closed.Connected());
    }
    EXPECT_TRUE(ascom::DriverProfile(ascom::DriverProfile::defaultPath()).IsRegistered("Kovex.Telescope"));
    EXPECT_EQ(ascom::DriverProfile(ascom::DriverProfile::defaultPath()).drivers().back().description,
              "Kovex Scope Driver");

    auto sim = open();
    sim->setConnected(false);
    HandBoxWriter::setConnected(false);
    const auto r = raised([] { TelescopeDriver d; });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, 425);
    EXPECT_EQ(r->text, "Invalid object use: Kovex ist nicht mit einem ASCOM-Teleskop verbunden.");
    // Choosing the class as the hand box's own driver is refused the same way.
    registerOwnDriver();
    EXPECT_EQ(raised([] { ascom::createTelescope("Kovex.Telescope"); })->number, 425);

    sim->setConnected(true);
    TelescopeDriver d;
    EXPECT_TRUE(d.Connected());
    d.setConnected(false); // accepted and ignored
    EXPECT_TRUE(sim->Connected());
    EXPECT_EQ(d.Name(), "KovexScope");
    EXPECT_EQ(d.Description(), "Kovex Scope Connector");
}

TEST_F(OwnDriver, EveryMemberThatReachesTheTelescopeIsNotConnectedWhileNoneIsOpen)
{
    TelescopeDriver d;
    const std::vector<std::pair<const char*, std::function<void()>>> members{
        {"CanSlew", [&] { d.CanSlew(); }},
        {"AlignmentMode", [&] { d.AlignmentMode(); }},
        {"CommandBlind", [&] { d.CommandBlind("Q"); }},
        {"Declination", [&] { d.Declination(); }},
        {"TargetRightAscension", [&] { d.setTargetRightAscension(5); }},
        {"PulseGuide", [&] { d.PulseGuide(ascom::GuideDirections::guideEast, 500); }},
        {"SlewToTarget", [&] { d.SlewToTarget(); }},
        {"SyncToTarget", [&] { d.SyncToTarget(); }},
    };
    for (const auto& [name, call] : members) {
        const auto r = raised(call);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->number, static_cast<int32_t>(0x80040402u)) << name;
        EXPECT_EQ(r->text, "The scope is not connected.") << name;
    }
    // Open but its driver disconnected: the tested members say so, the others pass on.
    auto sim = open();
    sim->setConnected(false);
    EXPECT_EQ(raised([&] { d.RightAscension(); })->text, "The scope is not connected.");
    EXPECT_TRUE(d.CanSlew());
    EXPECT_FALSE(d.Connected());
}

TEST_F(OwnDriver, RefusedMembersNameThemselves)
{
    open();
    TelescopeDriver d;
    const std::vector<std::pair<std::string, std::function<void()>>> refused{
        {"Property DeclinationRate", [&] { d.DeclinationRate(); }},
        {"Property FocalLength", [&] { d.FocalLength(); }},
        {"Property RightAscensionRate", [&] { d.setRightAscensionRate(1); }},
        {"Property SiteElevation", [&] { d.setSiteElevation(1); }},
        {"Property SiteLatitude", [&] { d.setSiteLatitude(1); }},
        {"Property SiteLongitude", [&] { d.setSiteLongitude(1); }},
        {"Property SlewSettleTime", [&] { d.SlewSettleTime(); }},
        {"Property UTCDate", [&] { d.UTCDate(); }},
        {"Method FindHome()", [&] { d.FindHome(); }},
        {"Method Park()", [&] { d.Park(); }}, // even though the program itself can park
        {"Method SetPark()", [&] { d.SetPark(); }},
        {"Method Unpark()", [&] { d.Unpark(); }},
    };
    for (const auto& [member, call] : refused) {
        const auto r = raised(call);
        ASSERT_TRUE(r) << member;
        EXPECT_EQ(r->number, code::NotImplemented);
        EXPECT_EQ(r->text, member + " is not implemented by this telescope driver object.");
    }
    EXPECT_DOUBLE_EQ(d.SiteElevation(), 300.0); // reading it passes on
}

TEST_F(OwnDriver, TheTargetTheClientSetIsWhereTheSlewsGo)
{
    auto sim = open();
    TelescopeDriver d;
    for (auto bad : {std::function<void()>([&] { d.setTargetRightAscension(25); }),
                     std::function<void()>([&] { d.setTargetRightAscension(-0.5); }),
                     std::function<void()>([&] { d.setTargetDeclination(90.5); }),
                     std::function<void()>([&] { d.setTargetDeclination(std::nan("")); }),
                     std::function<void()>([&] { d.SlewToCoordinates(INFINITY, 0); })})
        EXPECT_EQ(raised(bad)->number, code::InvalidValue);

    d.setTargetRightAscension(5.5);
    d.setTargetDeclination(20);
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 5.5);
    sim->clearLog();
    d.SlewToTarget(); // the driver's own target was never set
    EXPECT_DOUBLE_EQ(sim->peekRA(), 5.5);
    EXPECT_DOUBLE_EQ(sim->peekDE(), 20.0);
    EXPECT_EQ(actions(*sim), (std::vector<std::string>{"SlewToCoordinates"}));

    d.SlewToCoordinatesAsync(6, 25);
    EXPECT_DOUBLE_EQ(d.TargetRightAscension(), 6.0);
    EXPECT_TRUE(d.Slewing());
    services.clock().advanceMs(10000);
    d.setTargetRightAscension(6.25);
    d.SyncToTarget();
    EXPECT_NEAR(sim->RightAscension(), 6.25, 1e-9);

    sim->clearLog();
    d.PulseGuide(ascom::GuideDirections::guideEast, 500);
    EXPECT_EQ(actions(*sim), (std::vector<std::string>{"PulseGuide 2 500"}));
}

TEST_F(OwnDriver, ARefusedSlewLeavesTheTargetAsItWas)
{
    auto sim = open();
    TelescopeDriver d;
    d.setTargetRightAscension(5.5);
    d.setTargetDeclination(20);
    sim->clearLog();
    const std::pair<double, double> refused[] = {{-5, 45}, {24, 45}, {6, 90.5}, {6, -91}, {NAN, 45}};
    for (const auto& [ra, de] : refused) {
        SCOPED_TRACE(std::to_string(ra) + " " + std::to_string(de));
        for (const bool async : {false, true}) {
            const auto r = raised([&, ra = ra, de = de] {
                if (async)
                    d.SlewToCoordinatesAsync(ra, de);
                else
                    d.SlewToCoordinates(ra, de);
            });
            ASSERT_TRUE(r);
            EXPECT_EQ(r->number, code::InvalidValue);
            EXPECT_DOUBLE_EQ(d.TargetRightAscension(), 5.5);
            EXPECT_DOUBLE_EQ(d.TargetDeclination(), 20.0);
        }
    }
    EXPECT_TRUE(actions(*sim).empty()); // nothing reached the mount
    // The next slew to the target goes where the client last asked.
    d.SlewToTarget();
    EXPECT_DOUBLE_EQ(sim->peekRA(), 5.5);
    EXPECT_DOUBLE_EQ(sim->peekDE(), 20.0);
}

// A right ascension takes one rule whichever member brings it: 24 h is refused
// as a target as it is as a slew or a sync, never taken and turned into 0 h.
TEST_F(OwnDriver, EveryRightAscensionFollowsOneRule)
{
    auto sim = open();
    TelescopeDriver d;
    const std::pair<const char*, std::function<void(double)>> inputs[] = {
        {"TargetRightAscension", [&](double ra) { d.setTargetRightAscension(ra); }},
        {"SlewToCoordinates", [&](double ra) { d.SlewToCoordinates(ra, 20); }},
        {"SlewToCoordinatesAsync", [&](double ra) { d.SlewToCoordinatesAsync(ra, 20); }},
        {"SyncToCoordinates", [&](double ra) { d.SyncToCoordinates(ra, 20); }},
    };
    const struct {
        double ra;
        bool taken;
    } values[] = {{0.0, true},    {23.9999, true}, {24.0, false},
                  {-1e-9, false}, {NAN, false},    {INFINITY, false}};
    for (const auto& [member, input] : inputs) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(member) + " " + std::to_string(v.ra));
            services.clock().advanceMs(60000); // an asynchronous slew before has ended
            const auto r = raised([&] { input(v.ra); });
            if (v.taken) {
                EXPECT_FALSE(r) << r->text;
                continue;
            }
            ASSERT_TRUE(r);
            EXPECT_EQ(r->number, code::InvalidValue);
            EXPECT_NE(r->text.find("out of range 0..24"), std::string::npos) << r->text;
        }
    }
    // A target refused leaves the slew to the target where the client last asked.
    d.setTargetRightAscension(5.5);
    EXPECT_TRUE(raised([&] { d.setTargetRightAscension(24.0); }));
    d.SlewToTarget();
    EXPECT_DOUBLE_EQ(sim->peekRA(), 5.5);
}

// The longest pulse a client may ask for is the longest the program's own
// guiding sends; a pulse of days is refused like any value out of range.
TEST_F(OwnDriver, APulseNoGuidingSendsIsRefused)
{
    auto sim = open();
    TelescopeDriver d;
    sim->clearLog();
    for (const int ms : {-1, kMaxPulseGuideMs + 1, 2147483647}) {
        SCOPED_TRACE(ms);
        const auto r = raised([&] { d.PulseGuide(ascom::GuideDirections::guideNorth, ms); });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->number, code::InvalidValue);
    }
    EXPECT_TRUE(actions(*sim).empty()); // nothing reached the mount
    d.PulseGuide(ascom::GuideDirections::guideNorth, kMaxPulseGuideMs);
    EXPECT_EQ(actions(*sim), (std::vector<std::string>{"PulseGuide 0 " + std::to_string(kMaxPulseGuideMs)}));
}

TEST_F(OwnDriver, ASlewThatFailsReachesTheClientAndTheTraceButNoBox)
{
    auto sim = open();
    sim->setHook([](const std::string& entry) {
        if (entry == "SlewToCoordinates")
            throw ascom::AscomError(code::InvalidWhileParked, "The mount is parked");
    });
    TelescopeDriver d;
    const auto r = raised([&] { d.SlewToCoordinates(3, 10); });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, code::InvalidWhileParked);
    EXPECT_EQ(r->text, "The mount is parked");
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(readFile(currentTraceFilePath()).find("The mount is parked"), std::string::npos);
}

} // namespace
} // namespace kov::test
