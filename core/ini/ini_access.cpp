#include "core/ini/ini_access.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/ini/text_encoding.h"
#include "platform/program.h"

namespace kov {

namespace {

// A value of a key as this copy read it (nullopt: the key was missing).
using SeenValue = std::optional<std::string>;

struct IniState {
    std::string iniFile;
    // The open sessions, one per file.
    std::vector<IniSession::State*> sessions;
    // Per file, per key: what this copy first read there, or last wrote.
    std::map<std::string, std::map<std::string, SeenValue>> seen;
};

IniState& iniState()
{
    return program().get<IniState>();
}

// Section and key as one name, matched as the file matches them (blanks
// around dropped, letters without regard to case).
std::string seenName(std::string_view section, std::string_view key)
{
    auto lower = [](std::string_view text) {
        const size_t b = text.find_first_not_of(" \t");
        const size_t e = text.find_last_not_of(" \t");
        std::string out(b == std::string_view::npos ? std::string_view{} : text.substr(b, e - b + 1));
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    return lower(section) + '\0' + lower(key);
}

// The value as a read reports it: at most kProfileValueMax characters.
SeenValue cut(std::optional<std::string> value)
{
    if (value && value->size() > kProfileValueMax)
        value = std::string(utf8Prefix(*value, kProfileValueMax));
    return value;
}

void noteRead(const std::string& file, std::string_view section, std::string_view key, const SeenValue& value)
{
    iniState().seen[file].try_emplace(seenName(section, key), value);
}

void noteWritten(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    iniState().seen[file][seenName(section, key)] = cut(std::string(value));
}

// What this copy read or wrote there; no entry when it never did.
const SeenValue* seenValue(const std::string& file, std::string_view section, std::string_view key)
{
    auto& files = iniState().seen;
    const auto f = files.find(file);
    if (f == files.end())
        return nullptr;
    const auto k = f->second.find(seenName(section, key));
    return k == f->second.end() ? nullptr : &k->second;
}

[[noreturn]] void raiseWriteError(const std::string& file)
{
    throw KovError(err::IniWriteFailed, iniWriteErrorText(file), "WriteIni");
}

// The user's decimal separator as UTF-8 text.
std::string separatorText()
{
    std::string out;
    appendUtf8(out, static_cast<uint32_t>(decimalChar()));
    return out;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty() || from == to)
        return text;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

} // namespace

std::string& IniFile()
{
    return program().get<IniState>().iniFile;
}

ScopedIniFile::ScopedIniFile(std::string file) : previous_(IniFile())
{
    IniFile() = std::move(file);
}

ScopedIniFile::~ScopedIniFile()
{
    IniFile() = std::move(previous_);
}

std::string iniWriteErrorText(const std::string& file)
{
    return "Fehler beim schreiben in Datei " + file + "\r" +
           "Prüfen Sie ob die Datei schreibgeschützt ist oder von einem anderen Programm verwendet wird.";
}

struct IniSession::State {
    std::string file;
    bool joined = false; // opened while another session had the file: that one reads and writes
    std::optional<ProfileDocument> document; // nullopt: the file cannot be read
    struct Write {
        Entry entry;
        bool keep = false;
        SeenValue expected; // keep: written only where the file still holds this
    };
    std::vector<Write> writes;

    void add(std::string_view section, std::string_view key, std::string_view value, bool keep)
    {
        if (!document || !document->set(section, key, value))
            raiseWriteError(file);
        Write w{{std::string(section), std::string(key), std::string(value)}, false, std::nullopt};
        if (keep) {
            if (const SeenValue* seen = seenValue(file, section, key)) {
                w.keep = true;
                w.expected = *seen;
            }
        }
        writes.push_back(std::move(w));
    }
};

namespace {

IniSession::State* sessionOf(const std::string& file)
{
    for (IniSession::State* s : iniState().sessions)
        if (s->file == file)
            return s;
    return nullptr;
}

} // namespace

IniSession::IniSession(const std::string& file) : state_(std::make_unique<State>())
{
    state_->file = file.empty() ? IniFile() : file;
    if (sessionOf(state_->file)) {
        state_->joined = true;
        return;
    }
    state_->document = readProfileDocument(state_->file);
    iniState().sessions.push_back(state_.get());
}

IniSession::~IniSession()
{
    auto& sessions = iniState().sessions;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), state_.get()), sessions.end());
}

const std::string& IniSession::file() const
{
    return state_->file;
}

