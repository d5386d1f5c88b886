#include <gtest/gtest.h>

#include <random>

#include "core/settings/settings.h"
#include "guiding/calibrate/calibration_eval.h"
#include "guiding/calibrate/scope_calibration.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// A run worked out by hand, steps of 2 s. North moves the star to +y (mirrored
// north-south), west to -x (not mirrored east-west). Speeds: north 6, south 5,
// east 4, west 5 px/s; the declination drive loses 1 s on each reversal.
std::vector<ScopeTestPoint> handRun()
{
    std::vector<ScopeTestPoint> p{{0, 0, "S"}};
    auto add = [&](const char* code, std::initializer_list<float> xs, std::initializer_list<float> ys) {
        auto x = xs.begin();
        for (const float y : ys)
            p.push_back({xs.size() == 1 ? *xs.begin() : *x++, y, code});
    };
    add("D+", {0}, {12, 24, 36});                       // T1 = 3
    add("D-", {0}, {31, 21, 11, 1, -9, -19, -29, -39}); // crosses at 8, T2 = 11
    add("D+", {0}, {-33, -21, -9, 3, 15, 27, 39});      // crosses at 15, T3 = 18
    add("D-", {0}, {34, 24, 14, 4, -6});
    add("A-", {-10, -20, -30, -40}, {-6, -6, -6, -6});                                      // T5 = 27
    add("A+", {-32, -24, -16, -8, 0, 8, 16, 24, 32}, {-6, -6, -6, -6, -6, -6, -6, -6, -6}); // crosses at 33
    add("A-", {22, 12, 2, -8, -18, -28, -38}, {-6, -6, -6, -6, -6, -6, -6});                // crosses at 40
    add("A+", {-30, -22, -14, -6, 2}, {-6, -6, -6, -6, -6});
    return p;
}

TEST(CalibrationEvaluation, HandWorkedRun)
{
    ScopedProgram program;
    const auto points = handRun();
    ASSERT_EQ(points.size(), 49u);
    const CalibrationEvaluation e = evaluateScopeBehaviour(points, 2);
    ASSERT_TRUE(e.enoughPositions);
    // vS = |-39 - -9| / 2 / 3; b = (8 * 5 * 2 - |36 - -39|) / 5
    EXPECT_FLOAT_EQ(e.result.vS, 5);
    EXPECT_FLOAT_EQ(e.result.backlash, 1);
    EXPECT_EQ(e.result.backlashMs(), 1000);
    EXPECT_FLOAT_EQ(e.result.vN, 6); // |39 - 3| / 2 / 3
    EXPECT_FLOAT_EQ(e.result.vE, 4); // |32 - 8| / 2 / 3
    EXPECT_FLOAT_EQ(e.result.vW, 5); // |-38 - -8| / 2 / 3
    EXPECT_TRUE(e.result.mirrorNS);
    EXPECT_FALSE(e.result.mirrorEW);
}

TEST(CalibrationEvaluation, FewPositionsUnmeasurableLegsAndNegativeBacklash)
{
    ScopedProgram program;
    // Leg 3 of three points: too few, nothing to store.
    auto p = handRun();
    p.erase(p.begin() + 12, p.begin() + 16);
    EXPECT_FALSE(evaluateScopeBehaviour(p, 2).enoughPositions);

    // The star crosses the start only with the last east step: one point
    // after the crossing measures no speed (never a silent 0).
    p = handRun();
    for (int i = 28; i <= 35; ++i)
        p[i].X = -1;
    try {
        evaluateScopeBehaviour(p, 2);
        FAIL() << "east speed measured from nothing";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), kLegNotMeasurable);
    }
    // A south leg that never crosses the start.
    p = handRun();
    for (int i = 4; i <= 11; ++i)
        p[i].Y = 40.0f - static_cast<float>(i);
    EXPECT_THROW(evaluateScopeBehaviour(p, 2), KovError);
}

