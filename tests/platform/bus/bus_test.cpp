// The session-bus layer: error names, argument conversion, a served class
// reached by the program's own proxy and by outside clients, the queue that
// serves a stop while a long call waits, and per-client instances.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QVariant>
#include <chrono>
#include <cmath>
#include <unistd.h>

#include "platform/bus/bus_proxy.h"
#include "platform/bus/bus_server.h"
#include "platform/error.h"
#include "tests/platform/bus/bus_test_util.h"

namespace kov::bus {
namespace {

using test::gdbusCall;

TEST(BusErrors, NamesCarryTheNumberAsUnsigned32Bit)
{
    struct Case {
        int32_t number;
        const char* name;
    };
    for (const Case& c : {Case{425, "Kovex.Error.E425"}, Case{2001, "Kovex.Error.E2001"},
                          Case{static_cast<int32_t>(0x80040400u), "Kovex.Error.E2147746816"},
                          Case{-1, "Kovex.Error.E4294967295"}}) {
        EXPECT_EQ(errorName(c.number), c.name);
        EXPECT_EQ(errorNumber(c.name), c.number);
    }
    for (const char* other : {"Kovex.Error.E", "Kovex.Error.E4294967296", "Kovex.Error.E12a",
                              "org.freedesktop.DBus.Error.Failed"})
        EXPECT_FALSE(errorNumber(other)) << other;
}

TEST(BusValues, ArgumentsAreCoercedLikeAutomationCalls)
{
    EXPECT_EQ(convert(QVariant(3), Type::Double), Value(3.0));
    EXPECT_EQ(convert(QVariant(2.5), Type::Int32), Value(int32_t(2))); // halves to even
    EXPECT_EQ(convert(QVariant(3.5), Type::Int32), Value(int32_t(4)));
    EXPECT_EQ(convert(QVariant(qlonglong(80000)), Type::Int64), Value(int64_t(80000)));
    EXPECT_EQ(convert(QVariant(1), Type::Bool), Value(true));
    EXPECT_FALSE(convert(QVariant(std::nan("")), Type::Int32));
    EXPECT_FALSE(convert(QVariant(qlonglong(1) << 40), Type::Int32));
    EXPECT_FALSE(convert(QVariant(40000), Type::Int16));
    EXPECT_FALSE(convert(QVariant(QString("2")), Type::Double));
    EXPECT_FALSE(convert(QVariant(2.0), Type::String));
    // A floating-point number that is not finite still reaches a double member, which refuses it itself.
    const auto nan = convert(QVariant(std::nan("")), Type::Double);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(std::get<double>(*nan)));

    // A text goes back to the client as it came, also one that starts with U+FEFF.
    for (const std::string text : {"\xEF\xBB\xBFName", "Grüße", ""}) {
        const auto received = convert(toVariant(Value(text)), Type::String);
        ASSERT_TRUE(received);
        EXPECT_EQ(std::get<std::string>(*received), text);
    }
}

// A small served class: a sum, a failing member, a long wait that a stop ends, and a property.
class ServedClass : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::sessionBusAvailable())
            GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
        Interface iface;
        iface.methods.push_back({"Add",
                                 {{"a", Type::Double}, {"b", Type::Double}},
                                 {{"sum", Type::Double}},
                                 1,
                                 [](const Call& c) {
                                     const double b = c.args.size() > 1 ? asDouble(c.args[1]) : 100.0;
                                     return std::vector<Value>{asDouble(c.args[0]) + b};
                                 }});
        iface.methods.push_back({"Fail", {}, {}, 0, [](const Call&) -> std::vector<Value> {
                                     throw KovError(2001, "Teleksop nicht verbunden!", "test");
                                 }});
        iface.methods.push_back({"Long", {}, {{"stopped", Type::Bool}}, 0, [this](const Call&) {
                                     order_.push_back("Long begins");
                                     // Waits as the program's waits do: events are processed.
                                     test::waitUntil([this] { return stop_; }, 20000);
                                     order_.push_back("Long ends");
                                     return std::vector<Value>{stop_};
                                 }});
        iface.methods.push_back({"Stop", {}, {}, 0, [this](const Call&) {
                                     order_.push_back("Stop");
                                     stop_ = true;
                                     return std::vector<Value>{};
                                 }});
        iface.properties.push_back({"Level", Type::Int32, [this](const Call&) { return Value(level_); },
                                    [this](const Call&, const Value& v) { level_ = asInt(v); }});
        iface.properties.push_back(
            {"Fixed", Type::String, [](const Call&) { return Value(std::string("x")); }, {}});
        iface.create = [this](const std::string& sender) {
            if (refuseCreate_)
                throw KovError(425, "Invalid object use", "test");
            created_.push_back(sender);
        };
        iface.release = [this](const std::string& sender) { released_.push_back(sender); };
        object_ = std::make_unique<BusObject>(name_, std::move(iface));
        ASSERT_TRUE(object_->connected());
        ASSERT_TRUE(object_->claim());
    }

    std::string name_ = "KovTest" + std::to_string(getpid()) + ".Calc";
    std::unique_ptr<BusObject> object_;
    bool stop_ = false;
    int32_t level_ = 7;
    bool refuseCreate_ = false;
    std::vector<std::string> order_, created_, released_;
};

