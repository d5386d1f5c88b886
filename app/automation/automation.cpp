/*
 * Puts the program's two automation classes on the session bus, either to serve them or to refuse
 * their callers. AutomationServer and refuseAutomationStart both take the list from classes and
 * wrap each entry in a BusObject that must claim its name. registerAutomationActivation writes the
 * files that let the bus start a copy with -Embedding, and main sends such a copy to
 * refuseAutomationStart. The names in those files must match the ones in classes, or the started
 * copy would not own the name the client asked for.
 */
#include "app/automation/automation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquisition/automation/ext_control.h"
#include "core/entry/command_line.h"
#include "core/entry/trace.h"
#include "platform/bus/bus_server.h"
#include "platform/services.h"
#include "telescope/automation/own_driver_bus.h"
#include "telescope/automation/telescope_driver.h"

namespace kov {
namespace {

struct Served {
    std::string progId;
    bus::Interface iface;
};

// Builds a new list on each call, because the users move the interfaces out of it.
std::vector<Served> classes()
{
    return {{programTitle() + ".ExtControl", extControlInterface()},
            {ownDriverProgId(), ownDriverInterface()}};
}

// The Exec line quotes the path for the bus's shell-like reading.
std::string quoted(const std::string& path)
{
    // A quote inside the path closes the quoted part, adds an escaped quote and opens it again:
    // a'b becomes 'a'\''b'.
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

void installAutomation()
{
    registerOwnDriver();
}

AutomationServer::AutomationServer()
{
    // Each class stands alone: a failure is traced and skips only that one. The connection is
    // tested before the claim so that the trace can tell a missing bus from a taken name.
    for (Served& c : classes()) {
        auto object = std::make_unique<bus::BusObject>(c.progId, std::move(c.iface));
        if (!object->connected()) {
            writeTraceFile("Automation: keine Verbindung zum Session-Bus, " + c.progId +
                           " wird nicht bedient");
            continue;
        }
        if (!object->claim()) {
            writeTraceFile("Automation: der Name " + c.progId +
                           " gehört schon einem anderen Programm, er wird nicht bedient");
            continue;
        }
        objects_.push_back(std::move(object));
    }
}

// Defined here because the header only declares BusObject, and unique_ptr needs the full type to
// delete it.
AutomationServer::~AutomationServer() = default;

std::vector<std::string> AutomationServer::served() const
{
    std::vector<std::string> names;
    for (const auto& o : objects_)
        names.push_back(o->name());
    return names;
}

int refuseAutomationStart(int idleMs)
{
    QEventLoop loop;
    bool answered = false;
    std::vector<std::unique_ptr<bus::BusObject>> objects;
    for (Served& c : classes()) {
        // The gate has to be set before the interface is moved into the bus object on the next
        // line.
        c.iface.gate = [] { throw startByAutomationError(); };
        auto object = std::make_unique<bus::BusObject>(c.progId, std::move(c.iface));
        if (!object->claim())
            continue;
        // The callback holds references to loop and answered. Both are declared before objects and
        // so outlive the bus objects that call it.
        object->setAfterReply([&] {
            answered = true;
            loop.quit();
        });
        objects.push_back(std::move(object));
    }
    if (objects.empty())
        return 1;
    // Ends the wait if no client calls; the first answer ends it sooner.
    QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The refusal must reach the client before the program ends.
    for (auto& o : objects)
        o->flush();
    return answered ? 1 : 0;
}

std::string activationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/dbus-1/services";
}

std::string startedProgramPath()
{
    const QStringList args = QCoreApplication::arguments();
    if (args.isEmpty())
        return {};
    const QString first = args.front();
    // A command with a slash is taken against the working folder; a bare name is searched in PATH.
    // If that finds nothing the result is empty, and registerAutomationActivation then does
    // nothing.
    if (first.contains('/'))
        return QFileInfo(first).absoluteFilePath().toStdString();
    return QStandardPaths::findExecutable(first).toStdString();
}

void registerAutomationActivation(const std::string& programPath)
{
    if (programPath.empty())
        return;
    namespace fs = std::filesystem;
    const fs::path folder = activationFolder();
    std::error_code ec;
    // An error here is not reported by itself: without the folder, the write below fails and is
    // traced.
    fs::create_directories(folder, ec);
    for (const std::string& progId : {programTitle() + ".ExtControl", ownDriverProgId()}) {
        const std::string text =
            "[D-BUS Service]\nName=" + progId + "\nExec=" + quoted(programPath) + " -Embedding\n";
        const fs::path file = folder / (progId + ".service");
        std::ifstream in(file);
        std::stringstream old;
        old << in.rdbuf();
        // A file that does not exist fails the stream test and is written anew.
        if (in && old.str() == text)
            continue;
        // Written under a second name and then renamed over the old file, so the bus never reads a
        // half-written one. The inner block closes the stream before the rename.
        const fs::path temp = folder / (progId + ".service.new");
        {
            std::ofstream out(temp, std::ios::trunc);
            out << text;
            // Flushing brings out write errors, such as a full disk, while the old file is still
            // untouched.
            if (!out.flush()) {
                writeTraceFile("Automation: " + file.string() + " kann nicht geschrieben werden");
                fs::remove(temp, ec);
                continue;
            }
        }
        fs::rename(temp, file, ec);
        if (ec)
            writeTraceFile("Automation: " + file.string() +
                           " kann nicht geschrieben werden: " + ec.message());
    }
}

} // namespace kov
