#include "platform/script/answer_script.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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
#include <filesystem>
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

std::vector<std::string> splitFields(const std::string& line)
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
                throw std::invalid_argument("quote not closed");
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

MsgResult answerNamed(const std::string& name)
{
    const std::pair<const char*, MsgResult> answers[] = {
        {"ok", MsgResult::Ok},        {"cancel", MsgResult::Cancel}, {"yes", MsgResult::Yes},
        {"no", MsgResult::No},        {"retry", MsgResult::Retry},   {"abort", MsgResult::Abort},
        {"ignore", MsgResult::Ignore}};
    for (const auto& [text, result] : answers)
        if (name == text)
            return result;
    throw std::invalid_argument("no such answer: " + name);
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
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) // a list: its top row
            return v->model() ? v->model()->index(0, 0, v->rootIndex()).data().toString() : QString();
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

std::string expandEnvironment(const std::string& field, const EnvironmentLookup& environment)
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
            throw std::invalid_argument("\"${\" not closed");
        const std::string name = field.substr(open + 2, close - open - 2);
        const std::optional<std::string> value = environment(name);
        if (!value)
            throw std::invalid_argument("${" + name + "} is not set");
        out += field.substr(i, open - i) + *value;
        i = close + 1;
    }
    return out;
}

// A number of the script: finite, and positive where a time is meant.
double numberField(const std::string& field, bool positive)
{
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    // No wait or pixel is larger: the bound keeps a time in milliseconds, or a pixel, a whole number.
    constexpr double kLargest = 1e6;
    if (field.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || (positive && value <= 0) ||
        value > kLargest)
        throw std::invalid_argument("not a number here: " + field);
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

using Clock = std::chrono::steady_clock;
using Kind = ScriptStep::Kind;
using Compare = ScriptStep::Compare;
using Fields = std::vector<std::string>; // the fields of a line after its verb

Clock::duration secondsOf(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string where(const ScriptStep& step)
{
    return "line " + std::to_string(step.line) + (step.file.empty() ? "" : " of " + step.file);
}

// ---- what a control shows ------------------------------------------------------------------

// The number a control shows (blanks around it, a decimal comma or point).
std::optional<double> shownNumber(QString text)
{
    bool ok = false;
    const double value = text.trimmed().replace(',', '.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// "control text" or "control below|above share reference" from f[at] on.
bool readShown(ScriptStep& step, const Fields& f, size_t at, std::string& control)
{
    const size_t n = f.size() - std::min(at, f.size());
    if (n == 2) {
        control = f[at];
        step.text = f[at + 1];
        return true;
    }
    if (n == 4 && (f[at + 1] == "below" || f[at + 1] == "above")) {
        control = f[at];
        step.compare = f[at + 1] == "below" ? Compare::Below : Compare::Above;
        step.share = numberField(f[at + 2], true);
        step.reference = f[at + 3];
        return true;
    }
    return false;
}

// The control of the window shows what the step waits for. What it shows
// while the user waits goes to the log, so that a run can be checked
// afterwards for what was on the screen on the way.
bool showsWanted(QWidget* window, const std::string& control, const ScriptStep& step, QString& lastShown)
{
    const QString shown = shownText(window, control);
    if (shown != lastShown) {
        lastShown = shown;
        log("  " + control + " shows \"" + shown.toStdString() + "\"");
    }
    if (step.compare == Compare::Contains)
        return shown.contains(QString::fromStdString(step.text));
    const std::optional<double> value = shownNumber(shown);
    const std::optional<double> of = shownNumber(shownText(window, step.reference));
    if (!value || !of)
        return false;
    return step.compare == Compare::Below ? *value < step.share * *of : *value > step.share * *of;
}

// ---- the verbs -----------------------------------------------------------------------------

void later(QObject* context, std::function<void()> what)
{
    QTimer::singleShot(0, context, std::move(what));
}

bool never(const ScriptStep&, StepProgress&, QWidget*&)
{
    return false; // a dialog's answer: given when the dialog comes
}

bool done(const ScriptStep&, StepProgress&, QWidget*)
{
    return true;
}

bool buttonReady(const ScriptStep& step, StepProgress&, QWidget*& window)
{
    window = visibleWindow(step.window);
    return window && enabledButton(window, step.control);
}

bool clickButtonNow(const ScriptStep& step, StepProgress&, QWidget* window)
{
    QPointer<QAbstractButton> button = enabledButton(window, step.control);
    later(button, [button] { script::clickButton(button); });
    return true;
}

bool holdReady(const ScriptStep& step, StepProgress& p, QWidget*& window)
{
    if (p.phase == 0)
        return buttonReady(step, p, window);
    // The time held counts from the first look after the press reached the
    // button, not from when it was queued: a loaded machine may deliver the
    // press late, and the button's own handler (which may open a box whose
    // loop runs this tick) has begun by then.
    if (!p.pressDelivered)
        return false;
    const Clock::time_point now = Clock::now();
    if (step.untilControl.empty()) {
        if (p.phaseEnd == Clock::time_point::max()) {
            p.phaseEnd = now + secondsOf(step.seconds);
            return false;
        }
        return now >= p.phaseEnd;
    }
    if (now - p.heldSince > p.holdUntilBound) {
        p.failure = step.control + " held " +
                    QString::number(p.holdUntilBound.count() / 1000.0).toStdString() + " s, but " +
                    step.untilControl + " never showed what it waits for (last \"" +
                    p.lastShown.toStdString() + "\")";
        return false;
    }
    QWidget* watched = visibleWindow(step.untilWindow);
    return watched && showsWanted(watched, step.untilControl, step, p.lastShown);
}

bool holdButton(const ScriptStep& step, StepProgress& p, QWidget* window)
{
    if (p.phase == 0) {
        p.held = enabledButton(window, step.control);
        QPointer<QAbstractButton> button = p.held;
        p.phase = 1;
        p.pressDelivered = false;
        p.phaseEnd = Clock::time_point::max(); // set once the press has arrived
        StepProgress* progress = &p;
        later(button, [progress, button] {
            progress->pressDelivered = true;
            progress->heldSince = Clock::now();
            script::pressButton(button);
        });
        return false;
    }
    QPointer<QAbstractButton> button = p.held;
    if (button)
        later(button, [button] { script::releaseButton(button); });
    p.held = nullptr;
    return true;
}

bool typeReady(const ScriptStep& step, StepProgress&, QWidget*& window)
{
    window = visibleWindow(step.window);
    QWidget* control = window ? enabledControl(window, step.control) : nullptr;
    return control && script::takesText(control);
}

bool typeNow(const ScriptStep& step, StepProgress&, QWidget* window)
{
    QPointer<QWidget> control = enabledControl(window, step.control);
    const QString text = QString::fromStdString(step.text);
    later(control, [control, text] { script::typeText(control, text); });
    return true;
}

bool chooseReady(const ScriptStep& step, StepProgress&, QWidget*& window)
{
    window = visibleWindow(step.window);
    QWidget* control = window ? enabledControl(window, step.control) : nullptr;
    return control && script::entryOf(control, QString::fromStdString(step.text)) >= 0;
}

bool chooseNow(const ScriptStep& step, StepProgress&, QWidget* window)
{
    QPointer<QWidget> control = enabledControl(window, step.control);
    const int entry = script::entryOf(control, QString::fromStdString(step.text));
    later(control, [control, entry] { script::chooseEntry(control, entry); });
    return true;
}

bool popupReady(const ScriptStep& step, StepProgress& p, QWidget*& window)
{
    if (p.phase > 0)
        return openPopupWith(step.text) != nullptr;
    window = visibleWindow(step.window);
    QWidget* control = window ? enabledControl(window, step.control) : nullptr;
    return control && pictureClickPoint(control, step).has_value();
}

bool popupNow(const ScriptStep& step, StepProgress& p, QWidget* window)
{
    if (p.phase == 0) {
        QPointer<QWidget> picture = enabledControl(window, step.control);
        const QPointF at = *pictureClickPoint(picture, step);
        later(picture, [picture, at] { script::rightPress(picture, at); });
        p.phase = 1;
        return false;
    }
    QPointer<QMenu> menu = openPopupWith(step.text);
    const QString item = QString::fromStdString(step.text);
    later(menu, [menu, item] { script::chooseMenuItem(menu, item); });
    return true;
}

bool menuReady(const ScriptStep& step, StepProgress&, QWidget*&)
{
    return enabledMenuItem(step.control) != nullptr;
}

bool menuNow(const ScriptStep& step, StepProgress&, QWidget*)
{
    QPointer<QAction> item = enabledMenuItem(step.control);
    later(item, [item] { item->trigger(); });
    return true;
}

bool escapeReady(const ScriptStep& step, StepProgress&, QWidget*& window)
{
    if (step.window.empty())
        return escapeTarget() != nullptr;
    window = visibleWindow(step.window);
    return window != nullptr;
}

bool escapeNow(const ScriptStep& step, StepProgress&, QWidget* window)
{
    QPointer<QWidget> target = step.window.empty() ? escapeTarget() : window;
    if (!step.window.empty() && window->focusWidget())
        target = window->focusWidget();
    later(target, [target] { script::pressEscape(target); });
    return true;
}

bool waitReady(const ScriptStep& step, StepProgress& p, QWidget*& window)
{
    window = visibleWindow(step.window);
    if (!window || step.control.empty())
        return window != nullptr;
    if (step.text.empty() && step.compare == Compare::Contains) // a button greyed while its work runs
        return enabledControl(window, step.control) != nullptr;
    return showsWanted(window, step.control, step, p.lastShown);
}

bool sleepReady(const ScriptStep&, StepProgress& p, QWidget*&)
{
    return p.phase == 0 || Clock::now() >= p.phaseEnd;
}

bool sleepNow(const ScriptStep& step, StepProgress& p, QWidget*)
{
    if (p.phase > 0)
        return true;
    p.phase = 1;
    p.phaseEnd = Clock::now() + secondsOf(step.seconds);
    return false;
}

bool existsReady(const ScriptStep& step, StepProgress&, QWidget*&)
{
    return fileExists(step.window);
}

// A verb whose fields are all texts, read in order into these members.
template <std::string ScriptStep::*... Members> bool texts(ScriptStep& s, const Fields& f)
{
    if (f.size() != sizeof...(Members))
        return false;
    std::size_t i = 0;
    ((s.*Members = f[i++]), ...);
    return true;
}

// Every verb of a script: its word, the forms of its line (for the message on
// a wrong one), how its fields are read into a step (false: none of its
// forms), when the step can be carried out (and in which window), and what
// the hand does then (false: it goes on at a later tick).
struct Verb {
    const char* word;
    Kind kind;
    const char* forms;
    bool (*read)(ScriptStep& step, const Fields& f);
    bool (*ready)(const ScriptStep& step, StepProgress& p, QWidget*& window);
    bool (*act)(const ScriptStep& step, StepProgress& p, QWidget* window);
    bool hand = false; // carried out on the program's controls: waits while work holds the user's input
};

const Verb kVerbs[] = {
    {"message", Kind::Message, "message <fragment> ok|cancel|yes|no|retry|abort|ignore",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() != 2)
             return false;
         s.window = f[0];
         s.answer = answerNamed(f[1]);
         return true;
     },
     never, done},
    {"input", Kind::Input, "input <fragment> <text>", texts<&ScriptStep::window, &ScriptStep::text>, never,
     done},
    {"file", Kind::File, "file <fragment> <path>", texts<&ScriptStep::window, &ScriptStep::text>, never,
     done},
    {"dialog", Kind::Dialog, "dialog <dialog> <button>", texts<&ScriptStep::window, &ScriptStep::control>,
     [](const ScriptStep& s, StepProgress&, QWidget*& window) {
         window = modalDialog(s.window);
         return window && enabledButton(window, s.control);
     },
     clickButtonNow, true},
    {"click", Kind::Click, "click <window> <button>", texts<&ScriptStep::window, &ScriptStep::control>,
     buttonReady, clickButtonNow, true},
    {"hold", Kind::Hold, "hold <window> <button> <seconds> | hold <window> <button> until <window> <shown>",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() < 3)
             return false;
         s.window = f[0];
         s.control = f[1];
         if (f.size() == 3) {
             s.seconds = numberField(f[2], true);
             return true;
         }
         if (f[2] != "until")
             return false;
         s.untilWindow = f.size() > 3 ? f[3] : "";
         return readShown(s, f, 4, s.untilControl);
     },
     holdReady, holdButton, true},
    {"type", Kind::Type, "type <window> <control> <text>",
     texts<&ScriptStep::window, &ScriptStep::control, &ScriptStep::text>, typeReady, typeNow, true},
    {"choose", Kind::Choose, "choose <window> <list> <entry>",
     texts<&ScriptStep::window, &ScriptStep::control, &ScriptStep::text>, chooseReady, chooseNow, true},
    {"popup", Kind::Popup, "popup <window> <picture> <column> <row> <menu item>",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() != 5)
             return false;
         s.window = f[0];
         s.control = f[1];
         s.x = numberField(f[2], false);
         s.y = numberField(f[3], false);
         s.text = f[4];
         return true;
     },
     popupReady, popupNow, true},
    {"menu", Kind::Menu, "menu <menu item>", texts<&ScriptStep::control>, menuReady, menuNow, true},
    {"escape", Kind::Escape, "escape [<window>]",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() > 1)
             return false;
         s.window = f.empty() ? "" : f[0];
         return true;
     },
     escapeReady, escapeNow},
    {"wait", Kind::Wait,
     "wait <window> [<control> | <control> <text> | <control> below|above <share> <control>]",
     [](ScriptStep& s, const Fields& f) {
         if (f.empty())
             return false;
         s.window = f[0];
         if (f.size() <= 2) {
             s.control = f.size() == 2 ? f[1] : "";
             return true;
         }
         return readShown(s, f, 1, s.control);
     },
     waitReady, done},
    {"sleep", Kind::Sleep, "sleep <seconds>",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() != 1)
             return false;
         s.seconds = numberField(f[0], true);
         return true;
     },
     sleepReady, sleepNow},
    {"exists", Kind::Exists, "exists <path pattern>",
     [](ScriptStep& s, const Fields& f) {
         if (f.size() != 1 || f[0].empty())
             return false;
         s.window = f[0];
         return true;
     },
     existsReady, done},
    {"gone", Kind::Gone, "gone <window>", texts<&ScriptStep::window>,
     [](const ScriptStep& s, StepProgress&, QWidget*&) { return visibleWindow(s.window) == nullptr; }, done},
};

