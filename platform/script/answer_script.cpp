#include "platform/script/answer_script.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glob.h>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/input_hold.h"
#include "platform/script/scripted_picture.h"
#include "platform/script/user_input.h"

namespace kov {
namespace {

constexpr int kTickMs = 50;
constexpr long kLongestTimeoutSeconds = 24 * 3600;
constexpr const char* kTitleControl = "@title";

std::vector<std::string> splitFields(const std::string& line, int number)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::string field;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                throw std::invalid_argument("line " + std::to_string(number) + ": quote not closed");
            field = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                field += line[i++];
        }
        fields.push_back(field);
    }
    return fields;
}

MsgResult answerNamed(const std::string& name, int number)
{
    const std::pair<const char*, MsgResult> answers[] = {
        {"ok", MsgResult::Ok},        {"cancel", MsgResult::Cancel}, {"yes", MsgResult::Yes},
        {"no", MsgResult::No},        {"retry", MsgResult::Retry},   {"abort", MsgResult::Abort},
        {"ignore", MsgResult::Ignore}};
    for (const auto& [text, result] : answers)
        if (name == text)
            return result;
    throw std::invalid_argument("line " + std::to_string(number) + ": no such answer: " + name);
}

// "name(i)": the objectName "name(i)", or "name" with the property index = i.
bool controlNamed(const QObject* o, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    if (o->objectName() == wanted)
        return true;
    const qsizetype open = wanted.indexOf('(');
    if (open <= 0 || !wanted.endsWith(')'))
        return false;
    bool ok = false;
    const int index = wanted.mid(open + 1, wanted.size() - open - 2).toInt(&ok);
    const QVariant property = o->property("index");
    return ok && o->objectName() == wanted.left(open) && property.isValid() && property.toInt() == index;
}

QWidget* visibleWindow(const std::string& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->isVisible() && w->objectName() == QString::fromStdString(name))
            return w;
    return nullptr;
}

QWidget* modalDialog(const std::string& name)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal->objectName() == QString::fromStdString(name))
        return modal;
    return nullptr;
}

QAbstractButton* enabledButton(QWidget* window, const std::string& name)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (controlNamed(b, name) && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

// An item of the program's menus that a user could choose now: enabled, and so
// are the menus it lies in.
QAction* enabledMenuItem(const std::string& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>())
            if (a->objectName() == QString::fromStdString(name) && a->isEnabled()) {
                bool reachable = true;
                for (QObject* p = a->parent(); p; p = p->parent())
                    if (auto* m = qobject_cast<QMenu*>(p))
                        reachable = reachable && m->menuAction()->isEnabled();
                if (reachable)
                    return a;
            }
    return nullptr;
}

QString shownText(QWidget* window, const std::string& control)
{
    if (control == kTitleControl)
        return window->windowTitle();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!controlNamed(w, control))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) // a tick shows as "[x] "
            return b->isCheckable() ? (b->isChecked() ? "[x] " : "[ ] ") + b->text() : b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
    }
    return {};
}

// The enabled, visible control of that name in the window.
QWidget* enabledControl(QWidget* window, const std::string& name)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (controlNamed(w, name) && w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

// The widget that an Escape from the keyboard reaches: the open popup menu, the
// modal dialog, the widget with the focus, the active window.
QWidget* escapeTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

std::optional<QPointF> pictureClickPoint(QWidget* control, const ScriptStep& step)
{
    const auto* picture = dynamic_cast<const ScriptedPicture*>(control);
    return picture ? picture->pointOfPixel(step.x, step.y) : std::nullopt;
}

QMenu* openPopupWith(const std::string& item)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QString::fromStdString(item) && a->isEnabled() && a->isVisible())
            return menu;
    return nullptr;
}

