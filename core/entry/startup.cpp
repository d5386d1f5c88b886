/*
 * Takes the program from its command line to a chosen settings file. startProgramCore drives the
 * order: old files get their titled names first, then getIniFile picks the path, and a missing
 * file there marks a first run in the shared StartupState. File-system errors land in an error
 * code instead of being thrown, so the start goes on.
 */
#include "core/entry/startup.h"

#include <filesystem>

#include "core/entry/entry.h"
#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "platform/services.h"

namespace kov {

std::string getIniFile(const CommandLine& cmd)
{
    const std::string name = cmd.iniName ? *cmd.iniName : programTitle() + "_setting.ini";
    if (!name.empty() && name.front() == '/')
        return name;
    return programDir() + "/" + name;
}

void copyOldIniFile(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path dir(programDir());
    const fs::path oldFile = dir / name;
    const fs::path newFile = dir / (programTitle() + "_" + name);
    std::error_code ec;
    // A file that already has the titled name wins over the old one and is not overwritten.
    if (fs::is_regular_file(oldFile, ec) && !fs::exists(newFile, ec))
        fs::copy_file(oldFile, newFile, ec); // a failure leaves the old name unused, as a first run
}

StartupState& startupState()
{
    return program().get<StartupState>();
}

bool startProgramCore(const CommandLine& cmd)
{
    if (cmd.embedding)
        return false;
    setDecimalChar(systemDecimalChar());
    InitLanguage();
    if (cmd.trace || cmd.messageMode) {
        if (ui().msgBox({"Tracemodus einschalten?", {}, MsgButtons::YesNo, MsgIcon::None, 1}) ==
            MsgResult::Yes) {
            traceState().TraceMode = true;
            traceState().TraceMsgBox = cmd.messageMode;
        }
    }
    std::error_code ec;
    std::filesystem::current_path(programDir(), ec);
    // Must run before the first-run test: setting.ini is copied to the default name getIniFile
    // builds, so a user with just the old file does not count as new.
    for (const char* name : {"guideset.ini", "optics.ini", "setting.ini", "location.txt"})
        copyOldIniFile(name);
    IniFile() = getIniFile(cmd);
    startupState().firstRun = !std::filesystem::exists(IniFile(), ec);
    writeTraceFile("Ini-File: " + IniFile());
    return true;
}

} // namespace kov