// A guide star on a mount that moves linearly per click, with play in
// declination; every move, wait and picture is logged.
class CalibrationRun : public testing::Test {
protected:
    CalibrationRun()
    {
        Settings& s = settings();
        s.GuideTime = 300;
        s.Backlash = 700;
        s.GuideAktiv = true;
        s.MirrorArt = "K";
        s.GuideSize = 32;
        hooks.takePicture = [this] {
            log.push_back("pic");
            if (lose > 0) {
                --lose;
                return false;
            }
            return true;
        };
        hooks.deviation = [this](float& x, float& y) {
            x = starX + static_cast<float>(seeing(rng));
            y = starY + static_cast<float>(seeing(rng));
        };
        hooks.move = [this](char dir) {
            const float sec = static_cast<float>(settings().GuideTime) / 1000;
            log.push_back(std::string(1, dir) + std::to_string(settings().GuideTime));
            if (stuck)
                return settings().GuideTime;
            const float v = dir == 'N' ? vN : dir == 'S' ? vS : dir == 'E' ? 4.0f : 5.0f;
            if ((dir == 'N' || dir == 'S') && dir != lastDec && lastDec != 0)
                play = playSeconds; // this much of the next moves is lost
            if (dir == 'N' || dir == 'S')
                lastDec = dir;
            const float lost = std::min(play, sec);
            play -= lost;
            const float d = v * (sec - lost);
            if (dir == 'N')
                starY += d;
            if (dir == 'S')
                starY -= d;
            if (dir == 'W')
                starX -= d;
            if (dir == 'E')
                starX += d;
            starY += driftPerStep;
            return settings().GuideTime;
        };
        hooks.wait = [this](int32_t ms) {
            log.push_back("wait" + std::to_string(ms));
            return --waitsLeft != 0;
        };
        hooks.handOver = [this](const std::string& name, const ScopeBehaviour& b) {
            handed = name;
            result = b;
            // The values are back before the setting is handed over.
            EXPECT_EQ(settings().GuideTime, 300);
            if (acceptInDialog) { // OK in the dialog makes the new setting the active one
                settings().MirrorArt = "V";
                settings().Backlash = b.backlashMs();
            }
        };
    }
    void expectRestored()
    {
        EXPECT_EQ(settings().GuideTime, 300);
        EXPECT_EQ(settings().Backlash, 700);
        EXPECT_TRUE(settings().GuideAktiv);
        EXPECT_EQ(settings().MirrorArt, "K");
    }
    ScopedProgram program;
    ScopedServices services;
    ScopeCalibration::Hooks hooks;
    std::vector<std::string> log;
    float starX = 0, starY = 0, play = 0;
    float vN = 6, vS = 5;   // pixels per second
    float playSeconds = 1;  // lost on each declination reversal
    float driftPerStep = 0; // pixels of declination drift between two pictures
    std::mt19937 rng{1};
    std::normal_distribution<double> seeing{0, 0}; // spread of each measured position
    char lastDec = 0;
    bool stuck = false;
    int lose = 0;
    int waitsLeft = -1; // the wait that ends early, counted down
    bool acceptInDialog = false;
    std::string handed;
    ScopeBehaviour result;
};

TEST_F(CalibrationRun, MeasuresTheMountAndPicturesFollowThePulses)
{
    services.ui().expectInputContaining("(Leer ist abbruch)\"", "Refraktor");
    ScopeCalibration cal(hooks);
    ASSERT_TRUE(cal.run(0)) << services.ui().messages().size();
    EXPECT_EQ(handed, "Refraktor");
    EXPECT_NEAR(result.vN, 6, 0.01);
    EXPECT_NEAR(result.vS, 5, 0.01);
    EXPECT_NEAR(result.vE, 4, 0.01);
    EXPECT_NEAR(result.vW, 5, 0.01);
    EXPECT_NEAR(result.backlashMs(), 1000, 1);
    EXPECT_TRUE(result.mirrorNS); // north moves the star to +y
    // east moves it to +x
    EXPECT_FALSE(result.mirrorEW);
    expectRestored();
    EXPECT_EQ(settings().GuideSize, 128); // the run's sub-frame stays
    // Start picture; leg 1: move, wait for the pulse, picture, pause; later
    // legs: move, wait for the pulse and the pause in one, picture.
    ASSERT_GE(log.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"pic", "N2000", "wait2000", "pic", "wait500"}));
    const auto firstSouth = std::find(log.begin(), log.end(), "S2000");
    ASSERT_NE(firstSouth, log.end());
    EXPECT_EQ(*(firstSouth + 1), "wait2500");
    EXPECT_EQ(*(firstSouth + 2), "pic");
    EXPECT_EQ(cal.points().front().Dir, "S");

    // The setting the dialog made active stays so after the run.
    acceptInDialog = true;
    services.ui().expectInput("Refraktor 2");
    ASSERT_TRUE(ScopeCalibration(hooks).run(0));
    EXPECT_EQ(settings().MirrorArt, "V");
    EXPECT_NEAR(settings().Backlash, 1000, 1);
}

// The backlash is fitted to every declination point: exact for a play
// shorter or longer than one step, with a drift between the pictures and
// speeds that differ by direction; a reversal that gains travel is no play.
TEST_F(CalibrationRun, TheBacklashHoldsForShortAndLongPlaysAndADrift)
{
    struct Case {
        float play, drift, vN, vS, expectedMs;
    };
    for (const Case c : {Case{1, 0, 6, 5, 1000}, Case{0.4f, 0.5f, 8, 8, 400}, Case{0, 0.5f, 8, 8, 0},
                         Case{3, -0.3f, 6, 5, 3000}, Case{4.5f, 0.3f, 8, 7, 4500}, Case{-0.5f, 0, 8, 8, 0}}) {
        SCOPED_TRACE(testing::Message() << c.play << " s, drift " << c.drift);
        playSeconds = c.play;
        driftPerStep = c.drift;
        vN = c.vN;
        vS = c.vS;
        starX = starY = play = 0;
        lastDec = 0;
        services.ui().expectInput("Montierung");
        ASSERT_TRUE(ScopeCalibration(hooks).run(0));
        // A drift moves the star between the steps as if the speeds differed a little.
        EXPECT_NEAR(result.backlashMs(), c.expectedMs, c.drift == 0 ? 1 : 0.04 * c.expectedMs + 5);
    }
}

