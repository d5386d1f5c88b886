/*
 * Runs a small D-Bus service in a thread of its own, so that the test's thread can make blocking
 * calls to it. The constructor starts the thread and waits until the service is registered or has
 * failed. After that Handler receives the calls, records the ones it knows in its owner and
 * replies. The recorded calls are shared between the threads under mutex_, and the destructor ends
 * the event loop and waits for the thread.
 */
#include "tests/platform/power/fake_logind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSemaphore>

QDBusArgument& operator<<(QDBusArgument& arg, const kov::test::FakeInhibitor& i)
{
    arg.beginStructure();
    // The order of the fields gives the D-Bus signature (ssssuu), and operator>> has to read them
    // in the same order.
    arg << i.what << i.who << i.why << i.mode << i.uid << i.pid;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, kov::test::FakeInhibitor& i)
{
    arg.beginStructure();
    arg >> i.what >> i.who >> i.why >> i.mode >> i.uid >> i.pid;
    arg.endStructure();
    return arg;
}

namespace kov::test {
namespace {

// Points at a semaphore on the constructor's stack and is set only while the constructor runs, so
// two objects must not be constructed at once.
QSemaphore* readySignal = nullptr;

class Handler : public QDBusVirtualObject {
public:
    explicit Handler(FakeLogind* owner) : owner_(owner) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override
    {
        const QString member = m.member();
        QList<QVariant> out;
        if (member == "GetSessionByPID") {
            owner_->record("GetSessionByPID " + std::to_string(m.arguments().value(0).toUInt()));
            out << QVariant::fromValue(QDBusObjectPath("/org/freedesktop/login1/session/_31"));
        } else if (member == "ListInhibitors") {
            owner_->record("ListInhibitors");
            QList<FakeInhibitor> list(owner_->inhibitors().begin(), owner_->inhibitors().end());
            out << QVariant::fromValue(list);
        } else if (member == "PowerOff") {
            owner_->record(std::string("PowerOff ") + (m.arguments().value(0).toBool() ? "true" : "false"));
        } else if (member == "Terminate") {
            owner_->record("Terminate " + m.path().toStdString());
        } else {
            return false;
        }
        // PowerOff and Terminate reply with no values, but without a reply a blocking caller would
        // wait for its timeout.
        connection.send(m.createReply(out));
        return true;
    }

private:
    FakeLogind* owner_;
};

} // namespace

FakeLogind::FakeLogind(std::vector<FakeInhibitor> inhibitors) : inhibitors_(std::move(inhibitors))
{
    qDBusRegisterMetaType<FakeInhibitor>();
    qDBusRegisterMetaType<QList<FakeInhibitor>>();
    QSemaphore ready;
    readySignal = &ready;
    start();
    ready.acquire();
    readySignal = nullptr;
}

FakeLogind::~FakeLogind()
{
    quit();
    wait();
}

void FakeLogind::run()
{
    {
        auto connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kov-fake-logind");
        Handler handler(this);
        // SubPath brings in calls to objects below this path as well, such as the session that
        // Terminate is sent to.
        ok_ = connection.isConnected() && connection.registerService(kService) &&
              connection.registerVirtualObject("/org/freedesktop/login1", &handler, QDBusConnection::SubPath);
        // Released on failure too, or the constructor would wait forever. ok_ is set before it, so
        // started() is right once the constructor returns.
        readySignal->release();
        if (ok_)
            exec();
        connection.unregisterObject("/org/freedesktop/login1", QDBusConnection::UnregisterTree);
        connection.unregisterService(kService);
    }
    QDBusConnection::disconnectFromBus("kov-fake-logind");
}

std::vector<std::string> FakeLogind::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeLogind::record(std::string call)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

} // namespace kov::test