TEST_F(ServedClass, TheProgramsOwnProxyCallsMembersAndProperties)
{
    Proxy p(name_);
    EXPECT_EQ(p.call("Add", {1.5, int32_t(2)}), std::vector<Value>{3.5});
    EXPECT_EQ(p.call("Add", {1.0}), std::vector<Value>{101.0}); // the optional argument left out
    EXPECT_EQ(p.get("Level"), Value(int32_t(7)));
    p.set("Level", 2.5); // coerced, halves to even
    EXPECT_EQ(level_, 2);
    try {
        p.call("Fail");
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 2001);
        EXPECT_EQ(e.description(), "Teleksop nicht verbunden!");
    }
    struct Bad {
        std::function<void()> call;
        int32_t number;
    };
    for (const Bad& b :
         {Bad{[&] { p.call("Nothing"); }, 438}, Bad{[&] { p.call("Add", {std::string("x")}); }, 13},
          Bad{[&] { p.set("Fixed", std::string("y")); }, 438},
          Bad{[&] {
                  p.call("Add", {1.0, 2.0, 3.0});
              },
              13}}) {
        try {
            b.call();
            ADD_FAILURE() << "no error";
        } catch (const KovError& e) {
            EXPECT_EQ(e.number(), b.number) << e.description();
        }
    }
}

TEST_F(ServedClass, OutsideClientsSeeTheIntrospectedTypesAndTheErrorNames)
{
    // gdbus takes the argument types from the introspection: "2" becomes a double.
    auto r = gdbusCall(name_, name_ + ".Add", {"2", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "(5.0,)\n");
    r = gdbusCall(name_, name_ + ".Fail", {});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("Kovex.Error.E2001"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Teleksop nicht verbunden!"), std::string::npos) << r.err;
    r = gdbusCall(name_, "org.freedesktop.DBus.Properties.Get", {name_, "Level"});
    EXPECT_EQ(r.out, "(<7>,)\n") << r.err;
    r = gdbusCall(name_, "org.freedesktop.DBus.Properties.GetAll", {name_});
    EXPECT_EQ(r.out, "({'Fixed': <'x'>, 'Level': <7>},)\n") << r.err;
}

TEST_F(ServedClass, AStopIsServedWhileALongCallWaits)
{
    test::Client longCall("gdbus", test::gdbusArgs(name_, name_ + ".Long", {}));
    // A second client stops it once the long call runs.
    std::unique_ptr<test::Client> stopCall;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!stopCall && !order_.empty())
            stopCall = std::make_unique<test::Client>("gdbus", test::gdbusArgs(name_, name_ + ".Stop", {}));
    });
    poll.start(20);
    const auto r = longCall.wait();
    poll.stop();
    EXPECT_EQ(r.out, "(true,)\n") << r.err;
    ASSERT_TRUE(stopCall);
    EXPECT_EQ(stopCall->wait().exitCode, 0);
    EXPECT_EQ(order_, (std::vector<std::string>{"Long begins", "Stop", "Long ends"}));
}

