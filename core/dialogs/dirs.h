#pragma once
// The working directories, the prefix of quick-saved picture names and the
// switch that makes file dialogs remember their folder. Directories are held
// with a trailing "/"; the protocol directory lives in the trace state.
#include <array>
#include <optional>
#include <string>

namespace kov {

inline constexpr int kDirRows = 4;
// Row captions: pictures, series, correction pictures, protocols.
inline constexpr std::array<const char*, kDirRows> kDirCaptions = {"Bilder:", "Serienaufnahmen",
                                                                   "Korrektur-Bilder:", "Protokolle"};

// The four directories as the rows show them at load.
std::array<std::string, kDirRows> loadDirs();

// A row's text as a full path: a text that is not absolute is taken inside the
// program's directory.
std::string absoluteDir(const std::string& text);

// "Übernehmen": every row made absolute, created level by level when missing
// (without a question), then stored with a trailing "/" (one that cannot be
// entered becomes the program's directory).
void takeOverDirs(const std::array<std::string, kDirRows>& rows);

// The prefix check when its box is left. More than 4 characters, or a "/"
// (a prefix must never lead into another folder): a stop message, false, and
// FilePrefix keeps its value. Otherwise the text is filled up to 4 characters
// with "0", becomes FilePrefix, and the box's text is changed to it.
bool checkPrefix(std::string& text);

// The folder choice of a row: the chosen folder, nullopt when cancelled or failed.
std::optional<std::string> chooseDirFor(int row, const std::string& current);
std::string folderChoiceTitle(int row);

// Characters in a UTF-8 text.
size_t characterCount(const std::string& text);

} // namespace kov
