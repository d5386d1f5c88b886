// The guiding partner link between two programs on one bus, both on the
// emulated camera: a Kovex copy and a copy started through a `kvguide` link,
// and a Kovex copy with the guider stand-in that runs the guider side's own
// logic.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "tests/app/automation/kovex_copy.h"

namespace kov::test {
namespace {

const std::string kKovex = "Kovex.ExtControl";
const std::string kGuide = "KvGuide.ExtControl";

// The performance clock both programs read, in 1/10000 s.
int64_t perfNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

// "(<int64 12345>,)" -> 12345
int64_t int64Of(const std::string& gdbusOut)
{
    const auto p = gdbusOut.find("int64 ");
    return p == std::string::npos ? -1 : std::stoll(gdbusOut.substr(p + 6));
}

// The process that owns a name.
std::string ownerProcess(const PrivateBus& bus, const std::string& name)
{
    return runClient("gdbus",
                     {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                      "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                      name},
                     bus.environment())
        .out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class PartnerLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()) << "dbus-daemon could not be started"; }
    ClientResult startExp(const std::string& seconds)
    {
        return busCall(bus, kKovex, kKovex + ".StartExp", {seconds});
    }
    PrivateBus bus;
};

// The test takes the guider's part towards the Kovex copy; the KvGuide copy,
// its partner, holds the break the exposer sets. The guide copy's hand box
// holds Kovex's telescope through Kovex's telescope class.
TEST_F(PartnerLink, TwoCopiesOnOneBusPauseTheGuiderAroundALongExposure)
{
    // Kovex holds the simulated telescope; the guide copy drives it through Kovex's telescope class.
    KovexCopy kovex(bus, "Kovex", "ScopeEnable=1\nScopeType=1\nAscomScopeName=Kovalo.Simulator\n");
    ASSERT_TRUE(kovex.waitServing());
    ASSERT_TRUE(
        waitUntil([&] { return busGet(bus, "Kovex.Telescope", "Connected").out == "(<true>,)\n"; }, 30000));
    KovexCopy kvguide(bus, "KvGuide", "ScopeEnable=1\nScopeType=1\nAscomScopeName=Kovex.Telescope\n");
    ASSERT_TRUE(kvguide.waitServing());
    ASSERT_TRUE(
        waitUntil([&] { return busGet(bus, "KvGuide.Telescope", "Connected").out == "(<true>,)\n"; }, 30000));
    EXPECT_EQ(busGet(bus, "KvGuide.Telescope", "Declination").out,
              busGet(bus, "Kovex.Telescope", "Declination").out);
    // The title decides the names: each copy serves its own two.
    EXPECT_NE(ownerProcess(bus, kKovex), ownerProcess(bus, kGuide));
    EXPECT_EQ(ownerProcess(bus, "Kovex.Telescope"), ownerProcess(bus, kKovex));
    EXPECT_EQ(ownerProcess(bus, "KvGuide.Telescope"), ownerProcess(bus, kGuide));

    EXPECT_EQ(busCall(bus, kKovex, kKovex + ".GClientConnect", {"true"}).out, "(true,)\n");
    EXPECT_EQ(busSet(bus, kKovex, "GClientGuideTime", "<int64 40000>").exitCode, 0); // 1 s + 3 s
    const int64_t start = perfNow();
    Client exposure("gdbus", busCallArgs(kKovex, kKovex + ".StartExp", {"8"}), bus.environment());
    ASSERT_TRUE(waitUntil([&] { return busGet(bus, kGuide, "GClientBreak").out == "(<true>,)\n"; }, 20000));
    const int64_t breakTime = int64Of(busGet(bus, kGuide, "GClientBreakTime").out);
    EXPECT_EQ(exposure.wait().out, "(0, 8.0, '')\n");
    const int64_t end = perfNow();
    // The end of the 8 s exposure minus the 4 s guide time, on the common
    // clock: the exposure began after the call and ended before its answer
    // was back, however long a busy machine took for either.
    EXPECT_GT(breakTime - start, 35000);
    EXPECT_LT(breakTime, end - 40000 + 5000);
    EXPECT_EQ(busGet(bus, kGuide, "GClientBreak").out, "(<false>,)\n");

    // Unlinked: the next exposure leaves the partner alone.
    EXPECT_EQ(busCall(bus, kKovex, kKovex + ".GClientConnect", {"false"}).out, "(false,)\n");
    busSet(bus, kGuide, "GClientBreakTime", "<int64 0>");
    EXPECT_EQ(startExp("5").out, "(0, 5.0, '')\n");
    EXPECT_EQ(int64Of(busGet(bus, kGuide, "GClientBreakTime").out), 0);
}

// The guider stand-in links itself, sends 1 s + 3 s, pauses with one protocol
// row at the end of a 7 s exposure of the Kovex copy and guides again after
// it; closing it unlinks, so a later exposure pauses no partner.
TEST_F(PartnerLink, TheGuiderLinksPausesOnceAndUnlinksOnClose)
{
    KovexCopy kovex(bus, "Kovex");
    ASSERT_TRUE(kovex.waitServing());
    auto standin = std::make_unique<Client>((binDir() / "guider_standin").string(),
                                            std::vector<std::string>{"1"}, bus.environment());
    ASSERT_TRUE(waitUntil([&] { return standin->outputSoFar().find("ready") != std::string::npos; }, 20000))
        << standin->outputSoFar();
    EXPECT_EQ(int64Of(busGet(bus, kKovex, "GClientGuideTime").out), 40000);

    const size_t before = lines(standin->outputSoFar()).size();
    EXPECT_EQ(startExp("7").out, "(0, 7.0, '')\n");
    // The guider's ticks since the start, each kind once in a row: "GPG" is
    // guiding, one pause, guiding again.
    std::vector<std::string> ticks;
    std::string pattern;
    const auto since = [&] {
        ticks = lines(standin->outputSoFar());
        ticks.erase(ticks.begin(), ticks.begin() + static_cast<long>(std::min(before, ticks.size())));
        pattern.clear();
        for (const auto& t : ticks)
            if (pattern.empty() || pattern.back() != t[0])
                pattern += t[0];
        return pattern;
    };
    // The guider's next tick after the pause: it guides again.
    EXPECT_TRUE(waitUntil([&] { return since().find("PG") != std::string::npos; }, 60000));
    EXPECT_EQ(since(), "GPG") << standin->outputSoFar();
    for (const auto& t : ticks) {
        if (t[0] == 'P') {
            EXPECT_EQ(t, "P1");
        }
    }

    standin->write("close\n");
    const auto closed = standin->wait(20000);
    EXPECT_NE(closed.out.find("closed"), std::string::npos);
    standin.reset();

    // A partner that serves the name now but never linked: the Kovex copy,
    // no longer the exposer, sets no break on it.
    Client passive((binDir() / "guider_standin").string(), {"passive"}, bus.environment());
    ASSERT_TRUE(waitUntil([&] { return passive.outputSoFar().find("ready") != std::string::npos; }, 20000));
    EXPECT_EQ(startExp("5").out, "(0, 5.0, '')\n");
    EXPECT_EQ(passive.outputSoFar().find("B1"), std::string::npos) << passive.outputSoFar();
}

// The lines of the copy's trace files so far (the exposer writes its notes
// there whatever the trace mode).
std::string traceOf(const KovexCopy& copy)
{
    std::string all;
    std::error_code ec;
    for (const auto& f : std::filesystem::recursive_directory_iterator(copy.folder(), ec))
        if (f.path().filename().string().find("_trace_") != std::string::npos)
            all += readFile(f.path());
    return all;
}

// Whichever way the guider goes, ended with its window or killed, the exposer
// notes it when it happens and is the exposer no more: a later exposure sets
// no break on a program that serves the guider's name next.
TEST_F(PartnerLink, TheExposerNotesAtOnceThatItsGuiderEndedOrDied)
{
    KovexCopy kovex(bus, "Kovex");
    ASSERT_TRUE(kovex.waitServing());
    const struct {
        bool kill;
        const char* note;
    } ways[] = {{false, "Der Nachführpartner hat die Verbindung getrennt."},
                {true, "Der Nachführpartner wurde beendet, die Verbindung ist getrennt."}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.note);
        Client standin((binDir() / "guider_standin").string(), {"1"}, bus.environment());
        ASSERT_TRUE(
            waitUntil([&] { return standin.outputSoFar().find("ready") != std::string::npos; }, 20000))
            << standin.outputSoFar();
        const size_t before = traceOf(kovex).size();
        if (way.kill)
            standin.process().kill();
        else
            standin.write("close\n");
        standin.wait(20000);
        EXPECT_TRUE(
            waitUntil([&] { return traceOf(kovex).find(way.note, before) != std::string::npos; }, 20000))
            << traceOf(kovex).substr(before);

        Client passive((binDir() / "guider_standin").string(), {"passive"}, bus.environment());
        ASSERT_TRUE(
            waitUntil([&] { return passive.outputSoFar().find("ready") != std::string::npos; }, 20000));
        const ClientResult exposure = startExp("5");
        EXPECT_EQ(exposure.out, "(0, 5.0, '')\n") << exposure.err;
        EXPECT_EQ(passive.outputSoFar().find("B1"), std::string::npos) << passive.outputSoFar();
        EXPECT_EQ(traceOf(kovex).find("nicht erreichbar", before), std::string::npos);
    }
}

} // namespace
} // namespace kov::test
