#include <gtest/gtest.h>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov::ascom {
namespace {

class Lx200SimTest : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services; // local time 2024-01-15 13:00:00
    Lx200Sim mount;
    void SetUp() override { mount.setConnected(true); }
};

TEST_F(Lx200SimTest, AnswersClockAndSiteQueries)
{
    EXPECT_EQ(mount.Name(), "LX200");
    EXPECT_EQ(mount.CommandString("GC"), "01/15/24");
    EXPECT_EQ(mount.CommandString("GL"), "13:00:00");
    EXPECT_EQ(mount.CommandString("GG"), "-01");
    EXPECT_EQ(mount.CommandString("GM"), "HOME");
    EXPECT_EQ(mount.CommandString("GP"), "GARDEN");
    mount.CommandBlind("W3");
    EXPECT_EQ(mount.selectedSite(), 3);
}

TEST_F(Lx200SimTest, SetsItsClockAndOffsetAndRefusesBadValues)
{
    EXPECT_TRUE(mount.CommandBool("SL 21:05:09"));
    EXPECT_TRUE(mount.CommandBool("SC 12/24/26"));
    EXPECT_EQ(mount.CommandString("GL"), "21:05:09");
    EXPECT_EQ(mount.CommandString("GC"), "12/24/26");
    services.clock().advanceMs(61000);
    EXPECT_EQ(mount.CommandString("GL"), "21:06:10"); // the mount's clock runs on
    EXPECT_TRUE(mount.CommandBool("SG +05"));
    EXPECT_EQ(mount.CommandString("GG"), "+05");
    EXPECT_FALSE(mount.CommandBool("SG +13"));
    EXPECT_FALSE(mount.CommandBool("SL 25:00:00"));
    EXPECT_FALSE(mount.CommandBool("SC 13/01/26"));
}

TEST_F(Lx200SimTest, SelectsObjectsAndSlewsToThemWithDistanceBars)
{
    mount.CommandBlind("LM0031#");
    EXPECT_EQ(mount.CommandString("LI").substr(0, 4), "M31 ");
    EXPECT_NEAR(mount.TargetDeclination(), 41.269, 1e-9);
    mount.SlewToTargetAsync();
    const std::string bars = mount.CommandString("D");
    ASSERT_EQ(bars.size(), 33u);
    // One bar per started 10 degrees still to go: 10.7 deg in RA, 41.3 deg in DE.
    EXPECT_EQ(bars, std::string(14, ' ') + "||" + " " + std::string(11, ' ') + "|||||");
    services.clock().advanceMs(60000);
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_NEAR(mount.Declination(), 41.269, 1e-9);

    mount.CommandBlind("LM0000#");
    EXPECT_EQ(mount.CommandString("LI"), "NO OBJECT");
    mount.CommandBlind("LC7841#");
    EXPECT_EQ(mount.CommandString("LI"), "NO OBJECT");
}

TEST_F(Lx200SimTest, DistanceBarsCountTheShorterWayAcrossZeroHours)
{
    mount.SyncToCoordinates(23.9, 41.269);
    mount.CommandBlind("LM0031#"); // 0.7123 h: 12.2 degrees east over 0 h
    mount.SlewToTargetAsync();
    EXPECT_EQ(mount.CommandString("D"), std::string(14, ' ') + "||" + " " + std::string(16, ' '));
    services.clock().advanceMs(1600); // 12.2 degrees at 8 degrees per second
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_NEAR(mount.RightAscension(), 0.7123, 1e-9);
}

TEST_F(Lx200SimTest, ARightAscensionABreathBeforeTwentyFourHoursReadsZero)
{
    mount.SyncToCoordinates(23.99999, 10.0); // 23:59:59.96
    EXPECT_EQ(mount.CommandString("GR"), "00:00:00");
}

TEST_F(Lx200SimTest, ScriptedRepliesComeFirstThenTheMountAnswersItself)
{
    mount.scriptReplies("D", {std::string(11, ' ') + "|||||", ""});
    mount.scriptReplies("LI", {"No such object"});
    mount.CommandBlind("LM0031#");
    EXPECT_EQ(mount.CommandString("LI"), "No such object");
    EXPECT_EQ(mount.CommandString("D"), std::string(11, ' ') + "|||||");
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_EQ(mount.CommandString("LI").substr(0, 9), "M31      "); // the script is used up
    EXPECT_EQ(mount.CommandString("D"), "");                        // not slewing
    EXPECT_EQ(mount.commands().size(), 6u);
    mount.setConnected(false);
    mount.scriptReplies("D", {"x"});
    EXPECT_THROW(mount.CommandString("D"), AscomError);
}

TEST_F(Lx200SimTest, HandControllerMovesAtTheChosenRateUntilStopped)
{
    mount.SyncToCoordinates(3.0, 0.0);
    mount.CommandBlind("RM"); // 1 deg/s
    mount.CommandBlind("Mn");
    services.clock().advanceMs(2000);
    mount.CommandBlind("Qn");
    services.clock().advanceMs(2000);
    EXPECT_NEAR(mount.Declination(), 2.0, 1e-9);
    mount.CommandBlind("B3");
    mount.CommandBlind("B+");
    EXPECT_EQ(mount.reticle(), 3);
    mount.CommandBlind("F+");
    EXPECT_EQ(mount.focus(), "+");
}

TEST_F(Lx200SimTest, FocuserRunsAtTheChosenSpeedUntilStoppedAndWithinItsTravel)
{
    const sky::SkySettings s = mount.sky().settings();
    const double best = s.bestFocus;
    EXPECT_DOUBLE_EQ(mount.focuserPosition(), best);
    mount.CommandBlind("FS");
    mount.CommandBlind("F+");
    services.clock().advanceMs(3000);
    mount.CommandBlind("FQ");
    services.clock().advanceMs(3000);
    EXPECT_NEAR(mount.focuserPosition(), best + 3 * s.focuserSlow, 1e-9);
    mount.CommandBlind("F-");
    services.clock().advanceMs(1000);
    mount.CommandBlind("FF"); // the speed changes while it runs
    services.clock().advanceMs(2000);
    mount.CommandBlind("FQ");
    const double expected = best + 2 * s.focuserSlow - 2 * s.focuserFast;
    EXPECT_NEAR(mount.focuserPosition(), expected, 1e-9);
    EXPECT_NEAR(mount.sky().focuserPosition(), expected, 1e-9);
    mount.CommandBlind("F-");
    services.clock().advanceMs(600000);
    EXPECT_DOUBLE_EQ(mount.focuserPosition(), 0.0);
}

TEST_F(Lx200SimTest, RefusesUnknownCommandsAndEmbeddedFraming)
{
    for (const char* cmd : {"XY", "L:Q#", "GM#:Q", "Mx", "W5", ""}) {
        try {
            mount.CommandBlind(cmd);
            ADD_FAILURE() << cmd;
        } catch (const AscomError& e) {
            EXPECT_EQ(e.number(), code::InvalidValue) << cmd;
        }
    }
}

} // namespace
} // namespace kov::ascom
