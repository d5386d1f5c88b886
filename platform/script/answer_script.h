#pragma once
// A scripted user for unattended starts of the program (CI, demonstrations):
// a text file of steps, read only when the program is asked to (the
// environment variable named below), that answers the program's own dialogs
// and presses its own buttons and menu items, in order, and nothing else. It
// types no text, chooses no file and starts nothing; a step it cannot carry
// out in time, or a dialog it has no answer for, ends the program with a
// message on the standard error and a non-zero status.
//
// One step a line; "#" starts a comment; fields are separated by blanks, and a
// text with blanks is written in double quotes:
//
//   timeout 120                      seconds for the whole script (default 120,
//                                    at most a day)
//   message "Standardeinstellungen" ok   the next message box: its text contains
//                                    the fragment; answered ok, cancel, yes, no,
//                                    retry, abort or ignore
//   dialog frmPortSetting cmdEnd     a modal dialog of that name is open: click
//                                    the named button in it
//   click frmCamOption cmdPicStart(0)  a visible window of that name: click the
//                                    enabled button of that name (and index)
//   menu mnuFileExit                 trigger the enabled menu item of that name
//   wait frmCamOption [control "text"]  until the window is visible (and the
//                                    named control shows a text containing "text")
//
// A control name "name(i)" matches an objectName "name(i)", or the objectName
// "name" with the dynamic property index = i (a control array).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_port.h"

class QObject;
class QTimer;
class QWidget;

namespace kov {

inline constexpr const char* kAnswerScriptVariable = "KOVEX_ANSWER_SCRIPT";

struct ScriptStep {
    enum class Kind { Message, Dialog, Click, Menu, Wait };
    Kind kind = Kind::Wait;
    std::string window;  // Dialog, Click, Wait: the window's objectName; Message: the text fragment
    std::string control; // Dialog, Click: the button; Menu: the item; Wait: optional control
    std::string text;    // Wait: the text the control must show
    MsgResult answer = MsgResult::Ok;
    int line = 0;
    std::string source; // the line as written, for the log
};

struct AnswerScript {
    std::vector<ScriptStep> steps;
    std::chrono::seconds timeout{120};
};

// Parses a script; std::invalid_argument names the line that is wrong.
AnswerScript parseAnswerScript(const std::string& text);

// Runs a script against the running application: answers the message boxes
// that reach it through answeringUi() and carries out the other steps from a
// timer, which also runs inside the program's modal dialogs.
class AnswerScriptRunner {
public:
    // A step that cannot go on prints its reason on the standard error and
    // ends the program with status 3 (see onFailure).
    explicit AnswerScriptRunner(AnswerScript script);
    ~AnswerScriptRunner();
    AnswerScriptRunner(const AnswerScriptRunner&) = delete;
    AnswerScriptRunner& operator=(const AnswerScriptRunner&) = delete;

    // The program's dialogs, answered from the script; message boxes the
    // script does not expect and every other kind of dialog fail the script.
    std::shared_ptr<UiPort> answeringUi();
    void start();
    bool finished() const { return next_ >= script_.steps.size(); }
    // Replaces the default end on failure (tests).
    void onFailure(std::function<void(const std::string&)> fail) { fail_ = std::move(fail); }

    // One attempt at the current step (the timer calls it).
    void tick();
    MsgResult answerMessage(const MsgBoxRequest& request);

private:
    class Ui;
    void fail(const std::string& reason);

    AnswerScript script_;
    size_t next_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::unique_ptr<QTimer> timer_;
    std::function<void(const std::string&)> fail_;
    bool failed_ = false;
};

// The runner named by the environment variable, or null when it is not set.
// A script that cannot be read or parsed ends the program (status 2) before it
// starts.
std::unique_ptr<AnswerScriptRunner> answerScriptFromEnvironment();

} // namespace kov
