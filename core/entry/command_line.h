#pragma once
// The program's command line. A picture path begins with "/" and may contain
// "/m" or "/t", so switches are whole arguments, never found inside one text:
//   -Embedding        started by an automation client (exactly this text)
//   /T                trace mode (either case)
//   /M                trace mode with a message box per line (either case)
//   /C:name.ini       another settings file ("/C name.ini" as two arguments too)
//   /K22              camera model: "/K" and two digits
//   anything else     the picture file to open (the first such argument)
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kov {

struct CommandLine {
    bool embedding = false;
    bool trace = false;                 // "/T"
    bool messageMode = false;           // "/M"
    std::optional<std::string> iniName; // from "/C", cut after the first ".ini"
    std::optional<int> camType;         // from "/K"
    std::string pictureFile;
    std::vector<std::string> arguments; // as given, without the program name
};

// Parses the arguments (without the program name).
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Program-wide: the command line of this run (set by the entry point).
CommandLine& commandLine();

// The title-based error of a start by an automation client (error 425).
inline constexpr int32_t kErrStartByAutomation = 425;
// That error: "Starten sie zuerst '<title>'!", source the program title.
KovError startByAutomationError();

} // namespace kov
