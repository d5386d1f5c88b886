#include "guiding/correct/guide_correction.h"

#include <gtest/gtest.h>

#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/field_move.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {
namespace {

TEST(GuideTime, ScalesLimitsAndFallsBack)
{
    struct Case {
        float speed, deviation, factor;
        int16_t dec;
        int16_t expect;
    };
    // Base: 1.5 px at 2.5 px/s is 600 ms.
    const Case cases[] = {
        {2.5f, 1.5f, 70, 60, 840},  // factor 70 %, then 1 / cos 60 degrees
        {2.5f, -1.5f, 70, 60, 840}, // the sign of the deviation does not matter
        {2.5f, 1.5f, 0, 0, 600},    // a factor below 10 is not applied
        {2.5f, 1.5f, 5, 90, 600},   // nor a declination of 90
        {2.5f, 1.5f, 50, 0, 300},   // 50 % halves
        {10.0f, 0.4f, 0, 0, 100},   // 40 ms is raised to the minimum
        {1.0f, 5.0f, 0, 0, 3000},   // 5000 ms is cut to the maximum
        {10.0f, 0.4f, 0, 89, 2292}, // 40 ms x 57.3 at 89 degrees
        {8.0f, 0.0025f, 0, 0, 100}, // 0.3125 ms
        {4.0f, 0.4625f, 0, 0, 116}, // 115.625 ms
        {0.0f, 3.0f, 70, 60, 250},  // uncalibrated axis: the setting's own guide time
        {2.0f, 0.2250f, 0, 0, 112}, // 112.5 halves to even
    };
    for (const Case& c : cases) {
        GuideTimeParams p{c.factor, c.dec, 100, 3000, 250};
        EXPECT_EQ(getGuideTime(c.speed, c.deviation, p), c.expect)
            << c.speed << " " << c.deviation << " " << c.factor << " " << c.dec;
    }
}

class Corrections : public testing::Test {
protected:
    Corrections()
    {
        Settings& s = settings();
        s.MaxXScale = 4; // dead band +-2 px
        s.MaxYScale = 4;
        s.GuidePixPerSecN = 2;
        s.GuidePixPerSecS = 2;
        s.GuidePixPerSecO = 2.5f;
        s.GuidePixPerSecW = 2.5f;
        s.GuideKorrFaktor = 70;
        s.GuideTimeMin = 100;
        s.GuideTimeMax = 3000;
        s.GuideTime = 200;
        s.Backlash = 500;
        s.PauseAfterMove = 1000;
    }
    GuideDetection star(float dx, float dy)
    {
        GuideDetection d;
        d.StarDevX = dx;
        d.StarDevY = dy;
        d.GuideSignalText = "0150";
        return d;
    }
    std::string correct(float dx, float dy, int16_t dec = 0)
    {
        return corrector.GuideAktion(star(dx, dy), dec);
    }

