#pragma once
// Loading and saving the settings file (IniFile()): LoadSettings reads every
// key once at start, writing back the default of each missing key, so the first
// start leaves a complete file; WriteDefaults writes the settings the user can
// change back when the main window closes.
#include <optional>
#include <span>
#include <string>

#include "core/settings/key_table.h"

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

// A settings file with nothing in it that the load reads (empty, random
// bytes, the text of another program: no key of a section the load reads)
// goes aside as "<file>.unlesbar" ("<file>.unlesbar2", ... when that name is
// taken), so the start can begin as a first start. Returns the new name;
// nothing when the file is readable, missing, cannot be read at all, or
// cannot be moved.
std::optional<std::string> setUnreadableSettingsFileAside(const std::string& file);

// Every key of the file, in the order LoadSettings reads them: the groups of
// core/settings/key_table.h, then the header template's.
std::span<const SettingKey> settingKeys();
// [Header]: the header template objCCDDefaultFrame, the remark and the site name.
std::span<const SettingKey> headerKeys();

} // namespace kov
