// The scripted user: what a script may say, and that it answers dialogs,
// presses buttons and menu items in order, types, chooses, right-clicks a
// picture, holds a button, presses Escape, waits for what is not there yet,
// and fails on what it does not expect.
#include "platform/script/answer_script.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/script/scripted_picture.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using Kind = ScriptStep::Kind;

// A fixed environment, so that ${WORK} and ${X} expand alike on any machine. WORK holds a space on
// purpose: an expanded value must stay inside its one quoted word. An unknown name gives nullopt,
// which the parser has to turn into an error.
std::optional<std::string> testEnvironment(const std::string& name)
{
    static const std::map<std::string, std::string> values{{"WORK", "/tmp/run 1"}, {"X", "7"}};
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Runs the event loop until the script is done (or a failure, or ten seconds).
void runScript(AnswerScriptRunner& runner, const std::string& failure)
{
    QElapsedTimer t;
    t.start();
    // The failure text is a reference that the runner's callback fills while events are processed,
    // so the loop ends at the first failure. A script that hangs leaves after 10000 ms with
    // finished() still false.
    while (!runner.finished() && failure.empty() && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short rest between the passes keeps the loop from taking a whole processor while the
        // script waits.
        QThread::msleep(5);
    }
    // One more pass delivers what the last step left in the queue before the caller looks at the
    // results.
    QApplication::processEvents();
}

// Starts the script and runs it as runScript does: what it failed with, if anything.
std::string runToEnd(AnswerScriptRunner& runner)
{
    // Shared, so that a failure told after the return writes to live memory.
    auto failure = std::make_shared<std::string>();
    runner.onFailure([failure](const std::string& reason) { *failure = reason; });
    runner.start();
    runScript(runner, *failure);
    // Empty means that no failure was told, which is also the case when the ten seconds ran out;
    // finished() tells the two apart.
    return *failure;
}

TEST(AnswerScript, ReadsStepsQuotedTextsAndControlArrays)
{
    const AnswerScript s = parseAnswerScript("# first start\n"
                                             "timeout 30\r\n"
                                             "message \"Wollen sie\" no   # the preview\n"
                                             "dialog frmDirs cmdEnd\n"
                                             "click frmCamOption cmdPicStart(0)\n"
                                             "\n"
                                             "menu mnuFileExit\n"
                                             "wait frmCamOption lblMsg \"Bild Werte\"\n");
    EXPECT_EQ(s.timeout, std::chrono::seconds(30));
    // Eight lines give five steps: the comment, the timeout and the blank line make none, but they
    // still count in the line numbers.
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].kind, Kind::Message);
    EXPECT_EQ(s.steps[0].window, "Wollen sie");
    EXPECT_EQ(s.steps[0].answer, MsgResult::No);
    EXPECT_EQ(s.steps[0].line, 3);
    // The index stays part of the control's name here; it is matched to a widget only when the
    // step runs.
    EXPECT_EQ(s.steps[2].control, "cmdPicStart(0)");
    // A menu step names no window, so its single word is the control.
    EXPECT_EQ(s.steps[3].control, "mnuFileExit");
    EXPECT_EQ(s.steps[4].text, "Bild Werte");
}

