// kovex: installs the real platform services, runs the entry and the main
// window's start-up, and keeps running while the main window is open.
#include <QAction>
#include <QApplication>
#include <cstring>
#include <memory>

#include "app/automation/automation.h"
#include "app/windows/program_windows.h"
#include "core/entry/command_line.h"
#include "core/entry/entry.h"
#include "display/mainwindow/frm_main.h"
#include "frame/record/pixel_buffer.h"
#include "platform/error.h"
#include "platform/qt/production_services.h"
#include "platform/qt/qt_ui_port.h"
#include "platform/script/answer_script.h"
#include "platform/services.h"

int main(int argc, char** argv)
{
    // Started for an automation client (bus activation): the client is told
    // to start the program first, and this copy ends. No window, no settings.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-Embedding") == 0) {
            QCoreApplication automationStart(argc, argv);
            return kov::refuseAutomationStart();
        }
    }
    QApplication app(argc, argv);
    // The program's path as started, made absolute against the working folder it
    // was started in: the start-up makes the program folder the working folder.
    const std::string programPath = kov::startedProgramPath();
    kov::keepFrameMemory();
    // The program ends when its main window closes, not when the last dialog of the start does.
    app.setQuitOnLastWindowClosed(false);
    kov::installProductionServices();
    kov::installQtGermanTranslations();
    // An unattended start (CI): a scripted user answers the dialogs. Only when asked for.
    std::unique_ptr<kov::AnswerScriptRunner> script = kov::answerScriptFromEnvironment();
    if (script) {
        kov::services().ui = script->answeringUi();
        script->start();
    }

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    kov::commandLine() = kov::parseCommandLine(args);

    std::unique_ptr<kov::FrmMain> mainWindow;
    // The windows of other parts that the main window opens, wired before it loads.
    kov::installProgramWindows([&] { return mainWindow.get(); });
    kov::installAutomation();
    kov::StartEnd end = kov::StartEnd::Failed;
    try {
        const bool started = kov::Main([&] {
            mainWindow = std::make_unique<kov::FrmMain>();
            kov::connectProgramMenus(*mainWindow);
            end = mainWindow->load(kov::commandLine());
        });
        if (!started)
            return 0;
    } catch (const kov::KovError& e) {
        // A start by an automation client is refused with its own description.
        kov::ui().message(e.description());
        return 1;
    }
    if (mainWindow)
        mainWindow->setOnUnloaded([&app] { app.quit(); });
    std::unique_ptr<kov::AutomationServer> automation;
    switch (end) {
    case kov::StartEnd::Done:
        // Outside programs reach the running copy from here on. The activation files come
        // first, so a client that sees the names served finds them written.
        kov::registerAutomationActivation(programPath);
        automation = std::make_unique<kov::AutomationServer>();
        break;
    case kov::StartEnd::Embedding:
        // Not reached: a copy started for an automation client ends above.
        break;
    default: {
        // Refused disclaimer, no camera, or a start that failed (already shown): the program
        // ends without saving anything.
        const int status = end == kov::StartEnd::Failed ? 1 : 0;
        return script ? script->endStatus(status) : status;
    }
    }
    const int status = app.exec();
    // An unattended run that ended before its script did has failed.
    return script ? script->endStatus(status) : status;
}
