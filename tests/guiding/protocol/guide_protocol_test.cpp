/*
 * Checks the text of the guide protocol's rows and what happens to the list when it is saved,
 * closed or deleted. The fixture sets the clock, the decimal character and a temporary folder, so
 * row times, file names and number texts are exact. Answers to the dialogs are queued in
 * services.ui() before the call that asks, in the order the questions come. The last test feeds
 * the protocol from a GuideRun, whose ticks either write an entry or a pause row into the same
 * list.
 */
#include "guiding/protocol/guide_protocol.h"

#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "guiding/cycle/guide_run.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

// The column is five characters wide, and width wins over precision: -1234.5 loses its decimal and
// -12345 becomes "-9999", while 123456 becomes "99999". Rounding comes before the sign is settled,
// so -0.04 shows as a plain 0 and -999.96 as -1000. Whole values carry no decimal, and 0.25 gives
// 0,2.
TEST(GuideProtocolColumns, DeviationsKeepFiveCharactersAndTheirSign)
{
    struct Case {
        float value;
        const char* comma;
        const char* dot;
    };
    const Case cases[] = {
        {3.5f, "  3,5", "  3.5"},     {0.25f, "  0,2", "  0.2"},    {-12.34f, "-12,3", "-12.3"},
        {3.0f, "    3", "    3"},     {-0.04f, "    0", "    0"},   {-1234.5f, "-1234", "-1234"},
        {-999.96f, "-1000", "-1000"}, {12345.6f, "12346", "12346"}, {-12345.f, "-9999", "-9999"},
        {123456.f, "99999", "99999"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the comma setting before the dot is set, so the two overrides
            // never overlap.
            ScopedDecimalChar comma(',');
            EXPECT_EQ(protocolDeviation(c.value), c.comma) << c.value;
        }
        ScopedDecimalChar dot('.');
        EXPECT_EQ(protocolDeviation(c.value), c.dot) << c.value;
    }
}

class GuideProtocolTest : public testing::Test {
protected:
    // This start time reappears in the tests as the row time 21:05:09 and in the file name
    // Guide2105.txt.
    GuideProtocolTest() { services.clock().setLocalTime({2024, 1, 15, 21, 5, 9, 0, 1}); }
    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar comma{','};
    test::TempDir dir;
    // Must be declared before protocol, which is built from it; members are initialized in
    // declaration order.
    ProtocolRows lstProtokoll;
    GuideProtocol protocol{lstProtokoll};
};

TEST_F(GuideProtocolTest, RowsCountTheLinesAboveThem)
{
    protocol.writeEntry(3.5f, 0.25f, "-|x|N|0840|0000|0150", 0, "384|284");
    EXPECT_EQ(protocol.top(), "00001|21:05:09|  3,5|  0,2|-|x|N|0840|0000|0150|0|384|284|");
    // A plain text row has no number of its own but is counted, so the next entry is 00003 and not
    // 00002.
    protocol.insertTop("Kamera meldet TimoOut!");
    services.clock().advanceMs(2000);
    protocol.writeEntry(-12.34f, 0, "o|o|N|0000|0000|12,5", 3, "001|736");
    EXPECT_EQ(protocol.top(), "00003|21:05:11|-12,3|    0|o|o|N|0000|0000|12,5|3|001|736|");
    EXPECT_EQ(guideProtocolFileName(services.clock().localTime()), "Guide2105.txt");
    EXPECT_EQ(guideProtocolLegend().size(), 19u);
    EXPECT_EQ(guideProtocolLegend()[3], "");
}

// A night of short guide pictures fills the list: each new row then drops the
// oldest, and the rows count on past the cap.
TEST_F(GuideProtocolTest, FullListDropsItsOldestRowForANewOne)
{
    // Fills the list exactly to the cap with r0 at the bottom. The cap is 32767 rows, as the first
    // entry after it is numbered 32768.
    for (std::size_t i = 0; i < kGuideProtocolMaxRows; ++i)
        protocol.insertTop("r" + std::to_string(i));
    protocol.writeEntry(0, 0, "x|x|N|0000|0000|1", 0, "001|001");
    protocol.writeEntry(0, 0, "x|x|N|0000|0000|1", 0, "001|001");
    ASSERT_EQ(protocol.rows().size(), kGuideProtocolMaxRows);
    EXPECT_EQ(protocol.top().substr(0, 6), "32769|");
    EXPECT_EQ(protocol.rows()[1].substr(0, 6), "32768|");
    // The two entries pushed out r0 and r1: r32766, the last filler row, now stands third and r2
    // is the oldest left.
    EXPECT_EQ(protocol.rows()[2], "r32766");
    EXPECT_EQ(protocol.rows().back(), "r2");
    // Cleared, the count starts again.
    protocol.clear();
    protocol.writeEntry(0, 0, "x|x|N|0000|0000|1", 0, "001|001");
    EXPECT_EQ(protocol.top().substr(0, 6), "00001|");
}