TEST(AnswerScript, ReadsTheVerbsOfANight)
{
    // One script line and the fields it must fill. A field that the verb has no use for is
    // expected to be empty or 0.
    struct Case {
        const char* line;
        Kind kind;
        const char* window;
        const char* control;
        const char* text;
        double seconds, x, y;
    };
    // The window field takes the first word whatever it names: a prompt or title for input and
    // file, a file pattern for exists. Variables are expanded inside quotes and outside them, so
    // M${X} becomes M7. An empty quoted text is allowed for type, where it clears the field, and a
    // bare escape needs no window.
    const Case cases[] = {
        {"input \"Name der\" \"Nacht 1\"", Kind::Input, "Name der", "", "Nacht 1", 0, 0, 0},
        {"file Speichern \"${WORK}/guide.txt\"", Kind::File, "Speichern", "", "/tmp/run 1/guide.txt", 0, 0,
         0},
        {"type frmCamOption txtSerieName M${X}", Kind::Type, "frmCamOption", "txtSerieName", "M7", 0, 0, 0},
        {"type frmCamOption txtSerieName \"\"", Kind::Type, "frmCamOption", "txtSerieName", "", 0, 0, 0},
        {"choose frmCamOption cboBinning \"2x2\"", Kind::Choose, "frmCamOption", "cboBinning", "2x2", 0, 0,
         0},
        {"popup frmCamOption Image1 512 300.5 mnuSetFocusCenter", Kind::Popup, "frmCamOption", "Image1",
         "mnuSetFocusCenter", 0, 512, 300.5},
        {"hold frmFocus cmdFocuser(1) 2.5", Kind::Hold, "frmFocus", "cmdFocuser(1)", "", 2.5, 0, 0},
        {"escape", Kind::Escape, "", "", "", 0, 0, 0},
        {"escape frmFocus", Kind::Escape, "frmFocus", "", "", 0, 0, 0},
        {"wait frmGuide cmdSingleStep", Kind::Wait, "frmGuide", "cmdSingleStep", "", 0, 0, 0},
        {"sleep 0.5", Kind::Sleep, "", "", "", 0.5, 0, 0},
        {"exists \"${WORK}/pics/M42_*.fit\"", Kind::Exists, "/tmp/run 1/pics/M42_*.fit", "", "", 0, 0, 0},
        {"gone frmFocus", Kind::Gone, "frmFocus", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const AnswerScript s = parseAnswerScript(c.line, testEnvironment);
        ASSERT_EQ(s.steps.size(), 1u) << c.line;
        const ScriptStep& step = s.steps[0];
        EXPECT_EQ(step.kind, c.kind) << c.line;
        EXPECT_EQ(step.window, c.window) << c.line;
        EXPECT_EQ(step.control, c.control) << c.line;
        EXPECT_EQ(step.text, c.text) << c.line;
        EXPECT_EQ(step.seconds, c.seconds) << c.line;
        EXPECT_EQ(step.x, c.x) << c.line;
        EXPECT_EQ(step.y, c.y) << c.line;
    }

    // All of these must be refused while the script is read, before a step runs. Durations have to
    // be finite, above zero and of bounded size, with nothing after the number, so 0, -1, nan,
    // 1e300 and 2s fail. A comparison needs above or below, a number and a second control, and an
    // unknown variable is an error instead of an empty text.
    for (const char* wrong : {"message \"x\" maybe",
                              "message \"x",
                              "dialog frmDirs",
                              "timeout -1",
                              "timeout 86401",
                              "timeout 99999999999999999999",
                              "wait a b c d",
                              "menu",
                              "input \"Name\"",
                              "file Speichern",
                              "type frmCamOption txtX",
                              "choose frmCamOption",
                              "hold frmFocus cmd",
                              "hold frmFocus cmd 0",
                              "hold frmFocus cmd -1",
                              "hold frmFocus cmd 2s",
                              "sleep",
                              "sleep 0",
                              "sleep nan",
                              "sleep inf",
                              "sleep 1e300",
                              "popup frmCamOption Image1 12 mnuSetFocusCenter",
                              "popup frmCamOption Image1 -1 2 mnu",
                              "escape a b",
                              "exists",
                              "exists \"\"",
                              "file Speichern \"${NOT_SET}/a\"",
                              "file x \"${WORK\"",
                              "press frmFocus cmd",
                              "hold frmFocus cmd until",
                              "hold frmFocus cmd until frmFocus lblFF",
                              "hold frmFocus cmd while frmFocus lblFF x",
                              "hold frmFocus cmd until frmFocus lblFF below 0.5",
                              "hold frmFocus cmd until frmFocus lblFF below half lblFM",
                              "wait frmFocus lblFF above 0 lblFM",
                              "wait frmFocus lblFF near 0.5 lblFM",
                              "gone",
                              "include",
                              "include a b",
                              "include first.answers"}) // a text of no file includes none
        EXPECT_THROW(parseAnswerScript(wrong, testEnvironment), std::invalid_argument) << wrong;
}

TEST(AnswerScript, ReadsWhatAControlMustShow)
{
    // A condition takes one of two forms. A text must be contained in what the control shows. A
    // comparison multiplies the second control's number by the share: "lblFF below 0.5 lblFM" is
    // met once lblFF is under half of lblFM.
    const AnswerScript s =
        parseAnswerScript("hold frmTeleskopMini cmdAlphaMinus until frmTeleskopMini txtRA \"23:\"\n"
                          "hold frmFocus cmdFokusPP until frmFocus lblFF below 0.5 lblFM\n"
                          "wait frmFocus lblFF above 0.7 lblFM\n");
    ASSERT_EQ(s.steps.size(), 3u);
    const ScriptStep& across = s.steps[0];
    EXPECT_EQ(across.kind, Kind::Hold);
    EXPECT_EQ(across.control, "cmdAlphaMinus");
    // A hold deals with two controls: the button is in control, and the one being watched is in
    // untilWindow and untilControl.
    EXPECT_EQ(across.untilWindow, "frmTeleskopMini");
    EXPECT_EQ(across.untilControl, "txtRA");
    EXPECT_EQ(across.text, "23:");
    EXPECT_EQ(across.compare, ScriptStep::Compare::Contains);
    EXPECT_EQ(s.steps[1].untilControl, "lblFF");
    EXPECT_EQ(s.steps[1].compare, ScriptStep::Compare::Below);
    EXPECT_EQ(s.steps[1].share, 0.5);
    EXPECT_EQ(s.steps[1].reference, "lblFM");
    EXPECT_EQ(s.steps[2].kind, Kind::Wait);
    // A wait presses nothing, so the watched control is in control itself and not in untilControl.
    EXPECT_EQ(s.steps[2].control, "lblFF");
    EXPECT_EQ(s.steps[2].compare, ScriptStep::Compare::Above);
}

TEST(AnswerScript, IncludesTheStepsOfOtherFilesOnce)
{
    test::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a script is read.
        std::ofstream(dir.str() + "/" + name) << text;
    };
    std::filesystem::create_directories(dir.str() + "/journeys");
    write("first.answers", "dialog frmSplash cmdOK\nmessage \"Standard\" ok\n");
    write("journeys/night.answers", "timeout 200\ninclude ../first.answers\nmenu mnuFileExit\n");
    const AnswerScript night = readAnswerScript(dir.str() + "/journeys/night.answers");
    EXPECT_EQ(night.timeout, std::chrono::seconds(200));
    // The include line is replaced by the two steps of first.answers, followed by the script's own
    // menu step.
    ASSERT_EQ(night.steps.size(), 3u);
    EXPECT_EQ(night.steps[0].kind, Kind::Dialog);
    EXPECT_EQ(night.steps[0].file, "../first.answers"); // its own line, of its own file, in the log
    EXPECT_EQ(night.steps[1].line, 2);
    // An empty file name marks a step of the main script. Its line is still 3, since the include
    // counts as one line however many steps it brings.
    EXPECT_EQ(night.steps[2].file, "");
    EXPECT_EQ(night.steps[2].line, 3);
    // Relative to the including file, not to where the program runs.
    EXPECT_EQ(parseAnswerScript("include first.answers\n", processEnvironment, dir.str()).steps.size(), 2u);

    // A loop, a time in an included file, a wrong line in one, a file that is not there.
    write("a.answers", "include b.answers\n");
    // Written with ./ here, so the loop must be caught although the same file goes by two
    // different names.
    write("b.answers", "menu mnuX\ninclude ./a.answers\n");
    write("timed.answers", "timeout 5\n");
    write("wrong.answers", "menu\n");
    const std::pair<const char*, const char*> cases[] = {{"a.answers", "includes itself"},
                                                         {"timed.answers", "belongs to the script itself"},
                                                         {"wrong.answers", "line 1: wrong.answers line 1"},
                                                         {"missing.answers", "cannot read"}};
    for (const auto& [name, why] : cases) {
        write("main.answers", std::string("include ") + name + "\n");
        try {
            readAnswerScript(dir.str() + "/main.answers");
            // Reached only when reading did not throw.
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            // All the cases throw the same type, so the reason in the text is what tells them
            // apart.
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}

TEST(AnswerScript, AnswersDialogsPressesButtonsAndMenuItemsInOrder)
{
    QWidget window;
    window.setObjectName("frmMain");
    auto* start = new QPushButton("Vorschau", &window);
    start->setObjectName("cmdPicStart");
    // The script's cmdPicStart(0) is found by the object name together with this index.
    start->setProperty("index", 0);
    auto* status = new QLabel(&window);
    status->setObjectName("lblMsg");
    QMenu file("Datei", &window);
    QAction* exit = file.addAction("Beenden");
    exit->setObjectName("mnuFileExit");
    file.menuAction()->setEnabled(false); // locked while the run goes on
    window.show();

    QStringList done;
    QObject::connect(start, &QPushButton::clicked, [&] {
        done << "start";
        QDialog dialog(&window);
        dialog.setObjectName("frmDirs");
        auto* ok = new QPushButton("OK", &dialog);
        ok->setObjectName("cmdEnd");
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        // exec() blocks inside the click handler, so the runner must carry out the dialog step
        // from the nested event loop, while the click that opened the dialog has not returned yet.
        if (dialog.exec() == QDialog::Accepted)
            done << "dialog";
        // The text and the unlocked menu come 200 ms after the dialog has closed. The wait step
        // therefore has to look again until the label changes, and the menu can be used once its
        // step is reached.
        QTimer::singleShot(200, [&] {
            status->setText("BildWerte: Min 1");
            file.menuAction()->setEnabled(true);
        });
    });
    QObject::connect(exit, &QAction::triggered, [&] { done << "exit"; });

    AnswerScriptRunner runner(parseAnswerScript("message \"Kamera\" yes\n"
                                                "click frmMain cmdPicStart(0)\n"
                                                "dialog frmDirs cmdEnd\n"
                                                "wait frmMain lblMsg BildWerte\n"
                                                "menu mnuFileExit\n"));
    std::string failure;
    runner.onFailure([&](const std::string& reason) { failure = reason; });
    std::shared_ptr<UiPort> ui = runner.answeringUi();
    runner.start();
    // A message step is met by the program's own call to the port. "Kamera" need only be a part of
    // the box's text.
    EXPECT_EQ(ui->msgBox({"Kamera bereit?", "", MsgButtons::YesNo}), MsgResult::Yes);
    runScript(runner, failure);
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(done, (QStringList{"start", "dialog", "exit"}));
    EXPECT_EQ(failure, "");

    // Past its end, a message box is not the script's to answer.
    ui->msgBox({"Wirklich?", "", MsgButtons::YesNo});
    // The finished script has no step left, so the box is told as a failure that quotes its text.
    EXPECT_NE(failure.find("Wirklich?"), std::string::npos) << failure;
}

// A dialog that comes right after what the user waits for (the window gone,
// before the hand's timer has looked again) is the next step's to answer; a
// wait that is not yet met keeps it from being answered.
TEST(AnswerScript, AnswersADialogThatFollowsAWaitAlreadyMet)
{
    // The same script runs twice and differs only in whether the window has gone before the box
    // opens.
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "window gone" : "window still open");
        QWidget focus;
        focus.setObjectName("frmFocus");
        focus.show();
        AnswerScriptRunner runner(parseAnswerScript("gone frmFocus\n"
                                                    "message \"Vorschaubild\" no\n"));
        std::string failure;
        runner.onFailure([&](const std::string& reason) { failure = reason; });
        std::shared_ptr<UiPort> ui = runner.answeringUi();
        runner.start();
        if (gone)
            focus.hide();
        // No events are processed between start() and this call, so the call itself has to check
        // the gone step, find it met and move on to the message step.
        const MsgResult answer =
            ui->msgBox({"Wollen sie das Vorschaubild speichern ?", "", MsgButtons::YesNo});
        if (gone) {
            EXPECT_EQ(answer, MsgResult::No);
            EXPECT_TRUE(runner.finished());
            EXPECT_EQ(failure, "");
        } else {
            // While the window is open the message step is not yet due, so the box counts as
            // unexpected and the failure names it.
            EXPECT_NE(failure.find("Vorschaubild"), std::string::npos) << failure;
        }
    }
}

