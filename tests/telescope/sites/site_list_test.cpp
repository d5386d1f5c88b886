/*
 * Drives the rules of the site dialog, SiteList, without a window, from reading the site file to
 * the default frame, settings and caption that OK updates. Form_Load reads 80-byte records into a
 * sorted list, the boxes edit the current entry, and cmdOK_Click checks the boxes, writes the file
 * and only then takes over the chosen site. The cases therefore look at both ends, the bytes on
 * disk and the shared state, after success as well as after refusal. Each case runs once with a
 * decimal comma and once with a point.
 */
#include "telescope/sites/site_list.h"

#include <gtest/gtest.h>

#include "core/guideset/main_caption.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"
#include "tests/telescope/support/write_limit.h"

namespace kov::test {
namespace {

// One record of the file: the boxes' texts (Windows-1252), the kept columns and the mark.
std::string record(const SiteTexts& t, char mark, const std::string& kept = " 00          ")
{
    // siteEntry copies columns 64 to 76 from its second argument, so 64 blanks in front move the
    // kept text to its place. With 13 kept columns, the mark and the line end, a record has 64 +
    // 13 + 1 + 2 = 80 bytes.
    return siteEntry(t, std::string(64, ' ') + kept) + mark + "\r\n";
}

// Longitude counts negative to the east, so these degrees carry a minus; latitude north is
// positive.
const SiteTexts kAachen = {"Aachen", "-6", "5", "0", "50", "46", "0", "170", "1"};
const SiteTexts kBonn = {"Bonn", "-7", "6", "0", "50", "44", "0", "60", "1"};
const SiteTexts kChemnitz = {"Chemnitz", "-12", "55", "0", "50", "50", "0", "300", "1"};

class SitesTest : public ::testing::TestWithParam<char> {
protected:
    SitesTest()
    {
        services.setProgramDir(home.str());
        services.ui().autoAcknowledge(true);
        // No file used here holds this name, so finding it later proves that OK has not taken a
        // site.
        settings().Standort = "Kerbhausen";
    }
    std::string file() const { return sitesFile(); }
    std::vector<std::string> messages() { return services.ui().messages(); }
    // The dialog opened on the given file.
    SiteList open(const std::string& bytes)
    {
        // The file has to exist before Form_Load, which reads it once into the list.
        writeFile(file(), bytes);
        SiteList l;
        l.Form_Load();
        return l;
    }
    // Puts the separator of the current run into a text written with a comma: "-3,5" becomes
    // "-3.5" in the run with the point.
    std::string dec(std::string s) const
    {
        for (char& c : s)
            if (c == ',')
                c = static_cast<char>(decimalChar());
        return s;
    }

