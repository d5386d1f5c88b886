/*
 * Checks how comment lines are appended to a frame and how parameters are looked up in them.
 * Appending cuts text into pieces of at most 80 characters, stored from index 1. A lookup with an
 * empty last argument only reads; with text there it rewrites the first matching line and returns
 * the new value. The integer lookup answers -1 when it finds no usable number.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/header/comment_lines.h"

using namespace kov;

namespace {
CCDFrame frameWithLines(std::initializer_list<std::string> lines)
{
    CCDFrame f;
    for (const auto& l : lines)
        AddComment(f, l);
    return f;
}
} // namespace

TEST(AddComment, CutsEveryEightyCharacters)
{
    struct Case {
        size_t length;
        std::vector<size_t> pieces;
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {1}}, Case{80, {80}}, Case{81, {80, 1}}, Case{200, {80, 80, 40}}}) {
        CCDFrame f;
        AddComment(f, std::string(c.length, 'x'));
        ASSERT_EQ(f.CommentCount, static_cast<int16_t>(c.pieces.size())) << c.length;
        if (c.pieces.empty())
            continue;
        // Index 0 is an empty slot, so the array is one longer than the count: 200 characters give
        // three pieces and four entries.
        ASSERT_EQ(f.CommentLines.size(), c.pieces.size() + 1);
        EXPECT_EQ(f.CommentLines[0], "");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(f.CommentLines[i + 1].size(), c.pieces[i]) << c.length;
    }
}

TEST(AddComment, AppendsBehindExistingLinesAndNeverSplitsACharacter)
{
    CCDFrame f = frameWithLines({"erste"});
    // 79 ASCII characters and an umlaut: the umlaut is the 80th character, not cut in half.
    AddComment(f, std::string(79, 'a') + "ü" + "b");
    ASSERT_EQ(f.CommentCount, 3);
    EXPECT_EQ(f.CommentLines[1], "erste");
    // These are 80 characters but 81 bytes in UTF-8, so a limit counted in bytes would cut the ü
    // in half.
    EXPECT_EQ(f.CommentLines[2], std::string(79, 'a') + "ü");
    EXPECT_EQ(f.CommentLines[3], "b");
}

TEST(CommentParam, ReadsTrimmedAndRewritesTheFirstMatchOnly)
{
    CCDFrame f = frameWithLines({"KVL_PARAM:COL_TABLE= G ", "KVL_PARAM:COL_TABLE=R"});
    EXPECT_EQ(CommentParam(f, ParamColTable, ""), "G");
    EXPECT_EQ(f.CommentLines[1], "KVL_PARAM:COL_TABLE= G ");

    EXPECT_EQ(CommentParam(f, ParamColTable, "F"), "F");
    EXPECT_EQ(f.CommentLines[1], "KVL_PARAM:COL_TABLE=F");
    EXPECT_EQ(f.CommentLines[2], "KVL_PARAM:COL_TABLE=R");

    CCDFrame empty;
    // Rewriting needs an existing line; without a match the new value is dropped and the result is
    // empty.
    EXPECT_EQ(CommentParam(empty, ParamColTable, "F"), "");
    EXPECT_EQ(empty.CommentCount, 0); // nothing appended
}

TEST(CommentParamInt, NumbersAndEverythingElse)
{
    CCDFrame f = frameWithLines({"KVL_PARAM:DISPLAY_RANGE=3", "KVL_PARAM:FLIP_SAVE_MODUS=abc",
                                 "KVL_PARAM:DISP_INVERSE=99999", "KVL_PARAM:X=2.5", "KVL_PARAM:Y=-1"});
    EXPECT_EQ(CommentParamInt(f, ParamDisplayRange, ""), 3);
    EXPECT_EQ(CommentParamInt(f, "kvl_param:display_range=", ""), -1); // case-sensitive
    EXPECT_EQ(CommentParamInt(f, ParamFlipSaveModus, ""), -1);         // letters
    EXPECT_EQ(CommentParamInt(f, ParamDispInverse, ""), -1);           // beyond 16 bits
    EXPECT_EQ(CommentParamInt(f, "KVL_PARAM:X=", ""), 2);              // half to even
    // A stored -1 reads the same as a failed lookup.
    EXPECT_EQ(CommentParamInt(f, "KVL_PARAM:Y=", ""), -1);
    EXPECT_EQ(CommentParamInt(f, ParamColTable, ""), -1); // missing

    EXPECT_EQ(CommentParamInt(f, ParamDisplayRange, "-1"), -1);
    // A result of -1 could also mean failure, so the line's text is what proves the rewrite.
    EXPECT_EQ(f.CommentLines[1], "KVL_PARAM:DISPLAY_RANGE=-1");
}

TEST(CommentParam, CountedLinesThatAreMissingGiveNothing)
{
    CCDFrame f;
    // The count alone must not lead a lookup to lines that are not stored.
    f.CommentCount = 3; // counted, not present
    EXPECT_EQ(CommentParam(f, ParamColTable, "G"), "");
    EXPECT_EQ(CommentParamInt(f, ParamDisplayRange, ""), -1);
}
