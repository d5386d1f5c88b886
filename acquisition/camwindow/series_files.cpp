/*
 * Helpers for numbering series files and timing the exposures between them. A directory listing
 * from filesInDirectory() can go to highestSeriesNumber(), whose result tells which numbers are
 * taken, and seriesFileName() builds a path in the same pattern. For timing, two readings of
 * secondsOfDay() go through elapsedSeconds(), and the pause functions turn what is left of an
 * interval into milliseconds. No state is kept between calls.
 */
#include "acquisition/camwindow/series_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/services.h"

namespace kov {

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// The directory must already end in a slash, as withSlash() leaves it. Number 42 with "fit" gives
// "00000042.fit" after it; eight digits are a minimum width, not a limit.
std::string seriesFileName(const std::string& dir, int64_t number, const std::string& ext)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(number));
    return dir + digits + "." + ext;
}

namespace {
bool sameAnyCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because toupper() is undefined for negative char values other
               // than EOF.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}
} // namespace

// Returns 0 when no name fits, so an empty directory and one without series files look alike.
int64_t highestSeriesNumber(const std::vector<std::string>& names, const std::string& ext)
{
    const std::string tail = "." + ext;
    int64_t highest = 0;
    for (const auto& name : names) {
        // Twelve characters are eight digits, the dot and a three-letter extension; an extension
        // of another length never matches.
        if (name.size() != 12 || !sameAnyCase(name.substr(8), tail))
            continue;
        int64_t n = 0;
        bool digits = true;
        for (size_t i = 0; i < 8 && digits; ++i) {
            const char c = name[i];
            digits = c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        // A non-digit spoils n but also clears the flag, so that value is dropped here.
        if (digits && n > highest)
            highest = n;
    }
    return highest;
}

// A directory that cannot be opened gives an empty list, and an error midway ends the list early,
// without an exception.
std::vector<std::string> filesInDirectory(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A separate code lets a failed type check skip one entry without ending the loop.
        std::error_code fec;
        if (it->is_regular_file(fec))
            names.push_back(it->path().filename().string());
    }
    return names;
}

// Returns the name as spelt on disk, or an empty string without a match. Directories count as
// well, unlike in filesInDirectory().
std::string existingNameAnyCase(const std::string& dir, const std::string& name)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string there = it->path().filename().string();
        if (sameAnyCase(there, name))
            return there;
    }
    return {};
}

double secondsOfDay()
{
    const WallTime t = clock().localTime();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

float elapsedSeconds(double start, double now)
{
    float e = static_cast<float>(now - start);
    // A negative difference means midnight passed: start 86390 and now 20 give -86370 + 86400 = 30
    // seconds. Spans of a day or more cannot be told apart.
    if (e < 0)
        e += 86400.0f;
    return e;
}

int32_t seriesPauseMs(int32_t interval, float elapsed)
{
    const float rest = static_cast<float>(interval) - elapsed;
    // A rest of one second or less gives no pause: interval 10 waits 2500 ms after 7.5 s, but 0
    // after 9 s.
    return rest > 1.0f ? static_cast<int32_t>(std::nearbyint(rest * 1000.0f)) : 0;
}

int32_t repeatPauseMs(int32_t interval, float elapsed)
{
    const float rest = static_cast<float>(interval) - elapsed;
    // Here any positive rest is waited out, so interval 10 after 9 s still gives 1000 ms.
    return rest > 0.0f ? static_cast<int32_t>(std::nearbyint(rest * 1000.0f)) : 0;
}

} // namespace kov
