/*
 * Tests inserting, editing and deleting comment lines in a plain list of strings, with the user's
 * answers scripted. The answers are queued first and used up in that order, so the calls in a test
 * must follow the same order; the transcript then shows what each box offered. Insert returns the
 * new line's index or -1, while edit and delete return whether they changed the list.
 */
#include "display/headerdialog/header_comments.h"
#include "tests/display/headerdialog/header_fixture.h"

namespace kov::test {
namespace {

using Comments = HeaderTest;
using Lines = std::vector<std::string>;

TEST_F(Comments, InsertAppendsTheTrimmedAnswerCutTo80Characters)
{
    Lines lines{"a"};
    // One answer for each of the four calls below: 104 characters that trim to 100 and are cut to
    // 80, a blank one, a cancelled one, and one that needs trimming only.
    services.ui()
        .expectInputContaining("max. 80 Zeichen", "  " + std::string(100, 'x') + "  ")
        .expectInput("   ")
        .expectInputCancel()
        .expectInput("  Wolken ab 23 Uhr ");
    EXPECT_EQ(insertCommentLine(lines), 1);
    EXPECT_EQ(lines[1], std::string(80, 'x'));
    EXPECT_EQ(insertCommentLine(lines), -1); // blank
    EXPECT_EQ(insertCommentLine(lines), -1); // cancelled
    EXPECT_EQ(insertCommentLine(lines), 2);
    EXPECT_EQ(lines, (Lines{"a", std::string(80, 'x'), "Wolken ab 23 Uhr"}));
    EXPECT_EQ(services.ui().transcript()[0].caption, "Kommentarzeile bearbeiten");
    EXPECT_EQ(services.ui().transcript()[0].defaultText, "");
}

TEST_F(Comments, InsertCutsByCharactersNotBytes)
{
    Lines lines;
    std::string umlauts;
    // Each umlaut takes two bytes in UTF-8, so the answer has 180 bytes; a cut at 80 bytes would
    // leave just 40 characters.
    for (int i = 0; i < 90; ++i)
        umlauts += "ä";
    services.ui().expectInput(umlauts);
    insertCommentLine(lines);
    EXPECT_EQ(lines[0].size(), 160u); // 80 two-byte characters
}

TEST_F(Comments, EditOffersTheLineAndReplacesItWithANonBlankAnswer)
{
    Lines lines{"eins", "  zwei  "};
    services.ui().expectInput("drei").expectInput("").expectInputCancel();
    EXPECT_TRUE(editCommentLine(lines, 1));
    EXPECT_EQ(services.ui().transcript()[0].defaultText, "zwei");
    EXPECT_FALSE(editCommentLine(lines, 0));
    EXPECT_FALSE(editCommentLine(lines, 0));
    EXPECT_EQ(lines, (Lines{"eins", "drei"}));
}

TEST_F(Comments, DeleteAsksFirst)
{
    Lines lines{"eins", "zwei"};
    services.ui()
        .expectMsgBoxContaining("Eintrag 'zwei' wirklich löschen?", MsgResult::No)
        .expectMsgBoxContaining("Eintrag 'eins' wirklich löschen?", MsgResult::Yes);
    EXPECT_FALSE(deleteCommentLine(lines, 1));
    EXPECT_TRUE(deleteCommentLine(lines, 0));
    EXPECT_EQ(lines, (Lines{"zwei"}));
}

TEST_F(Comments, ParameterLinesAreNeitherEditedNorDeleted)
{
    // Leading blanks do not hide a parameter line: the first entry is refused with a message,
    // while the second gets the ordinary question before it is deleted.
    Lines lines{"  KVL_PARAM:COL_TABLE=S", "KVL_PARAM"};
    services.ui()
        .expectMsgBoxContaining("Programm-Parameter dürfen nicht bearbeitet werden!", MsgResult::Ok)
        .expectMsgBoxContaining("Programm-Parameter dürfen nicht gelöscht werden!", MsgResult::Ok)
        .expectMsgBoxContaining("Eintrag 'KVL_PARAM' wirklich", MsgResult::Yes);
    EXPECT_FALSE(editCommentLine(lines, 0));
    EXPECT_FALSE(deleteCommentLine(lines, 0));
    EXPECT_TRUE(deleteCommentLine(lines, 1)); // too short to be a parameter line
    EXPECT_EQ(lines, (Lines{"  KVL_PARAM:COL_TABLE=S"}));
}

TEST_F(Comments, WithoutASelectedLineEditAndDeleteDoNothing)
{
    Lines lines{"eins"};
    EXPECT_FALSE(editCommentLine(lines, -1));
    EXPECT_FALSE(deleteCommentLine(lines, -1));
    // Index 1 is one past the only line, so it is turned down just as -1 is, without a box.
    EXPECT_FALSE(deleteCommentLine(lines, 1));
    EXPECT_EQ(lines, (Lines{"eins"}));
    EXPECT_TRUE(services.ui().transcript().empty());
}

} // namespace
} // namespace kov::test