TEST(AnswerScript, AnswersInputBoxesAndFileDialogsAsTyped)
{
    AnswerScriptRunner runner(parseAnswerScript("input \"Name der Einstellung\" \"Nacht 1\"\n"
                                                "file \"Speichern\" /tmp/guide.txt\n"
                                                "file \"Darkfield\" \"\"\n"
                                                "file \"Bild\" a.fit\n"
                                                "file \"Protokoll\" guide\n"
                                                "file \"Ordner\" pics\n"));
    std::string failure;
    runner.onFailure([&](const std::string& reason) { failure = reason; });
    // start() is not called in this test: the port's calls take their answers from the script by
    // themselves.
    std::shared_ptr<UiPort> ui = runner.answeringUi();
    // The typed text replaces the proposed "Default", and the step's words match although the
    // prompt ends in a colon.
    EXPECT_EQ(ui->inputBox({"Name der Einstellung:", "", "Default"}), "Nacht 1");
    // Builds a request with a start folder and a preselected filter, so that the results show what
    // comes from the script and what from the request.
    const auto dialog = [](const char* title, const char* name, const char* ext) {
        FileDialogRequest r;
        r.title = title;
        r.initialDir = "/data/korr";
        r.fileName = name;
        r.defaultExt = ext;
        r.filterIndex = 1;
        return r;
    };
    const auto saved = ui->saveFile(dialog("Protokoll Speichern", "", ""));
    ASSERT_TRUE(saved);
    // An absolute path is taken as typed, without the dialog's folder before it.
    EXPECT_EQ(saved->path, "/tmp/guide.txt");
    // A file step names no filter, so the one that the request preselected comes back.
    EXPECT_EQ(saved->filterIndex, 1);
    // The proposed name as it stands, a bare name in the dialog's folder, the default extension.
    EXPECT_EQ(ui->openFile(dialog("Festlegen der Darkfield-Datei", "DF_223015_1000", ""))->path,
              "/data/korr/DF_223015_1000");
    EXPECT_EQ(ui->openFile(dialog("Bild öffnen", "", ""))->path, "/data/korr/a.fit");
    // The typed guide replaces the proposed x and then gains .txt, as it has no extension of its
    // own.
    EXPECT_EQ(ui->saveFile(dialog("Protokoll", "x", "txt"))->path, "/data/korr/guide.txt");
    // Choosing a folder is answered by a file step too, and the bare name pics is put under the
    // start folder /data.
    EXPECT_EQ(ui->chooseDirectory("Ordner wählen", "/data"), "/data/pics");
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(failure, "");
    // With the script done, the program's own status is passed on unchanged.
    EXPECT_EQ(runner.endStatus(0), 0);

    // A program that ends before its script has failed, whatever its own status.
    AnswerScriptRunner early(parseAnswerScript("menu mnuFileExit\n"));
    EXPECT_EQ(early.endStatus(0), 3);
}

