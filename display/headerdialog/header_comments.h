#pragma once
// The comment-line buttons of the header dialog, over the list as it stands in
// the dialog. Edits stay in the list until the dialog is saved. Lines that carry
// the program's parameters ("KVL_PARAM:") can be neither edited nor deleted.
// With no line selected (index -1) editing and deleting do nothing.
#include <string>
#include <vector>

namespace kov {

inline constexpr int CommentMaxChars = 80;

// "Zeile einfügen": asks for a line; a non-blank answer is appended, trimmed
// and cut to 80 characters. Returns the index of the new line, or -1.
int insertCommentLine(std::vector<std::string>& lines);
// "Zeile bearbeiten": the selected line as default; a non-blank answer replaces
// it (trimmed, 80 characters). Returns true when the line changed.
bool editCommentLine(std::vector<std::string>& lines, int selected);
// "Zeile löschen": asks before removing the selected line. Returns true when removed.
bool deleteCommentLine(std::vector<std::string>& lines, int selected);

} // namespace kov
