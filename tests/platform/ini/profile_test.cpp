/*
 * Checks how INI text is parsed, changed and written back, and the text encodings this rests on.
 * The first tests work on a ProfileDocument in memory, where edits change the text and text()
 * returns it for a comparison byte by byte. The later ones call readProfileString() and
 * writeProfileString() on files in a temporary folder, so a value has to survive the trip to disk.
 * A failed lookup shows as std::nullopt, a refused or failed write as false.
 */
#include "platform/ini/profile.h"

#include <gtest/gtest.h>

#include "platform/ini/text_encoding.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(Profile, ReadsByPrivateProfileRules)
{
    const auto doc = ProfileDocument::parse("stray=before any section\r\n"
                                            "; comment=not a key\r\n"
                                            "[System]\r\n"
                                            "  NoSplash =  1  \r\n"
                                            "Quoted=\"  a b \"\r\n"
                                            "Single='x'\r\n"
                                            "Half=\"x\r\n"
                                            "Empty=\r\n"
                                            "no equals sign\r\n"
                                            "Dup=first\r\n"
                                            "dup=second\r\n"
                                            "[ capture ]\r\n"
                                            "Range=2\r\n"
                                            "[SYSTEM]\r\n"
                                            "Later=ignored, first section wins\r\n");
    EXPECT_EQ(doc.get("system", "nosplash"), "1");
    // Quotes come off only as a pair and protect the blanks inside them; the lone quote of Half
    // stays part of the value.
    EXPECT_EQ(doc.get("SYSTEM", "Quoted"), "  a b ");
    EXPECT_EQ(doc.get("System", "Single"), "x");
    EXPECT_EQ(doc.get("System", "Half"), "\"x");
    // An empty value is found and is not the same as a missing key.
    EXPECT_EQ(doc.get("System", "Empty"), "");
    EXPECT_EQ(doc.get("System", "DUP"), "first");
    EXPECT_EQ(doc.get("Capture", "range"), "2");
    // The first [System] ends the search even though it has no such key; the later [SYSTEM] does
    // not continue it.
    EXPECT_EQ(doc.get("System", "Later"), std::nullopt);
    EXPECT_EQ(doc.get("System", "Range"), std::nullopt);
    EXPECT_EQ(doc.get("System", "; comment"), std::nullopt);
    EXPECT_EQ(doc.get("", "stray"), std::nullopt);
    EXPECT_EQ(doc.get("Missing", "x"), std::nullopt);
    // Listing is not lookup: repeated sections, and repeated keys within the section, are listed
    // too, in file order and in the file's spelling.
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"System", "capture", "SYSTEM"}));
    EXPECT_EQ(doc.keyNames("system"),
              (std::vector<std::string>{"NoSplash", "Quoted", "Single", "Half", "Empty", "Dup", "dup"}));
}

TEST(Profile, WritesChangeOneLineAndLeaveTheRestAlone)
{
    const std::string before = "; settings\r\n"
                               "[System]\r\n"
                               "NoSplash=0\r\n"
                               "\r\n"
                               "; about capture\r\n"
                               "[Capture]\r\n"
                               "Range=1\r\n"
                               "\r\n"
                               "[Unknown]\r\n"
                               "Keep = me \r\n";
    auto doc = ProfileDocument::parse(before);
    ASSERT_TRUE(doc.set("SYSTEM", "nosplash", "1"));          // existing key keeps its spelling
    ASSERT_TRUE(doc.set("system", "NextRemember", "739000")); // new key after the section's last key
    ASSERT_TRUE(doc.set("Header", "Observer", "Müller"));     // new section at the end
    // The new key lands above the blank line, so that line and the comment about capture stay with
    // the section below. The blanks in the untouched Keep line survive.
    EXPECT_EQ(doc.text(), "; settings\r\n"
                          "[System]\r\n"
                          "NoSplash=1\r\n"
                          "NextRemember=739000\r\n"
                          "\r\n"
                          "; about capture\r\n"
                          "[Capture]\r\n"
                          "Range=1\r\n"
                          "\r\n"
                          "[Unknown]\r\n"
                          "Keep = me \r\n"
                          "[Header]\r\n"
                          "Observer=Müller\r\n");
    EXPECT_TRUE(doc.erase("capture", "RANGE"));
    EXPECT_TRUE(doc.eraseSection("unknown"));
    EXPECT_FALSE(doc.erase("capture", "Range"));
    EXPECT_EQ(doc.get("Header", "Observer"), "Müller");
}

