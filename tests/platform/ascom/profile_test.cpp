#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_factory.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/indi_telescope.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

namespace kov::ascom {
namespace {

TEST(DriverProfile, ListsBuiltInsThenRegisteredDriversAndKeepsTheFile)
{
    test::TempDir dir;
    const std::string path = (dir / "drivers.txt").string();
    {
        // The block ends this object's life, so the next one can know the registered entries only
        // from the file.
        DriverProfile p(path);
        EXPECT_EQ(p.drivers().size(), 2u);
        p.Register("Kovex.Telescope", "Kovex Scope Driver");
        p.Register("indi://localhost:7624/Telescope Simulator", "INDI");
        p.Register("Kovex.Telescope", "Kovex Scope Driver"); // no duplicate
    }
    DriverProfile again(path);
    const auto all = again.drivers();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].progId, kSimulatorProgId);
    EXPECT_EQ(all[2].progId, "Kovex.Telescope");
    EXPECT_EQ(all[2].description, "Kovex Scope Driver");
    EXPECT_TRUE(again.IsRegistered("indi://localhost:7624/Telescope Simulator"));
    again.Unregister("Kovex.Telescope");
    // A new object reads the file again, which shows that the removal was written and not just
    // held in memory.
    EXPECT_FALSE(DriverProfile(path).IsRegistered("Kovex.Telescope"));
    // A line break inside an ID would split its entry in two in the file.
    EXPECT_THROW(again.Register("bad\nid", "x"), AscomError);

    // A list that cannot be written says so, with the system's reason.
    try {
        DriverProfile((dir / "fehlt" / "drivers.txt").string()).Register("Kovex.Telescope", "x");
        ADD_FAILURE() << "no error";
    } catch (const AscomError& e) {
        EXPECT_NE(e.description().find("Treiberliste kann nicht geschrieben werden"), std::string::npos);
        EXPECT_NE(e.description().find(std::string("(") + std::strerror(ENOENT) + ")"), std::string::npos)
            << e.description();
    }
}

TEST(DriverProfile, ReadsListsWithAnyLineEndsLongLinesAndOldEncodings)
{
    const std::string longName = "indi://host/" + std::string(5000, 'm');
    // The lines end with CR, CRLF, LF and, for the last, nothing. The blank line and the one
    // without an ID are dropped, which leaves A, B, C, the long name and D. The lone byte F6 is
    // not valid UTF-8 and is read as an old single-byte ö.
    const auto entries =
        parseDriverList("A\tEins\rB\tZwei\r\n\r\nC\n\tno id\n" + longName + "\tLang\nD\tK\xF6ln");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].progId, "A");
    EXPECT_EQ(entries[1].description, "Zwei");
    EXPECT_EQ(entries[2].progId, "C");
    EXPECT_EQ(entries[2].description, "");
    EXPECT_EQ(entries[3].progId, longName); // one entry, not cut into several
    EXPECT_EQ(entries[4].description, "Köln");
    EXPECT_EQ(parseDriverList(driverListText(entries)).size(), 5u);
    EXPECT_EQ(driverListText({{"A", "Eins"}}), "A\tEins\n");
}

TEST(DriverProfile, ReadsIndiAddresses)
{
    auto a = parseIndiProgId("indi://127.0.0.1:7625/Telescope Simulator");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->host, "127.0.0.1");
    EXPECT_EQ(a->port, 7625);
    EXPECT_EQ(a->device, "Telescope Simulator");
    EXPECT_EQ(makeIndiProgId(*a), "indi://127.0.0.1:7625/Telescope Simulator");
    EXPECT_EQ(parseIndiProgId("indi://mount/EQMod Mount")->port, 7624);
    // Refused in turn: nothing after the scheme, a port that is no number, a port above 65535, an
    // empty host, an empty device and an ID without the scheme.
    for (const char* bad : {"indi://", "indi://host:port/x", "indi://host:70000/x", "indi://:7624/x",
                            "indi://host/", "Kovalo.Simulator"})
        EXPECT_FALSE(parseIndiProgId(bad)) << bad;
}

TEST(DriverFactory, CreatesByProgIdAndFailsLikeAMissingDriver)
{
    ScopedProgram program;
    EXPECT_EQ(createTelescope(kLx200SimProgId)->Name(), "LX200");
    EXPECT_NE(dynamic_cast<IndiTelescope*>(createTelescope("indi://localhost/Telescope Simulator").get()),
              nullptr);
    auto own = std::make_shared<Lx200Sim>();
    registerDriverMaker("Kovex.Telescope", [own] { return own; });
    // Equal pointers show that the factory hands out the maker's own object, not a copy or a
    // wrapper.
    EXPECT_EQ(createTelescope("Kovex.Telescope"), own);
    try {
        createTelescope("Nobody.Telescope");
        FAIL();
    } catch (const AscomError& e) {
        EXPECT_EQ(e.number(), code::CannotCreate);
    }
}

} // namespace
} // namespace kov::ascom
