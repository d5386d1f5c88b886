#pragma once
// One 80-character FITS header card and the value part of a card.
//
// Keyword card: the keyword in columns 1-8, "= " in 9-10, then either a quoted
// string from column 11 or an unquoted value right-aligned in columns 11-30.
// A comment follows as " / " in columns 31-33 when the card so far is at most
// 30 characters, otherwise as "/ " directly behind the value. Everything is
// padded with blanks or cut to 80 characters. Cards are ASCII only.
#include <string>
#include <string_view>

namespace kov {

inline constexpr size_t FitsCardLength = 80;
inline constexpr size_t FitsBlockLength = 2880;

// One card, or "" when none is written:
// - an unquoted value that is exactly "0" is left out, unless forceZero (then the
//   card has no comment);
// - a keyword of 9 or more characters: the module error box, and "";
// - the keyword "COMMENT": "COMMENT " and the text, cut to 80 characters;
// - a string is quoted with its apostrophes doubled; a string too long for the
//   card is shortened so that the closing apostrophe stays inside the card;
// - an unquoted value gets "." for the user's decimal separator; a number longer
//   than 20 characters is written with fewer digits so that it fits, never cut.
// Texts outside ASCII are written in their ASCII form (umlauts as "oe", ...).
std::string ValueToFitHederLine(std::string_view key, std::string_view value, std::string_view comment,
                                bool isString, bool forceZero);

// The value part of a card: from column 10 to the end; when that contains " /",
// only up to and including the blank. Not trimmed; apostrophes stay.
std::string FitCardValue(std::string_view card);

// A number in at most 20 characters: the text itself when it fits, otherwise the
// same value with as many significant digits as fit ("1.2345678901234E-100").
std::string fitNumberText(std::string_view numberText);

} // namespace kov
