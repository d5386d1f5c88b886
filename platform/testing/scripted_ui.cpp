/*
 * Answers the program's dialogs from a script the test writes beforehand, and records each dialog
 * shown. The expect methods append entries through push(); each dialog fills a DialogRecord, which
 * take() compares with the entry at next_, moving on only when it matches. The answer completes
 * the record, the record joins the transcript, and only then does the entry's whileOpen action
 * run. Mismatches, unfit answers and leftover entries are reported as test failures that do not
 * stop the running code, so a dialog without a matching entry still returns, as if cancelled.
 */
#include "platform/testing/scripted_ui.h"

#include <gtest/gtest.h>

#include <utility>

namespace kov {
namespace {

// Words a dialog for failure messages, such as message box "Save?" [Editor]; an empty caption
// drops the bracketed part.
std::string describe(const DialogRecord& r)
{
    return std::string(toString(r.kind)) + " \"" + r.text + "\"" +
           (r.caption.empty() ? "" : " [" + r.caption + "]");
}

// msgBox() also stores this name as the record's answer, so transcripts compare against these
// exact words.
const char* resultName(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok:
        return "Ok";
    case MsgResult::Cancel:
        return "Cancel";
    case MsgResult::Yes:
        return "Yes";
    case MsgResult::No:
        return "No";
    case MsgResult::Retry:
        return "Retry";
    case MsgResult::Abort:
        return "Abort";
    case MsgResult::Ignore:
        return "Ignore";
    }
    return "?";
}

// Tells whether a box with these buttons can return r, so that a script cannot give an answer the
// user could never choose.
bool offers(MsgButtons buttons, MsgResult r)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return r == MsgResult::Ok;
    case MsgButtons::OkCancel:
        return r == MsgResult::Ok || r == MsgResult::Cancel;
    case MsgButtons::YesNo:
        return r == MsgResult::Yes || r == MsgResult::No;
    case MsgButtons::YesNoCancel:
        return r == MsgResult::Yes || r == MsgResult::No || r == MsgResult::Cancel;
    case MsgButtons::RetryCancel:
        return r == MsgResult::Retry || r == MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return r == MsgResult::Abort || r == MsgResult::Retry || r == MsgResult::Ignore;
    }
    return false;
}

// What closing a box without a script answers.
MsgResult cancelOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    // Covers OkCancel, YesNoCancel and RetryCancel, the sets that have a Cancel button.
    default:
        return MsgResult::Cancel;
    }
}

} // namespace

const char* toString(DialogKind kind)
{
    switch (kind) {
    case DialogKind::MsgBox:
        return "message box";
    case DialogKind::InputBox:
        return "input box";
    case DialogKind::OpenFile:
        return "open-file dialog";
    case DialogKind::SaveFile:
        return "save-file dialog";
    case DialogKind::Directory:
        return "folder dialog";
    case DialogKind::Color:
        return "colour dialog";
    }
    return "dialog";
}

// Reports leftover entries also in a test that never calls verify() itself.
ScriptedUi::~ScriptedUi()
{
    verify();
}

void ScriptedUi::verify()
{
    if (next_ >= script_.size())
        return;
    std::string unused;
    for (std::size_t i = next_; i < script_.size(); ++i) {
        const auto& e = script_[i];
        unused += std::string("\n  ") + toString(e.kind) +
                  (e.fragment.empty() ? std::string() : " containing \"" + e.fragment + "\"");
    }
    // Counts the leftovers as used, so a later verify(), such as the destructor's, does not report
    // them again.
    next_ = script_.size();
    ADD_FAILURE() << "scripted dialogs were never shown:" << unused;
}

// Returns the object itself, so that expectations and whileOpen() can be chained in the order the
// dialogs will appear.
ScriptedUi& ScriptedUi::push(Expectation e)
{
    script_.push_back(std::move(e));
    return *this;
}

// The braces fill an Expectation by position: kind, fragment, cancel, result, text, filterIndex,
// color, action. An empty fragment matches any text.
ScriptedUi& ScriptedUi::expectMsgBox(MsgResult answer)
{
    return push({DialogKind::MsgBox, {}, false, answer, {}, 0, 0, {}});
}

