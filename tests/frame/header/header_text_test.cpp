/*
 * Checks that a header number is accepted only if the whole text, apart from outer blanks, is a
 * dot-decimal number, and that text turns into ASCII with one question mark per replaced
 * character, not per byte.
 */
#include <gtest/gtest.h>

#include "frame/header/header_text.h"

using namespace kov;

TEST(ParseDotNumber, AcceptsHeaderNumbersOnly)
{
    EXPECT_EQ(parseDotNumber("  -1.5E+03 "), -1500.0);
    EXPECT_EQ(parseDotNumber("+.5"), 0.5);
    EXPECT_EQ(parseDotNumber("32768"), 32768.0);
    EXPECT_EQ(parseDotNumber("2453456.7"), 2453456.7); // double precision
    for (const char* bad : {"", " ", "T", "1,5", "'120'", "1.5E", "--1", "1 2", "0x10", "."})
        EXPECT_FALSE(parseDotNumber(bad).has_value()) << bad;
}

TEST(FitsAscii, UmlautsSpelledOutOtherCharactersReplaced)
{
    EXPECT_EQ(fitsAscii("Standorthöhe ü.n.N"), "Standorthoehe ue.n.N");
    EXPECT_EQ(fitsAscii("ÄÖÜäöüß"), "AeOeUeaeoeuess");
    // The literal is split because the c would otherwise be read as part of the hex escape.
    EXPECT_EQ(fitsAscii("a\tb\x01"
                        "c"),
              "a b?c");
    EXPECT_EQ(fitsAscii("12°30'"), "12?30'");
    EXPECT_EQ(fitsAscii("\xff"), "?"); // a stray byte
}
