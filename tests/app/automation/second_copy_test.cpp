// Two copies of the program from one program folder, each in a session of its
// own (its own session bus and runtime folder): the second asks before it
// starts, and the answer No ends it before it touches anything.
#include <gtest/gtest.h>

#include "tests/app/automation/kovex_copy.h"

namespace kov::test {
namespace {

TEST(SecondCopy, ACopyFromTheSameProgramFolderAsksInAnySession)
{
    PrivateBus first, second;
    ASSERT_TRUE(first.ok() && second.ok()) << "dbus-daemon could not be started";
    KovexCopy running(first, "Kovex");
    ASSERT_TRUE(running.waitServing());

    KovexCopy again(second, "Kovex", {}, &running,
                    "message \"Es läuft bereits eine Instanz dieser Anwendung\" no\n");
    const ClientResult r = again.end();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The scripted user's log shows each line break as a blank.
    EXPECT_NE(
        r.err.find("message box: Achtung!  Es läuft bereits eine Instanz dieser Anwendung. Sollten sie mit "
                   "dieser Instanz die selben Schnittstellen benutzen, werden die angeschlossenen Geräte "
                   "nicht mehr funktionieren!    Wollen sie trotz dem das Programm starten?"),
        std::string::npos)
        << r.err;
    EXPECT_FALSE(nameHasOwner(second, "Kovex.ExtControl"));
    EXPECT_TRUE(running.running());
    EXPECT_TRUE(nameHasOwner(first, "Kovex.ExtControl"));
}

} // namespace
} // namespace kov::test
