/*
 * Runs outside programs from a test while the test's own events go on, and sets up a private bus
 * for them. Client starts a QProcess, and its wait goes through waitUntil, which keeps dispatching
 * events, so objects this process serves can answer the very client being waited for. gdbusCall
 * puts a gdbus command line on top of that. PrivateBus writes a config, starts dbus-daemon and
 * keeps the address it prints, which environment() passes on to clients.
 */
#include "tests/platform/bus/bus_test_util.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>

namespace kov::test {

bool sessionBusAvailable()
{
    return QDBusConnection::sessionBus().isConnected();
}

// cond is tested before the clock, so it is evaluated at least once even with a timeout of 0, and
// once more after the deadline in case the last round of events made it true.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return cond();
        // This returns as soon as nothing is pending, so the short sleep after it keeps the loop
        // from spinning at full load.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

Client::Client(const std::string& program, const std::vector<std::string>& args,
               const QProcessEnvironment& env)
    : process_(std::make_unique<QProcess>())
{
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    process_->setProcessEnvironment(env);
    process_->start(QString::fromStdString(program), list);
    process_->waitForStarted(10000);
}

Client::~Client()
{
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool Client::running() const
{
    return process_->state() != QProcess::NotRunning;
}

std::string Client::outputSoFar()
{
    // Reading empties the buffer of the QProcess, so the text is gathered in out_; a later call,
    // also the one inside wait, still returns it from the start.
    out_ += process_->readAllStandardOutput().toStdString();
    return out_;
}

std::string Client::errorSoFar()
{
    err_ += process_->readAllStandardError().toStdString();
    return err_;
}

void Client::write(const std::string& text)
{
    process_->write(text.data(), static_cast<qint64>(text.size()));
}

ClientResult Client::wait(int timeoutMs)
{
    waitUntil([this] { return process_->state() == QProcess::NotRunning; }, timeoutMs);
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    ClientResult r;
    // A client that crashed or was killed above has no exit code of its own and reports -1.
    r.exitCode = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
    r.out = outputSoFar();
    r.err = errorSoFar();
    return r;
}

ClientResult runClient(const std::string& program, const std::vector<std::string>& args,
                       const QProcessEnvironment& env, int timeoutMs)
{
    Client c(program, args, env);
    return c.wait(timeoutMs);
}

std::vector<std::string> gdbusArgs(const std::string& dest, const std::string& method,
                                   const std::vector<std::string>& args)
{
    std::vector<std::string> a{"call", "--session", "--dest", dest, "--object-path", "/", "--method", method};
    a.insert(a.end(), args.begin(), args.end());
    return a;
}

ClientResult gdbusCall(const std::string& dest, const std::string& method,
                       const std::vector<std::string>& args, const QProcessEnvironment& env)
{
    return runClient("gdbus", gdbusArgs(dest, method, args), env);
}

PrivateBus::PrivateBus() : daemon_(std::make_unique<QProcess>())
{
    std::filesystem::create_directories(serviceDir());
    const auto config = dir_ / "bus.conf";
    // The temporary stream is closed at the end of this statement, so the config is written out
    // before the daemon reads it.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>session</type>\n"
           "  <listen>unix:dir="
        << dir_.str()
        << "</listen>\n  <auth>EXTERNAL</auth>\n"
           "  <servicedir>"
        << serviceDir().string()
        << "</servicedir>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n"
           "</busconfig>\n";
    // --nofork keeps the daemon a direct child, so that terminate and kill in the destructor reach
    // it.
    daemon_->start("dbus-daemon", {"--config-file=" + QString::fromStdString(config.string()), "--nofork",
                                   "--print-address=1"});
    if (!daemon_->waitForStarted(10000))
        return;
    QElapsedTimer t;
    t.start();
    std::string line;
    // The address may arrive in pieces, so text is gathered up to the first newline. If none comes
    // within about 10 s, address_ stays empty and ok() is false.
    while (t.elapsed() < 10000 && line.find('\n') == std::string::npos) {
        daemon_->waitForReadyRead(200);
        line += daemon_->readAllStandardOutput().toStdString();
    }
    if (auto nl = line.find('\n'); nl != std::string::npos)
        address_ = line.substr(0, nl);
}

PrivateBus::~PrivateBus()
{
    daemon_->terminate();
    if (!daemon_->waitForFinished(5000)) {
        daemon_->kill();
        daemon_->waitForFinished(5000);
    }
}

QProcessEnvironment PrivateBus::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address_));
    return env;
}

void PrivateBus::reloadServices()
{
    runClient("dbus-send",
              {"--bus=" + address_, "--type=method_call", "--print-reply", "--dest=org.freedesktop.DBus",
               "/org/freedesktop/DBus", "org.freedesktop.DBus.ReloadConfig"},
              environment(), 10000);
}

} // namespace kov::test
