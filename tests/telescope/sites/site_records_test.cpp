/*
 * Checks the functions that turn site texts into fixed-column entries and back, order the list,
 * and split or build the file's bytes. An entry has 77 columns: 30 for the name, 34 for the
 * numbers and 13 carried over from the previous text. The file adds a mark and a line end to make
 * 80 bytes. The cases work on strings alone, without files or settings, so umlauts appear here as
 * single Windows-1252 bytes.
 */
#include "telescope/sites/site_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kov::test {
namespace {

TEST(SiteRecords, TheNewEntryReadsAsZeroAndItsColumns)
{
    ASSERT_EQ(kNewSiteEntry.size(), kSiteEntryLength);
    const SiteTexts t = siteTexts(kNewSiteEntry);
    // Signs and leading zeros stay in the texts, which is what lets the rebuilt entry match
    // character for character.
    EXPECT_EQ(t, (SiteTexts{"_Neuer Eintrag", "-000", "00", "00", "+00", "00", "00", "000", "+0"}));
    // Rebuilt from its own boxes it is the same text.
    EXPECT_EQ(siteEntry(t, kNewSiteEntry), kNewSiteEntry);
}

// Each value lands right-aligned in the writer's columns and comes back whole,
// a sign in front included.
TEST(SiteRecords, ValuesFillTheirColumnsAndReadBack)
{
    const SiteTexts boxes = {"Sternwarte S\xFC"
                             "d",
                             "-10",
                             "47",
                             "5",
                             "50",
                             "3",
                             "59",
                             "1234",
                             "-3,5"};
    // The x columns belong to the boxes and must all be overwritten; only the last 13 columns of
    // the previous text survive.
    const std::string e = siteEntry(boxes, std::string(64, 'x') + "KEPT-COLS-13x");
    ASSERT_EQ(e.size(), 77u);
    EXPECT_EQ(e.substr(0, 30), "Sternwarte S\xFC"
                               "d" +
                                   std::string(16, ' '));
    EXPECT_EQ(e.substr(30, 4), " -10");
    EXPECT_EQ(e.substr(34, 6), " 47  5");
    // The degrees of latitude end at column 46; minutes and seconds follow with three columns
    // each.
    EXPECT_EQ(e.substr(40, 13), "     50  3 59");
    EXPECT_EQ(e.substr(53, 6), "  1234");
    EXPECT_EQ(e.substr(59, 5), " -3,5");
    EXPECT_EQ(e.substr(64, 13), "KEPT-COLS-13x");
    EXPECT_EQ(siteTexts(e), boxes);
}

TEST(SiteRecords, ALongNameIsCutAndALongNumberKeepsItsLeftCharacters)
{
    const SiteTexts boxes = {std::string(35, 'N'), "12345", "0", "0", "0", "0", "0", "0", "0"};
    const std::string e = siteEntry(boxes, "");
    EXPECT_EQ(e.substr(0, 30), std::string(30, 'N'));
    // siteEntry refuses nothing: a five-digit text in four columns loses its last digit and
    // becomes another number. Callers have to check the width first, as the dialog's OK does.
    EXPECT_EQ(e.substr(30, 4), "1234");
    EXPECT_EQ(e.substr(64), std::string(13, ' ')); // no previous text: blanks
}

TEST(SiteRecords, ListOrderIgnoresCaseAndPutsSignsFirst)
{
    // "\xD6" sorts like O, between "Nord" and "Oppenheim"; by its byte value it would come after
    // "Zug".
    const std::vector<std::string> sorted = {"_Neuer Eintrag",
                                             "0815 Sternwarte",
                                             "9 Linden",
                                             "Aachen",
                                             "aalen",
                                             "berlin",
                                             "Bonn",
                                             "Nord",
                                             "\xD6"
                                             "dland",
                                             "Oppenheim",
                                             "Zug",
                                             "Z\xFC"
                                             "rich"};
    std::vector<std::string> shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[0], shuffled[5]);
    std::stable_sort(shuffled.begin(), shuffled.end(), siteListBefore);
    EXPECT_EQ(shuffled, sorted);
    // Entries are padded with blanks, and a blank sorts ahead of a letter, so the shorter name
    // comes first.
    EXPECT_TRUE(siteListBefore("Ab                 ", "Abc                "));
    // Equal names must give false in both directions, because std::stable_sort needs a strict
    // order.
    EXPECT_FALSE(siteListBefore("Bonn", "Bonn"));
}

TEST(SiteRecords, PiecesOf80BytesUntilAZeroByte)
{
    const std::string a = std::string(kNewSiteEntry) + "Y\r\n";
    const std::string b = std::string(76, 'b') + " N\r\n";
    EXPECT_EQ(parseSiteRecords(a + b), (std::vector<std::string>{a, b}));
    // A short last piece is filled up with 0 bytes.
    const auto shortLast = parseSiteRecords(a + "Kurz");
    // Stops here on a wrong count, before element 1 is read.
    ASSERT_EQ(shortLast.size(), 2u);
    EXPECT_EQ(shortLast[1], "Kurz" + std::string(76, '\0'));
    // A piece beginning with 0 ends the reading.
    EXPECT_EQ(parseSiteRecords(a + std::string(80, '\0') + b).size(), 1u);
    EXPECT_TRUE(parseSiteRecords("").empty());
}

TEST(SiteRecords, TheFileMarksTheCurrentEntryAndHasNoZeroBytes)
{
    // One entry has 77 characters and the other 80 with 0 bytes, as the parser leaves a short
    // piece; both must give 80 bytes in the file.
    const std::vector<std::string> entries = {std::string(kNewSiteEntry), "Kurz" + std::string(76, '\0')};
    const std::string bytes = siteFileBytes(entries, 1);
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(bytes.substr(0, 80), std::string(kNewSiteEntry) + "N\r\n");
    // 4 + 73 = 77 columns, then the mark, which is "Y" because the index passed is 1.
    EXPECT_EQ(bytes.substr(80, 80), "Kurz" + std::string(73, ' ') + "Y\r\n");
}

} // namespace
} // namespace kov::test
