#pragma once
// The program's smallest layer: the entry with its second-copy question, the
// module error box, opening a text file or the help, and the language hooks.
#include <cstdint>
#include <functional>
#include <string>

#include "core/entry/error_box.h"

class QWidget;

namespace kov {

// The question a second copy of the program asks before it starts.
std::string secondCopyQuestion();

// The entry: when another copy runs, asks secondCopyQuestion() (Yes/No, No
// preselected); No ends at once (false). Otherwise runs loadMainWindow, whose
// load does the rest of the start-up, and returns true.
bool Main(const std::function<void()>& loadMainWindow);

// Opens a text file in the user's text editor (textEditorProgram(), through
// the process launcher, the path as one argument); inProgramDir puts the
// program's directory in front. A missing file shows "Datei <path> nicht
// gefunden!"; an editor that cannot be started, openerMissingText.
void ShowInNotepad(const std::string& file, bool inProgramDir);

// The help page for a topic: program directory + "/help/" + topic (an empty
// topic is "_Highlights/highlights.htm"; "\" in a topic is "/"); when that page
// does not exist, "/help/index.html"; without help pages, the shipped
// "readme.txt" in the program directory.
std::string helpPagePath(const std::string& topic);
// The desktop's opener, which opens a file with the program the desktop has for it.
inline constexpr const char* kHelpOpener = "xdg-open";
// Opens helpPagePath(topic) with the desktop's opener (through the process
// launcher, never a shell). A missing file shows "Datei <path> nicht
// gefunden!"; an opener that cannot be started, openerMissingText.
void ShowHelp(const std::string& topic = {});
// What the help, the readme, the history and the trace file say when the
// program that should open the file cannot be started: which program, and
// where the file lies.
std::string openerMissingText(const std::string& opener, const std::string& path);

// Language hooks: the text for a text number is its default; the others do nothing.
std::string GetLangString(int32_t number, const std::string& defaultText);
void InitLanguage();
void SetFormLanguage(QWidget* window);

} // namespace kov