// The steps that only look: they wait until the program shows something.
bool passiveWait(Kind kind)
{
    return kind == Kind::Wait || kind == Kind::Gone || kind == Kind::Exists;
}

const Verb& verbOf(Kind kind)
{
    for (const Verb& v : kVerbs)
        if (v.kind == kind)
            return v;
    throw std::logic_error("a step of no verb");
}

// ---- reading a script ----------------------------------------------------------------------

struct Reading {
    const EnvironmentLookup& environment;
    AnswerScript script;
    std::vector<std::filesystem::path> open; // the files being read, the script's own first
};

std::filesystem::path samePathAs(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path c = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : c;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of one file (`file`: as the including line names it; empty for
// the script itself), included files in their place.
void readLines(Reading& r, const std::string& text, const std::optional<std::filesystem::path>& folder,
               const std::string& file)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string at = (file.empty() ? "" : file + " ") + "line " + std::to_string(number) + ": ";
        Fields f;
        try {
            f = splitFields(line);
            for (std::string& field : f)
                field = expandEnvironment(field, r.environment);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(at + e.what());
        }
        if (f.empty())
            continue;
        const std::string verb = f[0];
        f.erase(f.begin());
        // Two lines direct the reading and are no steps of the hand.
        if (verb == "timeout") {
            char* end = nullptr;
            const long seconds = f.size() == 1 ? std::strtol(f[0].c_str(), &end, 10) : 0;
            // Beyond a day no start is unattended; the limit also keeps the deadline on the clock.
            if (f.size() != 1 || *end != '\0' || seconds <= 0 || seconds > kLongestTimeoutSeconds)
                throw std::invalid_argument(at + line + " (timeout <seconds>, at most a day)");
            if (!file.empty())
                throw std::invalid_argument(at + "the time of the whole script belongs to the script itself");
            r.script.timeout = std::chrono::seconds(seconds);
            continue;
        }
        if (verb == "include") {
            if (f.size() != 1 || f[0].empty())
                throw std::invalid_argument(at + line + " (include <file>)");
            if (!folder)
                throw std::invalid_argument(at + "a script of no file includes none");
            const std::filesystem::path path = *folder / f[0];
            const std::filesystem::path real = samePathAs(path);
            for (const std::filesystem::path& o : r.open)
                if (o == real)
                    throw std::invalid_argument(at + f[0] + " includes itself (directly or through others)");
            try {
                const std::string included = readFile(path);
                r.open.push_back(real);
                readLines(r, included, path.parent_path(), f[0]);
                r.open.pop_back();
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(at + e.what()); // the including line first
            }
            continue;
        }
        const Verb* v = nullptr;
        for (const Verb& candidate : kVerbs)
            if (verb == candidate.word)
                v = &candidate;
        ScriptStep step;
        step.line = number;
        step.file = file;
        step.source = line;
        bool read = false;
        try {
            read = v && v->read(step, f);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(at + e.what());
        }
        if (!read)
            throw std::invalid_argument(at + line +
                                        (v ? std::string(" (") + v->forms + ")" : " (no such verb)"));
        step.kind = v->kind;
        r.script.steps.push_back(step);
    }
}

} // namespace