bool fileExists(const std::string& pattern)
{
    glob_t found{};
    const bool any = ::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

std::string expandEnvironment(const std::string& field, int number, const EnvironmentLookup& environment)
{
    std::string out;
    for (size_t i = 0; i < field.size();) {
        const size_t open = field.find("${", i);
        if (open == std::string::npos) {
            out += field.substr(i);
            break;
        }
        const size_t close = field.find('}', open + 2);
        if (close == std::string::npos)
            throw std::invalid_argument("line " + std::to_string(number) + ": \"${\" not closed");
        const std::string name = field.substr(open + 2, close - open - 2);
        const std::optional<std::string> value = environment(name);
        if (!value)
            throw std::invalid_argument("line " + std::to_string(number) + ": ${" + name + "} is not set");
        out += field.substr(i, open - i) + *value;
        i = close + 1;
    }
    return out;
}

// A number of the script: finite, and positive where a time is meant.
double numberField(const std::string& field, bool positive, int number)
{
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    // No wait or pixel is larger: the bound keeps a time in milliseconds, or a pixel, a whole number.
    constexpr double kLargest = 1e6;
    if (field.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || (positive && value <= 0) ||
        value > kLargest)
        throw std::invalid_argument("line " + std::to_string(number) + ": not a number here: " + field);
    return value;
}

// What a file dialog hands back for the text typed into it: a name without a
// folder lies in the dialog's folder, an empty text takes the proposed name,
// and a name without extension gets the dialog's default one.
std::string dialogPath(const FileDialogRequest& request, const std::string& typed)
{
    const QString dir = QString::fromStdString(request.initialDir);
    const QString name = QString::fromStdString(typed.empty() ? request.fileName : typed);
    QString path = dir.isEmpty() ? name : QDir(dir).filePath(name);
    if (!request.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
        path += "." + QString::fromStdString(request.defaultExt);
    return path.toStdString();
}

// Each line with the seconds since the script was read, so that a run's log
// shows how long each step took.
void log(std::string text)
{
    static const auto started = std::chrono::steady_clock::now();
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "answer script: %7.2f %s\n", seconds, text.c_str());
    std::fflush(stderr);
}

} // namespace

std::optional<std::string> processEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

AnswerScript parseAnswerScript(const std::string& text, const EnvironmentLookup& environment)
{
    using Kind = ScriptStep::Kind;
    AnswerScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> f = splitFields(line, number);
        if (f.empty())
            continue;
        for (std::string& field : f)
            field = expandEnvironment(field, number, environment);
        auto wrong = [&] { return std::invalid_argument("line " + std::to_string(number) + ": " + line); };
        ScriptStep step;
        step.line = number;
        step.source = line;
        const std::string& verb = f[0];
        const size_t n = f.size();
        if (verb == "timeout" && n == 2) {
            char* end = nullptr;
            const long seconds = std::strtol(f[1].c_str(), &end, 10);
            // Beyond a day no start is unattended; the limit also keeps the deadline on the clock.
            if (*end != '\0' || seconds <= 0 || seconds > kLongestTimeoutSeconds)
                throw wrong();
            script.timeout = std::chrono::seconds(seconds);
            continue;
        }
        if (verb == "message" && n == 3) {
            step.kind = Kind::Message;
            step.window = f[1];
            step.answer = answerNamed(f[2], number);
        } else if ((verb == "input" || verb == "file") && n == 3) {
            step.kind = verb == "input" ? Kind::Input : Kind::File;
            step.window = f[1];
            step.text = f[2];
        } else if ((verb == "dialog" || verb == "click") && n == 3) {
            step.kind = verb == "dialog" ? Kind::Dialog : Kind::Click;
            step.window = f[1];
            step.control = f[2];
        } else if (verb == "hold" && n == 4) {
            step.kind = Kind::Hold;
            step.window = f[1];
            step.control = f[2];
            step.seconds = numberField(f[3], true, number);
        } else if ((verb == "type" || verb == "choose") && n == 4) {
            step.kind = verb == "type" ? Kind::Type : Kind::Choose;
            step.window = f[1];
            step.control = f[2];
            step.text = f[3];
        } else if (verb == "popup" && n == 6) {
            step.kind = Kind::Popup;
            step.window = f[1];
            step.control = f[2];
            step.x = numberField(f[3], false, number);
            step.y = numberField(f[4], false, number);
            step.text = f[5];
        } else if (verb == "menu" && n == 2) {
            step.kind = Kind::Menu;
            step.control = f[1];
        } else if (verb == "escape" && n <= 2) {
            step.kind = Kind::Escape;
            step.window = n == 2 ? f[1] : "";
        } else if (verb == "wait" && n >= 2 && n <= 4) {
            step.kind = Kind::Wait;
            step.window = f[1];
            if (n >= 3)
                step.control = f[2];
            if (n == 4)
                step.text = f[3];
        } else if (verb == "sleep" && n == 2) {
            step.kind = Kind::Sleep;
            step.seconds = numberField(f[1], true, number);
        } else if (verb == "exists" && n == 2 && !f[1].empty()) {
            step.kind = Kind::Exists;
            step.window = f[1];
        } else {
            throw wrong();
        }
        script.steps.push_back(step);
    }
    return script;
}

