// The INDI driver against a hostile server on loopback (hostile_indi_peer.py):
// deep nesting, a mount that stays Busy, numbers out of every range, a
// connection cut in the middle of a message, a flood of definitions without
// the coordinates, broken XML, a mount that falls silent and a device that
// takes back its properties. Nothing may crash, no call may wait past the
// driver's time-out, and memory stays within 100 MB of where it started.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/indi_telescope.h"
#include "platform/program.h"
#include "platform/system/qt_event_pump.h"
#include "platform/system/system_clock.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::ascom {
namespace {

constexpr const char* kHostileDevice = "Hostile Mount";
constexpr int kTimeoutMs = 2000;
// A call that gives up at its time-out ends within this many times it, however
// busy the machine; one that waits on past it (for ever) does not.
constexpr int kTimeoutsAtMost = 3;
constexpr long kMemoryBudgetKb = 100 * 1024;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

class HostilePeer {
public:
    // The port the peer listens on, 0 when it did not start.
    int start(const std::string& scenario)
    {
        proc_.setProgram(QStandardPaths::findExecutable("python3"));
        proc_.setArguments({QString::fromStdString(
                                (test::sourceDir() / "tests/platform/ascom/hostile_indi_peer.py").string()),
                            QString::fromStdString(scenario), "--lifetime", "60"});
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start();
        // Starting python takes seconds on a busy machine; the time-outs under
        // test begin only once the peer listens.
        if (!proc_.waitForStarted(60000) || !proc_.waitForReadyRead(60000))
            return 0;
        return proc_.readLine().trimmed().toInt();
    }
    // Whether the peer reports, within boundMs, that a client's connection ended.
    bool seesTheLinkEnd(int boundMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (proc_.canReadLine())
                if (proc_.readLine().trimmed() == "closed")
                    return true;
            const qint64 left = boundMs - waited.elapsed();
            if (left <= 0 || !proc_.waitForReadyRead(static_cast<int>(left)))
                return false;
        }
    }
    ~HostilePeer()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }

private:
    QProcess proc_;
};

// The peak resident memory of this process in kB since the last reset.
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

class IndiHostileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("python3").isEmpty())
            GTEST_SKIP() << "python3 not installed";
        services().clock = std::make_shared<SystemClock>();
        services().pump = std::make_shared<QtEventPump>();
        resetPeak();
        startKb_ = peakKb();
    }
    void TearDown() override
    {
        // AddressSanitizer keeps freed memory in quarantine, so its peak grows
        // with the time a test runs, not with what the link holds.
        if (startKb_ > 0 && !kAddressSanitizer) {
            EXPECT_LT(peakKb() - startKb_, kMemoryBudgetKb)
                << "peak " << peakKb() << " kB, start " << startKb_;
        }
    }

    // Starts the peer and connects to it, within the time-out.
    std::unique_ptr<IndiTelescope> connect(const std::string& scenario, int timeoutMs = kTimeoutMs)
    {
        const int port = peer_.start(scenario);
        EXPECT_GT(port, 0) << "the peer did not start";
        auto scope =
            std::make_unique<IndiTelescope>(IndiAddress{"127.0.0.1", port, kHostileDevice}, timeoutMs);
        within(timeoutMs, [&] { scope->setConnected(true); });
        return scope;
    }

    // Runs the call, returns its time in ms and fails when it took past the limit.
    template <class F> long within(int limitMs, F&& call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        EXPECT_LT(ms, kTimeoutsAtMost * limitMs) << "a call waited past its time-out";
        return ms;
    }

    static int32_t errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const AscomError& e) {
            return e.number();
        }
        return 0;
    }

    void pumpUntil(const std::function<bool()>& done, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end) {
            eventPump().processEvents();
            clock().sleepMs(10);
        }
    }

    // Runs the call and returns its time in ms.
    template <class F> static long timed(F&& call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }

    ScopedProgram program_;
    ScopedServices services_;
    HostilePeer peer_;
    long startKb_ = 0;
};

TEST_F(IndiHostileTest, DeepNestingEndsTheLinkWithoutGrowingMemory)
{
    auto scope = connect("deep");
    ASSERT_TRUE(scope->Connected());
    EXPECT_EQ(scope->RightAscension(), 5.0);
    scope->SlewToCoordinatesAsync(6.0, 20.0); // answered by 6 MB of nesting
    pumpUntil([&] { return !scope->Connected(); }, 10000);
    EXPECT_FALSE(scope->Connected());
    EXPECT_EQ(errorOf([&] { scope->RightAscension(); }), code::NotConnected);
    // The reason is kept for the message.
    try {
        scope->RightAscension();
    } catch (const AscomError& e) {
        EXPECT_NE(e.description().find("verschachtelt"), std::string::npos) << e.description();
    }
}