std::optional<std::string> processEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

AnswerScript parseAnswerScript(const std::string& text, const EnvironmentLookup& environment,
                               const std::optional<std::string>& folder)
{
    Reading r{environment, {}, {}};
    readLines(r, text, folder ? std::optional<std::filesystem::path>(*folder) : std::nullopt, "");
    return std::move(r.script);
}

AnswerScript readAnswerScript(const std::string& path, const EnvironmentLookup& environment)
{
    Reading r{environment, {}, {samePathAs(path)}};
    readLines(r, readFile(path), std::filesystem::path(path).parent_path(), "");
    return std::move(r.script);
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
    // A coarse timer may fire a long sleep's look up to 5 % early; the look
    // then finds the sleep not over and sets the timer again for what is left.
    timer_->setTimerType(Qt::PreciseTimer);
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
    progress_.holdUntilBound = script_.holdUntilBound;
    timer_->start(kTickMs);
}

void AnswerScriptRunner::fail(const std::string& reason)
{
    if (failed_)
        return;
    failed_ = true;
    timer_->stop();
    // A button still down is let go first, as a hand leaves the mouse.
    if (QPointer<QAbstractButton> button = progress_.held)
        script::releaseButton(button);
    progress_.held = nullptr;
    fail_(reason);
}

void AnswerScriptRunner::advance()
{
    ++next_;
    progress_ = StepProgress{};
    progress_.holdUntilBound = script_.holdUntilBound;
}