class AnswerScriptRunner::Ui : public UiPort {
public:
    explicit Ui(AnswerScriptRunner& runner) : runner_(runner) {}
    MsgResult msgBox(const MsgBoxRequest& request) override { return runner_.answerMessage(request); }
    std::optional<std::string> inputBox(const InputBoxRequest& request) override
    {
        return runner_.answerText(ScriptStep::Kind::Input, request.prompt);
    }
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override
    {
        return file(request);
    }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override
    {
        return file(request);
    }
    std::optional<std::string> chooseDirectory(const std::string& title,
                                               const std::string& initialDir) override
    {
        const std::optional<std::string> path = runner_.answerText(ScriptStep::Kind::File, title);
        if (!path)
            return std::nullopt;
        return QDir(QString::fromStdString(initialDir)).filePath(QString::fromStdString(*path)).toStdString();
    }
    std::optional<uint32_t> chooseColor(uint32_t) override
    {
        runner_.fail("a colour dialog the script cannot answer");
        return std::nullopt;
    }

private:
    std::optional<FileDialogResult> file(const FileDialogRequest& request)
    {
        const std::optional<std::string> path = runner_.answerText(ScriptStep::Kind::File, request.title);
        if (!path)
            return std::nullopt;
        return FileDialogResult{dialogPath(request, *path), request.filterIndex};
    }

    AnswerScriptRunner& runner_;
};

AnswerScriptRunner::AnswerScriptRunner(AnswerScript script)
    : script_(std::move(script)), timer_(std::make_unique<QTimer>())
{
    fail_ = [](const std::string& reason) {
        log("FAILED: " + reason);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                log("  open window: " + w->objectName().toStdString() + " \"" +
                    w->windowTitle().toStdString() + "\"");
        // Inside a modal dialog there is no orderly way back: end here.
        std::_Exit(3);
    };
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
}

AnswerScriptRunner::~AnswerScriptRunner() = default;

std::shared_ptr<UiPort> AnswerScriptRunner::answeringUi()
{
    return std::make_shared<Ui>(*this);
}

void AnswerScriptRunner::start()
{
    deadline_ = std::chrono::steady_clock::now() + script_.timeout;
    timer_->start(kTickMs);
}

void AnswerScriptRunner::fail(const std::string& reason)
{
    if (failed_)
        return;
    failed_ = true;
    timer_->stop();
    fail_(reason);
}

void AnswerScriptRunner::advance()
{
    ++next_;
    phase_ = 0;
    lastShown_.clear();
}

