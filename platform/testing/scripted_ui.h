#pragma once
// A UiPort for tests: answers every dialog from a script set up in advance and
// keeps a transcript of every dialog shown. A dialog with no scripted answer
// fails the current test (with the dialog's text) and is cancelled: message
// boxes answer Cancel (No for Yes/No, Ok for OK-only), the other dialogs
// nullopt. Expectations still unused when the object goes fail the test too.
//
//   ui.expectMsgBoxContaining("Instanz", MsgResult::No);
//   ui.expectInput("M 42");
//   ui.autoAcknowledge(true);   // plain OK boxes need no script, still recorded
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace kov {

enum class DialogKind { MsgBox, InputBox, OpenFile, SaveFile, Directory, Color };

const char* toString(DialogKind kind);

// One dialog as it was shown, with the answer the script gave.
struct DialogRecord {
    DialogKind kind = DialogKind::MsgBox;
    std::string text;    // message text, input prompt, or dialog title
    std::string caption; // message and input boxes: the caption; file dialogs: the initial folder
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1;
    std::string defaultText;          // input box default text, proposed file name
    std::vector<std::string> filters; // file dialogs
    std::string preselectedFilter;    // file dialogs: the entry the dialog opens with
    int filterIndex = 0;              // file dialogs: the entry offered (from 0)
    bool multiSelect = false;         // open dialog: several files may be chosen
    std::string answer;               // what the script answered, "" when cancelled
    bool expected = true;             // false: nothing was scripted for it (the test failed)
};

class ScriptedUi : public UiPort {
public:
    ScriptedUi() = default;
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // Script: each call appends one expected dialog, consumed in order.
    ScriptedUi& expectMsgBox(MsgResult answer);
    ScriptedUi& expectMsgBoxContaining(const std::string& fragment, MsgResult answer);
    ScriptedUi& expectInput(const std::string& answer);
    ScriptedUi& expectInputContaining(const std::string& promptFragment, const std::string& answer);
    ScriptedUi& expectInputCancel();
    // filterIndex: the entry the user leaves chosen; kOfferedEntry keeps the one the dialog offered.
    static constexpr int kOfferedEntry = -1;
    ScriptedUi& expectOpenFile(const std::string& path, int filterIndex = 0);
    ScriptedUi& expectOpenFileCancel();
    ScriptedUi& expectSaveFile(const std::string& path, int filterIndex = 0);
    ScriptedUi& expectSaveFileCancel();
    ScriptedUi& expectDirectory(const std::string& path);
    ScriptedUi& expectDirectoryCancel();
    ScriptedUi& expectColor(uint32_t color);
    ScriptedUi& expectColorCancel();
    // Runs an action while the last scripted dialog is open (before it answers),
    // like a timer tick or a call arriving during a modal box.
    ScriptedUi& whileOpen(std::function<void()> action);

    // On: OK-only message boxes that the next expectation does not match are
    // answered Ok without a script (still recorded in the transcript).
    void autoAcknowledge(bool on) { autoAcknowledge_ = on; }

    const std::vector<DialogRecord>& transcript() const { return transcript_; }
    // The texts of all message boxes shown, in order.
    std::vector<std::string> messages() const;
    std::size_t pendingExpectations() const { return script_.size() - next_; }
    // Fails the current test for every expectation not yet used, then forgets them.
    void verify();

    MsgResult msgBox(const MsgBoxRequest& request) override;
    std::optional<std::string> inputBox(const InputBoxRequest& request) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseDirectory(const std::string& title,
                                               const std::string& initialDir) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;

private:
    struct Expectation {
        DialogKind kind;
        std::string fragment; // text must contain it (empty: any)
        bool cancel = false;
        MsgResult result = MsgResult::Ok;
        std::string text; // input answer or path
        int filterIndex = 0;
        uint32_t color = 0;
        std::function<void()> action;
    };
    ScriptedUi& push(Expectation e);
    // The next expectation when it matches the dialog; otherwise nullopt (after failing the test
    // unless the dialog is an OK box under autoAcknowledge).
    std::optional<Expectation> take(DialogRecord& record, bool okOnlyBox);
    std::optional<FileDialogResult> fileDialog(DialogKind kind, const FileDialogRequest& request);

    std::vector<Expectation> script_;
    std::size_t next_ = 0;
    std::vector<DialogRecord> transcript_;
    bool autoAcknowledge_ = false;
};

} // namespace kov
