#pragma once
// A stand-in for logind on the test's session bus, served from a thread of its
// own so that the blocking calls of the code under test get their answers. It
// answers GetSessionByPID, ListInhibitors, PowerOff and a session's Terminate,
// and notes every call.
#include <QDBusArgument>
#include <QString>
#include <QThread>
#include <mutex>
#include <string>
#include <vector>

namespace kov::test {

struct FakeInhibitor {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};

class FakeLogind : public QThread {
public:
    static constexpr const char* kService = "org.kovalo.test.login1";
    explicit FakeLogind(std::vector<FakeInhibitor> inhibitors);
    ~FakeLogind() override;
    // False when the service could not be registered.
    bool started() const { return ok_; }
    std::vector<std::string> calls() const;
    void record(std::string call);
    const std::vector<FakeInhibitor>& inhibitors() const { return inhibitors_; }

protected:
    void run() override;

private:
    std::vector<FakeInhibitor> inhibitors_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    bool ok_ = false;
    std::mutex readyMutex_;
    bool ready_ = false;
};

} // namespace kov::test

QDBusArgument& operator<<(QDBusArgument& arg, const kov::test::FakeInhibitor& i);
const QDBusArgument& operator>>(const QDBusArgument& arg, kov::test::FakeInhibitor& i);
Q_DECLARE_METATYPE(kov::test::FakeInhibitor)
