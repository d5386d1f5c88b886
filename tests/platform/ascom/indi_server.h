#pragma once
// Debian's indiserver with the telescope simulator on a free local port, for
// the tests that drive a real INDI peer.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "platform/program.h"
#include "platform/services.h"
#include "platform/system/qt_event_pump.h"
#include "platform/system/system_clock.h"
#include "platform/testing/scoped_services.h"

namespace kov::test {

// A local port nobody listens on now (0 when none could be found).
inline int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The server with indi_simulator_telescope; killed when the object goes.
class IndiServer {
public:
    bool start(int port)
    {
        proc_.setProgram(QStandardPaths::findExecutable("indiserver"));
        // Each server gets its own local socket too, so servers of tests running
        // side by side do not collide on the default one.
        proc_.setArguments({"-p", QString::number(port), "-u",
                            QString("/tmp/kovtest-indiserver-%1").arg(port), "indi_simulator_telescope"});
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) { // until it listens
            QTcpSocket s;
            s.connectToHost("127.0.0.1", static_cast<quint16>(port));
            if (s.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    ~IndiServer()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }

private:
    QProcess proc_;
};

// A fresh program with test services, but real time and the real event loop
// (the peer needs them), and a server of its own; skipped where the server is
// not installed.
class IndiServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("indiserver").isEmpty() ||
            QStandardPaths::findExecutable("indi_simulator_telescope").isEmpty())
            GTEST_SKIP() << "indiserver or indi_simulator_telescope not installed (Debian package indi-bin)";
        services().clock = std::make_shared<SystemClock>();
        services().pump = std::make_shared<QtEventPump>();
        port_ = freePort();
        ASSERT_GT(port_, 0);
        ASSERT_TRUE(server_.start(port_)) << "indiserver did not start on port " << port_;
    }

    ScopedProgram program_;
    ScopedServices services_;
    IndiServer server_;
    int port_ = 0;
};

} // namespace kov::test