TEST_F(ServedClass, EachClientHasItsInstanceUntilItLeavesTheBus)
{
    refuseCreate_ = true;
    auto r = gdbusCall(name_, name_ + ".Add", {"1", "2"});
    EXPECT_NE(r.err.find("Kovex.Error.E425"), std::string::npos) << r.err;
    EXPECT_TRUE(created_.empty());
    refuseCreate_ = false;
    gdbusCall(name_, name_ + ".Add", {"1", "2"});
    gdbusCall(name_, name_ + ".Add", {"1", "2"});
    ASSERT_EQ(created_.size(), 2u); // two gdbus runs, two clients
    EXPECT_NE(created_[0], created_[1]);
    ASSERT_TRUE(test::waitUntil([&] { return released_.size() == 2; }, 10000));
    {
        Proxy p(name_);
        p.call("Add", {1.0, 1.0});
        p.get("Level");
    }
    EXPECT_EQ(created_.size(), 3u); // this program once, for both calls
}

TEST_F(ServedClass, ANameOwnedByAnotherProgramIsNotTaken)
{
    BusObject second(name_, Interface{});
    EXPECT_TRUE(second.connected());
    EXPECT_FALSE(second.claim());
    // The first owner still serves.
    EXPECT_EQ(Proxy(name_).call("Add", {1.0, 1.0}), std::vector<Value>{2.0});
}

TEST(BusProxy, CreatingAnObjectNobodyServesFailsAsAutomationDid)
{
    if (!test::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    try {
        Proxy p("KovTest" + std::to_string(getpid()) + ".Nobody");
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), 429);
    }
}

TEST(BusProxy, AProgramThatHasGoneIsAnUnavailableServer)
{
    if (!test::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    const std::string name = "KovTest" + std::to_string(getpid()) + ".Gone";
    Interface iface;
    iface.methods.push_back({"Ping", {}, {}, 0, [](const Call&) { return std::vector<Value>{}; }});
    auto object = std::make_unique<BusObject>(name, iface);
    ASSERT_TRUE(object->claim());
    Proxy p(name);
    p.call("Ping");
    object.reset();
    // Another program taking the name later is not the object the proxy was bound to.
    BusObject other(name, iface);
    ASSERT_TRUE(other.claim());
    try {
        p.call("Ping");
        FAIL();
    } catch (const KovError& e) {
        EXPECT_EQ(e.number(), static_cast<int32_t>(0x800706BAu));
    }
}

// A program that owns its name and then never answers: the call ends at the
// proxy's own time-out with nothing else running to wake the wait.
TEST(BusProxy, APeerThatNeverAnswersEndsTheCallAtItsTimeOut)
{
    if (!test::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    const std::string name = "KovTest" + std::to_string(getpid()) + ".Quiet";
    QProcess peer;
    peer.start(KOV_BUS_QUIET_PEER, {QString::fromStdString(name)});
    ASSERT_TRUE(peer.waitForStarted(60000) && peer.waitForReadyRead(60000));
    ASSERT_EQ(peer.readLine().trimmed(), "ready");
    constexpr int kTimeoutMs = 3000;
    Proxy p(name, kTimeoutMs);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(p.call("Anything"), KovError);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // The bus library's time-out runs on a coarse timer, which may fire up to
    // 5 % early; anything near the time-out is the time-out, not a lost call.
    EXPECT_GE(ms, kTimeoutMs * 9 / 10) << "ended before its time-out";
    EXPECT_LT(ms, kTimeoutMs * 6 / 5) << "waited past its time-out";
    peer.closeWriteChannel();
    EXPECT_TRUE(peer.waitForFinished(60000));
}

} // namespace
} // namespace kov::bus
