#pragma once
// The power requests through logind (org.freedesktop.login1 on the system bus).
//
//  log off    the own session's Terminate: logind ends every process of the
//             session; the session's owner needs no further permission.
//  shut down  PowerOff, unless a program holds a "block" inhibitor on
//             shutdown: then nothing happens, as programs may refuse an
//             unforced shut-down.
//  power off  (forced) PowerOff whatever inhibitors there are; logind honours
//             block inhibitors of other users only when polkit does not grant
//             org.freedesktop.login1.power-off-ignore-inhibit.
// Every call passes interactive = false: after an unattended series nobody is
// there to answer a password prompt, so polkit must allow it outright (see the
// README). "delay" inhibitors still get logind's short delay in both cases.
#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/power/power.h"

namespace kov {

struct LogindInhibitor {
    std::string what; // colon-separated: "shutdown:sleep:idle"
    std::string who;
    std::string why;
    std::string mode; // "block" or "delay"
};

// The logind calls the program makes.
class LogindBus {
public:
    virtual ~LogindBus() = default;
    // The object path of the session this process belongs to.
    virtual std::optional<std::string> ownSessionPath() = 0;
    virtual bool terminateSession(const std::string& sessionPath) = 0;
    virtual std::optional<std::vector<LogindInhibitor>> listInhibitors() = 0;
    virtual bool powerOff(bool interactive) = 0;
};

// Turns a request into logind calls.
class LogindPower : public PowerControl {
public:
    explicit LogindPower(std::shared_ptr<LogindBus> bus) : bus_(std::move(bus)) {}
    bool request(const PowerRequest& request) override;

private:
    std::shared_ptr<LogindBus> bus_;
};

inline constexpr const char* kLogindService = "org.freedesktop.login1";

// LogindBus over QtDBus. Under KOV_TEST it refuses every call to the real
// logind service name without touching the bus; a test serves a fake under
// another name on its own bus.
class DBusLogind : public LogindBus {
public:
    // The real logind on the system bus.
    DBusLogind();
    DBusLogind(QDBusConnection connection, std::string service);
    std::optional<std::string> ownSessionPath() override;
    bool terminateSession(const std::string& sessionPath) override;
    std::optional<std::vector<LogindInhibitor>> listInhibitors() override;
    bool powerOff(bool interactive) override;

private:
    bool refused() const;
    std::optional<QDBusConnection> connection_;
    std::string service_;
};

} // namespace kov
