#include "core/ini/ini_access.h"

#include <optional>

#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/ini/text_encoding.h"
#include "platform/program.h"

namespace kov {

namespace {

struct IniState {
    std::string iniFile;
};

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

std::string ReadIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                    bool writeIfMissing, bool defaultIfZeroOrEmpty, const std::string& file, bool decimalFix)
{
    const std::string& path = file.empty() ? IniFile() : file;
    std::string value = readProfileString(path, section, key).value_or(std::string(kNoEntry));
    if (value == kNoEntry) {
        value = std::string(defaultValue);
        if (writeIfMissing)
            WriteIni(section, key, defaultValue, {}, false); // into IniFile(), as the write-back always goes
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
    if (!writeProfileString(path, section, key, text))
        throw KovError(err::IniWriteFailed, iniWriteErrorText(path), "WriteIni");
}

} // namespace kov