std::vector<IniSession::Entry> IniSession::commit()
{
    State& s = *state_;
    if (s.joined)
        return {}; // the session this one joined writes
    std::vector<State::Write> writes;
    writes.swap(s.writes);
    if (writes.empty())
        return {};
    // Formed only when the file cannot be read or written: then none was written.
    const auto failed = [&writes] {
        std::vector<Entry> all;
        all.reserve(writes.size());
        for (const State::Write& w : writes)
            all.push_back(w.entry);
        return all;
    };
    // The file as it stands now, with this copy's writes merged in.
    std::optional<ProfileDocument> now = readProfileDocument(s.file);
    if (!now)
        return failed();
    std::vector<const Entry*> written;
    bool changed = false;
    for (const State::Write& w : writes) {
        const SeenValue held = cut(now->get(w.entry.section, w.entry.key));
        if (w.keep && held != w.expected)
            continue; // another writer changed it since this copy read it
        if (held != w.entry.value) {
            if (!now->set(w.entry.section, w.entry.key, w.entry.value))
                return failed();
            changed = true;
        }
        written.push_back(&w.entry);
    }
    // A file that already holds every value is left as it is.
    if (changed && !writeProfileDocument(s.file, *now))
        return failed();
    for (const Entry* e : written)
        noteWritten(s.file, e->section, e->key, e->value);
    s.document = std::move(now);
    return {};
}

void IniSession::commitOrRaise()
{
    if (!commit().empty())
        raiseWriteError(file());
}

std::string ReadIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                    bool writeIfMissing, bool defaultIfZeroOrEmpty, const std::string& file, bool decimalFix)
{
    const std::string path = file.empty() ? IniFile() : file;
    SeenValue stored;
    if (const IniSession::State* session = sessionOf(path))
        stored = session->document ? cut(session->document->get(section, key)) : std::nullopt;
    else
        stored = readProfileString(path, section, key);
    noteRead(path, section, key, stored);
    std::string value = stored.value_or(std::string(kNoEntry));
    if (value == kNoEntry) {
        value = std::string(defaultValue);
        // Into IniFile(), as the write-back always goes; only where the key is still missing.
        if (writeIfMissing)
            KeepIni(section, key, defaultValue);
    }
    if (defaultIfZeroOrEmpty && (value == "0" || value.empty()))
        value = std::string(defaultValue);
    if (decimalFix)
        value = replaceAll(std::move(value), ".", separatorText());
    return value;
}

struct IniKeyReader::State {
    std::optional<ProfileDocument> document; // nullopt: the file cannot be read
    bool missing = false;                    // keys to write back
};

IniKeyReader::IniKeyReader(std::string file)
    : file_(std::move(file)), state_(std::make_unique<State>(State{readProfileDocument(file_), false}))
{
}

IniKeyReader::~IniKeyReader() = default;

std::string IniKeyReader::read(std::string_view section, std::string_view key, std::string_view defaultValue,
                               bool writeIfMissing, bool defaultIfZeroOrEmpty)
{
    std::optional<std::string> stored = state_->document ? state_->document->get(section, key) : std::nullopt;
    std::string value = stored ? std::string(utf8Prefix(*stored, kProfileValueMax)) : std::string(kNoEntry);
    if (value == kNoEntry) {
        value = std::string(defaultValue);
        if (writeIfMissing) {
            // A file that cannot be read cannot be written either: flush() says so.
            if (state_->document && !state_->document->set(section, key, defaultValue))
                throw KovError(err::IniWriteFailed, iniWriteErrorText(file_), "WriteIni");
            state_->missing = true;
        }
    }
    if (defaultIfZeroOrEmpty && (value == "0" || value.empty()))
        value = std::string(defaultValue);
    return value;
}

void IniKeyReader::flush()
{
    if (!state_->missing)
        return;
    state_->missing = false;
    if (!state_->document || !writeProfileDocument(file_, *state_->document))
        throw KovError(err::IniWriteFailed, iniWriteErrorText(file_), "WriteIni");
}

void WriteIni(std::string_view section, std::string_view key, std::string_view value, const std::string& file,
              bool decimalFix)
{
    std::string text(value);
    if (decimalFix)
        text = replaceAll(std::move(text), separatorText(), ".");
    const std::string path = file.empty() ? IniFile() : file;
    if (IniSession::State* session = sessionOf(path)) {
        session->add(section, key, text, false);
        return;
    }
    if (!writeProfileString(path, section, key, text))
        raiseWriteError(path);
    noteWritten(path, section, key, text);
}

void KeepIni(std::string_view section, std::string_view key, std::string_view value, const std::string& file)
{
    const std::string path = file.empty() ? IniFile() : file;
    if (IniSession::State* session = sessionOf(path)) {
        session->add(section, key, value, true);
        return;
    }
    IniSession alone(path);
    sessionOf(path)->add(section, key, value, true);
    alone.commitOrRaise();
}

} // namespace kov
