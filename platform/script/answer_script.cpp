#include "platform/script/answer_script.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
    }
    return {};
}

bool ready(const ScriptStep& step, QWidget*& window)
{
    switch (step.kind) {
    case ScriptStep::Kind::Message:
        return false; // answered when the box comes
    case ScriptStep::Kind::Dialog:
        window = modalDialog(step.window);
        return window && enabledButton(window, step.control);
    case ScriptStep::Kind::Click:
        window = visibleWindow(step.window);
        return window && enabledButton(window, step.control);
    case ScriptStep::Kind::Menu:
        return enabledMenuItem(step.control) != nullptr;
    case ScriptStep::Kind::Wait:
        window = visibleWindow(step.window);
        return window && (step.control.empty() ||
                          shownText(window, step.control).contains(QString::fromStdString(step.text)));
    }
    return false;
}

void log(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "answer script: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

AnswerScript parseAnswerScript(const std::string& text)
{
    AnswerScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> f = splitFields(line, number);
        if (f.empty())
            continue;
        auto wrong = [&] { return std::invalid_argument("line " + std::to_string(number) + ": " + line); };
        ScriptStep step;
        step.line = number;
        step.source = line;
        const std::string& verb = f[0];
        if (verb == "timeout" && f.size() == 2) {
            char* end = nullptr;
            const long seconds = std::strtol(f[1].c_str(), &end, 10);
            // Beyond a day no start is unattended; the limit also keeps the deadline on the clock.
            if (*end != '\0' || seconds <= 0 || seconds > kLongestTimeoutSeconds)
                throw wrong();
            script.timeout = std::chrono::seconds(seconds);
            continue;
        }
        if (verb == "message" && f.size() == 3) {
            step.kind = ScriptStep::Kind::Message;
            step.window = f[1];
            step.answer = answerNamed(f[2], number);
        } else if ((verb == "dialog" || verb == "click") && f.size() == 3) {
            step.kind = verb == "dialog" ? ScriptStep::Kind::Dialog : ScriptStep::Kind::Click;
            step.window = f[1];
            step.control = f[2];
        } else if (verb == "menu" && f.size() == 2) {
            step.kind = ScriptStep::Kind::Menu;
            step.control = f[1];
        } else if (verb == "wait" && (f.size() == 2 || f.size() == 4)) {
            step.kind = ScriptStep::Kind::Wait;
            step.window = f[1];
            if (f.size() == 4) {
                step.control = f[2];
                step.text = f[3];
            }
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
        runner_.fail("an input box the script cannot answer: " + request.prompt);
        return std::nullopt;
    }
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override
    {
        runner_.fail("a file dialog the script cannot answer: " + request.title);
        return std::nullopt;
    }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override
    {
        runner_.fail("a file dialog the script cannot answer: " + request.title);
        return std::nullopt;
    }
    std::optional<std::string> chooseDirectory(const std::string& title, const std::string&) override
    {
        runner_.fail("a folder dialog the script cannot answer: " + title);
        return std::nullopt;
    }
    std::optional<uint32_t> chooseColor(uint32_t) override
    {
        runner_.fail("a colour dialog the script cannot answer");
        return std::nullopt;
    }

private:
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
    // The cursor moves on first, and the press comes from a timer of its own: a
    // click may open a modal dialog or run an exposure, and the next steps must
    // go on inside it (the toolkit never runs this tick again while it is busy).
    ++next_;
    log("line " + std::to_string(step.line) + ": " + step.source);
    if (step.kind == ScriptStep::Kind::Dialog || step.kind == ScriptStep::Kind::Click) {
        QPointer<QAbstractButton> button = enabledButton(window, step.control);
        QTimer::singleShot(0, button, [button] { button->click(); });
    } else if (step.kind == ScriptStep::Kind::Menu) {
        QPointer<QAction> item = enabledMenuItem(step.control);
        QTimer::singleShot(0, item, [item] { item->trigger(); });
    }
}

MsgResult AnswerScriptRunner::answerMessage(const MsgBoxRequest& request)
{
    log("message box: " + request.text);
    if (finished() || script_.steps[next_].kind != ScriptStep::Kind::Message ||
        request.text.find(script_.steps[next_].window) == std::string::npos) {
        fail("a message box the script does not expect here: " + request.text);
        return MsgResult::Cancel;
    }
    const ScriptStep& step = script_.steps[next_++];
    log("line " + std::to_string(step.line) + ": " + step.source);
    return step.answer;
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
