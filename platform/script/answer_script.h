#pragma once
// A scripted user for unattended runs of the program (CI, demonstrations): a
// text file of steps, read only when the program is asked to (the environment
// variable named below), that acts on the program's own windows as a user at
// the mouse and keyboard would, in order, and nothing else. It starts no
// program and reads nothing of the program's state: what a run ended with is
// checked from outside. A step it cannot carry out in time, or a dialog it has
// no answer for, ends the program with a message on the standard error and a
// non-zero status.
//
// One step a line; "#" starts a comment; fields are separated by blanks, and a
// text with blanks is written in double quotes. "${NAME}" in a field is the
// value of the environment variable NAME (an unset one is an error), so a
// script can name the files of the run it belongs to.
//
// Dialogs, answered when they come (the next step must expect them; while a
// button is held or a sleep runs, the step after that one):
//   message "Standardeinstellungen" ok   the next message box: its text contains
//                                    the fragment; answered ok, cancel, yes, no,
//                                    retry, abort or ignore
//   input "Name" "Nacht 1"           the next input box: its prompt contains the
//                                    fragment; answered with the text (OK)
//   file "Speichern" "${WORK}/a.txt" the next file or folder dialog: its title
//                                    contains the fragment; answered with the path
//                                    as if typed into it: a bare name lies in the
//                                    dialog's folder, "" takes the name it
//                                    proposes, and a name without extension gets
//                                    its default extension (if it has one)
//   dialog frmPortSetting cmdEnd     a modal dialog of that name is open: click
//                                    the named button in it
// Windows (each waits until the window is visible and the control enabled):
//   click frmCamOption cmdPicStart(0)  click the button (or check box) with the
//                                    left mouse button
//   hold frmFocus cmdFocuser(1) 2.5  press the button with the left mouse button,
//                                    keep it down 2.5 seconds, let go
//   hold frmTeleskopMini cmdAlphaMinus until frmTeleskopMini txtRA "23:"
//                                    press the button and keep it down until the
//                                    control shows what is written after "until"
//                                    (as "wait" below has it), then let go; held
//                                    two minutes without that, the script fails
//                                    (naming what the control showed last)
//   type frmCamOption txtSerieName "M42"  type the text into the line edit,
//                                    editable combo box or spin box: it takes the
//                                    focus, its text is selected and replaced key
//                                    by key (through the control's key filters),
//                                    then it loses the focus; a scroll bar or
//                                    slider is moved to the whole number as
//                                    with the keyboard (Home, single steps)
//   choose frmCamOption cboBinning "2x2"  choose the entry of a combo box, list
//                                    box or tab bar (a tab widget's tabs) whose
//                                    text is the text, else the first that
//                                    contains it
//   popup frmCamOption Image1 512 300 mnuSetFocusCenter  right-click the picture
//                                    at its pixel (column 512, row 300, counted as
//                                    the program shows them), then choose the item
//                                    of that name in the popup menu that opens
//   menu mnuFileExit                 trigger the enabled menu item of that name
//   escape [frmFocus]                press Escape: in the open popup menu or modal
//                                    dialog, else the window that has the focus
//                                    (or the named window)
// Waiting:
//   wait frmCamOption [control "text"]  until the window is visible (and the
//                                    named control shows a text containing
//                                    "text"; control @title: the window's title;
//                                    a check box shows "[x] " or "[ ] " before its
//                                    caption; a list box its top row);
//                                    each text the control shows meanwhile is
//                                    written to the log
//   wait frmFocus lblFF below 0.5 lblFM  until the number the control shows is
//                                    below (or "above") that share of the number
//                                    the other control of the window shows
//   wait frmGuide cmdSingleStep      until the control is visible and enabled
//                                    (a button greyed while its work runs: until
//                                    that work is done)
//   sleep 4.5                        4.5 seconds, the program running meanwhile
//   exists "${WORK}/pics/M42_*.fit"  until a file of that name exists ("*" and
//                                    "?" match as in the shell)
//   gone frmFocus                    until no window of that name is visible (one
//                                    that closes itself once its work is done)
//   timeout 120                      seconds for the whole script (default 120,
//                                    at most a day; only in the script itself)
// Other files:
//   include ../first_start_steps.answers  the steps of that file (its name
//                                    relative to the file that includes it), here;
//                                    a file that includes itself, directly or
//                                    not, is refused
//
// A control name "name(i)" matches an objectName "name(i)", or the objectName
// "name" with the dynamic property index = i (a control array).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>

#include "platform/ui_port.h"

class QAbstractButton;
class QObject;
class QTimer;
class QWidget;

