/*
 * Turns a power request into blocking D-Bus calls and reduces each answer to a bool or an
 * optional. LogindPower decides which calls a request needs and in what order. DBusLogind makes
 * them through callOn, which shares one connection, kept in the object, between all calls. A
 * refusal under test, a bus that is not connected and an error reply all come back as the same
 * "no", so a caller cannot tell them apart.
 */
#include "platform/power/logind_power.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariant>
#include <unistd.h>

namespace kov {
namespace {

constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

bool blocksShutdown(const LogindInhibitor& inhibitor)
{
    // A "delay" inhibitor only postpones the shut-down, so it does not count as holding it off.
    if (inhibitor.mode != "block")
        return false;
    // Whole words are compared: "shutdown:sleep" splits into two entries and matches, "sleep:idle"
    // does not.
    const QStringList what = QString::fromStdString(inhibitor.what).split(':');
    return what.contains("shutdown");
}

} // namespace

bool LogindPower::request(const PowerRequest& request)
{
    switch (request.action) {
    case PowerAction::LogOff: {
        const auto session = bus_->ownSessionPath();
        // Without a session path no Terminate is sent and the request counts as not passed on.
        return session && bus_->terminateSession(*session);
    }
    // Both actions take the same path; only force decides whether the inhibitors are looked at.
    case PowerAction::ShutDown:
    case PowerAction::PowerOff:
        if (!request.force) {
            // Unforced: a program that holds the shut-down off wins.
            const auto inhibitors = bus_->listInhibitors();
            // A list that could not be read is not taken for an empty one: the unforced request
            // fails rather than override an inhibitor nobody saw.
            if (!inhibitors)
                return false;
            for (const auto& inhibitor : *inhibitors) {
                if (blocksShutdown(inhibitor))
                    return false;
            }
        }
        return bus_->powerOff(false);
    }
    return false;
}

DBusLogind::DBusLogind() : service_(kLogindService) {}

DBusLogind::DBusLogind(QDBusConnection connection, std::string service)
    : connection_(std::move(connection)), service_(std::move(service))
{
}

bool DBusLogind::refused() const
{
    return service_ == kLogindService && powerRefusedUnderTest();
}

namespace {

// One blocking call; nullopt when the bus or the service refused it.
std::optional<QDBusMessage> callOn(std::optional<QDBusConnection>& connection, const std::string& service,
                                   const QString& path, const char* interface, const char* method,
                                   const QList<QVariant>& args)
{
    // The reference is to the caller's member, so the system bus is opened by the first call and
    // reused by later ones; a connection given to the constructor is used as it is.
    if (!connection)
        connection = QDBusConnection::systemBus();
    if (!connection->isConnected())
        return std::nullopt;
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromStdString(service), path, interface, method);
    message.setArguments(args);
    // Block waits without running an event loop, so no window event or timer is handled until the
    // reply or a timeout.
    QDBusMessage reply = connection->call(message, QDBus::Block);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

} // namespace

std::optional<std::string> DBusLogind::ownSessionPath()
{
    if (refused())
        return std::nullopt;
    // The method takes an unsigned 32-bit number, and QtDBus derives the argument's type from the
    // variant, hence the cast from pid_t.
    const auto reply = callOn(connection_, service_, kManagerPath, kManagerInterface, "GetSessionByPID",
                              {QVariant::fromValue(static_cast<uint>(::getpid()))});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const QString path = reply->arguments().at(0).value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

bool DBusLogind::terminateSession(const std::string& sessionPath)
{
    if (refused())
        return false;
    return callOn(connection_, service_, QString::fromStdString(sessionPath), kSessionInterface, "Terminate",
                  {})
        .has_value();
}

std::optional<std::vector<LogindInhibitor>> DBusLogind::listInhibitors()
{
    if (refused())
        return std::nullopt;
    const auto reply = callOn(connection_, service_, kManagerPath, kManagerInterface, "ListInhibitors", {});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    std::vector<LogindInhibitor> out;
    // The const matters: it selects the reading overloads of beginArray() and beginStructure(),
    // where a non-const argument would pick the writing ones.
    const QDBusArgument arg = reply->arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        arg.beginStructure();
        // The fields must be read in the order and with the types of the reply's structure, so uid
        // and pid are extracted although they are not kept.
        arg >> what >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        out.push_back({what.toStdString(), who.toStdString(), why.toStdString(), mode.toStdString()});
    }
    arg.endArray();
    return out;
}

bool DBusLogind::powerOff(bool interactive)
{
    if (refused())
        return false;
    // The reply carries no value; that it came, and not an error, is the success.
    return callOn(connection_, service_, kManagerPath, kManagerInterface, "PowerOff", {QVariant(interactive)})
        .has_value();
}

} // namespace kov
