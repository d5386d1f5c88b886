#pragma once
// The program's automation classes on the session bus, as a running copy
// serves them: ExtControl as "<title>.ExtControl" and the telescope driver
// class as "<title>.Telescope" (Kovex, or KvGuide for a copy started through
// a `kvguide` link). A copy started for an automation client ("-Embedding",
// as bus activation starts it) never lives on hidden: it refuses every call
// with error 425 and ends.
#include <memory>
#include <string>
#include <vector>

namespace kov {

namespace bus {
class BusObject;
}

// Wires the automation classes into the program before the main window
// loads: ExtControl opens the camera window through the main window's menu
// command, and the driver class can be created by its ProgID in this program.
void installAutomation();

// The classes served while the object lives. A name another program owns (a
// copy of the same title runs already) is written to the trace and left; the
// copy runs on without it.
class AutomationServer {
public:
    AutomationServer();
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;
    // The ProgIDs this copy serves.
    std::vector<std::string> served() const;

private:
    std::vector<std::unique_ptr<bus::BusObject>> objects_;
};

// A copy started for an automation client: it takes the two names, so that
// the client the bus started it for reaches it, answers every call with
// error 425 "Starten sie zuerst '<title>'!" and ends after the first answer,
// or after idleMs without a call, or at once when it got neither name. The
// program's exit code.
int refuseAutomationStart(int idleMs = 30000);

// Where the activation files go: $XDG_DATA_HOME/dbus-1/services (default
// ~/.local/share/dbus-1/services), which the session bus reads.
std::string activationFolder();
// The program as the command that started it, as an absolute path (a
// `kvguide` link keeps its name, so an activated copy has the same title). A
// relative command is taken against the working folder, so ask before the
// start-up changes it.
std::string startedProgramPath();
// Writes "<title>.ExtControl.service" and "<title>.Telescope.service" there,
// each naming `programPath -Embedding`, so that a client calling a name
// nobody serves starts a copy that tells it to start the program first. A
// file that already says so is left alone; a failure is traced.
void registerAutomationActivation(const std::string& programPath);

} // namespace kov
