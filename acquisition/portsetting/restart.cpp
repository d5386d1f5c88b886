/*
 * Prepares and carries out the program's restart after a change of camera model.
 * restartAfterModelChange() closes the main window, releases the instance lock and then launches
 * the program with the path and arguments the other two functions supply. The order matters, since
 * closing saves the model the new copy will read.
 */
#include "acquisition/portsetting/restart.h"

#include <QCoreApplication>
#include <QStringList>
#include <cctype>
#include <filesystem>

#include "acquisition/portsetting/port_links.h"
#include "core/entry/command_line.h"
#include "platform/process_launcher.h"
#include "platform/services.h"
#include "platform/system/single_instance.h"

namespace kov {

std::vector<std::string> restartArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> kept;
    for (const auto& a : arguments) {
        // Exactly "/K" or "/k" and two digits: "/K07" is dropped, while "/K7" and "/K071" are
        // kept.
        const bool model = a.size() == 4 && a[0] == '/' && (a[1] == 'K' || a[1] == 'k') &&
                           std::isdigit(static_cast<unsigned char>(a[2])) &&
                           std::isdigit(static_cast<unsigned char>(a[3]));
        if (!model)
            kept.push_back(a);
    }
    return kept;
}

std::string restartProgram()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    std::string name = exe.filename().string();
    if (QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        // The folder comes from the resolved program file, but the name from the first argument. A
        // file /opt/a/prog started through a link named partner gives /opt/a/partner.
        if (!args.isEmpty() && !args.first().isEmpty())
            name = std::filesystem::path(args.first().toStdString()).filename().string();
    }
    return (exe.parent_path() / name).string();
}

bool restartAfterModelChange()
{
    auto& close = portSettingLinks().closeMainWindow;
    if (!close || !close())
        return false;
    // This copy is ending: its claim goes now, so the new copy does not ask
    // whether to start beside it.
    if (auto* lock = dynamic_cast<LockFileInstance*>(services().instance.get()))
        lock->release();
    const std::string program = restartProgram();
    return !program.empty() && processLauncher().start(program, restartArguments(commandLine().arguments));
}

} // namespace kov