bool AnswerScriptRunner::ready(const ScriptStep& step, QWidget*& window)
{
    using Kind = ScriptStep::Kind;
    if (phase_ > 0 && step.kind == Kind::Hold && phaseEnd_ == std::chrono::steady_clock::time_point::max()) {
        // The time held counts from the first look after the press reached the button, not
        // from when it was queued: a loaded machine may deliver the press late, and the
        // button's own handler (which may open a box whose loop runs this tick) has begun
        // by then, so the button stays down at least the whole time it sees.
        if (pressDelivered_)
            phaseEnd_ =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::duration<double>(step.seconds));
        return false;
    }
    if (phase_ > 0 && step.kind != Kind::Popup) // the second part of a hold or sleep: its time is up
        return std::chrono::steady_clock::now() >= phaseEnd_;
    // While work holds the user's input, the scripted user's hand waits too
    // (Escape passes, as the user's does).
    switch (step.kind) {
    case Kind::Dialog:
    case Kind::Click:
    case Kind::Hold:
    case Kind::Type:
    case Kind::Choose:
    case Kind::Popup:
    case Kind::Menu:
        if (userInputHeld())
            return false;
        break;
    default:
        break;
    }
    switch (step.kind) {
    case Kind::Message:
    case Kind::Input:
    case Kind::File:
        return false; // answered when the dialog comes
    case Kind::Dialog:
        window = modalDialog(step.window);
        return window && enabledButton(window, step.control);
    case Kind::Click:
    case Kind::Hold:
        window = visibleWindow(step.window);
        return window && enabledButton(window, step.control);
    case Kind::Type:
        window = visibleWindow(step.window);
        if (QWidget* control = window ? enabledControl(window, step.control) : nullptr)
            return script::takesText(control);
        return false;
    case Kind::Choose:
        window = visibleWindow(step.window);
        if (QWidget* control = window ? enabledControl(window, step.control) : nullptr)
            return script::entryOf(control, QString::fromStdString(step.text)) >= 0;
        return false;
    case Kind::Popup:
        if (phase_ > 0)
            return openPopupWith(step.text) != nullptr;
        window = visibleWindow(step.window);
        if (QWidget* control = window ? enabledControl(window, step.control) : nullptr)
            return pictureClickPoint(control, step).has_value();
        return false;
    case Kind::Menu:
        return enabledMenuItem(step.control) != nullptr;
    case Kind::Escape:
        if (step.window.empty())
            return escapeTarget() != nullptr;
        window = visibleWindow(step.window);
        return window != nullptr;
    case Kind::Wait: {
        window = visibleWindow(step.window);
        if (!window || step.control.empty())
            return window != nullptr;
        if (step.text.empty()) // a button greyed while its work runs: until that work is done
            return enabledControl(window, step.control) != nullptr;
        // What the control shows while the user waits goes to the log, so that a
        // run can be checked afterwards for what was on the screen on the way.
        const QString shown = shownText(window, step.control);
        if (shown != lastShown_) {
            lastShown_ = shown;
            log("  " + step.control + " shows \"" + shown.toStdString() + "\"");
        }
        return shown.contains(QString::fromStdString(step.text));
    }
    case Kind::Sleep:
        return true;
    case Kind::Exists:
        return fileExists(step.window);
    }
    return false;
}

// What the hand does comes from a timer of its own: a click may open a modal
// dialog or run an exposure, and the next steps must go on inside it (the
// toolkit never runs this tick again while it is busy).
bool AnswerScriptRunner::act(const ScriptStep& step, QWidget* window)
{
    using Kind = ScriptStep::Kind;
    const auto later = [](QObject* context, auto what) { QTimer::singleShot(0, context, what); };
    const QString text = QString::fromStdString(step.text);
    switch (step.kind) {
    case Kind::Dialog:
    case Kind::Click: {
        QPointer<QAbstractButton> button = enabledButton(window, step.control);
        later(button, [button] { script::clickButton(button); });
        return true;
    }
    case Kind::Hold:
        if (phase_ == 0) {
            held_ = enabledButton(window, step.control);
            QPointer<QAbstractButton> button = held_;
            phase_ = 1;
            pressDelivered_ = false;
            phaseEnd_ = std::chrono::steady_clock::time_point::max(); // set once the press has arrived
            later(button, [this, button] {
                pressDelivered_ = true;
                script::pressButton(button);
            });
            return false;
        } else {
            QPointer<QAbstractButton> button = held_;
            if (button)
                later(button, [button] { script::releaseButton(button); });
            held_ = nullptr;
            return true;
        }
    case Kind::Type: {
        QPointer<QWidget> control = enabledControl(window, step.control);
        later(control, [control, text] { script::typeText(control, text); });
        return true;
    }
    case Kind::Choose: {
        QPointer<QWidget> control = enabledControl(window, step.control);
        const int entry = script::entryOf(control, text);
        later(control, [control, entry] { script::chooseEntry(control, entry); });
        return true;
    }
    case Kind::Popup:
        if (phase_ == 0) {
            QPointer<QWidget> picture = enabledControl(window, step.control);
            const QPointF at = *pictureClickPoint(picture, step);
            later(picture, [picture, at] { script::rightPress(picture, at); });
            phase_ = 1;
            return false;
        } else {
            QPointer<QMenu> menu = openPopupWith(step.text);
            later(menu, [menu, text] { script::chooseMenuItem(menu, text); });
            return true;
        }
    case Kind::Menu: {
        QPointer<QAction> item = enabledMenuItem(step.control);
        later(item, [item] { item->trigger(); });
        return true;
    }
    case Kind::Escape: {
        QPointer<QWidget> target = step.window.empty() ? escapeTarget() : window;
        if (!step.window.empty() && window->focusWidget())
            target = window->focusWidget();
        later(target, [target] { script::pressEscape(target); });
        return true;
    }
    case Kind::Sleep:
        if (phase_ == 0) {
            phase_ = 1;
            phaseEnd_ =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::duration<double>(step.seconds));
            return false;
        }
        return true;
    case Kind::Message:
    case Kind::Input:
    case Kind::File:
    case Kind::Wait:
    case Kind::Exists:
        return true;
    }
    return true;
}

