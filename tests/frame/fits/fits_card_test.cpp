#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "frame/fits/fits_card.h"
#include "tests/frame/fits/fits_test_util.h"

using namespace kov;
using kov::test::FitsTest;

namespace {
std::string padded(std::string s)
{
    s.resize(80, ' ');
    return s;
}
} // namespace

class FitsCard : public FitsTest {};

TEST_F(FitsCard, ColumnRules)
{
    struct Case {
        const char* key;
        std::string value, comment;
        bool isString, forceZero;
        std::string expected;
    };
    const Case cases[] = {
        // Unquoted: right-aligned in columns 11-30, comment " / " in columns 31-33.
        {"SIMPLE", "T", "Simple FITS Format", false, false,
         padded("SIMPLE  =                    T / Simple FITS Format")},
        {"BZERO", "32768", "", false, false, padded("BZERO   =                32768")},
        // A short string: the card so far is at most 30 characters, so " / " at column 31.
        {"UT", "21:05:09", "UTC-Time Beginn Belichtung", true, false,
         padded("UT      = '21:05:09'           / UTC-Time Beginn Belichtung")},
        // 31 characters before the comment: "/ " directly behind the closing apostrophe.
        {"DATE-OBS", "2024-03-15T21:05:33", "Aufnahmedatum (UT)", true, false,
         padded("DATE-OBS= '2024-03-15T21:05:33'/ Aufnahmedatum (UT)")},
        // An empty string still gives a card.
        {"OBJECT", "", "", true, false, padded("OBJECT  = ''")},
        // Zero values are left out unless forced; a forced zero has no comment.
        {"BZERO", "0", "ignored", false, false, ""},
        {"CRPIX1", "0", "ignored", false, true, padded("CRPIX1  =                    0")},
        {"EXPOSURE", "0.5", "", false, false, padded("EXPOSURE=                  0.5")},
        {"CDELT1", "-0.25", "", false, false, padded("CDELT1  =                -0.25")},
        {"OBJECT", "0", "", true, false, padded("OBJECT  = '0'")},
        // Comment cards: "COMMENT " and the text, cut at 80.
        {"COMMENT", std::string(80, 'c'), "", false, false, "COMMENT " + std::string(72, 'c')},
        // Apostrophes inside a string are doubled.
        {"OBSERVER", "O'Neil", "", true, false, padded("OBSERVER= 'O''Neil'")},
        // Text is written as ASCII.
        {"SITEELEV", "350", "Standorthöhe ü.n.N", false, false,
         padded("SITEELEV=                  350 / Standorthoehe ue.n.N")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueToFitHederLine(c.key, c.value, c.comment, c.isString, c.forceZero), c.expected)
            << c.key;
    EXPECT_TRUE(messages().empty());
}

TEST_F(FitsCard, LongStringKeepsItsClosingApostrophe)
{
    const std::string card = ValueToFitHederLine("OBJECT", std::string(100, 'x'), "Kommentar", true, false);
    ASSERT_EQ(card.size(), 80u);
    EXPECT_EQ(card, "OBJECT  = '" + std::string(68, 'x') + "'");
    // A doubled apostrophe is never split at the end of the room.
    const std::string quotes = ValueToFitHederLine("OBJECT", std::string(67, 'x') + "'yz", "", true, false);
    EXPECT_EQ(quotes, "OBJECT  = '" + std::string(67, 'x') + "' ");
}

TEST_F(FitsCard, NumbersAreNeverCut)
{
    // 15 significant digits of a small negative value take 21 characters in plain notation.
    const std::string card =
        ValueToFitHederLine("CDELT1", CStrDoubleDot(-0.000123456789012345), "", false, false);
    const std::string value = card.substr(10, 20);
    EXPECT_EQ(value.find_first_not_of(' '), 0u) << value;
    EXPECT_NEAR(std::stod(value), -0.000123456789012345, 1e-17);
    EXPECT_EQ(value[0], '-');
    EXPECT_EQ(fitNumberText("-1.23456789012345E-100"), "-1.234567890123E-100");
    EXPECT_EQ(fitNumberText("12345"), "12345");
}

TEST_F(FitsCard, UserDecimalCommaBecomesPoint)
{
    ScopedDecimalChar comma(',');
    EXPECT_EQ(ValueToFitHederLine("EXPOSURE", "1,5", "", false, false),
              padded("EXPOSURE=                  1.5"));
}

TEST_F(FitsCard, KeyOfNineCharactersIsReportedAndLeftOut)
{
    EXPECT_EQ(ValueToFitHederLine("TOOLONGKEY", "1", "", false, false), "");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("FITS-Eintrag hat mehr wie 8 Zeichen!"), std::string::npos);
    EXPECT_NE(messages()[0].find("Fehler beim erzeugen der FITS-Headerline : TOOLONGKEY"), std::string::npos);
    EXPECT_NE(messages()[0].find("ValueToFitHederLine"), std::string::npos);
}

TEST(FitCardValue, FromColumnTenUpToTheFirstBlankSlash)
{
    EXPECT_EQ(FitCardValue(padded("UT      = '21:05:09'           / UTC-Time")), " '21:05:09'           ");
    EXPECT_EQ(FitCardValue(padded("OBJECT  = 'M 51 / Whirlpool'")), " 'M 51 ");
    EXPECT_EQ(FitCardValue("NAXIS   =                    2"), "                    2");
    EXPECT_EQ(FitCardValue("END"), "");
}
