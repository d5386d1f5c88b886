// The whole program driven from outside with gdbus on a bus of its own, on
// the emulated camera: exposures through ExtControl (saved, stopped early,
// cancelled), the shared target, the hand box's simulated telescope through
// the program's telescope class, and the copy a bus activation starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/automation/kovex_copy.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

const std::string kExt = "Kovex.ExtControl";
const std::string kScope = "Kovex.Telescope";

// What astropy reads of a saved picture: "<rows> <columns> <EXPOSURE>".
std::string astropyView(const std::string& path)
{
    const auto r =
        runClient(astropyInterpreter(),
                  {"-c",
                   "import sys\nfrom astropy.io import fits\nwith fits.open(sys.argv[1]) as f:\n"
                   "    d = f[0].data\n    print(d.shape[0], d.shape[1], f[0].header['EXPOSURE'])\n",
                   path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

class ProgramOnTheBus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()) << "dbus-daemon could not be started"; }
    ClientResult ext(const std::string& member, const std::vector<std::string>& args = {})
    {
        return busCall(bus, kExt, kExt + "." + member, args);
    }
    std::string pic(const std::string& name) const { return (pics / name).string(); }

    PrivateBus bus;
    TempDir pics;
};

TEST_F(ProgramOnTheBus, StartExpExposesSavesAndAnswersTheWrittenBackValues)
{
    KovexCopy kovex(bus, "Kovex");
    ASSERT_TRUE(kovex.waitServing());
    auto r = ext("StartExp", {"2.5", pic("m31")});
    EXPECT_EQ(r.out, "(0, 2.5, '" + pic("m31.fit") + "')\n") << r.err;
    if (astropyInterpreter().empty())
        ADD_FAILURE() << "python3-astropy is not installed";
    else
        EXPECT_EQ(astropyView(pic("m31.fit")), "512 768 2.5\n");

    // The shared target: set in degrees, read in hours, kept in range.
    EXPECT_EQ(busSet(bus, kExt, "ScopeRA", "<180.0>").exitCode, 0);
    EXPECT_EQ(busGet(bus, kExt, "ScopeRA").out, "(<12.0>,)\n");
    EXPECT_EQ(busSet(bus, kExt, "ScopeDE", "<95.0>").exitCode, 0);
    EXPECT_EQ(busGet(bus, kExt, "ScopeDE").out, "(<90.0>,)\n");
    // No telescope open: the slew says so to the client.
    r = ext("ScopeSlew");
    EXPECT_NE(r.err.find("Kovex.Error.E2001"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Teleksop nicht verbunden!"), std::string::npos);
    // The class serves the telescope too, with nothing open.
    r = busGet(bus, kScope, "Connected");
    EXPECT_EQ(r.out, "(<false>,)\n") << r.err;
}

// A scripted user in the copy that watches each exposure's countdown come up
// (its log names each step when it is carried out), between them the
// picture's values: the test stops or cancels an exposure that runs.
const char* const kWatchesTheCountdown = "timeout 3600\n"
                                         "wait frmMsg lblMsg \"Integration\"\n"
                                         "wait frmCamOption lblMsg \"BildWerte\"\n"
                                         "wait frmMsg lblMsg \"Integration\"\n";

TEST_F(ProgramOnTheBus, ASecondClientStopsOrCancelsARunningExposure)
{
    KovexCopy kovex(bus, "Kovex", "ScopeEnable=0\n", nullptr, kWatchesTheCountdown);
    ASSERT_TRUE(kovex.waitServing());
    const auto counting = [&](int line) {
        return waitUntil(
            [&] {
                return kovex.errorSoFar().find("line " + std::to_string(line) + ": wait frmMsg") !=
                       std::string::npos;
            },
            120000);
    };
    // Exposures far longer than any client's way there: the stop ends one early.
    Client running("gdbus", busCallArgs(kExt, kExt + ".StartExp", {"600", pic("stopped")}),
                   bus.environment());
    ASSERT_TRUE(counting(2)) << kovex.errorSoFar();
    EXPECT_EQ(ext("StopExp").out, "(0,)\n");
    auto r = running.wait();
    EXPECT_EQ(r.out, "(0, 600.0, '" + pic("stopped.fit") + "')\n") << r.err;
    if (!astropyInterpreter().empty()) {
        const std::string view = astropyView(pic("stopped.fit"));
        EXPECT_EQ(view.rfind("512 768 ", 0), 0u);
        EXPECT_LT(std::stod(view.substr(8)), 600.0) << view; // read out early
    }

    Client cancelled("gdbus", busCallArgs(kExt, kExt + ".StartExp", {"600", pic("cancelled")}),
                     bus.environment());
    ASSERT_TRUE(counting(4)) << kovex.errorSoFar();
    EXPECT_EQ(ext("CancelExp").out, "(0,)\n");
    r = cancelled.wait();
    EXPECT_EQ(r.out, "(-1, 600.0, '" + pic("cancelled") + "')\n") << r.err;
    EXPECT_FALSE(fs::exists(pic("cancelled.fit")));
    EXPECT_FALSE(fs::exists(pic("cancelled")));
}

TEST_F(ProgramOnTheBus, AClientDrivesTheHandBoxsSimulatedTelescope)
{
    KovexCopy kovex(bus, "Kovex", "ScopeEnable=1\nScopeType=1\nAscomScopeName=Kovalo.Simulator\n");
    ASSERT_TRUE(kovex.waitServing());
    ASSERT_TRUE(waitUntil([&] { return busGet(bus, kScope, "Connected").out == "(<true>,)\n"; }, 30000));
    EXPECT_EQ(busGet(bus, kScope, "Name").out, "(<'KovexScope'>,)\n");
    auto r = busCall(bus, kScope, kScope + ".SlewToCoordinates", {"5.5", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(busGet(bus, kScope, "RightAscension").out, "(<5.5>,)\n");
    EXPECT_EQ(busGet(bus, kScope, "Declination").out, "(<30.0>,)\n");
    EXPECT_EQ(busGet(bus, kExt, "ScopeRA").out, "(<5.5>,)\n"); // the program's target followed
    r = busCall(bus, kScope, kScope + ".PulseGuide", {"2", "500"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = busCall(bus, kScope, kScope + ".Park");
    EXPECT_NE(r.err.find("Kovex.Error.E2147746816"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Method Park() is not implemented by this telescope driver object."),
              std::string::npos);

    // ExtControl's slew on the same telescope.
    busSet(bus, kExt, "ScopeRA", "<90.0>");
    busSet(bus, kExt, "ScopeDE", "<-10.0>");
    r = ext("ScopeSlew");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(busGet(bus, kScope, "RightAscension").out, "(<6.0>,)\n");
    r = ext("ScopeSync");
    EXPECT_EQ(r.out, "(\"Synchronisiert auf: \\rRA: 06° 00' 00\\\"DE: -10° 00' 00\\\"\",)\n") << r.err;
}

TEST_F(ProgramOnTheBus, ACopyStartedForAClientTellsItToStartTheProgramFirstAndEnds)
{
    // A running copy writes its activation files; the bus reads them once it has ended.
    {
        KovexCopy kovex(bus, "Kovex");
        ASSERT_TRUE(kovex.waitServing());
        for (const char* name : {"Kovex.ExtControl.service", "Kovex.Telescope.service"}) {
            const fs::path written = kovex.home() / "share" / "dbus-1" / "services" / name;
            ASSERT_TRUE(fs::exists(written)) << written;
            fs::copy_file(written, bus.serviceDir() / name);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !nameHasOwner(bus, kExt); }, 10000));
    bus.reloadServices();

    const auto r = ext("StopExp");
    EXPECT_NE(r.err.find("Kovex.Error.E425"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Starten sie zuerst 'Kovex'!"), std::string::npos) << r.err;
    // That copy has ended: nobody serves the names any more.
    EXPECT_TRUE(waitUntil([&] { return !nameHasOwner(bus, kExt) && !nameHasOwner(bus, kScope); }, 20000));
}

} // namespace
} // namespace kov::test