TEST(AnswerScript, FailsOnADialogItDoesNotExpect)
{
    const auto input = [](const char* prompt) {
        InputBoxRequest r;
        r.prompt = prompt;
        return r;
    };
    FileDialogRequest open;
    open.title = "Bild öffnen";
    struct Case {
        const char* script;
        // A std::function, since some cases capture the helpers above, which a plain function
        // pointer could not hold.
        std::function<void(UiPort&)> dialog;
    };
    // The cases differ in wording or in the kind of dialog. The fourth opens an input box with the
    // very text that its file step names, so matching words alone must not be enough. Where the
    // dialog has an optional result, nullopt comes back, as if the user had cancelled.
    const Case cases[] = {
        {"message \"Speichern\" no\n", [](UiPort& ui) { ui.message("Fehler beim lesen der IniDatei"); }},
        {"message \"Speichern\" no\n", [&](UiPort& ui) { EXPECT_EQ(ui.openFile(open), std::nullopt); }},
        {"input \"Name\" x\n",
         [&](UiPort& ui) { EXPECT_EQ(ui.inputBox(input("Belichtungszeit")), std::nullopt); }},
        {"file \"Speichern\" /tmp/a\n",
         [&](UiPort& ui) { EXPECT_EQ(ui.inputBox(input("Speichern")), std::nullopt); }},
        {"input \"Name\" x\n", [](UiPort& ui) { EXPECT_EQ(ui.chooseColor(0), std::nullopt); }},
    };
    for (const Case& c : cases) {
        AnswerScriptRunner runner(parseAnswerScript(c.script));
        std::string failure;
        runner.onFailure([&](const std::string& reason) { failure = reason; });
        std::shared_ptr<UiPort> ui = runner.answeringUi();
        c.dialog(*ui);
        EXPECT_FALSE(failure.empty()) << c.script;
        // A dialog that does not match leaves the step in place, so the script does not count as
        // done.
        EXPECT_FALSE(runner.finished()) << c.script;
    }
}

