#pragma once
// Numbering and timing rules of a picture series: the file names of a series
// directory, where a new series continues, and the time a picture took.
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

// The highest picture number used in a series directory.
inline constexpr int64_t kSeriesNumberMax = 99999999;

// The directory with a "/" at its end (an empty text stays empty).
std::string withSlash(std::string dir);

// directory (ending in "/") + number as eight digits + "." + extension.
std::string seriesFileName(const std::string& dir, int64_t number, const std::string& ext);

// The highest picture number among the names: only names of exactly twelve
// characters whose first eight are digits and whose last four are "." + ext
// take part; 0 when none does. The extension is compared in any case, so that
// a new series never reaches a name a case-insensitive drive already holds.
int64_t highestSeriesNumber(const std::vector<std::string>& names, const std::string& ext);

// The names of the plain files in a directory (none when it cannot be read).
std::vector<std::string> filesInDirectory(const std::string& dir);

// The name of an entry of dir that equals name in any case ("00000012.fit"
// for "00000012.FIT"); empty when there is none.
std::string existingNameAnyCase(const std::string& dir, const std::string& name);

// The local time of day in seconds (with milliseconds).
double secondsOfDay();

// Seconds from start to now, both times of day; a run past midnight counts
// the day's 86400 seconds in.
float elapsedSeconds(double start, double now);

// The wait before the next picture of a series in milliseconds: the interval
// less the time the picture took; 0 when one second or less remains.
int32_t seriesPauseMs(int32_t interval, float elapsed);

// The same for a repeat run, which waits for any remainder above 0.
int32_t repeatPauseMs(int32_t interval, float elapsed);

} // namespace kov