    ScopedProgram program;
    ScopedServices services;
    std::vector<std::string> log; // pulses, pauses and stops in order
    GuideMoves moves{{[this](const std::string& dir, int32_t ms) { log.push_back(dir + std::to_string(ms)); },
                      [this] { log.push_back("stop"); },
                      {},
                      {}}};
    GuideCorrector corrector{moves, [this](int32_t ms) { log.push_back("pause" + std::to_string(ms)); }};
};

TEST_F(Corrections, WestMoveOfTheWorkedExample)
{
    EXPECT_EQ(correct(3.5f, 0.5f, 60), "-|x|N|0840|0000|0150");
    EXPECT_EQ(log, (std::vector<std::string>{"W840", "pause1000", "stop"}));
    EXPECT_TRUE(corrector.mustMove());
    EXPECT_TRUE(guideState().MustMove);
    EXPECT_EQ(settings().GuideTime, 200); // back to the setting's value
    // East of the dead band: an east move timed with the west speed.
    log.clear();
    settings().GuidePixPerSecW = 5;
    EXPECT_EQ(correct(-3.5f, 0), "+|x|N|0210|0000|0150");
    EXPECT_EQ(log.front(), "E210");
}

TEST_F(Corrections, NorthMovesAddTheBacklashOnlyAfterAReversal)
{
    settings().GuideKorrFaktor = 0;
    // Star 4 px down: 2 px beyond the band at 2 px/s is 1000 ms, plus 500 backlash.
    EXPECT_EQ(correct(0, 4), "x|+|B|0000|1500|0150");
    EXPECT_EQ(correct(0, 4), "x|+|N|0000|1000|0150");
    EXPECT_EQ(correct(0, -4), "x|-|B|0000|1500|0150");
    EXPECT_EQ(scopeState().LastDecDir, "M");
    EXPECT_EQ(log, (std::vector<std::string>{"N1500", "pause1000", "stop", "N1000", "pause1000", "stop",
                                             "S1500", "pause1000", "stop"}));
    // The limits apply before the backlash is added to the shown time.
    log.clear();
    EXPECT_EQ(correct(0, 2.05f), "x|+|B|0000|0600|0150"); // 25 ms raised to 100, + 500
    EXPECT_EQ(correct(0, 20), "x|+|N|0000|3000|0150");    // 9000 ms cut to 3000
    EXPECT_EQ(log[0], "N600");
    EXPECT_EQ(log[3], "N3000");
}

TEST_F(Corrections, NoMoveNoPauseNoStop)
{
    // Exactly on the edge of the dead band is inside it.
    EXPECT_EQ(correct(2, -2), "x|x|N|0000|0000|0150");
    EXPECT_EQ(correct(-2, 2), "x|x|N|0000|0000|0150");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(corrector.mustMove());
    // Tolerance 0 corrects any deviation.
    settings().MaxXScale = 0;
    settings().MaxYScale = 0;
    EXPECT_EQ(correct(0.01f, 0), "-|x|N|0100|0000|0150");
}

TEST_F(Corrections, BothAxesMoveBeforeOnePause)
{
    settings().GuideKorrFaktor = 0;
    EXPECT_EQ(correct(-4.5f, -3), "+|-|B|1000|1000|0150");
    EXPECT_EQ(log, (std::vector<std::string>{"E1000", "S1000", "pause1000", "stop"}));
}

TEST_F(Corrections, UncalibratedAxisMovesForTheSettingsGuideTime)
{
    // The x move takes 840 ms; the y axis has speed 0 and must not inherit it.
    settings().GuidePixPerSecS = 0;
    settings().Backlash = 0;
    scopeState().LastDecDir = "P";
    EXPECT_EQ(correct(3.5f, 3, 60), "-|+|N|0840|0200|0150");
    EXPECT_EQ(log[0], "W840");
    EXPECT_EQ(log[1], "N200");
}

// The last declination direction means one thing on every path: "P" after
// north, "M" after south. The telescope's field moves and timed moves read
// and write it as the guide window's buttons and corrections do, so a north
// move of the hand box followed by a north correction adds no backlash.
TEST_F(Corrections, EveryPathReadsAndWritesTheLastDeclinationDirectionAlike)
{
    settings().ScopeType = 1;
    auto scope = std::make_shared<ascom::SimTelescope>();
    scope->setConnected(true);
    HandBoxWriter::open();
    HandBoxWriter::setDriver(scope);
    HandBoxWriter::setConnected(true);
    const CameraField field{768, 512, 90, 90, 1, 1, 1100};
    const GuideSpeeds speeds{10, 20, 5, 20, 300};
    struct Case {
        char dir;
        const char* last;
        bool backlash;
        const char* after;
    } cases[] = {
        {'N', "", true, "P"},   {'N', "P", false, "P"}, {'N', "M", true, "P"},  {'S', "", true, "M"},
        {'S', "M", false, "M"}, {'S', "P", true, "M"},  {'E', "P", false, "P"}, {'W', "M", false, "M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.dir) + " after '" + c.last + "'");
        const std::string dir(1, c.dir);
        // Reading: the field move at the guide speeds, the guide window's button.
        EXPECT_EQ(guideMove(dir, 0.5, field, speeds, c.last)->backlash, c.backlash);
        EXPECT_EQ(guideMoveDuration(c.dir, 200, 300, c.last), c.backlash ? 500 : 200);
        // Writing: the button, and the telescope's timed move.
        scopeState().LastDecDir = c.last;
        moves.click(c.dir);
        EXPECT_EQ(scopeState().LastDecDir, c.after);
        scopeState().LastDecDir = c.last;
        ASSERT_TRUE(Scope_MoveTimed(dir, 100, ScopeShow::Quiet));
        EXPECT_EQ(scopeState().LastDecDir, c.after);
    }
    // The hand box's north move, then a correction north: no backlash.
    settings().GuideKorrFaktor = 0;
    scopeState().LastDecDir = "M";
    ASSERT_TRUE(Scope_MoveTimed("N", 100, ScopeShow::Quiet));
    EXPECT_EQ(correct(0, 4), "x|+|N|0000|1000|0150");
    ASSERT_TRUE(Scope_MoveTimed("S", 100, ScopeShow::Quiet));
    EXPECT_EQ(correct(0, 4), "x|+|B|0000|1500|0150");
    HandBoxWriter::close();
}

TEST(GuideMoveButtons, BacklashDemoStarAndLastDirection)
{
    ScopedProgram program;
    settings().GuideTime = 200;
    settings().Backlash = 300;
    std::vector<std::string> sent;
    float starX = 0, starY = 0;
    GuideMoves moves({[&](const std::string& dir, int32_t ms) { sent.push_back(dir + std::to_string(ms)); },
                      [] {},
                      {},
                      [&](float dx, float dy) {
                          starX += dx;
                          starY += dy;
                      }});
    moves.click('N');
    EXPECT_NEAR(starY, 1.12f, 1e-5);
    moves.click('N');
    moves.click('E');
    moves.click('W');
    EXPECT_EQ(scopeState().LastDecDir, "P"); // east and west leave it
    EXPECT_NEAR(starX, -0.64f + 1.06f, 1e-5);
    moves.click('S');
    moves.click('S');
    EXPECT_EQ(sent, (std::vector<std::string>{"N500", "N200", "E200", "W200", "S500", "S200"}));
    EXPECT_NEAR(starY, 1.12f + 1.12f - 2 * 1.57f, 1e-5);
    EXPECT_EQ(guideMoveDuration('N', 200, 300, ""), 500); // the first move of either kind
    EXPECT_EQ(guideMoveDuration('S', 200, 300, ""), 500);
}

} // namespace
} // namespace kov