// Names with umlauts match whatever their case, as plain letters do: read,
// replaced in place and never added a second time.
TEST(Profile, NamesWithUmlautsMatchInAnyCase)
{
    auto doc = ProfileDocument::parse("[Größe]\r\nHöhe=1\r\nÜbrig=ä\r\n");
    for (const char* key : {"Höhe", "HÖHE", "höhe", "hÖhE"})
        EXPECT_EQ(doc.get("GRÖßE", key), "1") << key;
    EXPECT_EQ(doc.get("größe", "übrig"), "ä");
    ASSERT_TRUE(doc.set("gRÖßE", "HÖHE", "2"));
    ASSERT_TRUE(doc.set("GRÖSSE", "Höhe", "3")); // "ß" and "SS" are different names
    // The first set replaced the value and kept the file's spelling Höhe; the second found no
    // [GRÖSSE] and appended a section.
    EXPECT_EQ(doc.text(), "[Größe]\r\nHöhe=2\r\nÜbrig=ä\r\n[GRÖSSE]\r\nHöhe=3\r\n");
    EXPECT_TRUE(doc.erase("größe", "ÜBRIG"));
    EXPECT_EQ(doc.keyNames("GRÖßE"), (std::vector<std::string>{"Höhe"}));
}

TEST(Profile, EveryLineEndEndsALineAndNewLinesKeepTheFilesEnding)
{
    const struct {
        const char* name;
        std::string bytes;
        // In these cases a write leaves one kind of line end in the whole text. CR LF wins over a
        // lone CR even where the CR comes first, as in the last case; where only LF and CR are
        // mixed, LF is taken. A last line without an end stays without one.
        std::string afterWrite; // after setting [System] Added=1
    } cases[] = {
        {"CR only", "[System]\rNoSplash=1\r[Capture]\rRange=2\r",
         "[System]\rNoSplash=1\rAdded=1\r[Capture]\rRange=2\r"},
        {"CR only, no last end", "[System]\rNoSplash=1\r[Capture]\rRange=2",
         "[System]\rNoSplash=1\rAdded=1\r[Capture]\rRange=2"},
        {"LF and CR", "[System]\nNoSplash=1\r[Capture]\nRange=2\n",
         "[System]\nNoSplash=1\nAdded=1\n[Capture]\nRange=2\n"},
        {"CR LF, LF and CR", "[System]\r\nNoSplash=1\n[Capture]\rRange=2\r\n",
         "[System]\r\nNoSplash=1\r\nAdded=1\r\n[Capture]\r\nRange=2\r\n"},
        {"CR CR LF is two ends", "[System]\r\r\nNoSplash=1\r\r\n[Capture]\r\r\nRange=2",
         "[System]\r\n\r\nNoSplash=1\r\nAdded=1\r\n\r\n[Capture]\r\n\r\nRange=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ProfileDocument::parse(c.bytes);
        EXPECT_EQ(doc.get("System", "NoSplash"), "1");
        EXPECT_EQ(doc.get("Capture", "Range"), "2");
        EXPECT_EQ(doc.keyNames("System"), std::vector<std::string>{"NoSplash"});
        ASSERT_TRUE(doc.set("System", "Added", "1"));
        // In the last case "NoSplash=1" CR, CR LF is a line followed by an empty line, so Added=1
        // goes in between the two.
        EXPECT_EQ(doc.text(), c.afterWrite);
        EXPECT_EQ(ProfileDocument::parse(doc.text()).get("System", "Added"), "1");
    }

    // An unclosed header ended by CRs still opens its section, and a value
    // written into it reads back (this input once lost the value).
    auto doc = ProfileDocument::parse("[System\r\r");
    ASSERT_TRUE(doc.set("System", "NoSplash", "1"));
    // The header keeps its missing bracket; the key goes right below it, above the empty line that
    // the second CR makes.
    EXPECT_EQ(doc.text(), "[System\rNoSplash=1\r\r");
    EXPECT_EQ(ProfileDocument::parse(doc.text()).get("System", "NoSplash"), "1");
}

TEST(Profile, RefusesNamesAndValuesThatWouldBreakTheLines)
{
    ProfileDocument doc;
    // Written as it is, this value would read back as a new section with a key of its own.
    EXPECT_FALSE(doc.set("System", "Key", "a\r\n[System]\r\nNoSplash=1"));
    // A bracket in the section or an equals sign in the key would end the name early: "K=ey=1"
    // reads as key K with the value "ey=1".
    EXPECT_FALSE(doc.set("Sys]tem", "Key", "1"));
    EXPECT_FALSE(doc.set("System", "K=ey", "1"));
    EXPECT_FALSE(doc.set("System", "", "1"));
    // A leading semicolon would turn the line into a comment, and the value could not be read
    // back.
    EXPECT_FALSE(doc.set("System", ";Key", "1"));
    EXPECT_EQ(doc.text(), "");
}

TEST(Profile, FilesAreCreatedReadWrittenAndOldEncodingsAccepted)
{
    TempDir dir;
    const std::string file = (dir / "Kovex_setting.ini").string();
    EXPECT_EQ(readProfileString(file, "System", "NoSplash"), std::nullopt);
    ASSERT_TRUE(writeProfileString(file, "System", "NoSplash", "0"));
    ASSERT_TRUE(writeProfileString(file, "Capture", "Range", "1"));
    ASSERT_TRUE(writeProfileString(file, "system", "NoSplash", "1"));
    // The third write found [System] under another case and replaced the value there. A file
    // created from nothing gets LF line ends here.
    EXPECT_EQ(readFile(file), "[System]\nNoSplash=1\n[Capture]\nRange=1\n");
    EXPECT_EQ(readProfileString(file, "SYSTEM", "NOSPLASH"), "1");

    // An old file in Windows-1252 reads as text and is written back as UTF-8.
    const std::string old = (dir / "old.ini").string();
    // 0xFC is "ü" and 0x80 is "€" in Windows-1252. 0xFC can't occur in UTF-8, so these bytes fail
    // as UTF-8 text.
    writeFile(old, "[Header]\r\nObserver=J\xFCrgen \x80\r\n");
    EXPECT_EQ(readProfileString(old, "Header", "Observer"), "Jürgen €");
    // Adding one key converts the whole file, Observer included, and keeps its CR LF.
    ASSERT_TRUE(writeProfileString(old, "Header", "Site", "Köln"));
    EXPECT_EQ(readFile(old), "[Header]\r\nObserver=Jürgen €\r\nSite=Köln\r\n");
    EXPECT_TRUE(isValidUtf8(readFile(old)));
}

TEST(Profile, LongValuesAreCutToTheCallersBuffer)
{
    TempDir dir;
    const std::string file = (dir / "a.ini").string();
    ASSERT_TRUE(writeProfileString(file, "S", "Long", std::string(1500, 'x')));
    EXPECT_EQ(readProfileString(file, "S", "Long")->size(), 1023u);
    // Characters, not bytes: a cut never splits one.
    std::string umlauts;
    for (int i = 0; i < 1500; ++i)
        umlauts += "ä";
    ASSERT_TRUE(writeProfileString(file, "S", "Umlauts", umlauts));
    const auto read = readProfileString(file, "S", "Umlauts");
    // 1023 characters of two bytes each.
    EXPECT_EQ(read->size(), 2046u);
    EXPECT_TRUE(isValidUtf8(*read));
}

TEST(Profile, AFailedWriteReportsFalseAndKeepsTheOldFile)
{
    TempDir dir;
    writeFile(dir / "plain", "not a folder");
    // "plain" is a file, so nothing can lie below it; in the next line the write does not create
    // the missing folder.
    EXPECT_FALSE(writeProfileString((dir / "plain" / "x.ini").string(), "S", "K", "1"));
    EXPECT_FALSE(writeProfileString((dir / "missing" / "x.ini").string(), "S", "K", "1"));
    EXPECT_FALSE(writeProfileString(dir.str(), "S", "K", "1")); // a folder is no file
    EXPECT_EQ(readProfileString((dir / "plain" / "x.ini").string(), "S", "K"), std::nullopt);

    const std::string file = (dir / "keep.ini").string();
    writeFile(file, "[S]\nK=old\n");
    EXPECT_FALSE(writeProfileString(file, "S", "K", "a\nb"));
    EXPECT_EQ(readFile(file), "[S]\nK=old\n");
    // No temporary files are left behind.
    int entries = 0;
    // Just "plain" and "keep.ini" may be here; a temporary file left in this folder by a failed
    // write would raise the count.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(TextEncoding, Utf8ValidationAndWindows1252)
{
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("Grüße €"));
    EXPECT_FALSE(isValidUtf8("\xC3"));         // cut short
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isValidUtf8("\xFC"));
    // 0x81 has no character in Windows-1252 and becomes U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(cp1252ToUtf8("\x80\x81\x9F\xE9"), "€\xEF\xBF\xBDŸé");
    // The count is in characters: two of them are four bytes here. A count beyond the end gives
    // the whole text.
    EXPECT_EQ(utf8Prefix("äöü", 2), "äö");
    EXPECT_EQ(utf8Prefix("ab", 5), "ab");
}

} // namespace
} // namespace kov
