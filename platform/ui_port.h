#pragma once
// Every message box, input box, file, folder and colour dialog of the program
// goes through this one port. The program shows Qt dialogs; tests answer from a
// script and keep a transcript of every text shown (platform/testing).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kov {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MsgBoxRequest {
    std::string text;    // "\r" and "\r\n" are line breaks, as the texts are written
    std::string caption; // empty: the program's title
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1, 2 or 3: which button is preselected
};

struct InputBoxRequest {
    std::string prompt;
    std::string caption; // empty: the program's title
    std::string defaultText;
};

struct FileDialogRequest {
    std::string title;
    std::string initialDir;
    std::string fileName; // proposed name
    // Filters as "Description (*.fit *.fits)"; the first is preselected unless filterIndex says otherwise.
    std::vector<std::string> filters;
    int filterIndex = 0;
    std::string defaultExt;
    bool mustExist = true;        // open: the file must exist
    bool confirmOverwrite = true; // save: ask before replacing a file
    // Open: the user may choose several files of one folder. The result's
    // path is then that folder followed by the names, each after a NUL
    // character; a single choice is one full path as always.
    bool multiSelect = false;
};

struct FileDialogResult {
    std::string path;
    int filterIndex = 0;
};

class UiPort {
public:
    virtual ~UiPort() = default;
    virtual MsgResult msgBox(const MsgBoxRequest& request) = 0;
    // nullopt when the user cancels (the caller sees Visual-Basic's empty text if it wishes).
    virtual std::optional<std::string> inputBox(const InputBoxRequest& request) = 0;
    virtual std::optional<FileDialogResult> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseDirectory(const std::string& title,
                                                       const std::string& initialDir) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;

    // Short forms for the common plain boxes.
    void message(const std::string& text, const std::string& caption = {})
    {
        msgBox({text, caption, MsgButtons::Ok, MsgIcon::None, 1});
    }
    bool askYesNo(const std::string& text, bool defaultNo = false, const std::string& caption = {})
    {
        return msgBox({text, caption, MsgButtons::YesNo, MsgIcon::Question, defaultNo ? 2 : 1}) ==
               MsgResult::Yes;
    }
};

// A Visual-Basic filter text "Description (*.a;*.b)|*.a;*.b|..." as the file
// dialogs' filters "Description (*.a *.b)".
inline std::vector<std::string> dialogFilters(const std::string& vbFilter)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t bar = vbFilter.find('|', from);
        parts.push_back(vbFilter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string name = parts[i];
        if (const auto p = name.find(" ("); p != std::string::npos)
            name = name.substr(0, p);
        std::string pats = parts[i + 1];
        std::replace(pats.begin(), pats.end(), ';', ' ');
        out.push_back(name + " (" + pats + ")");
    }
    return out;
}

} // namespace kov
