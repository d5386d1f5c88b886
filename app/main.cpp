// kovex: installs the real platform services, runs the entry and the main
// window's start-up, and keeps running while the main window is open.
#include <QAction>
#include <QApplication>
#include <cstring>
#include <memory>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camtest/frm_camtest.h"
#include "acquisition/camwindow/frm_cam_option.h"
#include "acquisition/portsetting/frm_port_setting.h"
#include "acquisition/portsetting/port_links.h"
#include "acquisition/portsetting/restart.h"
#include "acquisition/progress/frm_msg.h"
#include "app/automation/automation.h"
#include "core/entry/command_line.h"
#include "core/entry/entry.h"
#include "display/jpegimport/jpeg_import.h"
#include "display/mainwindow/frm_main.h"
#include "display/mainwindow/picture_menus.h"
#include "display/model/main_link.h"
#include "display/picsave/picture_save.h"
#include "display/picwindow/frm_document.h"
#include "frame/io/picture_files.h"
#include "frame/record/pixel_buffer.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/focus/frm_focus.h"
#include "guiding/window/frm_guide.h"
#include "platform/error.h"
#include "platform/qt/production_services.h"
#include "platform/qt/qt_ui_port.h"
#include "platform/script/answer_script.h"
#include "platform/services.h"
#include "telescope/goto/frm_teleskop_goto.h"
#include "telescope/handbox/frm_teleskop_mini.h"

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
    kov::installPictureLoader(); // the demo picture loads through LoadCCDFrame
    kov::installPictureWindows();
    kov::installCameraWindow();
    kov::installProgressWindow(); // the runs' progress window
    // Other windows and automation clients reach the camera window through its program-state entry.
    kov::cameraWindowLinks().openWindow = []() -> kov::CamWindow* {
        kov::FrmCamOption* open = kov::openCameraWindow();
        return open && open->logic().loaded() ? &open->logic() : nullptr;
    };
    kov::cameraWindowLinks().loadWindow = [] {
        if (auto& show = kov::mainLink().hooks.showCameraWindow)
            show();
    };
    kov::installCamTest();
    kov::installJpegImport();
    kov::installAutomation();
    // A frame saved as BMP or JPEG is written as displayed.
    kov::pictureDisplayLink().SaveAsBMP = [](kov::CCDFrame& f, const std::string& p) {
        kov::SaveFrameAsBMP(f, p);
    };
    kov::pictureDisplayLink().SaveAsJPG = [](kov::CCDFrame& f, const std::string& p) {
        kov::SaveFrameAsJPG(f, p);
    };
    kov::mainLink().hooks.showPortSetting = [&] { kov::showPortSetting(mainWindow.get()); };
    // The telescope hand box opens inside the main window and holds the telescope while open.
    kov::mainLink().hooks.showTelescope = [] {
        kov::showTeleskopMini(kov::mainLink().window.addInnerWindow);
    };
    // The hand box's "LX200" button opens the goto window inside the main window too.
    kov::installTeleskopGoto([](QWidget* w) { kov::mainLink().window.addInnerWindow(w); });
    kov::mainLink().hooks.restartAfterModelChange = [] { return kov::restartAfterModelChange(); };
    kov::PortSettingLinks& ports = kov::portSettingLinks();
    ports.closeMainWindow = [&] { return mainWindow && mainWindow->close(); };
    kov::StartEnd end = kov::StartEnd::Failed;
    try {
        const bool started = kov::Main([&] {
            mainWindow = std::make_unique<kov::FrmMain>();
            kov::connectPictureMenus(*mainWindow);
            kov::connectCameraMenus(mainWindow.get());
            kov::connectGuideMenus(mainWindow.get());
            kov::installGuideControls();
            kov::connectFocusMenu(mainWindow.get());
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