    // Members are built in this order and before the constructor's body, which already uses
    // services and home; they are destroyed in reverse, the separator first.
    ScopedProgram program;
    ScopedServices services;
    TempDir home;
    ScopedDecimalChar separator{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Separators, SitesTest, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& p) {
                             return p.param == ',' ? "Comma" : "Dot";
                         });

TEST_P(SitesTest, OpensOnTheSiteMarkedActiveElseOnTheLast)
{
    SiteList l = open(record(kChemnitz, 'N') + record(kBonn, 'Y') + record(kAachen, 'N'));
    ASSERT_EQ(l.listCount(), 3);
    EXPECT_EQ(l.listItem(0).substr(0, 8), "Aachen  ");
    EXPECT_EQ(l.current(), 1);
    EXPECT_EQ(l.box(SiteBox::Standort), "Bonn");
    EXPECT_EQ(l.box(SiteBox::Lon0), "-7");
    EXPECT_EQ(l.box(SiteBox::Elevation), "60");

    // The last entry is meant in list order, not file order: Aachen ends the file, but Chemnitz is
    // last after sorting.
    SiteList none = open(record(kChemnitz, 'N') + record(kBonn, 'N') + record(kAachen, 'N'));
    EXPECT_EQ(none.current(), 2);
    EXPECT_EQ(none.box(SiteBox::Standort), "Chemnitz");
}

TEST_P(SitesTest, OkWritesEveryRecordIn80BytesSortedWithOnlyTheChosenOneActive)
{
    SiteList l = open(record(kChemnitz, 'N') + record(kBonn, 'Y') + record(kAachen, 'N'));
    // Moves the choice from Bonn to Aachen, so Bonn's old "Y" has to turn into "N" on writing.
    l.lstStandorte_Click(0);
    ASSERT_TRUE(l.cmdOK_Click({}));
    const std::string bytes = readFile(file());
    ASSERT_EQ(bytes.size(), 240u);
    const char* names[] = {"Aachen", "Bonn", "Chemnitz"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string r = bytes.substr(i * 80, 80);
        EXPECT_EQ(r.substr(0, std::string(names[i]).size()), names[i]);
        // Column 76 is the last kept column, column 77 the mark, and the line end fills the record
        // up to 80.
        EXPECT_EQ(r.substr(76), i == 0 ? " Y\r\n" : " N\r\n") << names[i];
    }
    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    EXPECT_EQ(h.Longitude, -(6 * 3600.0 + 5 * 60));
    EXPECT_EQ(h.Latitude, 50 * 3600.0 + 46 * 60);
    EXPECT_EQ(h.Elevation, 170.0f);
    EXPECT_EQ(h.TimeZone, "1");
    EXPECT_EQ(settings().Standort, "Aachen");
    EXPECT_NE(mainCaption().text.find("Standort: Aachen"), std::string::npos);
}

TEST_P(SitesTest, ANewEntryIsTheZeroSite)
{
    SiteList l = open(record(kBonn, 'Y'));
    l.cmdNew_Click();
    // The underscore sorts ahead of the letters, so the new entry lands above Bonn and becomes the
    // current one.
    EXPECT_EQ(l.current(), 0);
    EXPECT_EQ(l.listItem(0), kNewSiteEntry);
    EXPECT_EQ(l.box(SiteBox::Standort), "_Neuer Eintrag");
    ASSERT_TRUE(l.cmdOK_Click({}));
    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    // The entry's degrees read "-000"; a negative zero would compare equal to 0.0 as well.
    EXPECT_EQ(h.Longitude, 0.0);
    EXPECT_EQ(h.Latitude, 0.0);
    EXPECT_EQ(h.Elevation, 0.0f);
    EXPECT_EQ(h.TimeZone, "+0");
    EXPECT_EQ(settings().Standort, "_Neuer Eintrag");
    EXPECT_EQ(readFile(file()).substr(0, 80), std::string(kNewSiteEntry) + "Y\r\n");
}

// The site's angles in seconds of arc; a "-" keeps a site less than 1° west
// or south where it is.
TEST_P(SitesTest, AnglesOfTheSite)
{
    // The sign has to come from the text of the degree box, since the number -0 no longer shows
    // it: "-0", "30" gives -(30 * 60) = -1800. It applies to minutes and seconds too, so "-10",
    // "47" gives -38820 and not -33180.
    const struct {
        const char *d, *m, *s;
        double seconds;
    } cases[] = {
        {"-10", "47", "0", -38820},
        {"10", "47", "0", 38820},
        {"-0", "30", "0", -1800},
        {"-000", "0", "1", -1},
        {"0", "0", "59", 59},
        {"+5", "0", "0", 18000},
        {"-359", "59", "59", -(359 * 3600.0 + 59 * 60 + 59)},
    };
    SiteList l = open(record(kBonn, 'Y'));
    for (const auto& c : cases) {
        l.setBox(SiteBox::Lon0, c.d);
        l.setBox(SiteBox::Lon1, c.m);
        l.setBox(SiteBox::Lon2, c.s);
        // Latitude gets the same degrees, except that -359 is replaced by -90 because OK would
        // refuse it there.
        l.setBox(SiteBox::Lat0, c.d[0] == '-' && c.d[1] == '3' ? "-90" : c.d);
        l.setBox(SiteBox::Lat1, c.m);
        l.setBox(SiteBox::Lat2, c.s);
        ASSERT_TRUE(l.cmdOK_Click({})) << c.d;
        EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Longitude, c.seconds) << c.d << " " << c.m << " " << c.s;
    }
    // Checks the latitude of the last case only. Each box is checked by itself, so -90 degrees
    // passes together with 59 minutes and 59 seconds.
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Latitude, -(90 * 3600.0 + 59 * 60 + 59));
}

