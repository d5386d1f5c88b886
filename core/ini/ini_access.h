#pragma once
// The program's only access to INI files. Beyond the private-profile rules of
// platform/ini these add: a missing key can be written back with its default, a
// value "0" or empty can be replaced by the default, real numbers can be stored
// with "." whatever the user's decimal separator, and an empty file name means
// the file IniFile() names (normally the settings file).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// The value a read reports for a missing key; a key that holds this text reads as missing.
inline constexpr std::string_view kNoEntry = "NoEntry";

// Program-wide: the full path that an empty file name stands for.
std::string& IniFile();

// Points IniFile() at another file for its lifetime and restores it afterwards,
// also when the access in between fails (guide settings, optics list).
class ScopedIniFile {
public:
    explicit ScopedIniFile(std::string file);
    ~ScopedIniFile();
    ScopedIniFile(const ScopedIniFile&) = delete;
    ScopedIniFile& operator=(const ScopedIniFile&) = delete;

private:
    std::string previous_;
};

// Reads a key (at most 1023 characters). Missing (or "NoEntry"): the default,
// written into IniFile() when writeIfMissing. "0" or empty with
// defaultIfZeroOrEmpty: the default (nothing written). decimalFix: every "."
// becomes the user's decimal separator. A failed write-back raises 1008.
std::string ReadIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                    bool writeIfMissing, bool defaultIfZeroOrEmpty, const std::string& file = {},
                    bool decimalFix = false);

// Many keys of one file, read as ReadIni reads them but from one reading of
// the file; the keys written back because they were missing are written
// together by flush(), in one rewrite of the file. A reader of a whole record
// (the guide settings) uses it instead of reading and rewriting the file key
// by key.
class IniKeyReader {
public:
    explicit IniKeyReader(std::string file);
    ~IniKeyReader();
    IniKeyReader(const IniKeyReader&) = delete;
    IniKeyReader& operator=(const IniKeyReader&) = delete;
    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue,
                     bool writeIfMissing, bool defaultIfZeroOrEmpty);
    // Writes the keys taken back since the last flush; KovError 1008 when the file cannot be written.
    void flush();

private:
    struct State;
    std::string file_;
    std::unique_ptr<State> state_;
};

// Writes a key this copy holds as it took it from the file, maybe in another
// form ("0.50" read, "0.5" held): written only where the file still holds
// what this copy read (or last wrote) there, so a value another copy of the
// program saved meanwhile stays. A key this copy never read is written.
// KovError 1008 as WriteIni.
void KeepIni(std::string_view section, std::string_view key, std::string_view value,
             const std::string& file = {});

// For its lifetime, ReadIni, WriteIni and KeepIni of one file work on a
// single reading of it: reads come from memory, and writes (the write-back
// of a missing key too) are kept and merged by commit() into the file as it
// then stands, in one replace. A settings load reads its hundreds of keys
// this way, and a save writes only what it changed, beside what another copy
// of the program wrote meanwhile. Without commit() nothing is written.
class IniSession {
public:
    // file: IniFile() when empty. A session opened while another has the
    // file joins that one: its reads and writes go there, and the outer
    // session's commit() writes them.
    explicit IniSession(const std::string& file = {});
    ~IniSession();
    IniSession(const IniSession&) = delete;
    IniSession& operator=(const IniSession&) = delete;

    const std::string& file() const;

    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    // Writes the kept keys; a kept KeepIni whose key another writer changed
    // meanwhile is left as the file holds it. Returns the entries that were
    // not written because the file could not be read or written (then all
    // of them); empty when all went well.
    std::vector<Entry> commit();
    // commit(), raising KovError 1008 as WriteIni when anything was not written.
    void commitOrRaise();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Writes a key; decimalFix: every user's decimal separator becomes ".". Raises
// KovError 1008 "Fehler beim schreiben in Datei <file>" CR "Prüfen Sie ..." when
// the file cannot be written.
void WriteIni(std::string_view section, std::string_view key, std::string_view value,
              const std::string& file = {}, bool decimalFix = false);

// The text of the write error, built in one place.
std::string iniWriteErrorText(const std::string& file);

} // namespace kov
