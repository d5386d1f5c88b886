/*
 * Serves one automation class as the object "/" on a session bus connection of its own. A method
 * call enters through handleMessage, which answers introspection and peer requests at once and
 * puts the rest in a queue; runNext later takes one message, lets dispatch check and run it, and
 * sends the result or the exception as the reply. The gate and the creation of a client's instance
 * come after the checks and before the member, and a bus watch releases the instance when its
 * client leaves. The object is registered on construction, while claim() must be called for
 * clients to find it by its name.
 */
#include "platform/bus/bus_server.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <atomic>
#include <deque>
#include <exception>
#include <set>

#include "platform/error.h"

namespace kov::bus {
namespace {

// The interfaces handled apart from the class's own. The error prefix below is used both to write
// and to read error names, so the two directions stay in step.
constexpr const char* kIntrospectable = "org.freedesktop.DBus.Introspectable";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kPeer = "org.freedesktop.DBus.Peer";
constexpr const char* kErrorPrefix = "Kovex.Error.E";

// An error reply of the bus's own kinds (unknown member, bad arguments).
struct BusFault {
    // The full D-Bus error name, sent unchanged; a KovError instead gets its name from errorName.
    QString name;
    QString text;
};

// Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character never
// equal one of these four ASCII characters. An apostrophe may stay as it is, since the attributes
// built here are quoted with double quotes.
std::string escapeXml(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string argXml(const Arg& a, const char* direction)
{
    return "      <arg name=\"" + escapeXml(a.name) + "\" type=\"" + std::string(1, signatureOf(a.type)) +
           "\" direction=\"" + direction + "\"/>\n";
}

} // namespace

// The cast keeps a minus sign out of the name: 0x800706BA is -2147023174 as an int32_t and gives
// "Kovex.Error.E2147944122", while 13 gives "Kovex.Error.E13".
std::string errorName(int32_t number)
{
    return kErrorPrefix + std::to_string(static_cast<uint32_t>(number));
}

std::optional<int32_t> errorNumber(const std::string& name)
{
    const std::string prefix = kErrorPrefix;
    // At least one character must follow the prefix, so the bare prefix is not read as number 0.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    uint64_t n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // The range is tested before each multiplication, so n is at most 4294967295 when it is
        // multiplied by ten and cannot overflow 64 bits. The last digit may still push it over the
        // limit, which the test after the loop catches.
        if (name[i] < '0' || name[i] > '9' || n > 0xFFFFFFFFull)
            return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(name[i] - '0');
    }
    if (n > 0xFFFFFFFFull)
        return std::nullopt;
    // Reverses errorName: 2147944122 becomes the negative number of 0x800706BA again.
    return static_cast<int32_t>(static_cast<uint32_t>(n));
}

// Lists all in-arguments of a method, including those a client may leave out, because the format
// built here carries no mark for optional ones. A property with an empty setter is announced as
// read-only, the same condition under which Set refuses it.
std::string introspectionXml(const std::string& name, const Interface& iface)
{
    std::string x = "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n";
    x += "  <interface name=\"" + escapeXml(name) + "\">\n";
    for (const Method& m : iface.methods) {
        x += "    <method name=\"" + escapeXml(m.name) + "\">\n";
        for (const Arg& a : m.in)
            x += argXml(a, "in");
        for (const Arg& a : m.out)
            x += argXml(a, "out");
        x += "    </method>\n";
    }
    for (const Property& p : iface.properties)
        x += "    <property name=\"" + escapeXml(p.name) + "\" type=\"" +
             std::string(1, signatureOf(p.type)) + "\" access=\"" + (p.set ? "readwrite" : "read") + "\"/>\n";
    x += "  </interface>\n";
    // The standard interfaces are fixed text, as handleMessage and properties() answer them the
    // same way for each class. A change to what those two accept has to be repeated here.
    x += "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
         "    <method name=\"Introspect\">\n      <arg name=\"xml\" type=\"s\" direction=\"out\"/>\n"
         "    </method>\n  </interface>\n"
         "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
         "    <method name=\"Get\">\n      <arg name=\"interface\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n    </method>\n"
         "    <method name=\"Set\">\n      <arg name=\"interface\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n    </method>\n"
         "    <method name=\"GetAll\">\n      <arg name=\"interface\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n    </method>\n"
         "  </interface>\n"
         "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
         "    <method name=\"Ping\"/>\n"
         "    <method name=\"GetMachineId\">\n      <arg name=\"id\" type=\"s\" direction=\"out\"/>\n"
         "    </method>\n  </interface>\n";
    x += "</node>\n";
    return x;
}

// The object "/" of one served class: it takes every message for the path,
// answers the introspection at once and queues everything else.
class BusObject::Impl : public QDBusVirtualObject {
public:
    Impl(std::string name, Interface iface) : name_(std::move(name)), iface_(std::move(iface))
    {
        // Connection names must differ within the process: connectToBus with a name already in use
        // hands back the existing connection, and two objects would then compete for "/". The
        // first object gets "kov-bus-1".
        static std::atomic<int> counter{0};
        connName_ = QStringLiteral("kov-bus-%1").arg(++counter);
        conn_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connName_));
        // Without a bus, registered_ stays false and watcher_ null; connected() then reports false
        // and claim() refuses.
        if (!conn_->isConnected())
            return;
        // SingleNode covers "/" alone, not paths below it. Registering here, ahead of claim(),
        // means that a client which sees the name also finds the object.
        registered_ = conn_->registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SingleNode);
        watcher_ = new QDBusServiceWatcher(this);
        watcher_->setConnection(*conn_);
        // The watched services are the unique names of clients, so losing an owner means that the
        // client has left the bus.
        watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString& sender) { clientLeft(sender.toStdString()); });
    }

    ~Impl() override
    {
        // Undoes only what succeeded: the object if it was registered, the name if claim()
        // obtained it.
        if (conn_ && conn_->isConnected()) {
            if (registered_)
                conn_->unregisterObject(QStringLiteral("/"));
            if (claimed_)
                conn_->interface()->unregisterService(QString::fromStdString(name_));
        }
        // The handle goes before the name is disconnected, because Qt keeps a connection open
        // while copies of it exist.
        conn_.reset();
        QDBusConnection::disconnectFromBus(connName_);
    }

    QString introspect(const QString&) const override
    {
        // Only the interface part; the full document is answered in handleMessage.
        return {};
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells Qt that the message was not handled here.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString iface = message.interface();
        if (iface == QLatin1String(kIntrospectable) && message.member() == QLatin1String("Introspect")) {
            connection.send(message.createReply(QString::fromStdString(introspectionXml(name_, iface_))));
            return true;
        }
        // Like Introspect, peer requests bypass the queue, so they neither pass the gate nor
        // create an instance for the sender.
        if (iface == QLatin1String(kPeer)) {
            if (message.member() == QLatin1String("Ping"))
                connection.send(message.createReply());
            else
                connection.send(message.createReply(QString::fromLatin1(QDBusConnection::localMachineId())));
            return true;
        }
        // The answer does not exist yet when this function returns; runNext sends it later from
        // the stored copy of the message.
        message.setDelayedReply(true);
        queue_.push_back(message);
        // One runNext is posted for each queued message, so every entry gets its turn. The queued
        // connection returns to the event loop first, and a member that processes events while it
        // waits lets the following messages run inside that wait.
        QMetaObject::invokeMethod(
            this, [this] { runNext(); }, Qt::QueuedConnection);
        return true;
    }

    // Includes the registration of "/", so claim() cannot publish a name that has no object behind
    // it.
    bool connected() const { return conn_ && conn_->isConnected() && registered_; }

    bool claim()
    {
        if (!connected())
            return false;
        // With DontQueueService a name that is taken is refused at once instead of being handed
        // over later, and with DontAllowReplacement another program cannot take it away
        // afterwards.
        const auto reply = conn_->interface()->registerService(
            QString::fromStdString(name_), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        claimed_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
        return claimed_;
    }

    void flush()
    {
        // Messages on one connection go out in order: a round trip to the bus
        // returns only after everything handed over before it has been sent.
        if (connected())
            conn_->call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }

    const std::string& name() const { return name_; }
    // Called at the end of runNext, after error replies too, but not after the introspection and
    // peer answers.
    std::function<void()> afterReply;

private:
    void runNext()
    {
        if (queue_.empty())
            return;
        // The message is copied and removed before it runs. A member that processes events can
        // re-enter runNext, which must then find the next message and not this one again.
        const QDBusMessage message = queue_.front();
        queue_.pop_front();
        QDBusMessage reply;
        // Each kind of exception becomes an error reply: a BusFault keeps its D-Bus name, a
        // KovError carries its number in the name, and other standard exceptions are sent as
        // number 440.
        try {
            reply = message.createReply(dispatch(message));
        } catch (const BusFault& f) {
            reply = message.createErrorReply(f.name, f.text);
        } catch (const KovError& e) {
            reply = message.createErrorReply(QString::fromStdString(errorName(e.number())),
                                             QString::fromStdString(e.description()));
        } catch (const std::exception& e) {
            // Not one of the program's errors: the client still learns what happened.
            reply =
                message.createErrorReply(QString::fromStdString(errorName(440)), QString::fromUtf8(e.what()));
        }
        if (conn_)
            conn_->send(reply);
        // The hook is copied first, so that it may call setAfterReply without destroying the
        // function that is running.
        if (auto hook = afterReply)
            hook();
    }

    // Checks interface, member, argument count and argument types in that order, and only then
    // calls enter(). A call refused by one of these checks has therefore not created an instance.
    QVariantList dispatch(const QDBusMessage& message)
    {
        // For a received message, service() is the unique bus name of the sender, the key under
        // which its instance is kept.
        const std::string sender = message.service().toStdString();
        const QString iface = message.interface();
        const std::string member = message.member().toStdString();
        if (iface == QLatin1String(kProperties))
            return properties(message, sender, member);
        // D-Bus lets a caller omit the interface, so an empty one is taken to mean this class.
        if (!iface.isEmpty() && iface.toStdString() != name_)
            throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                           QStringLiteral("No interface %1 at /").arg(iface)};
        const Method* m = findMethod(member);
        if (!m)
            throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                           QStringLiteral("No method %1").arg(message.member())};
        const QVariantList in = message.arguments();
        const size_t given = static_cast<size_t>(in.size());
        // With three declared arguments of which one is optional, two or three are accepted; one
        // is refused because 1 + 1 < 3. Adding on the left avoids an unsigned subtraction that
        // could wrap below zero.
        if (given > m->in.size() || given + m->optional < m->in.size())
            throw invalidArgs(member);
        Call call{sender, {}};
        // Only the arguments given are converted, so a member must look at args.size() before it
        // reads an optional one.
        for (size_t i = 0; i < given; ++i) {
            auto v = convert(in[static_cast<qsizetype>(i)], m->in[i].type);
            if (!v)
                throw invalidArgs(member);
            call.args.push_back(std::move(*v));
        }
        enter(sender);
        // The results travel in the types of the values returned and are not compared with the
        // declared out-arguments, so run has to return values that match its declaration.
        const std::vector<Value> out = m->run(call);
        QVariantList result;
        for (const Value& v : out)
            result << toVariant(v);
        return result;
    }

    QVariantList properties(const QDBusMessage& message, const std::string& sender, const std::string& member)
    {
        const QVariantList in = message.arguments();
        // Get, Set and GetAll all take the interface name as their first argument; as with
        // methods, an empty one stands for this class.
        if (in.isEmpty() || in[0].metaType().id() != QMetaType::QString)
            throw invalidArgs(member);
        const QString iface = in[0].toString();
        if (!iface.isEmpty() && iface.toStdString() != name_)
            throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                           QStringLiteral("No interface %1 at /").arg(iface)};
        // Handled before the property name is looked at, as GetAll has none. An error from enter()
        // fails the whole request, whereas a KovError from a single getter only drops that
        // property.
        if (member == "GetAll") {
            enter(sender);
            QVariantMap all;
            Call call{sender, {}};
            for (const Property& p : iface_.properties) {
                // A property that cannot be read now (not connected) is left out.
                try {
                    all.insert(QString::fromStdString(p.name), toVariant(p.get(call)));
                } catch (const KovError&) {
                }
            }
            return {all};
        }
        if (in.size() < 2 || in[1].metaType().id() != QMetaType::QString)
            throw invalidArgs(member);
        const std::string prop = in[1].toString().toStdString();
        const Property* p = findProperty(prop);
        if (!p)
            throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                           QStringLiteral("No property %1").arg(in[1].toString())};
        Call call{sender, {}};
        if (member == "Get" && in.size() == 2) {
            enter(sender);
            // Get is declared to return the type v, so the value is wrapped in a QDBusVariant and
            // does not go out as a bare number or string.
            return {QVariant::fromValue(QDBusVariant(toVariant(p->get(call))))};
        }
        if (member == "Set" && in.size() == 3) {
            // Read-only is reported before the value is examined, so such a property gives this
            // error even when the value has the wrong type.
            if (!p->set)
                throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                               QStringLiteral("Property %1 is read-only").arg(in[1].toString())};
            // convert also unwraps the variant in which Set carries its value. It runs before
            // enter(), so an unsuitable value creates no instance.
            auto v = convert(in[2], p->type);
            if (!v)
                throw invalidArgs(prop);
            enter(sender);
            p->set(call, *v);
            return {};
        }
        throw BusFault{QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                       QStringLiteral("No method %1").arg(message.member())};
    }

    // The gate, then the client's instance on its first call.
    void enter(const std::string& sender)
    {
        // An exception from the gate leaves here at once and becomes the reply; no instance is
        // created then.
        if (iface_.gate)
            iface_.gate();
        // A class without create keeps no record of its clients, so its release is not called
        // either.
        if (!iface_.create || clients_.count(sender))
            return;
        // The client is recorded only once create has returned. If create raises, the set stays
        // unchanged, and that is what lets the next call try again.
        iface_.create(sender);
        clients_.insert(sender);
        watcher_->addWatchedService(QString::fromStdString(sender));
        // A client that left before the watch began is released now.
        const auto there = conn_->interface()->isServiceRegistered(QString::fromStdString(sender));
        // The order matters: the watch starts first and the question follows, so a client that
        // leaves in between is noticed by at least one of them. If both notice it, clientLeft
        // ignores the second report.
        if (there.isValid() && !there.value())
            clientLeft(sender);
    }

    void clientLeft(const std::string& sender)
    {
        // Erasing doubles as the test whether the client has an instance, so release runs once for
        // each recorded client, however often its departure is reported.
        if (!clients_.erase(sender))
            return;
        watcher_->removeWatchedService(QString::fromStdString(sender));
        if (iface_.release)
            iface_.release(sender);
    }

    // Returns the fault for the caller to throw. The text names the method, or the property when a
    // Set value does not convert.
    static BusFault invalidArgs(const std::string& member)
    {
        return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                QStringLiteral("Wrong arguments for %1").arg(QString::fromStdString(member))};
    }

    // Matches the exact name, case included. The pointer stays valid while a member runs, since
    // iface_ is not changed after construction.
    const Method* findMethod(const std::string& member) const
    {
        for (const Method& m : iface_.methods)
            if (m.name == member)
                return &m;
        return nullptr;
    }

    const Property* findProperty(const std::string& prop) const
    {
        for (const Property& p : iface_.properties)
            if (p.name == prop)
                return &p;
        return nullptr;
    }

    std::string name_;
    Interface iface_;
    QString connName_;
    std::unique_ptr<QDBusConnection> conn_;
    bool registered_ = false;
    bool claimed_ = false;
    // Calls received but not yet started; the one being run is no longer in it.
    std::deque<QDBusMessage> queue_;
    // Unique bus names of the clients whose instance has been created and not yet released.
    std::set<std::string> clients_;
    // A child of this object, which deletes it; null when there was no bus.
    QDBusServiceWatcher* watcher_ = nullptr;
};

// The object can already be reached under the unique name of its connection; the well-known name
// follows with claim().
BusObject::BusObject(std::string name, Interface iface)
    : impl_(std::make_unique<Impl>(std::move(name), std::move(iface)))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that class.
BusObject::~BusObject() = default;

bool BusObject::connected() const
{
    return impl_->connected();
}

bool BusObject::claim()
{
    return impl_->claim();
}

const std::string& BusObject::name() const
{
    return impl_->name();
}

void BusObject::setAfterReply(std::function<void()> hook)
{
    impl_->afterReply = std::move(hook);
}

// Meant for use before the program ends or drops the object, when a reply handed over last could
// otherwise still be waiting to go out.
void BusObject::flush()
{
    impl_->flush();
}

} // namespace kov::bus