TEST_P(SitesTest, ABoxOutOfRangeGetsTheMessageItsMinimumAndTheFocus)
{
    SiteList l = open(record(kBonn, 'Y'));
    // setBox takes the value unchecked; the range is tested when the box loses the focus or on OK.
    l.setBox(SiteBox::Lon0, "400");
    bool focused = false;
    l.lostFocus(SiteBox::Lon0, [&] { focused = true; });
    EXPECT_EQ(messages().back(), "Nur Werte von : -359 bis : 359 erlaubt!");
    EXPECT_EQ(l.box(SiteBox::Lon0), "-359");
    EXPECT_TRUE(focused);
    EXPECT_EQ(l.listItem(0).substr(30, 4), "-359"); // the entry follows its boxes
}

// OK checks every box before it changes anything.
TEST_P(SitesTest, OkWithARefusedBoxChangesNothing)
{
    const std::string before = record(kBonn, 'N') + record(kAachen, 'Y');
    SiteList l = open(before);
    // Row 1 is Bonn, while the file marks Aachen active, so a change of the active site would show
    // in the file.
    l.lstStandorte_Click(1);
    l.setBox(SiteBox::Standort, "Anders");
    l.setBox(SiteBox::TimeDiff, "13");
    // Starts with a box other than the expected one, so the comparison proves that the callback
    // ran.
    SiteBox focused = SiteBox::Standort;
    EXPECT_FALSE(l.cmdOK_Click([&](SiteBox b) { focused = b; }));
    EXPECT_EQ(focused, SiteBox::TimeDiff);
    EXPECT_EQ(messages().back(), "Nur Werte von : -12 bis : 12 erlaubt!");
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Longitude, 0.0);
    EXPECT_EQ(settings().Standort, "Kerbhausen");

    // A value in range but wider than its columns is refused, not cut.
    l.setBox(SiteBox::TimeDiff, "1");
    // 12.345 is a valid number of seconds, but its six characters do not fit the three columns.
    // TimeDiff was made valid again first, so that this box is the one refused.
    l.setBox(SiteBox::Lon2, dec("12,345"));
    EXPECT_FALSE(l.cmdOK_Click([&](SiteBox b) { focused = b; }));
    EXPECT_EQ(focused, SiteBox::Lon2);
    EXPECT_EQ(messages().back(),
              "Der Wert '" + dec("12,345") + "' ist zu lang: höchstens 3 Zeichen erlaubt!");
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(settings().Standort, "Kerbhausen");
}

TEST_P(SitesTest, AFailedWriteKeepsTheOldFileAndTakesNothing)
{
    const std::string before = record(kBonn, 'Y') + record(kAachen, 'N');
    SiteList l = open(before);
    // The list now has three entries and the file two, so a partly written file would differ from
    // the old bytes.
    l.cmdNew_Click();
    {
        // The limit lasts to the end of this block, so the second OK below can write.
        WriteLimit full;
        EXPECT_FALSE(l.cmdOK_Click({}));
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_NE(messages().back().find("Fehler im Modul: frmLocation.cmdOK_Click"), std::string::npos);
    EXPECT_EQ(settings().Standort, "Kerbhausen");
    EXPECT_EQ(l.listCount(), 3); // the list stays for another try
    ASSERT_TRUE(l.cmdOK_Click({}));
    EXPECT_EQ(readFile(file()).size(), 240u);
}

TEST_P(SitesTest, DeleteMovesToThePreviousEntryAndKeepsTheLast)
{
    SiteList l = open(record(kChemnitz, 'N') + record(kBonn, 'N') + record(kAachen, 'Y'));
    // Row 0 has no previous entry, so the choice stays at row 0, where Bonn has moved up.
    l.cmdDel_Click();
    EXPECT_EQ(l.current(), 0);
    EXPECT_EQ(l.box(SiteBox::Standort), "Bonn");
    l.lstStandorte_Click(1);
    // Deletes Chemnitz in row 1 and moves back to row 0. Bonn is then the only entry left, and the
    // next delete is refused with a message.
    l.cmdDel_Click();
    EXPECT_EQ(l.box(SiteBox::Standort), "Bonn");
    l.cmdDel_Click();
    EXPECT_EQ(messages().back(), "Der letzte Eintrag kann nicht gelöscht werden!");
    EXPECT_EQ(l.listCount(), 1);
}

// Values as wide as the writer's columns come back unchanged, a sign in front
// included; a file from the other decimal separator reads in the user's.
TEST_P(SitesTest, ElevationAndTimeDifferenceComeBackWhole)
{
    SiteList l = open(record(kBonn, 'Y'));
    l.setBox(SiteBox::Elevation, "1234");
    l.setBox(SiteBox::TimeDiff, dec("-3,5"));
    ASSERT_TRUE(l.cmdOK_Click({}));
    // The time difference reaches the frame as the typed text, with the separator of this run.
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.TimeZone, dec("-3,5"));
    const std::string r = readFile(file());
    EXPECT_EQ(r.substr(53, 6), "  1234");
    EXPECT_EQ(r.substr(59, 5), " " + dec("-3,5"));
    // One pass reads with the separator the file was written with, the other with the opposite
    // one; the box shows the reader's in both.
    for (char other : {',', '.'}) {
        ScopedDecimalChar reader(other);
        SiteList again;
        again.Form_Load();
        EXPECT_EQ(again.box(SiteBox::Elevation), "1234");
        EXPECT_EQ(again.box(SiteBox::TimeDiff), std::string("-3") + other + "5");
    }
}

