/*
 * Changes the caller's list in place, but only after the user has answered. Editing and deleting
 * check the index first, then refuse parameter lines, and only then open a question. A cancelled
 * input box and a blank answer both come back from askLine as an empty string, which leaves the
 * list untouched.
 */
#include "display/headerdialog/header_comments.h"

#include <optional>

#include "core/entry/entry.h"
#include "frame/header/comment_lines.h"
#include "frame/header/header_text.h"
#include "platform/services.h"

namespace kov {
namespace {

bool validIndex(const std::vector<std::string>& lines, int selected)
{
    return selected >= 0 && static_cast<size_t>(selected) < lines.size();
}

bool isParamLine(std::string_view trimmed)
{
    // The prefix must stand at the very start, so callers trim first. A line shorter than the
    // prefix simply compares unequal.
    return trimmed.substr(0, ParamPrefix.size()) == ParamPrefix;
}

// The input box; "" when cancelled. The answer trimmed and cut to 80 characters.
std::string askLine(const std::string& defaultText)
{
    InputBoxRequest request;
    request.prompt = GetLangString(470, "Bitte Kommentarzeile eingeben (max. 80 Zeichen) :");
    request.caption = GetLangString(471, "Kommentarzeile bearbeiten");
    request.defaultText = defaultText;
    const std::optional<std::string> answer = ui().inputBox(request);
    if (!answer)
        return {};
    // Trimming comes before cutting, so leading blanks do not use up the 80 characters.
    return std::string(utf8Head(trimBlanks(*answer), CommentMaxChars));
}

} // namespace

int insertCommentLine(std::vector<std::string>& lines)
{
    std::string line = askLine({});
    if (line.empty())
        return -1;
    lines.push_back(std::move(line));
    return static_cast<int>(lines.size()) - 1;
}

bool editCommentLine(std::vector<std::string>& lines, int selected)
{
    if (!validIndex(lines, selected))
        return false;
    const std::string current(trimBlanks(lines[selected]));
    if (isParamLine(current)) {
        ui().message(GetLangString(469, "Programm-Parameter dürfen nicht bearbeitet werden!"));
        return false;
    }
    // The box starts from the trimmed text. Confirming it unchanged still stores the line and
    // returns true.
    std::string line = askLine(current);
    if (line.empty())
        return false;
    lines[selected] = std::move(line);
    return true;
}

bool deleteCommentLine(std::vector<std::string>& lines, int selected)
{
    if (!validIndex(lines, selected))
        return false;
    const std::string current(trimBlanks(lines[selected]));
    if (isParamLine(current)) {
        ui().message(GetLangString(466, "Programm-Parameter dürfen nicht gelöscht werden!"));
        return false;
    }
    const std::string question =
        GetLangString(467, "Eintrag '") + current + GetLangString(468, "' wirklich löschen?");
    if (!ui().askYesNo(question))
        return false;
    // Later lines move up by one: after deleting index 1 of three, the former index 2 is index 1.
    lines.erase(lines.begin() + selected);
    return true;
}

} // namespace kov
