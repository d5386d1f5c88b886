#pragma once
// Helpers of the tests that use the session bus: outside clients (gdbus,
// dbus-send, other programs) run while this test program processes its
// events, so that it can serve them; and a private bus daemon for tests that
// run whole programs, so that their fixed names never meet another test's.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace kov::test {

// The test program reaches a session bus (the tests run under dbus-run-session).
bool sessionBusAvailable();

// Processes events until cond holds or the time is over; the last cond.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs);

struct ClientResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A program run as an outside client while the test goes on.
class Client {
public:
    Client(const std::string& program, const std::vector<std::string>& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    bool running() const;
    // Waits for its end, processing events; a client still running then is killed.
    ClientResult wait(int timeoutMs = 60000);
    // Text written so far on standard output (read without waiting).
    std::string outputSoFar();
    // The same of the standard error.
    std::string errorSoFar();
    void write(const std::string& text);
    QProcess& process() { return *process_; }

private:
    std::unique_ptr<QProcess> process_;
    std::string out_;
    std::string err_;
};

// Runs a client to its end.
ClientResult runClient(const std::string& program, const std::vector<std::string>& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 60000);

// `gdbus call --session --dest <dest> --object-path / --method <method> args...`
ClientResult gdbusCall(const std::string& dest, const std::string& method,
                       const std::vector<std::string>& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
std::vector<std::string> gdbusArgs(const std::string& dest, const std::string& method,
                                   const std::vector<std::string>& args);

// A session bus daemon of the test's own, with a folder for activation files.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    bool ok() const { return !address_.empty(); }
    const std::string& address() const { return address_; }
    // Activation files (<name>.service) go here.
    std::filesystem::path serviceDir() const { return dir_ / "services"; }
    // The system environment with this bus as session bus.
    QProcessEnvironment environment() const;
    // A folder that lives as long as the bus.
    const std::filesystem::path& folder() const { return dir_.path(); }
    // Asks the daemon to read its activation files again.
    void reloadServices();

private:
    TempDir dir_;
    std::unique_ptr<QProcess> daemon_;
    std::string address_;
};

} // namespace kov::test
