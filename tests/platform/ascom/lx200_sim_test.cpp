/*
 * Drives the simulated LX200 mount through its command strings and checks both the text replies
 * and the state behind them, such as target, position and focuser. Each test starts with a
 * connected mount, and the tests move time on with advanceMs, so slews, hand moves and focuser
 * runs have exact end points. A typical path picks an object with an L command, starts the slew to
 * that target, then reads the distance bars before and after time has passed.
 */
#include <gtest/gtest.h>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov::ascom {
namespace {

// M31 where the published catalogue has it: 0 h 42.7 min, +41 deg 16'.
constexpr double kM31Ra = 42.7 / 60, kM31De = 41 + 16.0 / 60;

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
    // The offset is what must be added to local time to reach UTC: 13:00 with -01 is 12:00.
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
    // A refused value comes back as false, not as an exception: here an offset of 13 hours, hour
    // 25 and month 13.
    EXPECT_FALSE(mount.CommandBool("SG +13"));
    EXPECT_FALSE(mount.CommandBool("SL 25:00:00"));
    EXPECT_FALSE(mount.CommandBool("SC 13/01/26"));
}

TEST_F(Lx200SimTest, SelectsObjectsAndSlewsToThemWithDistanceBars)
{
    mount.CommandBlind("LM0031#");
    EXPECT_EQ(mount.CommandString("LI").substr(0, 4), "M31 ");
    EXPECT_NEAR(mount.TargetDeclination(), kM31De, 1e-9);
    mount.SlewToTargetAsync();
    // Two fields of 16 characters with a blank between them make 33, right ascension first, each
    // filled from the right. They must be read before the clock moves, while the whole way from 0
    // h, 0 degrees is left: 10.7 degrees need 2 bars, 41.3 need 5.
    const std::string bars = mount.CommandString("D");
    ASSERT_EQ(bars.size(), 33u);
    // One bar per started 10 degrees still to go: 10.7 deg in RA, 41.3 deg in DE.
    EXPECT_EQ(bars, std::string(14, ' ') + "||" + " " + std::string(11, ' ') + "|||||");
    services.clock().advanceMs(60000);
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_NEAR(mount.Declination(), kM31De, 1e-9);

    mount.CommandBlind("LM0000#");
    EXPECT_EQ(mount.CommandString("LI"), "NO OBJECT");
    // The NGC ends at 7840, so this number is one past its last entry.
    mount.CommandBlind("LC7841#");
    EXPECT_EQ(mount.CommandString("LI"), "NO OBJECT");
    // Numbers the simulated mount does not know leave the target where it was,
    // instead of pointing at a made-up place.
    mount.CommandBlind("LM0031#");
    for (const char* unknown : {"LC7000#", "LS0021#"}) {
        mount.CommandBlind(unknown);
        EXPECT_EQ(mount.CommandString("LI"), "NO OBJECT") << unknown;
        EXPECT_NEAR(mount.TargetDeclination(), kM31De, 1e-9) << unknown;
    }
}

// Objects picked by number stand where the published catalogue has them
// (J2000, within three minutes of arc), whether picked by their Messier or
// their NGC number: right ascension in hours, declination in degrees.
TEST_F(Lx200SimTest, MessierObjectsStandWhereTheCatalogueHasThem)
{
    const struct {
        const char* pick;
        double ra, de;
    } reference[] = {
        {"LM0001#", 5.5753, 22.0145},  {"LM0008#", 18.0633, -24.3833}, {"LM0012#", 16.7872, -1.9483},
        {"LM0013#", 16.6948, 36.4613}, {"LM0016#", 18.3128, -13.7833}, {"LM0027#", 19.9933, 22.7211},
        {"LM0031#", 0.7123, 41.2689},  {"LM0033#", 1.5641, 30.6603},   {"LM0042#", 5.5881, -5.3911},
        {"LM0044#", 8.6700, 19.9833},  {"LM0045#", 3.7833, 24.1167},   {"LM0051#", 13.4980, 47.1953},
        {"LM0057#", 18.8931, 33.0292}, {"LM0081#", 9.9259, 69.0653},   {"LM0082#", 9.9319, 69.6797},
        {"LM0087#", 12.5137, 12.3911}, {"LM0101#", 14.0535, 54.3489},  {"LM0104#", 12.6664, -11.6231},
        {"LM0110#", 0.6731, 41.6853},  {"LC0224#", 0.7123, 41.2689},   {"LC6218#", 16.7872, -1.9483},
        {"LC1976#", 5.5881, -5.3911},  {"LC5194#", 13.4980, 47.1953},  {"LC4594#", 12.6664, -11.6231},
    };
    for (const auto& r : reference) {
        mount.CommandBlind(r.pick);
        // 0.05 degrees are three minutes of arc; right ascension is in hours, hence the division
        // by 15 (about 0.0033 h).
        EXPECT_NEAR(mount.TargetRightAscension(), r.ra, 0.05 / 15) << r.pick;
        EXPECT_NEAR(mount.TargetDeclination(), r.de, 0.05) << r.pick;
    }
}