TEST_P(SitesTest, UmlautsSurviveTheRoundTrip)
{
    // The literal is split because the "d" is a hex digit and would otherwise be read as part of
    // the \xFC escape.
    const SiteTexts sued = {"Sternwarte S\xFC"
                            "dheide",
                            "-9",
                            "0",
                            "0",
                            "53",
                            "0",
                            "0",
                            "80",
                            "1"};
    SiteList l = open(record(sued, 'Y'));
    EXPECT_EQ(l.box(SiteBox::Standort), "Sternwarte Südheide");
    // Nineteen letters and blanks plus one filling blank make 20 characters, and the two-byte
    // letter brings them to 21 bytes.
    EXPECT_EQ(l.listItem(0).substr(0, 21), "Sternwarte Südheide "); // ü is two bytes of UTF-8
    l.setBox(SiteBox::Standort, "Höhe Ärmelkanal Straße");
    l.lostFocus(SiteBox::Standort, {});
    ASSERT_TRUE(l.cmdOK_Click({}));
    const std::string bytes = readFile(file());
    // The name is padded by its length in Windows-1252, 22 bytes. Counted in UTF-8 it would have
    // 25, and the following columns would shift.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(bytes.substr(0, 22), "H\xF6he \xC4rmelkanal Stra\xDF"
                                   "e");
    EXPECT_EQ(settings().Standort, "Höhe Ärmelkanal Straße");
    SiteList again;
    again.Form_Load();
    EXPECT_EQ(again.box(SiteBox::Standort), "Höhe Ärmelkanal Straße");
}

TEST_P(SitesTest, WithoutAFileTheListIsEmptyAndOkTakesNothing)
{
    SiteList l;
    l.Form_Load();
    EXPECT_EQ(messages().back(), "Datei '" + file() + "' nicht gefunden!");
    EXPECT_EQ(l.listCount(), 0);
    EXPECT_EQ(l.current(), -1);
    // With an empty list, deleting, leaving a box and OK do nothing and add no message; the single
    // one counted below is that of the missing file. OK still returns true, so the dialog can
    // close.
    l.cmdDel_Click();
    l.lostFocus(SiteBox::Lon0, {});
    EXPECT_TRUE(l.cmdOK_Click({}));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(settings().Standort, "Kerbhausen");
    // "Neu" starts a list, and OK creates the file.
    l.cmdNew_Click();
    ASSERT_TRUE(l.cmdOK_Click({}));
    EXPECT_EQ(readFile(file()).size(), 80u);
}

// A damaged file: a short last record, 0 bytes in it, no "N" anywhere.
TEST_P(SitesTest, AShortLastRecordIsReadAndWrittenWhole)
{
    SiteList l = open(record(kBonn, 'N') + "Rest");
    ASSERT_EQ(l.listCount(), 2);
    EXPECT_EQ(l.current(), 1); // its column 78 is no "N"
    EXPECT_EQ(l.box(SiteBox::Standort), "Rest");
    // The filling 0 bytes read as an empty box, not as a number.
    EXPECT_EQ(l.box(SiteBox::Lon0), "");
    l.lstStandorte_Click(0);
    ASSERT_TRUE(l.cmdOK_Click({}));
    const std::string bytes = readFile(file());
    // The four bytes of "Rest" have grown to a full record, with blanks in place of the 0 bytes.
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
}

} // namespace
} // namespace kov::test