TEST_F(GuideProtocolTest, SavingAppendsBlocksWithCrLfAndClears)
{
    const std::string file = (dir / "Guide2105.txt").string();
    services.ui().expectSaveFile(file);
    EXPECT_EQ(protocol.save(dir.str()), GuideProtocol::SaveResult::Saved); // an empty list: the header only
    protocol.writeEntry(1, 2, "x|x|N|0000|0000|0150", 0, "100|200");
    protocol.writeEntry(3, 4, "x|x|N|0000|0000|0151", 1, "100|200");
    // The same file is chosen again, so the second block must follow the first instead of
    // replacing it.
    services.ui().expectSaveFile(file);
    EXPECT_EQ(protocol.save(dir.str()), GuideProtocol::SaveResult::Saved);
    EXPECT_TRUE(protocol.rows().empty());
    const std::string header = std::string(kGuideProtocolHeader) + "\r\n";
    // Two headers, one for each save, then the rows as the list holds them, newest first: 00002
    // stands before 00001.
    EXPECT_EQ(test::readFile(file), header + header +
                                        "00002|21:05:09|    3|    4|x|x|N|0000|0000|0151|1|100|200|\r\n" +
                                        "00001|21:05:09|    1|    2|x|x|N|0000|0000|0150|0|100|200|\r\n");
    const auto& asked = services.ui().transcript().back();
    EXPECT_EQ(asked.defaultText, "Guide2105.txt");
    EXPECT_EQ(asked.text, "Speichern der Guide Historie");
}

TEST_F(GuideProtocolTest, CancelOrFailureKeepsTheRowsAndTheWindowOpen)
{
    protocol.insertTop("row");
    // Closing: Yes, then the save dialog is cancelled.
    services.ui()
        .expectMsgBoxContaining("Nachführprotokoll speichern", MsgResult::Yes)
        .expectSaveFileCancel();
    // False means the window must stay open. Cancelling the file dialog counts as not saved,
    // although the first question was answered with Yes.
    EXPECT_FALSE(protocol.askOnClose(dir.str()));
    EXPECT_EQ(protocol.rows().size(), 1u);
    // Yes, and the file cannot be written: the module box, rows kept.
    services.ui()
        .expectMsgBox(MsgResult::Yes)
        .expectSaveFile((dir / "missing" / "x.txt").string())
        .expectMsgBoxContaining("cmdProtSave_Click", MsgResult::Ok);
    EXPECT_FALSE(protocol.askOnClose(dir.str()));
    EXPECT_EQ(protocol.rows().size(), 1u);
    // No drops them and lets the window close; an empty list asks nothing.
    services.ui().expectMsgBox(MsgResult::No);
    EXPECT_TRUE(protocol.askOnClose(dir.str()));
    EXPECT_TRUE(protocol.rows().empty());
    EXPECT_TRUE(protocol.askOnClose(dir.str()));
    services.ui().verify();
}

TEST_F(GuideProtocolTest, DeleteAsksFirst)
{
    protocol.insertTop("row");
    // Two answers for two calls: the No leaves the row in place, the Yes empties the list.
    services.ui().expectMsgBoxContaining("wirklich löschen", MsgResult::No).expectMsgBox(MsgResult::Yes);
    protocol.askDelete();
    EXPECT_EQ(protocol.rows().size(), 1u);
    protocol.askDelete();
    EXPECT_TRUE(protocol.rows().empty());
}

TEST_F(GuideProtocolTest, PartnerPauseRowOnceWhileThePartnerReadsOut)
{
    bool partnerBusy = true;
    // The callbacks go by position: the guide cycle, whether the partner is busy, the top row, and
    // inserting a row. The last three stay empty.
    GuideRun run({[&] {
                      protocol.writeEntry(0, 0, "x|x|N|0000|0000|1", 0, "001|001");
                      return true;
                  },
                  [&] { return partnerBusy; },
                  [&] { return protocol.top(); },
                  [&](const std::string& line) { protocol.insertTop(line); },
                  {},
                  {},
                  {}});
    run.startStop();
    // Three ticks while the partner is busy add one pause row, because from the second tick on the
    // top row already is that text.
    for (int i = 0; i < 3; ++i)
        run.tick();
    partnerBusy = false;
    run.tick();
    ASSERT_EQ(protocol.rows().size(), 2u);
    EXPECT_EQ(protocol.rows()[1], GuideRun::kPartnerPauseText);
    // The free tick runs the cycle, and its entry is number 2 because the pause row below it
    // counts.
    EXPECT_EQ(protocol.top().substr(0, 6), "00002|");
}

} // namespace
} // namespace kov