TEST_F(Lx200SimTest, DistanceBarsCountTheShorterWayAcrossZeroHours)
{
    mount.SyncToCoordinates(23.9, kM31De);
    mount.CommandBlind("LM0031#"); // 0.7117 h: 12.2 degrees east over 0 h
    mount.SlewToTargetAsync();
    // 24 - 23.9 + 0.7117 is 0.8117 h, or 12.2 degrees, so two bars; the long way of about 348
    // degrees would not fit the field. Declination already matches and shows none.
    EXPECT_EQ(mount.CommandString("D"), std::string(14, ' ') + "||" + " " + std::string(16, ' '));
    services.clock().advanceMs(1600); // 12.2 degrees at 8 degrees per second
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_NEAR(mount.RightAscension(), kM31Ra, 1e-9);
}

TEST_F(Lx200SimTest, ARightAscensionABreathBeforeTwentyFourHoursReadsZero)
{
    // Rounded to whole seconds this is 24:00:00, which has to wrap because a right ascension stays
    // below 24 h.
    mount.SyncToCoordinates(23.99999, 10.0); // 23:59:59.96
    EXPECT_EQ(mount.CommandString("GR"), "00:00:00");
}

TEST_F(Lx200SimTest, ScriptedRepliesComeFirstThenTheMountAnswersItself)
{
    // Replies are queued per command and used in order; the empty string is a reply too and takes
    // its turn.
    mount.scriptReplies("D", {std::string(11, ' ') + "|||||", ""});
    mount.scriptReplies("LI", {"No such object"});
    mount.CommandBlind("LM0031#");
    EXPECT_EQ(mount.CommandString("LI"), "No such object");
    EXPECT_EQ(mount.CommandString("D"), std::string(11, ' ') + "|||||");
    EXPECT_EQ(mount.CommandString("D"), "");
    EXPECT_EQ(mount.CommandString("LI").substr(0, 9), "M31      "); // the script is used up
    EXPECT_EQ(mount.CommandString("D"), "");                        // not slewing
    // The log holds the pick and the five queries, those answered from the script included.
    EXPECT_EQ(mount.commands().size(), 6u);
    mount.setConnected(false);
    mount.scriptReplies("D", {"x"});
    // A reply waiting in the script does not hide the missing connection.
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
    // The slow second inwards still counts after the speed change: 3 s slow out, 1 s slow back,
    // then 2 s fast back leave best + 2 slow - 2 fast.
    const double expected = best + 2 * s.focuserSlow - 2 * s.focuserFast;
    EXPECT_NEAR(mount.focuserPosition(), expected, 1e-9);
    EXPECT_NEAR(mount.sky().focuserPosition(), expected, 1e-9);
    mount.CommandBlind("F-");
    // Ten minutes inwards bring the focuser to its lower end, where it stays at exactly 0 instead
    // of going negative.
    services.clock().advanceMs(600000);
    EXPECT_DOUBLE_EQ(mount.focuserPosition(), 0.0);
}

TEST_F(Lx200SimTest, RefusesUnknownCommandsAndEmbeddedFraming)
{
    // On the wire a colon starts a command and a hash ends it, so GM#:Q would be sent as two. A
    // closing hash as in LM0031# and the colons of a time stay allowed, as the tests above rely on
    // both.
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
