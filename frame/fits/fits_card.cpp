/*
 * Composes single FITS header cards as text and takes the value part out of a card.
 * ValueToFitHederLine first settles the special cases (zero, overlong keyword, COMMENT), then
 * builds keyword, value and comment from left to right and fixes the length at the end. Each text
 * is turned into ASCII before it is measured, because the conversion can change its length. Errors
 * do not leave that function: they are shown in the module error box and the result is empty.
 */
#include "frame/fits/fits_card.h"

#include <cmath>
#include <cstdio>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "frame/header/header_text.h"
#include "platform/error.h"

namespace kov {

namespace {

constexpr size_t kValueColumns = 20;
// Columns 12 to 79: the characters a quoted string can fill between its apostrophes.
constexpr size_t kStringRoom = FitsCardLength - 12;

// Also shortens: a text longer than n loses its end.
void padTo(std::string& s, size_t n)
{
    if (s.size() < n)
        s.append(n - s.size(), ' ');
    else
        s.resize(n);
}

std::string rightAligned(std::string_view text, size_t width)
{
    // Text that is too wide loses its left end, so numbers should pass through fitNumberText
    // first.
    if (text.size() >= width)
        return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

// The quoted form of a string value: apostrophes doubled, cut so that it fits
// between the apostrophes of the card (a doubled apostrophe is never split).
std::string quotedString(std::string_view utf8)
{
    const std::string ascii = fitsAscii(utf8);
    std::string out = "'";
    for (char c : ascii) {
        const size_t need = c == '\'' ? 2 : 1;
        // out.size() - 1 leaves out the opening apostrophe. With 67 of the 68 columns filled, an
        // apostrophe needs two more and ends the string, while a letter still fits.
        if (out.size() - 1 + need > kStringRoom)
            break;
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

// Drops trailing zeros of a mantissa: "1.2300E+05" -> "1.23E+05", "1.000E-05" -> "1E-05".
std::string trimMantissa(const std::string& s)
{
    const size_t e = s.find('E');
    std::string mant = s.substr(0, e);
    const std::string exp = e == std::string::npos ? std::string() : s.substr(e);
    // Without a point the zeros are part of the number: "100" must not become "1".
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    return mant + exp;
}

} // namespace

std::string fitNumberText(std::string_view numberText)
{
    if (numberText.size() <= kValueColumns)
        return std::string(numberText);
    const auto value = parseDotNumber(numberText);
    // Text that is no finite number cannot be rounded, so its last 20 characters are kept.
    if (!value || !std::isfinite(*value))
        return std::string(numberText.substr(numberText.size() - kValueColumns));
    char buf[64];
    // Digits are dropped one at a time until the text fits: -1.23456789012345E-100 has 22
    // characters with 15 digits and fits with 13, as -1.234567890123E-100.
    for (int digits = 15; digits >= 1; --digits) {
        std::snprintf(buf, sizeof buf, "%.*E", digits - 1, *value);
        std::string s = trimMantissa(buf);
        if (s.size() <= kValueColumns)
            return s;
    }
    return "0";
}

std::string ValueToFitHederLine(std::string_view key, std::string_view value, std::string_view comment,
                                bool isString, bool forceZero)
{
    try {
        // Comes before the keyword check, so a zero never raises the length error; with forceZero
        // a long keyword is cut to 8 characters.
        if (value == "0" && !isString) {
            if (!forceZero)
                return {};
            std::string card(key.substr(0, 8));
            padTo(card, 8);
            card += "= " + rightAligned(value, kValueColumns);
            padTo(card, FitsCardLength);
            return card;
        }
        if (key.size() >= 9)
            throw KovError(err::HeaderOrFile, "FITS-Eintrag hat mehr wie 8 Zeichen!");
        std::string card(key);
        padTo(card, 8);
        if (card == "COMMENT ") {
            card += fitsAscii(value);
            padTo(card, FitsCardLength);
            return card;
        }
        if (isString) {
            card += "= " + quotedString(value);
        } else {
            std::string text(value);
            const char dec = static_cast<char>(decimalChar());
            for (char& c : text)
                if (c == dec)
                    c = '.';
            card += "= " + rightAligned(fitNumberText(fitsAscii(text)), kValueColumns);
        }
        if (!comment.empty()) {
            // An unquoted value always ends in column 30 and takes the branch below. A quoted text
            // of 19 plain characters reaches column 31, and its comment follows directly.
            if (card.size() >= 31) {
                card += "/ ";
            } else {
                padTo(card, 30);
                card += " / ";
            }
            card += fitsAscii(comment);
        }
        padTo(card, FitsCardLength);
        return card;
    } catch (const std::exception& e) {
        ShowModuleError("ValueToFitHederLine", e.what(),
                        "Fehler beim erzeugen der FITS-Headerline : " + std::string(key));
        return {};
    }
}

std::string FitCardValue(std::string_view card)
{
    if (card.size() <= 9)
        return {};
    std::string_view v = card.substr(9);
    const size_t slash = v.find(" /");
    // The blank before the slash is kept: a number card with a comment gives 22 characters, the
    // blank of column 10, the 20 value columns and this blank.
    if (slash != std::string_view::npos)
        v = v.substr(0, slash + 1);
    return std::string(v);
}

} // namespace kov
