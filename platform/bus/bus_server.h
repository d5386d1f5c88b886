#pragma once
// Serving an automation class on the session bus. A class is served under
// its ProgID: the ProgID is the bus name, the object is "/", and its one
// interface carries the ProgID's name too. Methods keep their members'
// names; properties are D-Bus properties. Each served class has a connection
// of its own, so that two classes can both live at "/".
//
// Calls are queued and run one after the other on the user-interface thread,
// each with a delayed reply: a call that runs for long (an exposure) processes
// events while it waits, and the calls that arrive meanwhile (a stop) are run
// and answered from inside that wait, as automation calls were.
//
// A member fails by raising KovError; the client gets the D-Bus error
// "Kovex.Error.E<number>" (the number as an unsigned 32-bit decimal) with the
// description as its message.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bus/bus_value.h"

namespace kov::bus {

struct Arg {
    std::string name;
    Type type;
};

// One call as a member sees it.
struct Call {
    std::string sender;      // the client's unique bus name
    std::vector<Value> args; // in the declared types; optional ones left out are missing
};

struct Method {
    std::string name;
    std::vector<Arg> in;
    std::vector<Arg> out;
    size_t optional = 0; // how many trailing in-arguments a client may leave out
    std::function<std::vector<Value>(const Call&)> run;
};

struct Property {
    std::string name;
    Type type;
    std::function<Value(const Call&)> get;
    std::function<void(const Call&, const Value&)> set; // empty: read-only
};

struct Interface {
    std::vector<Method> methods;
    std::vector<Property> properties;
    // Runs before every call except the introspection; raising refuses the call.
    std::function<void()> gate;
    // The first call of a client creates its instance of the class; raising
    // refuses that call, and the next call of the client tries again.
    std::function<void(const std::string& sender)> create;
    // The client with an instance has left the bus.
    std::function<void(const std::string& sender)> release;
};

// "Kovex.Error.E<number>", the number as an unsigned 32-bit decimal.
std::string errorName(int32_t number);
// The number of such an error name; nothing for other names.
std::optional<int32_t> errorNumber(const std::string& name);

// The introspection document of an interface served as name.
std::string introspectionXml(const std::string& name, const Interface& iface);

class BusObject {
public:
    // Connects to the session bus and serves the interface as "/" under the
    // name's interface. Without a session bus it serves nothing (connected() false).
    BusObject(std::string name, Interface iface);
    ~BusObject();
    BusObject(const BusObject&) = delete;
    BusObject& operator=(const BusObject&) = delete;

    bool connected() const;
    // Claims the well-known name; false when another program owns it or there is no bus.
    bool claim();
    const std::string& name() const;
    // Runs after a reply (or error) has been handed to the bus.
    void setAfterReply(std::function<void()> hook);
    // Blocks until every reply handed to the bus so far has been sent.
    void flush();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace kov::bus