// A hand-box button: while it is down the box counts up, as a telescope moves.
struct HandBox {
    // Must stay the first member: the initialisers below make their widgets its children, and it
    // deletes them. The timer is declared later and so is destroyed earlier, which means no tick
    // can reach a deleted label.
    QWidget window;
    QPushButton* west = new QPushButton("W", &window);
    QLabel* ra = new QLabel("0", &window);
    QLabel* best = new QLabel("100", &window);
    QListWidget* protocol = new QListWidget(&window);
    QTimer moving;
    int presses = 0, releases = 0;
    HandBox()
    {
        window.setObjectName("frmHand");
        west->setObjectName("cmdWest");
        ra->setObjectName("txtRA");
        best->setObjectName("lblBest");
        protocol->setObjectName("lstProtokoll");
        auto* layout = new QVBoxLayout(&window);
        // The list type is spelled out because the pointers are of different widget classes and a
        // plain braced list could not be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{west, ra, best, protocol})
            layout->addWidget(w);
        QObject::connect(&moving, &QTimer::timeout,
                         [this] { ra->setText(QString::number(ra->text().toInt() + 1)); });
        QObject::connect(west, &QPushButton::pressed, [this] {
            ++presses;
            // One count per 10 ms, so a hold from 0 to 12 lasts about 120 ms.
            moving.start(10);
        });
        QObject::connect(west, &QPushButton::released, [this] {
            ++releases;
            moving.stop();
        });
        window.show();
    }
};

