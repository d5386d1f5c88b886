/*
 * Backs the folder and file prefix settings: loads the four folders, makes and stores them on OK,
 * checks the prefix and runs the folder choice. Three folders live in the settings record, the
 * fourth in the trace state, and the row order is the same in loadDirs and takeOverDirs.
 */
#include "core/dialogs/dirs.h"

#include "core/entry/trace.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "platform/services.h"

namespace kov {

size_t characterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::array<std::string, kDirRows> loadDirs()
{
    const Settings& s = settings();
    return {s.NewPictures, s.SerienPictures, s.SystemPictures, traceState().Protocols};
}

std::string absoluteDir(const std::string& text)
{
    // Anything without a leading '/' is taken as relative to the program folder, an empty text
    // too.
    if (!text.empty() && text.front() == '/')
        return text;
    return programDir() + "/" + text;
}

void takeOverDirs(const std::array<std::string, kDirRows>& rows)
{
    std::array<std::string, kDirRows> dirs;
    for (int i = 0; i < kDirRows; ++i) {
        dirs[i] = absoluteDir(rows[i]);
        // A copy is passed so that dirs[i] keeps its text whatever the call does with its
        // argument.
        std::string made = dirs[i];
        CheckMakeDir(made, false); // reports its own failure; DirWithSlash falls back below
    }
    Settings& s = settings();
    s.NewPictures = DirWithSlash(dirs[0]);
    s.SerienPictures = DirWithSlash(dirs[1]);
    s.SystemPictures = DirWithSlash(dirs[2]);
    traceState().Protocols = DirWithSlash(dirs[3]);
}

bool checkPrefix(std::string& text)
{
    const auto refuse = [](const char* message) {
        ui().msgBox({message, {}, MsgButtons::Ok, MsgIcon::Critical, 1});
        return false;
    };
    const size_t n = characterCount(text);
    // Counts characters, not bytes: "äöü1" has 7 bytes and is accepted. The limit also keeps the
    // unsigned 4 - n below from wrapping.
    if (n > 4)
        return refuse("Es sind maximal 4 Zeichen erlaubt!");
    if (text.find('/') != std::string::npos)
        return refuse("Das Zeichen '/' ist im Prefix nicht erlaubt!");
    // Pads to four characters, "ab" to "ab00" and an empty text to "0000". The caller's text
    // changes too; a refused one stays as typed.
    text += std::string(4 - n, '0');
    settings().FilePrefix = text;
    return true;
}

std::string folderChoiceTitle(int row)
{
    return std::string("Auswahl Verzeichnis für ") + kDirCaptions.at(row);
}

std::optional<std::string> chooseDirFor(int row, const std::string& current)
{
    // A failing dialog, or a row that at() rejects, is logged and then looks like a cancel to the
    // caller.
    try {
        auto chosen = ui().chooseDirectory(folderChoiceTitle(row), current);
        if (!chosen || chosen->empty())
            return std::nullopt;
        return chosen;
    } catch (const std::exception& e) {
        writeTraceFile(std::string("chooseDirFor: ") + e.what());
        return std::nullopt;
    }
}

} // namespace kov