TEST_F(IndiHostileTest, AMountThatStaysBusyEndsTheWaitAtTheTimeOut)
{
    auto scope = connect("busy");
    ASSERT_TRUE(scope->Connected());
    const long ms = within(kTimeoutMs, [&] {
        EXPECT_EQ(errorOf([&] { scope->SlewToCoordinates(6.0, 20.0); }), code::InvalidOperation);
    });
    EXPECT_GE(ms, kTimeoutMs - 100);
    EXPECT_TRUE(scope->Slewing());
    within(kTimeoutMs, [&] { EXPECT_EQ(errorOf([&] { scope->Park(); }), code::InvalidOperation); });
    EXPECT_TRUE(scope->Connected()); // a slow mount is no broken link
}

// Nothing but the wait's own deadline wakes it here: no update comes, and the
// test runs no timer. Each call still ends at its time-out, not at some later
// turn of the event loop.
TEST_F(IndiHostileTest, AMountThatFallsSilentEndsEveryCallAtItsOwnTimeOut)
{
    constexpr int kQuietTimeoutMs = 3000;
    auto scope = connect("quiet", kQuietTimeoutMs);
    ASSERT_TRUE(scope->Connected());
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"slew", [&] { scope->SlewToCoordinates(6.0, 20.0); }},
        {"sync", [&] { scope->SyncToCoordinates(6.0, 20.0); }},
        {"park", [&] { scope->Park(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        int32_t error = 0;
        const long ms = timed([&] { error = errorOf(call); });
        EXPECT_EQ(error, code::InvalidOperation);
        EXPECT_GE(ms, kQuietTimeoutMs - 50) << "ended before its time-out";
        EXPECT_LT(ms, kQuietTimeoutMs * 6 / 5) << "waited past its time-out";
    }
    EXPECT_TRUE(scope->Connected()); // a silent mount is no broken link
}

// A device may take a property back at any time: a slew or park whose vector
// goes while it runs fails at once and never reports the move as done.
TEST_F(IndiHostileTest, AVectorTakenBackDuringAMoveFailsTheMove)
{
    constexpr int kLongTimeoutMs = 60000;
    auto scope = connect("withdraw", kLongTimeoutMs);
    ASSERT_TRUE(scope->Connected());
    long ms = timed([&] { EXPECT_EQ(errorOf([&] { scope->Park(); }), code::NotConnected); });
    EXPECT_LT(ms, kLongTimeoutMs / 4) << "waited for the time-out";
    EXPECT_FALSE(scope->CanPark());
    EXPECT_TRUE(scope->Connected()); // the coordinates are still there

    ms = timed([&] { EXPECT_EQ(errorOf([&] { scope->SlewToCoordinates(6.0, 20.0); }), code::NotConnected); });
    EXPECT_LT(ms, kLongTimeoutMs / 4) << "waited for the time-out";
    EXPECT_FALSE(scope->Connected()); // no coordinates, no telescope
    EXPECT_EQ(errorOf([&] { scope->RightAscension(); }), code::NotConnected);
}

TEST_F(IndiHostileTest, AMountCreepingOnForeverEndsTheWaitAtItsLimit)
{
    constexpr int kShort = 400;
    auto scope = connect("creeping", kShort);
    ASSERT_TRUE(scope->Connected());
    const long ms = within(kShort * IndiTelescope::kMotionTimeouts, [&] {
        EXPECT_EQ(errorOf([&] { scope->SlewToCoordinates(6.0, 20.0); }), code::InvalidOperation);
    });
    EXPECT_GT(ms, 3 * kShort); // progress kept it waiting past one time-out
}

TEST_F(IndiHostileTest, NumbersOutOfRangeAreNotTaken)
{
    auto scope = connect("huge");
    ASSERT_TRUE(scope->Connected());
    pumpUntil([&] { return scope->SiteElevation() == 123.0; }, 5000);
    ASSERT_EQ(scope->SiteElevation(), 123.0);
    EXPECT_EQ(scope->RightAscension(), 5.0); // 1e308 h and 99 h were refused
    EXPECT_EQ(scope->Declination(), 4.5);    // -1e308 refused, 4.5 taken
    EXPECT_EQ(scope->SiteLatitude(), 50.0);
    EXPECT_EQ(scope->SiteLongitude(), 8.0);
    EXPECT_EQ(errorOf([&] { scope->ApertureDiameter(); }), code::InvalidValue);
    EXPECT_EQ(errorOf([&] { scope->FocalLength(); }), code::InvalidValue);
}

TEST_F(IndiHostileTest, ADisconnectInTheMiddleOfAMessageEndsTheCallAtOnce)
{
    auto scope = connect("cut");
    ASSERT_TRUE(scope->Connected());
    within(kTimeoutMs,
           [&] { EXPECT_EQ(errorOf([&] { scope->SlewToCoordinates(6.0, 20.0); }), code::NotConnected); });
    EXPECT_FALSE(scope->Connected());
    EXPECT_EQ(errorOf([&] { scope->Declination(); }), code::NotConnected);
}

TEST_F(IndiHostileTest, ConnectingTakesAtMostOneTimeOutInAll)
{
    // The definitions come after 1.5 s, the connect answer never: the whole
    // connect still ends at 2 s, not at 1.5 s plus a full time-out.
    const int port = peer_.start("slow");
    ASSERT_GT(port, 0);
    IndiTelescope scope({"127.0.0.1", port, kHostileDevice}, kTimeoutMs);
    const long ms = within(
        kTimeoutMs, [&] { EXPECT_EQ(errorOf([&] { scope.setConnected(true); }), code::InvalidOperation); });
    EXPECT_LT(ms, 2 * kTimeoutMs);
    EXPECT_FALSE(scope.Connected());
}

// A connect that fails leaves no link behind, whatever the peer answered: the
// flood's device said it was connected but never defined its coordinates, the
// broken peer's stream is not XML. Nothing afterwards moves "successfully".
TEST_F(IndiHostileTest, AFailedConnectLeavesNoLinkAndASlewAfterwardsFails)
{
    const struct {
        const char* scenario;
        int timeoutMs;
        int32_t error;
        const char* why;
    } cases[] = {
        {"flood", kTimeoutMs, code::InvalidOperation, "keine Antwort"},
        // A time-out far longer than the test may take: broken XML must end the link
        // when it arrives, not when the time is up.
        {"broken", 60000, code::NotConnected, "Ungültige Daten vom INDI-Server"},
        // The definitions are whole, the fault right behind them: the first error says why.
        {"garbled", 60000, code::NotConnected, "Ungültige Daten vom INDI-Server"},
        // The definitions come late, the connect is never answered.
        {"slow", kTimeoutMs, code::InvalidOperation, "keine Antwort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        HostilePeer peer;
        const int port = peer.start(c.scenario);
        ASSERT_GT(port, 0);
        IndiTelescope scope({"127.0.0.1", port, kHostileDevice}, c.timeoutMs);
        std::string message;
        const long ms = within(c.timeoutMs, [&] {
            try {
                scope.setConnected(true);
                ADD_FAILURE() << "connected";
            } catch (const AscomError& e) {
                EXPECT_EQ(e.number(), c.error);
                message = e.description();
            }
        });
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        if (c.timeoutMs > kTimeoutMs) {
            EXPECT_LT(ms, c.timeoutMs) << "broken XML waited for the time-out";
        }
        EXPECT_FALSE(scope.Connected());
        // The socket is closed, not just forgotten: the peer sees the hang-up while this link still lives.
        EXPECT_TRUE(peer.seesTheLinkEnd()) << "the failed connect left its socket open";
        // Later messages from the peer (the rest of the flood) change nothing.
        pumpUntil([] { return false; }, 200);
        EXPECT_FALSE(scope.Connected());
        const long slewMs = within(kTimeoutMs, [&] {
            EXPECT_EQ(errorOf([&] { scope.SlewToCoordinates(6.0, 20.0); }), code::NotConnected);
        });
        EXPECT_LT(slewMs, kTimeoutMs);
        EXPECT_EQ(errorOf([&] { scope.SyncToCoordinates(6.0, 20.0); }), code::NotConnected);
        EXPECT_EQ(errorOf([&] { scope.Park(); }), code::NotConnected);
        EXPECT_EQ(errorOf([&] { scope.RightAscension(); }), code::NotConnected);
    }
}

} // namespace
} // namespace kov::ascom
