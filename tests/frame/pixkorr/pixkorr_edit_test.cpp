// The editors' rules on one correction line and on the file as the list
// editor shows and writes it.
#include "frame/pixkorr/pixkorr_edit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Fills the fields from index 0 on; those not listed keep the state of a fresh KorrFields. The
// index is not checked, so a list may not be longer than KorrFields (ten values is the longest
// used here).
KorrFields fields(std::initializer_list<const char*> values)
{
    KorrFields f;
    size_t i = 0;
    for (const char* v : values)
        f[i++] = v;
    return f;
}

// The highest column and row counted from 0, that is 768 - 1 and 512 - 1, not the size itself.
const PictureLimits k768x512{767, 511};

TEST(PixKorrEdit, SplitAndBuildALine)
{
    struct Case {
        const char* line;
        KorrCommand command;
        KorrFields fields;
        const char* built; // the line built again from the fields
    };
    // The command letter is not among the fields: field 0 is the first number after it. Where
    // built differs from line, splitting and rebuilding has normalised the text, so "2.5" comes
    // back as "25".
    const Case cases[] = {
        {"P;10;20;10;21", KorrCommand::Point, fields({"10", "20", "10", "21"}), "P;10;20;10;21"},
        // Signs and decimal points are dropped, digits kept.
        {"P;-5;2.5;x7;21", KorrCommand::Point, fields({"5", "25", "7", "21"}), "P;5;25;7;21"},
        {"L;5;9;3;4;6", KorrCommand::Row, fields({"5", "9", "3", "4", "6"}), "L;5;9;3;4;6"},
        {"C;7;0;2;6;8", KorrCommand::Column, fields({"7", "0", "2", "6", "8"}), "C;7;0;2;6;8"},
        // An empty field leaves a gap the built line closes.
        {"P;1;;3;4;5", KorrCommand::Point, fields({"1", "", "3", "4", "5"}), "P;1;3;4;5"},
        // After the tenth field the rest is ignored.
        {"P;1;2;3;4;5;6;7;8;9;10;11", KorrCommand::Point,
         fields({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), "P;1;2;3;4;5;6;7;8;9;10"},
        // A new line, and one of an unknown kind, are edited as a pixel.
        {"P", KorrCommand::Point, KorrFields{}, "P"},
        {"X;1;2", KorrCommand::Point, fields({"1", "2"}), "P;1;2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(commandOfLine(c.line), c.command);
        EXPECT_EQ(SplitKorrLine(c.line), c.fields);
        EXPECT_EQ(BuildKorrLine(c.command, c.fields), c.built);
    }
    // A "P" line with ten values switched to "L" keeps its first five.
    const KorrFields ten = fields({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    // A row correction has five values, so the builder must cut the surplus by command and not
    // write whatever the fields still contain.
    EXPECT_EQ(BuildKorrLine(KorrCommand::Row, ten), "L;1;2;3;4;5");
}

TEST(PixKorrEdit, HeaderGivesTheHighestColumnAndRow)
{
    struct Case {
        const char* header;
        int maxColumn, maxRow;
        bool usable;
    };
    // A part that is missing or not accepted leaves its limit at 0, as "abc" and 40000 do, while a
    // readable 0 gives 0 - 1 = -1. A width of 1 also ends at 0, and usable() turns it down like
    // the others.
    const Case cases[] = {
        {"H;768;512", 767, 511, true}, {"H;1;512", 0, 511, false}, {"H;768;abc", 767, 0, false},
        {"H;768", 767, 0, false},      {"", 0, 0, false},          {"H;40000;512", 0, 511, false},
        {"H;0;512", -1, 511, false}, // a width of 0 is no picture either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const PictureLimits l = limitsOfHeader(c.header);
        EXPECT_EQ(l.maxColumn, c.maxColumn);
        EXPECT_EQ(l.maxRow, c.maxRow);
        EXPECT_EQ(l.usable(), c.usable);
    }
}

TEST(PixKorrEdit, FieldLabelsAndRanges)
{
    // Each range follows the axis letter in the label. The x in "Pixel" must not count, or the Y
    // fields of a point would be given the column limit 767.
    const auto p = SetInputFields(KorrCommand::Point, k768x512);
    EXPECT_EQ(p[0].label, "Pixel-X[0 - 767]");
    EXPECT_EQ(p[1].label, "Pixel-Y[0 - 511]");
    // Only an upper-case X marks a column.
    EXPECT_EQ(p[2].label, "1.Korrekturpixel(X)[0 - 767]");
    EXPECT_EQ(p[9].label, "4.Korrekturpixel(Y) (optional)[0 - 511]");
    EXPECT_EQ(p[9].maxValue, 511);

    const auto l = SetInputFields(KorrCommand::Row, k768x512);
    EXPECT_EQ(l[0].label, "Zeilenummer (Y)[0 - 511]");
    EXPECT_EQ(l[2].label, "bis Spalte (X)[0 - 767]");
    // The axis letter decides, not the word before it: this field names a neighbouring row, so its
    // limit is 511.
    EXPECT_EQ(l[4].label, "2. Korrekturspalte(Y)[0 - 511]");
    // Rows and columns take five values, so index 5 is the first field that is not offered.
    EXPECT_FALSE(l[5].offered());

    const auto c = SetInputFields(KorrCommand::Column, k768x512);
    EXPECT_EQ(c[0].label, "Spaltennummer (X)[0 - 767]");
    // A column correction runs over rows, so its second value is limited by 511, while its
    // neighbours in fields 3 and 4 are columns.
    EXPECT_EQ(c[1].maxValue, 511);
    EXPECT_EQ(c[3].maxValue, 767);
    EXPECT_FALSE(c[9].offered());
}

TEST(PixKorrEdit, BestKorrPixelsNeverLeavesThePicture)
{
    struct Case {
        const char* name;
        KorrCommand command;
        KorrFields in;
        KorrFields out;
    };
    // A point tries its neighbours in the order below, right, above, left: (10, 20) gets (10, 21),
    // (11, 20), (10, 19), (9, 20). One outside the picture leaves its pair blank, except for the
    // first pair, which must be filled: it takes over the next neighbour inside, whose own pair
    // then stays blank. In the last corner below and right both fall out, so (767, 510) moves to
    // the front. A row or column gets its full extent and the lines on both sides; at an edge the
    // inner one is used twice.
    const Case cases[] = {
        {"pixel inside", KorrCommand::Point, fields({"10", "20"}),
         fields({"10", "20", "10", "21", "11", "20", "10", "19", "9", "20"})},
        {"first column", KorrCommand::Point, fields({"0", "5"}),
         fields({"0", "5", "0", "6", "1", "5", "0", "4", "", ""})},
        {"last column", KorrCommand::Point, fields({"767", "5"}),
         fields({"767", "5", "767", "6", "", "", "767", "4", "766", "5"})},
        {"first row", KorrCommand::Point, fields({"10", "0"}),
         fields({"10", "0", "10", "1", "11", "0", "", "", "9", "0"})},
        // On the last row the required first pair takes the next neighbour inside.
        {"last row", KorrCommand::Point, fields({"10", "511"}),
         fields({"10", "511", "11", "511", "", "", "10", "510", "9", "511"})},
        {"corner", KorrCommand::Point, fields({"767", "511"}),
         fields({"767", "511", "767", "510", "", "", "", "", "766", "511"})},
        {"row inside", KorrCommand::Row, fields({"5"}), fields({"5", "0", "767", "6", "4"})},
        {"last row", KorrCommand::Row, fields({"511"}), fields({"511", "0", "767", "510", "510"})},
        {"first row", KorrCommand::Row, fields({"0"}), fields({"0", "0", "767", "1", "1"})},
        {"row below the picture", KorrCommand::Row, fields({"600"}),
         fields({"600", "0", "767", "510", "510"})},
        {"last column", KorrCommand::Column, fields({"767"}), fields({"767", "0", "511", "766", "766"})},
        {"first column", KorrCommand::Column, fields({"0"}), fields({"0", "0", "511", "1", "1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is left as typed even when it lies outside: row 600 stays 600, and only
        // its neighbours are brought inside, to 510.
        const AutoFill r = bestKorrPixels(c.command, c.in, k768x512);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.fields, c.out);
        // Whatever it wrote passes OK's checks.
        EXPECT_EQ(checkKorrLine(c.command, r.fields), "");
    }
}

TEST(PixKorrEdit, BestKorrPixelsNeedsItsStart)
{
    const KorrFields onlyX = fields({"10", ""});
    const AutoFill p = bestKorrPixels(KorrCommand::Point, onlyX, k768x512);
    EXPECT_EQ(p.message,
              "Um die besten Korrekturpixel zu ermitteln, muss Pixel-X und Pixel-Y angegeben sein!");
    // Without a complete start nothing is filled in; the caller gets its fields back unchanged
    // together with the message.
    EXPECT_EQ(p.fields, onlyX);
    // Spaces alone count as missing. The message then names the value that is needed, the row or
    // the column number.
    const KorrFields blank = fields({"  "});
    EXPECT_NE(bestKorrPixels(KorrCommand::Row, blank, k768x512).message.find("Zeilenummer"),
              std::string::npos);
    EXPECT_NE(bestKorrPixels(KorrCommand::Column, blank, k768x512).message.find("Spaltennummer"),
              std::string::npos);
}

TEST(PixKorrEdit, OkChecks)
{
    // The texts are compared whole, so the doubled spaces in them belong to the expected result.
    const std::string four =
        "Bei diesem Korrekturart müssen die  mindestens die erste 4 Werte angegeben werden!";
    const std::string pairs = "In den optionalen Feldern müssen pro Pixel immer X und Y  angegeben werden";
    const std::string all = "Bei diesem Korrekturart müssen alle Werte angegeben werden!";
    const std::string order = "der Wert 'bis' darf nicht kleiner/gleich sein als von!";
    struct Case {
        KorrCommand command;
        KorrFields f;
        std::string message;
    };
    // A point needs its first two pairs; later pairs may be blank, even with a gap before a filled
    // one, but not half filled. A row or column needs all five values, and its end must be greater
    // than its start, so 10 to 10 fails. As texts "9" would sort after "10" and a good line would
    // be refused.
    const Case cases[] = {
        {KorrCommand::Point, fields({"10", "20", "10", "21"}), ""},
        {KorrCommand::Point, fields({"10", "20", "10"}), four},
        {KorrCommand::Point, fields({"10", "20", "10", "21", "11", "20"}), ""},
        {KorrCommand::Point, fields({"10", "20", "10", "21", "11", ""}), pairs},
        {KorrCommand::Point, fields({"10", "20", "10", "21", "", "", "", "", "9", ""}), pairs},
        {KorrCommand::Row, fields({"5", "9", "10", "4", "6"}), ""},
        {KorrCommand::Row, fields({"5", "10", "10", "4", "6"}), order},
        {KorrCommand::Column, fields({"5", "10", "9", "4", "6"}), order},
        {KorrCommand::Column, fields({"5", "9", "10", "4", ""}), all},
        // Numbers, not texts, are compared: 9 < 10.
        {KorrCommand::Row, fields({"5", "9", "10", "4", "6"}), ""},
    };
    for (const Case& c : cases) {
        // The cases have no name, so the line built from the fields identifies a failing one.
        SCOPED_TRACE(BuildKorrLine(c.command, c.f));
        EXPECT_EQ(checkKorrLine(c.command, c.f), c.message);
    }
}

TEST(PixKorrEdit, FileLinesAsTheListShowsThem)
{
    struct Case {
        const char* name;
        std::string text;
        std::string first;
        std::vector<std::string> lines;
    };
    // The first line is split off as the header. Blank lines in between stay in the list, so its
    // positions match the file, but a line end at the very end adds no further entry.
    const Case cases[] = {
        {"CR LF",
         "H;768;512\r\nP;1;2;1;3\r\n\r\nL;5;0;9;4;6\r\n",
         "H;768;512",
         {"P;1;2;1;3", "", "L;5;0;9;4;6"}},
        {"no line end at the end", "H;1;1\nP;1", "H;1;1", {"P;1"}},
        {"CR alone", "H;1;1\rP;1\r", "H;1;1", {"P;1"}},
        {"empty", "", "", {}},
        // An old file with a Windows-1252 byte shows as UTF-8.
        {"Windows-1252", "H;1;1\r\nP;1 \xE4\r\n", "H;1;1", {"P;1 \xC3\xA4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixKorrFileText t = splitPixKorrText(c.text);
        // Byte E4 is not valid UTF-8 on its own and is shown as the two bytes C3 A4.
        EXPECT_EQ(t.firstLine, c.first);
        EXPECT_EQ(t.lines, c.lines);
    }
}

TEST(PixKorrEdit, WriterReplacesTheFileOrKeepsTheOldOne)
{
    ScopedProgram program;
    TempDir dir;
    const auto path = dir / "pkor2100.txt";
    WritePixKorrFile(path.string(), pixKorrHeader(768, 512), {"P;1;2;1;3", ""});
    // Each line ends in CR LF, the blank one too, and reading the file back gives the same two
    // lines.
    EXPECT_EQ(readFile(path), "H;768;512\r\nP;1;2;1;3\r\n\r\n");
    const auto back = readPixKorrFile(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lines, (std::vector<std::string>{"P;1;2;1;3", ""}));

    // A disk that takes no more: error 75, the old file as it was.
    try {
        // Eight bytes are too few even for the header, which takes 9 characters and CR LF, so the
        // write must fail part way. The limit object lives only inside the try block and is gone
        // before the checks below.
        test::FileSizeLimit full(8);
        WritePixKorrFile(path.string(), pixKorrHeader(768, 512), {"L;5;9;3;4;6"});
        ADD_FAILURE() << "no error";
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    EXPECT_EQ(readFile(path), "H;768;512\r\nP;1;2;1;3\r\n\r\n");
    // Counts the entries of the folder: the target file must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
    // A missing file gives an empty result, not an error.
    EXPECT_FALSE(readPixKorrFile((dir / "missing.txt").string()));
}

} // namespace
} // namespace kov
