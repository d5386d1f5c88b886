// Two copies of the program from one program folder, each in a session of its
// own (its own session bus and runtime folder): the second asks before it
// starts, and the answer No ends it before it touches anything.
#include <gtest/gtest.h>

#include "platform/ini/profile.h"
#include "tests/app/automation/kovex_copy.h"
#include "tests/support/test_support.h"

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

// Two copies on one program folder after "Ja", each changing another setting
// in its camera window: whichever ends first, both changes are in the
// settings file afterwards, and while the second runs a third is asked too.
TEST(SecondCopy, TwoCopiesAfterJaKeepEachOthersSettingsWhicheverEndsFirst)
{
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first copy ends first" : "the second copy ends first");
        PrivateBus busA, busB, busC;
        ASSERT_TRUE(busA.ok() && busB.ok() && busC.ok()) << "dbus-daemon could not be started";
        TempDir endFiles;
        const std::string endA = (endFiles / "endA").string(), endB = (endFiles / "endB").string();
        KovexCopy a(busA, "Kovex", "ScopeEnable=0\n", nullptr,
                    "wait frmCamOption\n"
                    "type frmCamOption cboIntegration \"7\"\n"
                    "exists \"" +
                        endA +
                        "\"\n"
                        "menu mnuFileExit\n");
        ASSERT_TRUE(a.waitServing());
        KovexCopy b(busB, "Kovex", {}, &a,
                    "message \"Es läuft bereits eine Instanz dieser Anwendung\" yes\n"
                    "wait frmCamOption\n"
                    "choose frmCamOption cboBinning \"2x2\"\n"
                    "exists \"" +
                        endB +
                        "\"\n"
                        "menu mnuFileExit\n");
        ASSERT_TRUE(b.waitServing());
        const std::string settingsFile = (a.folder() / "Kovex_setting.ini").string();
        auto end = [](KovexCopy& copy, const std::string& signal) {
            writeFile(signal, "");
            const ClientResult r = copy.end();
            EXPECT_EQ(r.exitCode, 0) << r.err;
        };
        if (firstEndsFirst) {
            end(a, endA);
            // The copy that runs on beside the ended one still holds the lock.
            KovexCopy c(busC, "Kovex", {}, &a,
                        "message \"Es läuft bereits eine Instanz dieser Anwendung\" no\n");
            const ClientResult r = c.end();
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.err.find("Es läuft bereits eine Instanz"), std::string::npos) << r.err;
            end(b, endB);
        } else {
            end(b, endB);
            end(a, endA);
        }
        EXPECT_EQ(readProfileString(settingsFile, "Capture", "Integrationszeit").value_or("<missing>"), "7");
        EXPECT_EQ(readProfileString(settingsFile, "Kamera", "Binning").value_or("<missing>"), "1");
    }
}

} // namespace
} // namespace kov::test