namespace kov {

inline constexpr const char* kAnswerScriptVariable = "KOVEX_ANSWER_SCRIPT";

struct ScriptStep {
    enum class Kind {
        Message,
        Input,
        File,
        Dialog,
        Click,
        Hold,
        Type,
        Choose,
        Popup,
        Menu,
        Escape,
        Wait,
        Sleep,
        Exists,
        Gone
    };
    // How a shown text is compared: it contains the text, or its number is
    // below or above a share of the number another control shows.
    enum class Compare { Contains, Below, Above };
    Kind kind = Kind::Wait;
    // Message, Input, File: the text fragment; Exists: the path; other kinds: the window's objectName
    std::string window;
    // the button, line edit, list, picture, menu item; Wait: optional control
    std::string control;
    // Input, File, Type, Choose: what is answered, typed or chosen; Wait and
    // Hold until: the text the control must show; Popup: the item of the popup menu
    std::string text;
    MsgResult answer = MsgResult::Ok;
    double seconds = 0;  // Hold (when not until a text), Sleep
    double x = 0, y = 0; // Popup: the picture's pixel
    // Hold until: the window and control watched while the button is down
    std::string untilWindow, untilControl;
    // Wait and Hold until: the comparison, its share and the other control
    Compare compare = Compare::Contains;
    double share = 0;
    std::string reference;
    int line = 0;
    std::string file;   // the included file the step comes from; empty: the script itself
    std::string source; // the line as written, for the log
};

struct AnswerScript {
    std::vector<ScriptStep> steps;
    std::chrono::seconds timeout{120};
    // How long a button is held at most until a control shows what the step
    // waits for: no user holds a hand-box button for minutes, and a script
    // that waits longer waits for what will not come.
    std::chrono::milliseconds holdUntilBound{std::chrono::minutes(2)};
};

// The value of an environment variable, or nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> processEnvironment(const std::string& name);

// Parses a script; std::invalid_argument names the line that is wrong. Files
// it includes are read relative to `folder`; a text of no folder includes none.
AnswerScript parseAnswerScript(const std::string& text,
                               const EnvironmentLookup& environment = processEnvironment,
                               const std::optional<std::string>& folder = std::nullopt);
// Reads and parses the script in the file; std::invalid_argument also when it
// (or a file it includes) cannot be read.
AnswerScript readAnswerScript(const std::string& path,
                              const EnvironmentLookup& environment = processEnvironment);

// How far the runner has come with the step under way: a step in parts (a
// held button, a popup menu, a sleep), what it saw, and why it cannot go on.
struct StepProgress {
    int phase = 0;
    std::chrono::steady_clock::time_point phaseEnd; // Hold, Sleep: when the next part may come
    std::chrono::steady_clock::time_point heldSince;
    std::chrono::milliseconds holdUntilBound{0}; // the script's
    bool pressDelivered = false;                 // a hold's press has been sent to its button
    QPointer<QAbstractButton> held;              // Hold: the button that is down
    QString lastShown;                           // Wait, Hold until: what the control showed at the last look
    std::string failure;                         // set when the step can never be carried out
};

// Runs a script against the running application: answers the dialogs that
// reach it through answeringUi() and carries out the other steps from a
// timer, which also runs inside the program's modal dialogs and long loops.
class AnswerScriptRunner {
public:
    // A step that cannot go on prints its reason on the standard error and
    // ends the program with status 3 (see onFailure).
    explicit AnswerScriptRunner(AnswerScript script);
    ~AnswerScriptRunner();
    AnswerScriptRunner(const AnswerScriptRunner&) = delete;
    AnswerScriptRunner& operator=(const AnswerScriptRunner&) = delete;

    // The program's dialogs, answered from the script; dialogs the script does
    // not expect and colour dialogs fail the script.
    std::shared_ptr<UiPort> answeringUi();
    void start();
    bool finished() const { return next_ >= script_.steps.size(); }
    // The program's exit status once it ends: a script not carried out to its
    // last step turns it into 3 (and says which step it stopped at).
    int endStatus(int status) const;
    // Replaces the default end on failure (tests).
    void onFailure(std::function<void(const std::string&)> fail) { fail_ = std::move(fail); }

    // One attempt at the current step (the timer calls it).
    void tick();
    MsgResult answerMessage(const MsgBoxRequest& request);
    // The answer of the next Input or File step whose fragment the prompt or
    // title contains; nullopt (and the script fails) otherwise.
    std::optional<std::string> answerText(ScriptStep::Kind kind, const std::string& prompt);

private:
    class Ui;
    void fail(const std::string& reason);
    void advance();
    // The timer's next look: each tick while a step waits on the program; at the
    // end of a sleep, or at the deadline once the script is done.
    void rearm();
    // The Message, Input or File step that answers a dialog with this text, taken out of the script.
    std::optional<ScriptStep> takeDialogStep(ScriptStep::Kind kind, const std::string& text);

    AnswerScript script_;
    size_t next_ = 0;
    StepProgress progress_;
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
