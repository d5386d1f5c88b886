#pragma once
// The named guide settings and their file <program dir>/<title>_guideset.ini:
// [GuideSetting] Count and AktivSetting (1-based), then one section
// "GuideSetting" + position (at least two digits) per setting. Everything that
// reads the file (start-up and the settings dialog) goes through
// readGuideSetting; everything that writes it through writeGuideSettings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace kov {

struct GuideSetting {
    std::string SettingName = "Default";
    float GuidePixPerSecN = 0;  // star speed on the guide picture moving north, px/s
    float GuidePixPerSecO = 0;  // east
    float GuidePixPerSecS = 0;  // south
    float GuidePixPerSecW = 0;  // west
    int16_t Backlash = 0;       // declination backlash, ms
    float GuideKorrFaktor = 70; // percent
    int16_t GuideTime = 200;    // manual move, ms
    int16_t PauseAfterMove = 1000;
    bool MirrorEW = false;
    bool MirrorNS = false;
    double LeitBrennweite = 1000; // guide-scope focal length, mm
    std::string LeitRohrType = "Unnone";

    bool operator==(const GuideSetting&) const = default;
};

// How a stored mirror flag is read: the dialog ticks every value but "0", the
// start-up reader mirrors only for "1".
enum class MirrorFlagRule { AnyButZero, OnlyOne };

// Section name of the 1-based position: GuideSetting01 .. GuideSetting10 .. GuideSetting100.
std::string guideSectionName(int position);

// A real number of the file: written with the user's decimal separator, read
// with either "," or "." so a file moved between systems keeps its values.
double readGuideReal(std::string_view text);
std::string guideRealText(double value);

struct GuideSettingsIndex {
    int count = 1;  // at least 1
    int active = 1; // 1..count
};

// A read goes on past a damaged value: a value that is no number, or does not
// fit its field (a count below 1, an active setting past the count), takes
// the key's default, and so does a missing key whose write-back fails. The
// report gathers them so the caller can report them once all is read: one
// error with the first one's number whose text names every value replaced
// (section, key, value and replacement) and the file.
struct GuideReadReport {
    std::optional<KovError> error;
    // An error whose text says all (a failed write-back names the file).
    void keep(const KovError& e);
    // A value of the file replaced by `replacement` because of e.
    void replaced(const KovError& e, const std::string& section, const std::string& key,
                  const std::string& value, const std::string& replacement, const std::string& file);
    // Raises the kept error, if any.
    void raise() const;

private:
    std::string head_;                  // the first error's text
    std::vector<std::string> replaced_; // one line per replaced value
    std::vector<std::string> others_;   // the texts of later errors of the other kind
    std::string file_;
    void update(const KovError& e);
};

// Each reader below fills `report` when one is given; without one it raises
// the first error after the whole read (KovError 13 for a value that is no
// number, 6 for one out of range, 1008 when a write-back fails).

// [GuideSetting] Count and AktivSetting of the file; missing keys are written
// back, values out of range are brought into 1..Count.
GuideSettingsIndex readGuideSettingsIndex(const std::string& file, GuideReadReport* report = nullptr);

// The setting at the 1-based position, key by key; a missing key gets its
// default and is written back (all of them in one rewrite of the file, after
// the read).
GuideSetting readGuideSetting(const std::string& file, int position, MirrorFlagRule rule,
                              GuideReadReport* report = nullptr);
// The index and the active setting, from one reading of the file.
GuideSetting readActiveGuideSetting(const std::string& file, MirrorFlagRule rule,
                                    GuideReadReport* report = nullptr);

// All settings in file order and the 0-based index of the active one.
struct GuideSettingsList {
    std::vector<GuideSetting> settings{GuideSetting{}};
    size_t current = 0;
};
GuideSettingsList readGuideSettings(const std::string& file, GuideReadReport* report = nullptr);

// Replaces the whole file by the list (through a temporary file, so a failed
// write leaves the old file whole): Count, AktivSetting = current + 1 and the
// sections in list order. KovError 1008 when the file cannot be written.
void writeGuideSettings(const std::string& file, const GuideSettingsList& list);

// The setting becomes the program's active one (settings record).
void applyActiveGuideSetting(const GuideSetting& setting);

} // namespace kov