void AnswerScriptRunner::tick()
{
    if (failed_)
        return;
    if (std::chrono::steady_clock::now() > deadline_) {
        if (finished()) {
            fail("the program did not end after the last step");
            return;
        }
        const ScriptStep& step = script_.steps[next_];
        const std::string seen = progress_.lastShown.isEmpty()
                                     ? ""
                                     : " (last shown \"" + progress_.lastShown.toStdString() + "\")";
        fail(where(step) + " not carried out in time: " + step.source + seen);
        return;
    }
    if (finished()) {
        rearm();
        return;
    }
    const ScriptStep& step = script_.steps[next_];
    const Verb& verb = verbOf(step.kind);
    // While work holds the user's input, the scripted user's hand waits too
    // (Escape passes, as the user's does).
    if ((progress_.phase == 0 || step.kind == ScriptStep::Kind::Popup) && verb.hand && userInputHeld())
        return;
    QWidget* window = nullptr;
    if (!verb.ready(step, progress_, window)) {
        if (!progress_.failure.empty())
            fail(where(step) + ": " + progress_.failure + ": " + step.source);
        else
            rearm(); // the next look: at once for a step that waits on the program, or what a sleep has left
        return;
    }
    if (progress_.phase == 0)
        log(where(step) + ": " + step.source);
    if (verb.act(step, progress_, window))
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
    else if (script_.steps[next_].kind == ScriptStep::Kind::Sleep && progress_.phase > 0)
        until = progress_.phaseEnd;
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
    log("FAILED: the program ended before " + where(script_.steps[next_]) + ": " +
        script_.steps[next_].source);
    return 3;
}

std::optional<ScriptStep> AnswerScriptRunner::takeDialogStep(ScriptStep::Kind kind, const std::string& text)
{
    // A wait already met when the dialog comes (the window the user waited to
    // go has gone, the file is there) is done: the user saw it and answers
    // the dialog that follows it, however soon after it came.
    while (!finished() && progress_.phase == 0 && passiveWait(script_.steps[next_].kind)) {
        const ScriptStep& wait = script_.steps[next_];
        QWidget* window = nullptr;
        if (!verbOf(wait.kind).ready(wait, progress_, window))
            break;
        log(where(wait) + ": " + wait.source);
        advance();
    }
    // A dialog that comes while a button is held or a sleep runs belongs to the
    // step after it: the user answers it with the button still down.
    size_t at = next_;
    if (!finished() && progress_.phase > 0 &&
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
    log(where(step) + ": " + step.source);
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
    try {
        return std::make_unique<AnswerScriptRunner>(readAnswerScript(path));
    } catch (const std::invalid_argument& e) {
        log(std::string(path) + ": " + e.what());
        std::exit(2);
    }
}

} // namespace kov