void AnswerScriptRunner::tick()
{
    if (failed_)
        return;
    if (std::chrono::steady_clock::now() > deadline_) {
        fail(finished() ? "the program did not end after the last step"
                        : "line " + std::to_string(script_.steps[next_].line) +
                              " not carried out in time: " + script_.steps[next_].source);
        return;
    }
    if (finished())
        return;
    const ScriptStep& step = script_.steps[next_];
    QWidget* window = nullptr;
    if (!ready(step, window))
        return;
    if (phase_ == 0)
        log("line " + std::to_string(step.line) + ": " + step.source);
    if (act(step, window))
        advance();
    rearm();
}

void AnswerScriptRunner::rearm()
{
    // A user who sleeps, or whose script is done, looks again only when that
    // time is up: the program's own rest is not broken by the hand's timer.
    // Dialogs meanwhile are answered as they come, not by this timer.
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point until;
    if (finished())
        until = deadline_;
    else if (script_.steps[next_].kind == ScriptStep::Kind::Sleep && phase_ > 0)
        until = phaseEnd_;
    else {
        if (timer_->interval() != kTickMs)
            timer_->start(kTickMs);
        return;
    }
    const auto left =
        std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now()).count();
    timer_->start(
        static_cast<int>(std::clamp<long long>(left + 1, kTickMs, std::numeric_limits<int>::max())));
}

int AnswerScriptRunner::endStatus(int status) const
{
    if (finished() || failed_)
        return status;
    log("FAILED: the program ended before line " + std::to_string(script_.steps[next_].line) + ": " +
        script_.steps[next_].source);
    return 3;
}

std::optional<ScriptStep> AnswerScriptRunner::takeDialogStep(ScriptStep::Kind kind, const std::string& text)
{
    // A dialog that comes while a button is held or a sleep runs belongs to the
    // step after it: the user answers it with the button still down.
    size_t at = next_;
    if (!finished() && phase_ > 0 &&
        (script_.steps[next_].kind == ScriptStep::Kind::Hold ||
         script_.steps[next_].kind == ScriptStep::Kind::Sleep))
        ++at;
    if (at >= script_.steps.size() || script_.steps[at].kind != kind ||
        text.find(script_.steps[at].window) == std::string::npos)
        return std::nullopt;
    ScriptStep step = script_.steps[at];
    if (at == next_)
        advance();
    else
        script_.steps.erase(script_.steps.begin() + static_cast<std::ptrdiff_t>(at));
    log("line " + std::to_string(step.line) + ": " + step.source);
    return step;
}

MsgResult AnswerScriptRunner::answerMessage(const MsgBoxRequest& request)
{
    log("message box: " + request.text);
    const std::optional<ScriptStep> step = takeDialogStep(ScriptStep::Kind::Message, request.text);
    if (!step) {
        fail("a message box the script does not expect here: " + request.text);
        return MsgResult::Cancel;
    }
    return step->answer;
}

std::optional<std::string> AnswerScriptRunner::answerText(ScriptStep::Kind kind, const std::string& prompt)
{
    const char* what = kind == ScriptStep::Kind::Input ? "an input box" : "a file dialog";
    log(std::string(what) + ": " + prompt);
    const std::optional<ScriptStep> step = takeDialogStep(kind, prompt);
    if (!step) {
        fail(std::string(what) + " the script does not expect here: " + prompt);
        return std::nullopt;
    }
    return step->text;
}

std::unique_ptr<AnswerScriptRunner> answerScriptFromEnvironment()
{
    const char* path = std::getenv(kAnswerScriptVariable);
    if (!path || !*path)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log(std::string("cannot read ") + path);
        std::exit(2);
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return std::make_unique<AnswerScriptRunner>(parseAnswerScript(text.str()));
    } catch (const std::invalid_argument& e) {
        log(std::string(path) + ": " + e.what());
        std::exit(2);
    }
}

} // namespace kov
