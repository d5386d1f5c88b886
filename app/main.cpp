// kovex: installs the real platform services, runs the entry and shows the main window.
#include <QApplication>
#include <memory>

#include "app/placeholder_main_window.h"
#include "core/entry/command_line.h"
#include "core/entry/entry.h"
#include "core/entry/startup.h"
#include "platform/qt/qt_ui_port.h"
#include "platform/services.h"
#include "platform/system/escape_key_state.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kov::Services& s = kov::services();
    s.ui = std::make_shared<kov::QtUiPort>();
    auto keys = std::make_shared<kov::EscapeKeyState>();
    keys->install();
    s.keys = keys;

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    kov::commandLine() = kov::parseCommandLine(args);

    std::unique_ptr<kov::PlaceholderMainWindow> mainWindow;
    const bool started = kov::Main([&] {
        mainWindow = std::make_unique<kov::PlaceholderMainWindow>();
        // The load: the foundation's steps first; the settings and the rest follow
        // with the main window's own issue.
        kov::startProgramCore(kov::commandLine());
        mainWindow->show();
    });
    if (!started)
        return 0;
    return app.exec();
}
