// The guider side of the partner link with a recording partner and the test
// clock: switching the link, the guide time it sends, the pause row around a
// long exposure of the exposer, and a partner that fails or goes away.
#include <gtest/gtest.h>

#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/settings/settings.h"
#include "core/waits/perf_time.h"
#include "guiding/partnerlink/guider_link.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

struct RecordingExposer : GuidingPartner {
    bool GClientConnect(bool on) override
    {
        check();
        calls.push_back(on ? "GClientConnect(true)" : "GClientConnect(false)");
        return on;
    }
    void setGClientGuideTime(PerfSeconds t) override
    {
        check();
        calls.push_back("GClientGuideTime=" + std::to_string(t.tenThousandths));
    }
    void setGClientBreakTime(PerfSeconds) override {}
    void setGClientBreak(bool) override {}
    void check()
    {
        if (gone)
            throw KovError(static_cast<int32_t>(0x800706BAu), "Der RPC-Server ist nicht verfügbar.");
    }
    using GuidingPartner::reportGone;
    std::vector<std::string> calls;
    bool gone = false;
};

class GuiderLinkTest : public ::testing::Test {
protected:
    GuiderLinkTest()
    {
        services.setProgramDir(home.str());
        traceState().Protocols = home.str() + "/";
        traceState().TraceMode = true;
        partnerState().create = [this](const std::string& progId) -> std::shared_ptr<GuidingPartner> {
            progIds.push_back(progId);
            if (!installed)
                throw KovError(429, "Objekterstellung durch ActiveX-Komponente nicht möglich");
            return exposer;
        };
    }
    // The exposer starts an exposure of `seconds` now, with the guide time the guider sent: what
    // its exposure routine sets on the guider through ExtControl.
    void exposerStarts(double seconds, double guideTime)
    {
        partnerState().GClientBreakTime =
            PerfSeconds{GetPerfTime().tenThousandths + static_cast<int64_t>((seconds - guideTime) * 10000)};
        partnerState().GClientBreak = true;
    }
    // One tick of the guide timer after 500 ms: true when its guide cycle runs.
    bool tick()
    {
        services.clock().advanceMs(500);
        return !link.partnerPause(rows);
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir home;
    std::shared_ptr<RecordingExposer> exposer = std::make_shared<RecordingExposer>();
    bool installed = true;
    std::vector<std::string> progIds;
    GuiderLink link;
    ProtocolRows rows;
};

TEST_F(GuiderLinkTest, SwitchingOnLinksThePartnerAndSendsTheGuideTimePlusThreeSeconds)
{
    partnerState().GClientBreak = true; // left from an earlier link
    link.cmdClient_Click();
    EXPECT_TRUE(link.cmdClientPressed());
    EXPECT_EQ(progIds, (std::vector<std::string>{"KvGuide.ExtControl"}));
    EXPECT_EQ(settings().GClientRole, "Guider");
    EXPECT_NE(mainCaption().text.find("[Guider]"), std::string::npos);
    EXPECT_FALSE(partnerState().GClientBreak);

    link.sendGuideTime(5); // the guide window's exposure box: 5 s
    link.sendGuideTime(0.25);
    EXPECT_EQ(exposer->calls, (std::vector<std::string>{"GClientConnect(true)", "GClientGuideTime=80000",
                                                        "GClientGuideTime=32500"}));

    partnerState().GClientBreak = true;
    link.cmdClient_Click();
    EXPECT_FALSE(link.cmdClientPressed());
    EXPECT_EQ(exposer->calls.back(), "GClientConnect(false)");
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_FALSE(partnerState().GClientBreak);
    link.sendGuideTime(5); // no longer the guider: nothing is sent
    EXPECT_EQ(exposer->calls.size(), 4u);
}

// Guide exposure 5 s (the exposer holds 8 s), a 300 s exposure of the exposer:
// the guider pauses from the first tick after 292 s, with one pause row, and
// guides again once the exposer clears the break.
TEST_F(GuiderLinkTest, TheGuiderPausesForTheLastSecondsOfALongExposure)
{
    link.cmdClient_Click();
    link.sendGuideTime(5);
    exposerStarts(300, 8);
    int ticks = 0;
    while (ticks < 10000 && tick()) // bounded: a pause that never comes fails below
        ++ticks;
    EXPECT_EQ(ticks, 584); // up to 292 s: the tick at 292.0 s is not later than the break time yet
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front(), kPartnerPauseRow);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(tick());
    EXPECT_EQ(rows.size(), 1u); // once during a pause of several ticks
    rows.insertTop("Signalabstand zu gering! SN=2");
    EXPECT_FALSE(tick());
    EXPECT_EQ(rows.front(), kPartnerPauseRow); // another row on top lets it come again
    EXPECT_EQ(rows.size(), 3u);

    partnerState().GClientBreak = false; // the exposer's wait has ended
    EXPECT_TRUE(tick());

    // A partner that never clears the break keeps the guider paused until the link goes off.
    exposerStarts(10, 8);
    services.clock().advanceMs(3000);
    EXPECT_FALSE(tick());
    link.cmdClient_Click();
    EXPECT_TRUE(tick());
}

TEST_F(GuiderLinkTest, APartnerThatIsMissingOrGoneLeavesTheLinkOffWithoutAMessage)
{
    installed = false;
    link.cmdClient_Click();
    EXPECT_FALSE(link.cmdClientPressed());
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_TRUE(services.ui().messages().empty());

    installed = true;
    link.cmdClient_Click();
    ASSERT_TRUE(link.cmdClientPressed());
    exposer->gone = true;
    link.sendGuideTime(5);
    EXPECT_FALSE(link.cmdClientPressed());
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_EQ(mainCaption().text.find("["), std::string::npos);
    EXPECT_NE(readFile(currentTraceFilePath()).find("der Partner ist nicht erreichbar"), std::string::npos);
}

// An exposer that ends or dies while linked: the link goes off when the bus
// says so, and a break it left on no longer pauses the guider.
TEST_F(GuiderLinkTest, AnExposerThatWentSwitchesTheLinkOff)
{
    int changed = 0;
    link.changed = [&] { ++changed; };
    link.cmdClient_Click();
    ASSERT_TRUE(link.cmdClientPressed());
    exposerStarts(10, 4);
    services.clock().advanceMs(7000);
    EXPECT_FALSE(tick()); // paused for the exposer's readout
    exposer->reportGone();
    EXPECT_FALSE(link.cmdClientPressed());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_EQ(mainCaption().text.find("["), std::string::npos);
    EXPECT_TRUE(tick());
}

TEST_F(GuiderLinkTest, ClosingTheGuideWindowSwitchesTheLinkOff)
{
    link.Form_Unload(); // link off: nothing to do
    EXPECT_TRUE(exposer->calls.empty());
    link.cmdClient_Click();
    link.Form_Unload();
    EXPECT_EQ(exposer->calls.back(), "GClientConnect(false)");
    EXPECT_FALSE(link.cmdClientPressed());
    EXPECT_EQ(settings().GClientRole, "");
}

} // namespace
} // namespace kov::test
