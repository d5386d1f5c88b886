/*
 * Reads and writes the guide-settings file and copies a setting into the program's settings
 * record. Each public reader runs inside withReport and makes one KeyReader, which loads the file
 * once, turns stored text into field values and puts failures into a GuideReadReport. Defaults for
 * missing keys gather in memory until finish() writes them, so finish() has to follow the last
 * read. Writing takes the other way: a new document is built from the list and replaces the file.
 */
#include "core/guideset/guide_settings_file.h"

#include <algorithm>
#include <functional>

#include "core/guideset/guide_setting.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/error.h"
#include "platform/ini/profile.h"

namespace kov {

std::string guideSectionName(int position)
{
    return "GuideSetting" + Format(int64_t{position}, "00");
}

double readGuideReal(std::string_view text)
{
    // Both signs are turned into the user's separator because CDbl reads by that one: with a comma
    // set, "1.5" and "1,5" both reach it as "1,5".
    std::string local(text);
    const char sep = static_cast<char>(decimalChar());
    std::replace_if(
        local.begin(), local.end(), [](char c) { return c == ',' || c == '.'; }, sep);
    return CDbl(local);
}

std::string guideRealText(double value)
{
    return CStrDouble(value);
}

// The first error becomes the head of the text, whichever kind it is; later ones of this kind are
// listed at the end. Keeping the first out of others_ avoids printing it twice.
void GuideReadReport::keep(const KovError& e)
{
    if (error)
        others_.push_back(e.description());
    else
        head_ = e.description();
    update(e);
}

void GuideReadReport::replaced(const KovError& e, const std::string& section, const std::string& key,
                               const std::string& value, const std::string& replacement,
                               const std::string& file)
{
    if (!error)
        head_ = e.description();
    // For example "[GuideSetting] Count=-2, ersetzt durch 1".
    std::string line = "[" + section + "] " + key + "=" + value + ", ersetzt durch " + replacement;
    // The head shows the first error's text alone, so a line with a different cause carries its
    // own in brackets. After a first error of another kind, the Count line would end in "
    // (Überlauf)".
    if (e.description() != head_)
        line += " (" + e.description() + ")";
    replaced_.push_back(std::move(line));
    file_ = file;
    update(e);
}

void GuideReadReport::update(const KovError& e)
{
    // The text is rebuilt from its parts on each call, so the order holds however the errors
    // arrive: head, replaced values, the file they came from, then the other errors. CR separates
    // the lines.
    std::string text = head_;
    for (const std::string& line : replaced_)
        text += "\r" + line;
    if (!replaced_.empty())
        text += "\r" + file_;
    for (const std::string& other : others_)
        text += "\r" + other;
    // Number and source stay those of the first error; only the text grows.
    error = KovError(error ? error->number() : e.number(), text, error ? error->source() : e.source());
}

void GuideReadReport::raise() const
{
    if (error)
        throw *error;
}

namespace {

bool flag(const std::string& text, MirrorFlagRule rule)
{
    // The rules part on values other than "0" and "1": a stored "2" is false under OnlyOne and
    // true under AnyButZero.
    return rule == MirrorFlagRule::OnlyOne ? text == "1" : text != "0";
}

// Reads key by key from one reading of the file; every failure gives the
// key's default and is kept in the report. The missing keys are written back
// together at the end (finish()), in one rewrite of the file.
class KeyReader {
public:
    // The file name and the report are held by reference and must outlive the reader; the public
    // readers keep it local for that reason.
    KeyReader(const std::string& file, GuideReadReport& report) : file_(file), report_(report), keys_(file) {}

    std::string text(const std::string& section, const char* key, const char* def, bool zeroGivesDefault)
    {
        try {
            // A missing key returns its default and is noted for writing back; the disk is not
            // touched here. With zeroGivesDefault, a stored "0" or empty value also gives the
            // default, and no error is reported for it.
            return keys_.read(section, key, def, true, zeroGivesDefault);
        } catch (const KovError& e) {
            report_.keep(e); // the write error names the file
            return def;
        }
    }

    // Without this call the defaults of missing keys are never stored. If the file could not be
    // read, the reads still gave defaults, and the failure is reported once here instead of once
    // per key.
    void finish()
    {
        try {
            keys_.flush();
        } catch (const KovError& e) {
            report_.keep(e);
        }
    }

