#pragma once
// The first steps of the main window's load that the program's foundation
// owns: decimal separator, language, the trace question, the program's
// directory, old INI names and the settings file. The main window's load calls
// startProgramCore first and goes on with the settings only when it returns true.
#include <string>

#include "core/entry/command_line.h"

namespace kov {

// The settings file: the "/C" name, else program title + "_setting.ini"; a name
// that is not an absolute path lies in the program's directory.
std::string getIniFile(const CommandLine& cmd);

// When <program dir>/name exists and <program dir>/<title>_name does not,
// copies the first to the second (the files of older versions had no title).
void copyOldIniFile(const std::string& name);

struct StartupState {
    bool firstRun = false; // the settings file did not exist at start
};
StartupState& startupState();

// "-Embedding": nothing runs, returns false. Otherwise: sets the decimal
// separator from the locale, calls InitLanguage, asks "Tracemodus
// einschalten?" for "/T" or "/M" (Yes: trace mode; message mode too for "/M"),
// makes the program's directory current, copies the old INI files, sets
// IniFile, notes a first run and traces "Ini-File: " + IniFile; returns true.
bool startProgramCore(const CommandLine& cmd);

} // namespace kov
