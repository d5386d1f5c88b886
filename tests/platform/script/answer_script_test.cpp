// The scripted user: what a script may say, and that it answers dialogs,
// presses buttons and menu items in order, waits for what is not there yet,
// and fails on what it does not expect.
#include "platform/script/answer_script.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kov {
namespace {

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
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].kind, ScriptStep::Kind::Message);
    EXPECT_EQ(s.steps[0].window, "Wollen sie");
    EXPECT_EQ(s.steps[0].answer, MsgResult::No);
    EXPECT_EQ(s.steps[0].line, 3);
    EXPECT_EQ(s.steps[2].control, "cmdPicStart(0)");
    EXPECT_EQ(s.steps[3].control, "mnuFileExit");
    EXPECT_EQ(s.steps[4].text, "Bild Werte");

    for (const char* wrong :
         {"message \"x\" maybe", "message \"x", "dialog frmDirs", "type frmDirs txtDir 1", "timeout -1",
          "timeout 86401", "timeout 99999999999999999999", "wait a b", "menu"})
        EXPECT_THROW(parseAnswerScript(wrong), std::invalid_argument) << wrong;
}

TEST(AnswerScript, AnswersDialogsPressesButtonsAndMenuItemsInOrder)
{
    QWidget window;
    window.setObjectName("frmMain");
    auto* start = new QPushButton("Vorschau", &window);
    start->setObjectName("cmdPicStart");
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
        if (dialog.exec() == QDialog::Accepted)
            done << "dialog";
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
    EXPECT_EQ(ui->msgBox({"Kamera bereit?", "", MsgButtons::YesNo}), MsgResult::Yes);
    for (int i = 0; i < 200 && !runner.finished(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QApplication::processEvents();
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(done, (QStringList{"start", "dialog", "exit"}));
    EXPECT_EQ(failure, "");

    // Past its end, a message box is not the script's to answer.
    ui->msgBox({"Wirklich?", "", MsgButtons::YesNo});
    EXPECT_NE(failure.find("Wirklich?"), std::string::npos) << failure;
}

TEST(AnswerScript, FailsOnAnUnexpectedBoxAndOtherDialogs)
{
    for (int kind = 0; kind < 2; ++kind) {
        AnswerScriptRunner runner(parseAnswerScript("message \"Speichern\" no\n"));
        std::string failure;
        runner.onFailure([&](const std::string& reason) { failure = reason; });
        std::shared_ptr<UiPort> ui = runner.answeringUi();
        if (kind == 0)
            ui->msgBox({"Fehler beim lesen der IniDatei", "", MsgButtons::Ok});
        else {
            FileDialogRequest open;
            open.title = "Bild öffnen";
            EXPECT_EQ(ui->openFile(open), std::nullopt);
        }
        EXPECT_FALSE(failure.empty()) << kind;
        EXPECT_FALSE(runner.finished());
    }
}

} // namespace
} // namespace kov