    // The stored text through `convert`; text that does not convert, or a
    // number `fits` refuses, gives the default (`fallback`, or `def` when none
    // is given).
    template <typename Convert>
    auto number(Convert convert, const std::string& section, const char* key, const char* def,
                bool zeroGivesDefault, const char* fallback = nullptr,
                const std::function<bool(double)>& fits = {})
    {
        // The raw text is kept because the report names what stood in the file, not the converted
        // value.
        const std::string stored = text(section, key, def, zeroGivesDefault);
        const std::string replacement = fallback ? fallback : def;
        try {
            // An empty value with a fallback is converted as the fallback and is not reported as
            // damaged.
            const auto value = convert(stored.empty() && fallback ? std::string(fallback) : stored);
            if (!fits || fits(value))
                return value;
            // A number that converts but is refused by the range test is reported like a failed
            // conversion, with the overflow error, and then takes the same way to the default.
            report_.replaced(KovError(err::Overflow, "Überlauf"), section, key, stored, replacement, file_);
        } catch (const KovError& e) {
            report_.replaced(e, section, key, stored, replacement, file_);
        }
        // Outside the try block, so the replacement must itself convert; an error here would leave
        // the reader. It is not put through the range test either.
        return convert(replacement);
    }

private:
    const std::string& file_;
    GuideReadReport& report_;
    IniKeyReader keys_;
};

const auto toInt = [](const std::string& t) { return CInt(t); };
const auto toReal = [](const std::string& t) { return readGuideReal(t); };
const auto toSingle = [](const std::string& t) { return CSng(readGuideReal(t)); };

// Runs the read with the caller's report, or with one of its own that raises
// the first error at the end.
template <typename Read> auto withReport(GuideReadReport* given, Read read)
{
    // Used when the caller gave no report; otherwise it stays empty and its raise() does nothing.
    // The error is raised after the whole read, when finish() has already tried to write the
    // missing keys, and the result is then lost to the caller.
    GuideReadReport own;
    auto result = read(given ? *given : own);
    own.raise();
    return result;
}

} // namespace

namespace {

GuideSettingsIndex readIndex(KeyReader& in)
{
    GuideSettingsIndex index;
    // A stored 0 becomes 1 without a report, while -2 becomes 1 with one.
    index.count = in.number(toInt, "GuideSetting", "Count", "1", true, nullptr,
                            [](double count) { return count >= 1; });
    // Count must be settled first, as it is the upper limit here. With Count=3, an AktivSetting of
    // 5 is reported and becomes 1; if Count itself was damaged and fell back to 1, a stored 2 is
    // refused as well.
    index.active = in.number(toInt, "GuideSetting", "AktivSetting", "1", true, nullptr,
                             [&](double active) { return active >= 1 && active <= index.count; });
    return index;
}

GuideSetting readSetting(KeyReader& in, int position, MirrorFlagRule rule)
{
    // The position is not compared with Count. A section that does not exist gives a setting made
    // of defaults, and finish() then writes that section into the file.
    const std::string section = guideSectionName(position);
    GuideSetting s;
    s.SettingName = in.text(section, "SettingName", "Default", true);
    s.Backlash = in.number(toInt, section, "Backlash", "0", false);
    // A stored 0 % is a choice of the list and stays 0; only an empty
    // value falls back to the default.
    s.GuideKorrFaktor = in.number([](const std::string& t) { return CInt(readGuideReal(t)); }, section,
                                  "GuideKorrFaktor", "70", false, "70");
    s.GuidePixPerSecN = in.number(toSingle, section, "GuidePixPerSecN", "0", false);
    s.GuidePixPerSecO = in.number(toSingle, section, "GuidePixPerSecO", "0", false);
    s.GuidePixPerSecS = in.number(toSingle, section, "GuidePixPerSecS", "0", false);
    s.GuidePixPerSecW = in.number(toSingle, section, "GuidePixPerSecW", "0", false);
    s.GuideTime = in.number(toInt, section, "GuideTime", "200", false);
    s.MirrorEW = flag(in.text(section, "MirrorEW", "0", false), rule);
    s.MirrorNS = flag(in.text(section, "MirrorNS", "0", false), rule);
    s.PauseAfterMove = in.number(toInt, section, "PauseAfterMove", "1000", false);
    // Unlike the speeds above, a stored 0 or empty value counts as not set and gives 1000.
    s.LeitBrennweite = in.number(toReal, section, "LeitBrennweite", "1000", true);
    s.LeitRohrType = in.text(section, "LeitRohrType", "Unnone", false);
    return s;
}

} // namespace

GuideSettingsIndex readGuideSettingsIndex(const std::string& file, GuideReadReport* report)
{
    return withReport(report, [&](GuideReadReport& r) {
        KeyReader in(file, r);
        const GuideSettingsIndex index = readIndex(in);
        in.finish();
        return index;
    });
}

GuideSetting readGuideSetting(const std::string& file, int position, MirrorFlagRule rule,
                              GuideReadReport* report)
{
    return withReport(report, [&](GuideReadReport& r) {
        KeyReader in(file, r);
        const GuideSetting s = readSetting(in, position, rule);
        in.finish();
        return s;
    });
}

GuideSetting readActiveGuideSetting(const std::string& file, MirrorFlagRule rule, GuideReadReport* report)
{
    return withReport(report, [&](GuideReadReport& r) {
        KeyReader in(file, r);
        // The index and the setting share one KeyReader, so both come from the same state of the
        // file and their missing keys go back in one write.
        const GuideSetting s = readSetting(in, readIndex(in).active, rule);
        in.finish();
        return s;
    });
}

GuideSettingsList readGuideSettings(const std::string& file, GuideReadReport* report)
{
    return withReport(report, [&](GuideReadReport& r) {
        KeyReader in(file, r);
        const GuideSettingsIndex index = readIndex(in);
        GuideSettingsList list;
        // A new list already holds one default setting; left in, it would shift each setting by
        // one against the active index.
        list.settings.clear();
        for (int i = 1; i <= index.count; ++i)
            list.settings.push_back(readSetting(in, i, MirrorFlagRule::AnyButZero));
        // readIndex keeps active at 1 or more, so the subtraction cannot wrap: AktivSetting 1
        // gives index 0.
        list.current = static_cast<size_t>(index.active - 1);
        in.finish();
        return list;
    });
}

void writeGuideSettings(const std::string& file, const GuideSettingsList& list)
{
    // Starts empty instead of from the stored file, so the sections of deleted settings disappear:
    // after going from three settings to two, GuideSetting03 is gone.
    ProfileDocument doc;
    // The first value the document refuses clears ok, which skips the remaining ones and the
    // write, so the old file stays as it was.
    bool ok = doc.set("GuideSetting", "Count", CStr(static_cast<int64_t>(list.settings.size()))) &&
              doc.set("GuideSetting", "AktivSetting", CStr(static_cast<int64_t>(list.current + 1)));
    for (size_t i = 0; ok && i < list.settings.size(); ++i) {
        const GuideSetting& s = list.settings[i];
        const std::string section = guideSectionName(static_cast<int>(i + 1));
        // Must name the same keys as readSetting, or a saved field comes back as its default.
        // Mirror flags are written as "1" or "0", which both flag rules read alike.
        const std::pair<const char*, std::string> keys[] = {
            {"SettingName", s.SettingName},
            {"Backlash", CStr(int64_t{s.Backlash})},
            {"GuideKorrFaktor", guideRealText(s.GuideKorrFaktor)},
            {"GuidePixPerSecN", guideRealText(s.GuidePixPerSecN)},
            {"GuidePixPerSecO", guideRealText(s.GuidePixPerSecO)},
            {"GuidePixPerSecS", guideRealText(s.GuidePixPerSecS)},
            {"GuidePixPerSecW", guideRealText(s.GuidePixPerSecW)},
            {"GuideTime", CStr(int64_t{s.GuideTime})},
            {"MirrorEW", s.MirrorEW ? "1" : "0"},
            {"MirrorNS", s.MirrorNS ? "1" : "0"},
            {"PauseAfterMove", CStr(int64_t{s.PauseAfterMove})},
            {"LeitRohrType", s.LeitRohrType},
            {"LeitBrennweite", guideRealText(s.LeitBrennweite)},
        };
        for (const auto& [key, value] : keys)
            ok = ok && doc.set(section, key, value);
    }
    if (!ok || !writeProfileDocument(file, doc))
        throw KovError(err::IniWriteFailed, iniWriteErrorText(file), "FrmGuideScopeSet.SaveGuideSetting");
}

void applyActiveGuideSetting(const GuideSetting& g)
{
    // Copies into the shared record field by field, so a new field of GuideSetting needs its own
    // line here.
    Settings& s = settings();
    s.SettingName = g.SettingName;
    s.Backlash = g.Backlash;
    s.GuideKorrFaktor = g.GuideKorrFaktor;
    s.GuidePixPerSecN = g.GuidePixPerSecN;
    s.GuidePixPerSecO = g.GuidePixPerSecO;
    s.GuidePixPerSecS = g.GuidePixPerSecS;
    s.GuidePixPerSecW = g.GuidePixPerSecW;
    s.GuideTime = g.GuideTime;
    s.PauseAfterMove = g.PauseAfterMove;
    s.LeitBrennweite = g.LeitBrennweite;
    s.LeitRohrType = g.LeitRohrType;
    // The record takes the two flags as one letter: east-west alone gives "H", both give "K".
    s.MirrorArt = mirrorArt(g.MirrorEW, g.MirrorNS);
}

} // namespace kov
