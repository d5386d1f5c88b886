#pragma once
// The program's dialogs: QMessageBox, QInputDialog, QFileDialog, QColorDialog.
// "\r\n" and "\r" in texts become line breaks; an empty caption shows the
// program title. Dialogs are modal to the active window.
#include <QString>

#include "platform/ui_port.h"

namespace kov {

class QtUiPort : public UiPort {
public:
    MsgResult msgBox(const MsgBoxRequest& request) override;
    std::optional<std::string> inputBox(const InputBoxRequest& request) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseDirectory(const std::string& title,
                                               const std::string& initialDir) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
};

// Qt's own German texts (standard buttons, file and colour dialogs), so that
// they speak the program's language. False when Qt's translations are not
// installed (the dialogs then stay English).
bool installQtGermanTranslations();

// A text as Qt shows it: UTF-8 to QString, "\r\n" and lone "\r" to "\n".
QString displayText(const std::string& text);

} // namespace kov
