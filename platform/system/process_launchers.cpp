/*
 * Two ways to answer a request to start a program: hand it to Qt as a detached process, or throw
 * without starting anything.
 */
#include "platform/system/process_launchers.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kov {

bool QtProcessLauncher::start(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const auto& a : arguments)
        args << QString::fromStdString(a);
    // The result tells only whether the start worked; the detached program's exit code does not
    // come back.
    return QProcess::startDetached(QString::fromStdString(program), args);
}

bool RefusingLauncher::start(const std::string& program, const std::vector<std::string>&)
{
    throw std::logic_error("starting \"" + program +
                           "\" refused: KOV_TEST is set and no launcher was installed");
}

} // namespace kov