// The fragment may stand anywhere in the box's text; case counts.
ScriptedUi& ScriptedUi::expectMsgBoxContaining(const std::string& fragment, MsgResult answer)
{
    return push({DialogKind::MsgBox, fragment, false, answer, {}, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectInput(const std::string& answer)
{
    return push({DialogKind::InputBox, {}, false, MsgResult::Ok, answer, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectInputContaining(const std::string& promptFragment, const std::string& answer)
{
    return push({DialogKind::InputBox, promptFragment, false, MsgResult::Ok, answer, 0, 0, {}});
}

// The cancel flag makes inputBox() return nullopt, whereas expectInput("") answers with an empty
// string.
ScriptedUi& ScriptedUi::expectInputCancel()
{
    return push({DialogKind::InputBox, {}, true, MsgResult::Cancel, {}, 0, 0, {}});
}

// With kOfferedEntry as filterIndex the answer keeps the filter index of the request. A '\0'
// inside path counts as several files, which the request must allow.
ScriptedUi& ScriptedUi::expectOpenFile(const std::string& path, int filterIndex)
{
    return push({DialogKind::OpenFile, {}, false, MsgResult::Ok, path, filterIndex, 0, {}});
}

ScriptedUi& ScriptedUi::expectOpenFileCancel()
{
    return push({DialogKind::OpenFile, {}, true, MsgResult::Cancel, {}, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectSaveFile(const std::string& path, int filterIndex)
{
    return push({DialogKind::SaveFile, {}, false, MsgResult::Ok, path, filterIndex, 0, {}});
}

ScriptedUi& ScriptedUi::expectSaveFileCancel()
{
    return push({DialogKind::SaveFile, {}, true, MsgResult::Cancel, {}, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectDirectory(const std::string& path)
{
    return push({DialogKind::Directory, {}, false, MsgResult::Ok, path, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectDirectoryCancel()
{
    return push({DialogKind::Directory, {}, true, MsgResult::Cancel, {}, 0, 0, {}});
}

ScriptedUi& ScriptedUi::expectColor(uint32_t color)
{
    return push({DialogKind::Color, {}, false, MsgResult::Ok, {}, 0, color, {}});
}

ScriptedUi& ScriptedUi::expectColorCancel()
{
    return push({DialogKind::Color, {}, true, MsgResult::Cancel, {}, 0, 0, {}});
}

// Attaches the action to the entry scripted last, so it belongs right after that entry's expect
// call; a second call replaces the first action.
ScriptedUi& ScriptedUi::whileOpen(std::function<void()> action)
{
    if (script_.empty())
        ADD_FAILURE() << "whileOpen needs a scripted dialog before it";
    else
        script_.back().action = std::move(action);
    return *this;
}

// Lists the texts in the order shown, including boxes that were unexpected or acknowledged without
// a script.
std::vector<std::string> ScriptedUi::messages() const
{
    std::vector<std::string> out;
    for (const auto& r : transcript_)
        if (r.kind == DialogKind::MsgBox)
            out.push_back(r.text);
    return out;
}

// Looks only at the entry at next_ and never searches further. If the script holds an input box
// and then a Yes/No box, showing the Yes/No box first fails the test and leaves the input box as
// the next entry. An empty return means that the caller must use its cancel answer.
std::optional<ScriptedUi::Expectation> ScriptedUi::take(DialogRecord& record, bool okOnlyBox)
{
    const Expectation* head = next_ < script_.size() ? &script_[next_] : nullptr;
    const bool matches = head && head->kind == record.kind &&
                         (head->fragment.empty() || record.text.find(head->fragment) != std::string::npos);
    if (matches) {
        // Moves on before the action runs, so a dialog opened by the action meets the following
        // entry.
        ++next_;
        return *head; // a copy: the action may script more dialogs
    }
    record.expected = false;
    // With autoAcknowledge_ on, a box that has only Ok passes even while the script waits for
    // another dialog, and that entry stays in place. The empty return then makes msgBox() answer
    // cancelOf(), which is Ok for such a box.
    if (okOnlyBox && autoAcknowledge_) {
        record.expected = true;
        return std::nullopt;
    }
    if (head)
        ADD_FAILURE() << "unexpected " << describe(record) << "; the script expects " << toString(head->kind)
                      << (head->fragment.empty() ? std::string() : " containing \"" + head->fragment + "\"");
    else
        ADD_FAILURE() << "unexpected " << describe(record) << "; nothing is scripted";
    return std::nullopt;
}

MsgResult ScriptedUi::msgBox(const MsgBoxRequest& request)
{
    DialogRecord record;
    record.kind = DialogKind::MsgBox;
    record.text = request.text;
    record.caption = request.caption;
    record.buttons = request.buttons;
    record.icon = request.icon;
    record.defaultButton = request.defaultButton;
    const auto e = take(record, request.buttons == MsgButtons::Ok);
    // Stays the answer when nothing matched or when the scripted answer has no button: a scripted
    // Yes for an OkCancel box fails the test and returns Cancel.
    MsgResult result = cancelOf(request.buttons);
    if (e) {
        if (offers(request.buttons, e->result))
            result = e->result;
        else
            ADD_FAILURE() << "scripted answer " << resultName(e->result) << " is not a button of "
                          << describe(record);
    }
    record.answer = resultName(result);
    // Recorded before the action runs, so the action finds this box in the transcript and dialogs
    // it opens are listed after it.
    transcript_.push_back(record);
    if (e && e->action)
        e->action();
    return result;
}

std::optional<std::string> ScriptedUi::inputBox(const InputBoxRequest& request)
{
    DialogRecord record;
    record.kind = DialogKind::InputBox;
    record.text = request.prompt;
    record.caption = request.caption;
    record.defaultText = request.defaultText;
    const auto e = take(record, false);
    std::optional<std::string> result;
    if (e && !e->cancel)
        result = e->text;
    // Cancelling and entering nothing leave the same empty answer in the record; only the returned
    // optional tells them apart.
    record.answer = result.value_or("");
    transcript_.push_back(record);
    if (e && e->action)
        e->action();
    return result;
}

// Serves the open and save dialogs alike. The shared record takes the title as text, the initial
// folder as caption and the proposed file name as default text.
std::optional<FileDialogResult> ScriptedUi::fileDialog(DialogKind kind, const FileDialogRequest& request)
{
    DialogRecord record;
    record.kind = kind;
    record.text = request.title;
    record.caption = request.initialDir;
    record.defaultText = request.fileName;
    record.filters = request.filters;
    // With two filters, index 1 records the second one, while -1 and 2 leave preselectedFilter at
    // its default.
    if (request.filterIndex >= 0 && static_cast<size_t>(request.filterIndex) < request.filters.size())
        record.preselectedFilter = request.filters[static_cast<size_t>(request.filterIndex)];
    record.multiSelect = request.multiSelect;
    record.filterIndex = request.filterIndex;
    const auto e = take(record, false);
    std::optional<FileDialogResult> result;
    if (e && !e->cancel)
        result =
            FileDialogResult{e->text, e->filterIndex == kOfferedEntry ? request.filterIndex : e->filterIndex};
    // As the real dialog: several files only where the request allows them.
    if (result && !request.multiSelect && result->path.find('\0') != std::string::npos)
        ADD_FAILURE() << describe(record) << " lets the user choose one file; the script answers several";
    record.answer = result ? result->path : "";
    transcript_.push_back(record);
    if (e && e->action)
        e->action();
    return result;
}

std::optional<FileDialogResult> ScriptedUi::openFile(const FileDialogRequest& request)
{
    return fileDialog(DialogKind::OpenFile, request);
}

std::optional<FileDialogResult> ScriptedUi::saveFile(const FileDialogRequest& request)
{
    return fileDialog(DialogKind::SaveFile, request);
}

std::optional<std::string> ScriptedUi::chooseDirectory(const std::string& title,
                                                       const std::string& initialDir)
{
    // The title goes into text, the field that take() searches, and the initial folder into
    // caption.
    DialogRecord record;
    record.kind = DialogKind::Directory;
    record.text = title;
    record.caption = initialDir;
    const auto e = take(record, false);
    std::optional<std::string> result;
    if (e && !e->cancel)
        result = e->text;
    record.answer = result.value_or("");
    transcript_.push_back(record);
    if (e && e->action)
        e->action();
    return result;
}

std::optional<uint32_t> ScriptedUi::chooseColor(uint32_t initial)
{
    DialogRecord record;
    record.kind = DialogKind::Color;
    // The record has the initial colour as a decimal number, so 0xFF appears as "255".
    record.text = std::to_string(initial);
    const auto e = take(record, false);
    std::optional<uint32_t> result;
    if (e && !e->cancel)
        result = e->color;
    // An empty answer means cancelled; the colour 0 is recorded as "0".
    record.answer = result ? std::to_string(*result) : "";
    transcript_.push_back(record);
    if (e && e->action)
        e->action();
    return result;
}

} // namespace kov
