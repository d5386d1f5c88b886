/*
 * Sorts the arguments by comparing each one whole with the known switch forms in turn; the first
 * that fits none becomes the picture file. parseCommandLine only returns its result, while
 * commandLine() hands out the one shared instance.
 */
#include "core/entry/command_line.h"

#include <cctype>

#include "platform/program.h"
#include "platform/services.h"

namespace kov {

namespace {

std::string upper(std::string s)
{
    // toupper is undefined for negative values, which bytes of UTF-8 umlauts can be as plain char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The settings file name runs up to and including the first ".ini" (any case).
std::string cutAfterIni(const std::string& name)
{
    const size_t pos = upper(name).find(".INI");
    // upper keeps the length, so the position fits the original too: "Cam.ini.bak" has pos 3 and
    // gives "Cam.ini".
    return pos == std::string::npos ? name : name.substr(0, pos + 4);
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine cmd;
    cmd.arguments = arguments;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const std::string up = upper(arg);
        if (arg == "-Embedding") {
            cmd.embedding = true;
        } else if (up == "/T") {
            cmd.trace = true;
        } else if (up == "/M") {
            cmd.messageMode = true;
        } else if (up == "/C") {
            // ++i consumes the name, so it is not taken as the picture file as well.
            if (i + 1 < arguments.size())
                cmd.iniName = cutAfterIni(arguments[++i]);
        } else if (up.size() > 3 && up.compare(0, 2, "/C") == 0 && (up[2] == ':' || up[2] == '=')) {
            cmd.iniName = cutAfterIni(arg.substr(3));
        } else if (up.size() == 4 && up.compare(0, 2, "/K") == 0 &&
                   std::isdigit(static_cast<unsigned char>(up[2])) &&
                   std::isdigit(static_cast<unsigned char>(up[3]))) {
            // "/K05" gives 0 * 10 + 5 = 5.
            cmd.camType = (up[2] - '0') * 10 + (up[3] - '0');
        } else if (cmd.pictureFile.empty() && !arg.empty()) {
            cmd.pictureFile = arg;
        }
    }
    return cmd;
}

CommandLine& commandLine()
{
    return program().get<CommandLine>();
}

KovError startByAutomationError()
{
    return KovError(kErrStartByAutomation, "Starten sie zuerst '" + programTitle() + "'!", programTitle());
}

} // namespace kov
