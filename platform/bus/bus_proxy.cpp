/*
 * Makes calls to another program over the D-Bus session bus look like plain function calls, and
 * reports when that program leaves the bus. A Proxy resolves the bus name to its current owner
 * once, and its calls and property accesses all go through send(), which waits in a nested event
 * loop and turns error replies into KovError. OwnerWatch takes the same kind of name and owner
 * pair and runs a handler at most once when that owner is gone.
 */
#include "platform/bus/bus_proxy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <utility>

#include "platform/bus/bus_server.h"
#include "platform/error.h"

namespace kov::bus {
namespace {

QDBusConnection session()
{
    return QDBusConnection::sessionBus();
}

// Translates an error reply by its name, most specific case first. A name that errorNumber()
// recognises keeps its number and its text; known D-Bus errors get a fixed number and message; the
// rest become AutomationError with the remote text appended.
KovError clientError(const QDBusMessage& reply, const std::string& busName)
{
    const std::string name = reply.errorName().toStdString();
    const std::string text = reply.errorMessage().toStdString();
    if (auto number = errorNumber(name))
        return KovError(*number, text, busName);
    // These names share one meaning for the caller: no answer came from the other side. A timeout
    // counts too, so a program that is running but too slow is also reported as ServerUnavailable.
    static const char* gone[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",       "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.NoServer"};
    for (const char* g : gone)
        if (name == g)
            return KovError(client_error::ServerUnavailable, "Der RPC-Server ist nicht verfügbar.", busName);
    if (name == "org.freedesktop.DBus.Error.UnknownMethod" ||
        name == "org.freedesktop.DBus.Error.UnknownProperty" ||
        name == "org.freedesktop.DBus.Error.UnknownInterface" ||
        name == "org.freedesktop.DBus.Error.PropertyReadOnly")
        return KovError(client_error::NoSuchMember, "Objekt unterstützt diese Eigenschaft oder Methode nicht",
                        busName);
    if (name == "org.freedesktop.DBus.Error.InvalidArgs")
        return KovError(client_error::TypeMismatch, "Typen unverträglich", busName);
    return KovError(client_error::AutomationError, "Automatisierungsfehler: " + text, busName);
}

} // namespace

// Answers false both when the name is free and when there is no bus or the query fails. The
// connection is tested first because interface() is only usable on a connected bus.
bool hasOwner(const std::string& busName)
{
    QDBusConnection c = session();
    if (!c.isConnected())
        return false;
    const auto reply = c.interface()->isServiceRegistered(QString::fromStdString(busName));
    return reply.isValid() && reply.value();
}

// Binds to the owner's unique connection name, not to the well-known one. If the program restarts,
// the new instance has another unique name, so this proxy keeps failing and a new one must be
// made.
Proxy::Proxy(std::string busName, int timeoutMs) : name_(std::move(busName)), timeoutMs_(timeoutMs)
{
    QDBusConnection c = session();
    if (c.isConnected()) {
        const auto reply = c.interface()->serviceOwner(QString::fromStdString(name_));
        if (reply.isValid())
            owner_ = reply.value().toStdString();
    }
    if (owner_.empty())
        throw KovError(client_error::CannotCreate, "Objekterstellung durch ActiveX-Komponente nicht möglich",
                       name_);
}

std::vector<Value> Proxy::call(const std::string& method, const std::vector<Value>& args)
{
    return send(name_, method, args, false);
}

Value Proxy::get(const std::string& property)
{
    // The bus name doubles as the interface name of the property. Get must yield exactly one
    // value; an empty or longer reply is a type mismatch.
    auto out = send("org.freedesktop.DBus.Properties", "Get", {Value(name_), Value(property)}, false);
    if (out.size() != 1)
        throw KovError(client_error::TypeMismatch, "Typen unverträglich", name_);
    return out.front();
}

void Proxy::set(const std::string& property, const Value& value)
{
    // Set expects its third argument as a D-Bus variant, hence wrapLast. The empty reply is
    // dropped, but a refusal still throws from send().
    send("org.freedesktop.DBus.Properties", "Set", {Value(name_), Value(property), value}, true);
}

std::vector<Value> Proxy::send(const std::string& iface, const std::string& member,
                               const std::vector<Value>& args, bool wrapLast)
{
    QDBusMessage msg =
        QDBusMessage::createMethodCall(QString::fromStdString(owner_), QStringLiteral("/"),
                                       QString::fromStdString(iface), QString::fromStdString(member));
    QVariantList list;
    for (size_t i = 0; i < args.size(); ++i) {
        QVariant v = toVariant(args[i]);
        // With the three arguments of Set only index 2 is wrapped; the interface and property
        // names stay plain strings.
        if (wrapLast && i + 1 == args.size())
            v = QVariant::fromValue(QDBusVariant(v));
        list << v;
    }
    msg.setArguments(list);
    QDBusPendingCall pending = session().asyncCall(msg, timeoutMs_);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        // The answer is awaited with the program's events running: the other
        // program may call this one meanwhile.
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // Other events are handled during this wait, so the caller's state may have changed when
        // the call returns. The proxy itself must outlive the wait, since name_ is read
        // afterwards.
        loop.exec();
    }
    // A wait that the program's end cut short has no answer.
    if (!watcher.isFinished())
        throw KovError(client_error::ServerUnavailable, "Der RPC-Server ist nicht verfügbar.", name_);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw clientError(reply, name_);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw KovError(client_error::ServerUnavailable, "Der RPC-Server ist nicht verfügbar.", name_);
    // One value that cannot be converted fails the whole call, so no partial result is returned. A
    // reply without arguments gives an empty vector.
    std::vector<Value> out;
    for (const QVariant& v : reply.arguments()) {
        auto value = fromVariant(v);
        if (!value)
            throw KovError(client_error::TypeMismatch, "Typen unverträglich", name_);
        out.push_back(std::move(*value));
    }
    return out;
}

struct OwnerWatch::Watcher : QDBusServiceWatcher {
    using QDBusServiceWatcher::QDBusServiceWatcher;
    std::function<void()> gone;
    void report()
    {
        // Once: the handler may end the watch, and a name taken again later is another program.
        if (auto handler = std::exchange(gone, nullptr))
            handler();
    }
};

// The signal is connected before the owner is queried, so a departure between the two steps is not
// lost. If both notice it, report() still runs the handler only once.
OwnerWatch::OwnerWatch(const std::string& busName, const std::string& owner, std::function<void()> gone)
    : watcher_(new Watcher(QString::fromStdString(busName), session(),
                           QDBusServiceWatcher::WatchForOwnerChange, QCoreApplication::instance()))
{
    watcher_->gone = std::move(gone);
    const QString bound = QString::fromStdString(owner);
    QObject::connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, watcher_,
                     [w = watcher_, bound](const QString&, const QString& oldOwner, const QString&) {
                         // Only the loss of the bound owner counts. A change from some other
                         // owner, or from no owner to a new one, is ignored.
                         if (oldOwner == bound)
                             w->report();
                     });
    // The owner may have left between binding and watching.
    QString now;
    if (session().isConnected()) {
        const auto reply = session().interface()->serviceOwner(QString::fromStdString(busName));
        if (reply.isValid())
            now = reply.value();
    }
    // An unreachable bus leaves now empty, which also counts as gone for a non-empty owner. The
    // zero timer delays the handler until the event loop runs, after the constructor has returned.
    if (now != bound)
        QTimer::singleShot(0, watcher_, [w = watcher_] { w->report(); });
}

OwnerWatch::~OwnerWatch()
{
    // The handler may destroy this object while report() is still running on the watcher, so
    // deletion is deferred. Clearing gone first keeps late signals or a pending timer from calling
    // the handler before then.
    watcher_->gone = nullptr;
    watcher_->deleteLater();
}

} // namespace kov::bus
