#pragma once
// Small text helpers of the header code: numbers in header form ("." as the
// decimal point), trimming, cutting UTF-8 text by characters, and the ASCII form
// of texts that go into a FITS header.
#include <optional>
#include <string>
#include <string_view>

namespace kov {

// A decimal number: surrounding blanks ignored, an optional sign, digits with an
// optional "." and an optional exponent ("E" or "e", optional sign, digits).
// Anything else, also an empty text, is no number.
std::optional<double> parseDotNumber(std::string_view text);

// The text without leading and trailing blanks.
std::string_view trimBlanks(std::string_view text);

// The first maxChars characters (code points) of UTF-8 text, never splitting one.
std::string_view utf8Head(std::string_view text, size_t maxChars);
// Number of characters (code points) of UTF-8 text.
size_t utf8Length(std::string_view text);

// The ASCII form of UTF-8 text for a FITS header: German umlauts and sharp s
// as "ae", "oe", "ue", "Ae", "Oe", "Ue", "ss"; other characters outside
// printable ASCII (also control characters) as "?" (a tab as a blank).
std::string fitsAscii(std::string_view utf8);

} // namespace kov