// Seeing of about a pixel on every position, on a mount like the simulated
// sky's (8 px/s, a play of 0.665 s, a drift): the fitted backlash stays
// within a quarter of the play where the travel of one leg against the
// speed of two of its steps scatters by half a second.
TEST_F(CalibrationRun, SeeingScattersTheBacklashLittle)
{
    vN = vS = 8;
    playSeconds = 0.665f;
    driftPerStep = 0.5f;
    seeing = std::normal_distribution<double>(0, 0.92);
    int within = 0;
    double sum = 0;
    constexpr int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
        starX = starY = play = 0;
        lastDec = 0;
        services.ui().expectInput("Montierung");
        ASSERT_TRUE(ScopeCalibration(hooks).run(0));
        within += std::fabs(result.backlash - playSeconds) <= 0.25f * playSeconds;
        sum += result.backlash;
    }
    EXPECT_NEAR(sum / kRuns, playSeconds, 0.05 * playSeconds);
    EXPECT_GE(within, kRuns * 9 / 10);
}

TEST_F(CalibrationRun, FailuresShowTheirMessageAndPutTheValuesBack)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"star keeps its place", [this] { stuck = true; }, "zu viele Positionierungen"},
        {"escape in a pause", [this] { waitsLeft = 5; }, "Testlauf wurde abgebrochen"},
        {"no star at the start", [this] { lose = 1; }, "Testlauf wurde abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        starX = starY = play = 0;
        lastDec = 0;
        stuck = false;
        waitsLeft = -1;
        lose = 0;
        c.arrange();
        services.ui().expectInput("X").expectMsgBoxContaining(c.message, MsgResult::Ok);
        ScopeCalibration cal(hooks);
        EXPECT_FALSE(cal.run(0));
        EXPECT_TRUE(handed.empty());
        expectRestored();
        services.ui().verify();
    }
    // A star lost for one picture after leg 1 costs one more picture only.
    starX = starY = play = 0;
    lastDec = 0;
    stuck = false;
    hooks.takePicture = [this, n = 0]() mutable {
        log.push_back("pic");
        return ++n != 6;
    };
    services.ui().expectInput("Y");
    EXPECT_TRUE(ScopeCalibration(hooks).run(0));
    EXPECT_EQ(handed, "Y");
}

// The eight legs run north, south, north, south, west, east, west, east. A
// star lost for one picture costs one more picture in every leg but the
// first; lost twice in a row, or once in the first leg, it ends the run.
TEST_F(CalibrationRun, AStarLostInEachLeg)
{
    const auto move = hooks.move;
    int leg = 0, toLose = 0, lostLeg = 0, losses = 0;
    char lastDir = 0;
    hooks.move = [&](char dir) {
        if (dir != lastDir && ++leg == lostLeg)
            toLose = losses;
        lastDir = dir;
        return move(dir);
    };
    hooks.takePicture = [&] {
        if (toLose == 0)
            return true;
        --toLose;
        return false;
    };
    for (lostLeg = 1; lostLeg <= 8; ++lostLeg)
        for (losses = 1; losses <= 2; ++losses) {
            SCOPED_TRACE(testing::Message() << "leg " << lostLeg << ", " << losses << " pictures");
            starX = starY = play = 0;
            lastDec = lastDir = 0;
            leg = toLose = 0;
            handed.clear();
            const bool goesOn = lostLeg > 1 && losses == 1;
            services.ui().expectInput("X");
            if (!goesOn)
                services.ui().expectMsgBoxContaining("Testlauf wurde abgebrochen", MsgResult::Ok);
            EXPECT_EQ(ScopeCalibration(hooks).run(0), goesOn);
            services.ui().verify();
            // The first leg takes no second picture.
            EXPECT_EQ(toLose, lostLeg == 1 ? losses - 1 : 0);
            EXPECT_GE(leg, lostLeg);
            if (goesOn) {
                EXPECT_NEAR(result.vN, 6, 0.01);
                EXPECT_NEAR(result.vS, 5, 0.01);
                EXPECT_NEAR(result.vE, 4, 0.01);
                EXPECT_NEAR(result.vW, 5, 0.01);
            } else {
                EXPECT_EQ(leg, lostLeg) << "no leg after the loss";
                EXPECT_TRUE(handed.empty());
            }
            expectRestored();
        }
}

TEST_F(CalibrationRun, BinningAndAnEmptyNameEndBeforeAnyMove)
{
    services.ui().expectMsgBoxContaining("nicht das Standard-Binning", MsgResult::Ok);
    EXPECT_FALSE(ScopeCalibration(hooks).run(1));
    services.ui().expectInput("");
    EXPECT_FALSE(ScopeCalibration(hooks).run(0));
    services.ui().expectInputCancel();
    EXPECT_FALSE(ScopeCalibration(hooks).run(0));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(settings().GuideSize, 32);
    services.ui().verify();
}

} // namespace
} // namespace kov