TEST(AnswerScript, HoldsAButtonUntilAControlShowsWhatItWaitsFor)
{
    HandBox box;
    // "Pause" has no bar in it, so it must not satisfy the third step; only the row added at 300
    // ms does.
    QTimer::singleShot(100, [&] { box.protocol->insertItem(0, "Pause"); });
    QTimer::singleShot(300, [&] { box.protocol->insertItem(0, "12 | 22:01:03 | 1.5"); });
    // The second hold starts where the first one stopped. Its limit is 0.3 times the 100 in
    // lblBest, so 31 is the first count that ends it.
    AnswerScriptRunner runner(parseAnswerScript("hold frmHand cmdWest until frmHand txtRA \"12\"\n"
                                                "hold frmHand cmdWest until frmHand txtRA above 0.3 lblBest\n"
                                                "wait frmHand lstProtokoll \"|\"\n"));
    const std::string failure = runToEnd(runner);
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(runner.finished());
    // Lets events that are still queued after the last step run before the presses and releases
    // are counted.
    QApplication::processEvents();
    // Let go once it showed 12, then once past 30 (a third of 100): never held on beyond.
    EXPECT_EQ(box.presses, 2);
    // As many releases as presses, so no button was left down between the steps.
    EXPECT_EQ(box.releases, 2);
    EXPECT_GT(box.ra->text().toInt(), 30);
    EXPECT_EQ(box.protocol->item(0)->text().left(2), "12");

    // A text that never comes: the button is let go and the script fails,
    // naming the control and what it showed last.
    HandBox stuck;
    // The first box is still open under frmHand, so this one needs another name for the script to
    // find the right window.
    stuck.window.setObjectName("frmStuck");
    // Cuts the timer off from the label, so txtRA stays at 0 however long the button is held.
    stuck.moving.disconnect();
    AnswerScript script = parseAnswerScript("hold frmStuck cmdWest until frmStuck txtRA \"23:\"\n");
    // Limits the hold to 200 ms so that the failure comes soon. It has to be set before the script
    // is moved into the runner.
    script.holdUntilBound = std::chrono::milliseconds(200);
    AnswerScriptRunner bounded(std::move(script));
    const std::string why = runToEnd(bounded);
    QApplication::processEvents();
    EXPECT_NE(why.find("txtRA never showed what it waits for (last \"0\")"), std::string::npos) << why;
    // The button must come up on failure too, since a press without its release would leave the
    // box moving.
    EXPECT_EQ(stuck.releases, 1);
}

// Refuses letters as the program's number boxes do.
class DigitsOnly : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key press before the line edit sees it. Only a text of one
    // single letter is refused, so digits, Enter and the deleting keys go through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(event)->text();
        return t.size() == 1 && t[0].isLetter();
    }
};

// Sees the Escape key anywhere, as the program's key state does.
class EscapeWatch : public QObject {
public:
    int presses = 0;
    // Counts key presses that arrive at widgets only, because Qt may hand the same press to the
    // window object first. It returns false throughout, so it watches without taking the key from
    // anyone.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++presses;
        return false;
    }
};

// A picture of 1000 x 500 pixels, rows counted from the bottom, on a widget of 200 x 100.
class Picture : public QWidget, public ScriptedPicture {
public:
    explicit Picture(QWidget* parent) : QWidget(parent)
    {
        setObjectName("Image1");
        setFixedSize(200, 100);
        QAction* centre = popup.addAction("Fokus Zentrum");
        centre->setObjectName("mnuSetFocusCenter");
        QObject::connect(centre, &QAction::triggered, [this] { chosen = "mnuSetFocusCenter"; });
        popup.addAction("Teleskop")->setObjectName("mnuSlewLX200");
    }
    std::optional<QPointF> pointOfPixel(double column, double row) const override
    {
        // Five pixels make one unit of the widget, and row 499 is its top edge. Pixel 500, 249
        // gives 500 / 5 = 100 across and (499 - 249) / 5 = 50 down.
        return QPointF(column / 5, (499 - row) / 5);
    }
    QMenu popup;
    QPointF rightClickAt;
    std::string chosen;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::RightButton)
            return;
        rightClickAt = event->position();
        // exec() returns only when the menu closes, so the popup step has to choose its item while
        // this handler is still running.
        popup.exec(event->globalPosition().toPoint());
    }
};

