/*
 * Translates between the bytes of the sites file, the entries of the list and the texts of the
 * boxes, and defines the list's order. Reading and writing an entry share the column table
 * kSiteColumns, so a changed column moves in both directions at once. Nothing here keeps state.
 */
#include "telescope/sites/site_records.h"

#include <algorithm>

#include "platform/services.h"

namespace kov {

namespace {

std::string_view trimmed(std::string_view s, bool left)
{
    const size_t end = s.find_last_not_of(' ');
    if (end == std::string_view::npos)
        return {};
    s = s.substr(0, end + 1);
    if (left)
        s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

// The plain lower-case letter of a Windows-1252 letter, 0 for anything else.
char baseLetter(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c);
    switch (c) {
    case 0x83:
        return 'f';
    case 0x8A:
    case 0x9A:
    case 0xDF:
        return 's';
    case 0x8C:
    case 0x9C:
        return 'o';
    case 0x8E:
    case 0x9E:
        return 'z';
    case 0x9F:
    case 0xDD:
    case 0xFD:
    case 0xFF:
        return 'y';
    default:
        break;
    }
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return 0;
    static constexpr char kLatin1[] = "aaaaaaaceeeeiiiidnooooo_ouuuuyts"; // 0xC0..0xDF, 0xE0..0xFF alike
    // The mask folds 0xE0 to 0xFF onto 0xC0 to 0xDF: 0xC4 and 0xE4 both give index 4, an 'a'. 0xFF
    // would land on the 's' of 0xDF, so the switch has to catch it first.
    return kLatin1[(c - 0xC0) & 0x1F];
}

// First level: blank, then other signs, digits, letters without accent and case.
int primary(unsigned char c)
{
    if (c == ' ')
        return 0;
    if (c >= '0' && c <= '9')
        return 300 + (c - '0');
    if (const char b = baseLetter(c))
        return 400 + (b - 'a');
    // At most 256, which keeps signs below the digits at 300 to 309 and the letters at 400 to 425;
    // '_' gives 96.
    return 1 + c;
}

// Second level: the letter with its accent, without case.
int secondary(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return c + 0x10;
    if (c == 0x9F)
        return 0xFF;
    return c;
}

template <class Level> int compareBy(std::string_view a, std::string_view b, Level level)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = level(static_cast<unsigned char>(a[i]));
        const int y = level(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

SiteTexts siteTexts(std::string_view record)
{
    SiteTexts t;
    for (size_t i = 0; i < kSiteBoxes; ++i) {
        const SiteColumns c = kSiteColumns[i];
        if (record.size() >= c.first) {
            const std::string_view raw = record.substr(c.first - 1, c.width);
            t[i] = std::string(trimmed(raw, i != static_cast<size_t>(SiteBox::Standort)));
        }
    }
    return t;
}

std::string siteEntry(const SiteTexts& texts, std::string_view previous)
{
    std::string e(kSiteEntryLength, ' ');
    for (size_t i = 0; i < kSiteBoxes; ++i) {
        const SiteColumns c = kSiteColumns[i];
        const std::string_view v = std::string_view(texts[i]).substr(0, c.width);
        // The name starts at its first column, every number ends at its last.
        const size_t at =
            i == static_cast<size_t>(SiteBox::Standort) ? c.first - 1 : c.first - 1 + c.width - v.size();
        e.replace(at, v.size(), v);
    }
    if (previous.size() >= kKeptFirst)
        e.replace(kKeptFirst - 1, kKeptWidth, previous.substr(kKeptFirst - 1, kKeptWidth));
    return e.substr(0, kSiteEntryLength);
}

bool siteListBefore(std::string_view a, std::string_view b)
{
    // A later level counts only when the whole texts tie on the one before. "Müller A" comes
    // before "Muller B", because A and B already differ on the first level and the accent is not
    // reached. The last level compares raw bytes, so only identical entries tie.
    int r = compareBy(a, b, primary);
    if (r == 0)
        r = compareBy(a, b, secondary);
    if (r == 0)
        r = compareBy(a, b, [](unsigned char c) { return int{c}; });
    return r < 0;
}

std::vector<std::string> parseSiteRecords(std::string_view bytes)
{
    std::vector<std::string> records;
    // Records are found by position alone, without looking for CR LF. 170 bytes give two full
    // records and a third of 10 bytes and 70 zeros, unless that one begins with 0.
    for (size_t at = 0; at < bytes.size() && bytes[at] != '\0'; at += kSiteRecordLength) {
        std::string piece(bytes.substr(at, kSiteRecordLength));
        piece.resize(kSiteRecordLength, '\0');
        records.push_back(std::move(piece));
    }
    return records;
}

std::string siteFileBytes(const std::vector<std::string>& entries, int current)
{
    std::string out;
    out.reserve(entries.size() * kSiteRecordLength);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries may still carry the mark and line end they were read with; cutting at column 76
        // drops them. The 4 bytes added below bring each record back to 80.
        std::string columns = entries[i].substr(0, 76);
        columns.resize(76, ' ');
        // A short record read from a damaged file was filled up with 0 bytes.
        std::replace(columns.begin(), columns.end(), '\0', ' ');
        out += columns;
        out += static_cast<int>(i) == current ? " Y\r\n" : " N\r\n";
    }
    return out;
}

std::string sitesFile()
{
    return programDir() + "/" + programTitle() + "_location.txt";
}

} // namespace kov
