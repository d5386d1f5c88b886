#pragma once
// Loading and saving the settings file (IniFile()): LoadSettings reads every
// key once at start, writing back the default of each missing key, so the first
// start leaves a complete file; WriteDefaults writes the settings the user can
// change back when the main window closes.
#include <string>

namespace kov {

// Fills the settings record, the quick settings, the multi-series rows, the
// camera tables and the header template. On the first failure (a value that is
// not a number or does not fit, a failing camera table) shows "Fehler beim lesen
// der IniDatei Section '<section>'" with the description and returns false;
// fields read before keep their new values.
bool LoadSettings();

// Writes the saved keys, the camera sections, the quick settings, the
// multi-series rows and the header. A value that cannot be written shows the
// module error box and saving goes on with the next value.
void WriteDefaults();

// Writes [Header] from objCCDDefaultFrame, Remarks and Standort; the first
// failure ends it and is raised to the caller.
void SaveHeaderSettings();

// The directory with a trailing "/" when it exists, else the program's
// directory with a trailing "/". Never fails.
std::string DirWithSlash(const std::string& directory);

// The loader's derived values: FileExt and the file dialogs' filters.
void setFileTypes();

} // namespace kov