TEST(AnswerScript, ActsOnControlsAsAUserDoes)
{
    test::TempDir dir;
    QWidget window;
    window.setObjectName("frmCam");
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit("alt");
    name->setObjectName("txtName");
    auto* count = new QLineEdit("1");
    count->setObjectName("txtCount");
    // The filter is a child of the field it watches and is deleted together with it.
    count->installEventFilter(new DigitsOnly(count));
    auto* binning = new QComboBox;
    binning->setObjectName("cboBinning");
    binning->addItems({"1x1", "2x2", "3x3"});
    auto* list = new QListWidget;
    list->setObjectName("lstSets");
    list->addItems({"Standard", "Nacht 1"});
    auto* tabs = new QTabWidget;
    tabs->setObjectName("tabCam");
    tabs->addTab(new QWidget, "&Belichtung");
    auto* correction = new QWidget;
    auto* dark = new QCheckBox("Dunkelbild", correction);
    // The check box is on the second tab and cannot be seen until the script has chosen that tab,
    // so the order of those steps matters.
    dark->setObjectName("chkDF");
    // The script says "Korrektur" without the ampersand, so the mnemonic mark must not stand in
    // the way of the match.
    tabs->addTab(correction, "&Korrektur");
    auto* focuser = new QPushButton(">>");
    focuser->setObjectName("cmdFocuser");
    focuser->setProperty("index", 1);
    auto* picture = new Picture(nullptr);
    // Adding the widgets to the layout makes the window their parent, which is why they could be
    // created without one.
    for (QWidget* w : std::initializer_list<QWidget*>{name, count, binning, list, tabs, focuser, picture})
        layout->addWidget(w);
    window.resize(400, 600);
    window.show();

    QStringList seen;
    // textEdited is sent for typing but not for setText(), so these entries prove that the runner
    // went through real key presses.
    QObject::connect(name, &QLineEdit::textEdited, [&](const QString& t) { seen << "edited " + t; });
    QObject::connect(name, &QLineEdit::editingFinished, [&] { seen << "finished " + name->text(); });
    // activated is likewise sent only when a user picks an entry, not when code sets the current
    // index.
    QObject::connect(binning, &QComboBox::activated, [&](int i) { seen << "binning " + QString::number(i); });
    QObject::connect(list, &QListWidget::itemClicked,
                     [&](QListWidgetItem* i) { seen << "set " + i->text(); });
    QObject::connect(dark, &QCheckBox::clicked,
                     [&](bool on) { seen << QString("dark ") + (on ? "on" : "off"); });
    QElapsedTimer held;
    qint64 heldMs = -1;
    std::shared_ptr<UiPort> ui; // the box comes while the button is down
    QObject::connect(focuser, &QPushButton::pressed, [&] {
        held.start();
        // The box opens inside the pressed handler, while the hold step is still under way. It
        // must be answered by the message step after it, and the button must still stay down for
        // its full time.
        ui->message("The telescope is parked.");
    });
    QObject::connect(focuser, &QPushButton::released, [&] { heldMs = held.elapsed(); });
    EscapeWatch escapes;
    qApp->installEventFilter(&escapes);
    const std::string done = dir.str() + "/done.fit";
    QTimer::singleShot(300, [&] { std::ofstream(done) << "x"; });

    // Entries are found by a part of their text: "Nacht" picks "Nacht 1". A check box is read as
    // "[ ]" or "[x]" in front of its caption, so a wait can ask for its state. The steps depend on
    // each other from the tab onwards, and the picture's popup comes after the parked message has
    // been answered.
    AnswerScriptRunner runner(parseAnswerScript("type frmCam txtName M42\n"
                                                "type frmCam txtCount 3a5\n"
                                                "choose frmCam cboBinning 2x2\n"
                                                "choose frmCam lstSets \"Nacht\"\n"
                                                "choose frmCam tabCam Korrektur\n"
                                                "wait frmCam chkDF \"[ ] Dunkelbild\"\n"
                                                "click frmCam chkDF\n"
                                                "wait frmCam chkDF \"[x]\"\n"
                                                "hold frmCam cmdFocuser(1) 0.3\n"
                                                "message parked ok\n"
                                                "popup frmCam Image1 500 249 mnuSetFocusCenter\n"
                                                "escape\n"
                                                "exists \"" +
                                                dir.str() + "/d*.fit\"\n" + "sleep 0.2\n"));
    std::string failure;
    runner.onFailure([&](const std::string& reason) { failure = reason; });
    // The pressed handler reads this pointer by reference, so it must be filled before start()
    // lets the script press the button.
    ui = runner.answeringUi();
    runner.start();
    QElapsedTimer total;
    total.start();
    runScript(runner, failure);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(name->text(), "M42");
    EXPECT_EQ(count->text(), "35"); // the letter went to the filter, which refused it
    // The old text "alt" leaves no entry of its own: it is replaced by the first key, so the first
    // edit already reads "M". The 1 after binning is the index of "2x2", and the click on the
    // check box is seen once.
    EXPECT_EQ(seen, (QStringList{"edited M", "edited M4", "edited M42", "finished M42", "binning 1",
                                 "set Nacht 1", "dark on"}));
    EXPECT_EQ(binning->currentIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(dark->isChecked());
    // Measured from press to release, so the 0.3 seconds count in full although a message box came
    // in between.
    EXPECT_GE(heldMs, 300);
    EXPECT_EQ(picture->chosen, "mnuSetFocusCenter");
    EXPECT_EQ(picture->rightClickAt, QPointF(100, 50));
    // A key press that a widget does not use climbs to its parents and is counted at each of them,
    // so the exact number is left open.
    EXPECT_GE(escapes.presses, 1);
    EXPECT_GE(total.elapsed(), 300 + 200); // the hold and the sleep took their time
    qApp->removeEventFilter(&escapes);
}

// A scroll bar takes a typed whole number as the keyboard sets it: from its
// minimum in single steps, each step seen by its handlers, never past its maximum.
TEST(AnswerScript, TypesAValueIntoAScrollBar)
{
    QWidget window;
    window.setObjectName("frmGuide");
    auto* layout = new QVBoxLayout(&window);
    auto* x = new QScrollBar(Qt::Horizontal);
    x->setObjectName("hscMaxXScale");
    x->setRange(0, 12);
    // Set before the handler is connected, so this change does not appear among the recorded
    // values.
    x->setValue(4);
    auto* y = new QScrollBar(Qt::Vertical);
    y->setObjectName("vscMaxYScale");
    y->setRange(1, 6);
    layout->addWidget(x);
    layout->addWidget(y);
    window.show();
    QList<int> seen;
    QObject::connect(x, &QScrollBar::valueChanged, [&](int v) { seen << v; });

    AnswerScriptRunner runner(parseAnswerScript("type frmGuide hscMaxXScale 2\n"
                                                "type frmGuide vscMaxYScale 9\n"));
    const std::string failure = runToEnd(runner);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(x->value(), 2);
    // The bar stood at 4. It first jumps to its minimum 0, then goes up in single steps to the
    // typed 2, and each value is seen once.
    EXPECT_EQ(seen, (QList<int>{0, 1, 2}));
    // 9 is beyond the range of 1 to 6: the bar stops at 6 and the step still counts as carried
    // out.
    EXPECT_EQ(y->value(), 6);
}

TEST(AnswerScript, WaitsForAControlItCanUseAndFailsWhenItNeverComes)
{
    QWidget window;
    window.setObjectName("frmCam");
    auto* binning = new QComboBox(&window);
    binning->setObjectName("cboBinning");
    binning->addItem("1x1");
    window.show();
    // The entry comes later: the step waits for it.
    QTimer::singleShot(200, [&] { binning->addItem("2x2"); });
    {
        AnswerScriptRunner runner(parseAnswerScript("choose frmCam cboBinning 2x2\n"));
        // The step finds no "2x2" when it first looks, and must neither fail nor choose another
        // entry while its time lasts.
        const std::string failure = runToEnd(runner);
        EXPECT_TRUE(runner.finished());
        EXPECT_EQ(binning->currentText(), "2x2");
    }
    // A button greyed while its work runs: the wait ends when it is enabled again.
    {
        auto* single = new QPushButton("Einzelbild", &window);
        single->setObjectName("cmdSingleStep");
        single->setEnabled(false);
        // A child created after its window was shown stays hidden until it is shown itself.
        single->show();
        QTimer::singleShot(200, [&] { single->setEnabled(true); });
        AnswerScriptRunner runner(parseAnswerScript("wait frmCam cmdSingleStep\n"));
        std::string failure;
        runner.onFailure([&](const std::string& reason) { failure = reason; });
        runner.start();
        QElapsedTimer waited;
        waited.start();
        runScript(runner, failure);
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(runner.finished());
        EXPECT_TRUE(single->isEnabled());
        // Less than the full 200 ms is asked for, because the single shot was armed before this
        // clock was started.
        EXPECT_GE(waited.elapsed(), 150);
    }
    // A window that closes itself once its work is done: the wait ends when it has gone.
    {
        QWidget closing;
        closing.setObjectName("frmFocus");
        closing.show();
        // Hiding is enough for gone: the widget still exists, but there is no visible window of
        // that name any more.
        QTimer::singleShot(200, [&] { closing.hide(); });
        AnswerScriptRunner runner(parseAnswerScript("gone frmFocus\n"));
        const std::string failure = runToEnd(runner);
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(runner.finished());
        EXPECT_FALSE(closing.isVisible());
    }
    // A label takes no text, and a picture that is no picture has no pixel.
    for (const char* script :
         {"timeout 1\ntype frmCam lblMsg x\n", "timeout 1\npopup frmCam cboBinning 1 1 mnuX\n"}) {
        auto* label = new QLabel(&window);
        label->setObjectName("lblMsg");
        // Both scripts are valid when read. Their step is tried until the one second set by
        // timeout is over, and only then does the runner report it.
        AnswerScriptRunner runner(parseAnswerScript(script));
        const std::string failure = runToEnd(runner);
        EXPECT_NE(failure.find("not carried out in time"), std::string::npos) << script << failure;
    }
}

} // namespace
} // namespace kov
