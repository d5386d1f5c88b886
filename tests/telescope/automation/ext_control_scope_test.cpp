// The telescope members of ExtControl: the target set in degrees and kept in
// range, a slew and a sync that ask nothing and hand their failures back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"
#include "telescope/automation/ext_control_scope.h"
#include "tests/telescope/command/scope_fixture.h"

namespace kov::test {
namespace {

using namespace kov::extcontrol;

TEST_F(ScopeTest, TheTargetIsSetInDegreesAndKeptInRange)
{
    setScopeRA(180);
    EXPECT_DOUBLE_EQ(ScopeRA(), 12.0);
    setScopeDE(95);
    EXPECT_DOUBLE_EQ(ScopeDE(), 90.0);
    setScopeRA(-15); // one correction, as the hand box keeps it
    EXPECT_DOUBLE_EQ(ScopeRA(), 23.0);
    for (double bad : {std::nan(""), double(INFINITY)}) {
        try {
            setScopeDE(bad);
            FAIL();
        } catch (const KovError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    EXPECT_DOUBLE_EQ(ScopeDE(), 90.0);
}

TEST_F(ScopeTest, SlewAndSyncAskNothingAndHandTheirFailuresBack)
{
    // No telescope open: the slew fails, the sync answers its refusal.
    try {
        ScopeSlew();
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 2001);
        EXPECT_EQ(e.description(), "Teleksop nicht verbunden!");
    }
    EXPECT_EQ(ScopeSync(), "Teleksop nicht verbunden!");

    auto sim = open();
    setScopeRA(45);
    setScopeDE(30);
    ScopeSlew();
    EXPECT_DOUBLE_EQ(sim->peekRA(), 3.0);
    EXPECT_DOUBLE_EQ(sim->peekDE(), 30.0);
    setScopeRA(46.5);
    EXPECT_EQ(ScopeSync().rfind("Synchronisiert auf: \r", 0), 0u);
    EXPECT_NEAR(sim->RightAscension(), 3.1, 1e-9);

    sim->setHook([](const std::string& entry) {
        if (entry == "SlewToCoordinates" || entry == "SyncToCoordinates")
            throw KovError(static_cast<int32_t>(0x80040408u), "The mount is parked");
    });
    for (auto call :
         {std::function<void()>([] { ScopeSlew(); }), std::function<void()>([] { ScopeSync(); })}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const KovError& e) {
            EXPECT_EQ(e.description(), "The mount is parked");
        }
    }
    EXPECT_TRUE(messages().empty()); // neither a question nor a box
}

TEST_F(ScopeTest, ASyncRefusalIsTheAnswersText)
{
    open(ascom::SimOptions{.canSync = false});
    EXPECT_EQ(ScopeSync(), "Teleskop unterstützt keine Syncronisation!");
}

} // namespace
} // namespace kov::test
