/*
 * Parses numbers, trims blanks, cuts UTF-8 text and turns it into ASCII, all without changing the
 * input. The UTF-8 functions share one rule for the length of a character, so counting, cutting
 * and converting agree even on malformed bytes. The views returned point into the caller's text
 * and are valid only as long as it is.
 */
#include "frame/header/header_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kov {

// Walks the whole text against the allowed form before from_chars converts it, since from_chars
// alone would also take "inf" and "nan" and stop quietly at trailing characters.
std::optional<double> parseDotNumber(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    size_t i = 0;
    const size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and
    // "+" do not.
    size_t digits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9')
        ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // from_chars takes no leading "+".
    const size_t start = t[0] == '+' ? 1 : 0;
    double v = 0;
    const auto res = std::from_chars(t.data() + start, t.data() + n, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the double range: keep the sign, the caller clamps.
        return t[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (res.ec != std::errc() || res.ptr != t.data() + n)
        return std::nullopt;
    return v;
}

std::string_view trimBlanks(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

namespace {
// Length of a character from its first byte alone: 0xC3 & 0xE0 is 0xC0, so two bytes. The
// following bytes are not checked.
size_t seqLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray byte counts as one character
}
} // namespace

std::string_view utf8Head(std::string_view text, size_t maxChars)
{
    size_t pos = 0;
    for (size_t count = 0; count < maxChars && pos < text.size(); ++count)
        pos += seqLength(static_cast<unsigned char>(text[pos]));
    // A character cut off at the end of the text can carry pos past the end, so it is held to the
    // size.
    return text.substr(0, std::min(pos, text.size()));
}

size_t utf8Length(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        pos += seqLength(static_cast<unsigned char>(text[pos]));
    return count;
}

std::string fitsAscii(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\t') {
            out += ' ';
            ++i;
            continue;
        }
        // Held to the bytes that are left, so the second byte read below exists whenever len is 2.
        const size_t len = std::min(seqLength(c), utf8.size() - i);
        // Stays in place for control characters, stray bytes and sequences of three or four bytes,
        // which end in the default case.
        uint32_t cp = 0xFFFD;
        // Joins five bits of the first byte with six of the second: C3 A4 gives (3 << 6) | 0x24 =
        // 0xE4, the a umlaut.
        if (len == 2)
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        switch (cp) {
        case 0xE4:
            out += "ae";
            break;
        case 0xF6:
            out += "oe";
            break;
        case 0xFC:
            out += "ue";
            break;
        case 0xC4:
            out += "Ae";
            break;
        case 0xD6:
            out += "Oe";
            break;
        case 0xDC:
            out += "Ue";
            break;
        case 0xDF:
            out += "ss";
            break;
        default:
            out += '?';
            break;
        }
        // Steps over the whole sequence, so a character of three bytes leaves one "?" and not
        // three.
        i += len;
    }
    return out;
}

} // namespace kov
