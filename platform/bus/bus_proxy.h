#pragma once
// An automation object of another program, reached on the session bus: what
// "create an object by its ProgID" is here. The object is the one the owner
// of the ProgID's bus name serves at "/"; creating the proxy fails as creating
// an automation object did when nobody serves that name, and the proxy stays
// bound to the program that owned the name then: when that program has gone,
// every call fails with the error of an unavailable server.
//
// A call waits for its answer while the program's events are processed, as
// an automation call did, so that the other program may call back meanwhile.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bus/bus_value.h"

namespace kov::bus {

// COM's numbers for the failures a client sees.
namespace client_error {
inline constexpr int32_t CannotCreate = 429;                                    // no program serves the name
inline constexpr int32_t ServerUnavailable = static_cast<int32_t>(0x800706BAu); // the program has gone
inline constexpr int32_t NoSuchMember = 438;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t AutomationError = 440;
} // namespace client_error

// Whether a program owns the name on the session bus.
bool hasOwner(const std::string& busName);

class Proxy {
public:
    // Binds to the current owner of busName. Raises KovError 429 without one.
    explicit Proxy(std::string busName, int timeoutMs = 25000);

    const std::string& busName() const { return name_; }
    // The program the proxy is bound to (its unique bus name).
    const std::string& owner() const { return owner_; }

    // A method of the name's interface; the results in order. A member that
    // fails raises KovError with the number and description it raised.
    std::vector<Value> call(const std::string& method, const std::vector<Value>& args = {});
    Value get(const std::string& property);
    void set(const std::string& property, const Value& value);

private:
    std::vector<Value> send(const std::string& iface, const std::string& member,
                            const std::vector<Value>& args, bool wrapLast);
    std::string name_;
    std::string owner_;
    int timeoutMs_;
};

// Tells when the program that owns a bus name leaves it: it ended, died or
// gave the name up (the bus's NameOwnerChanged). The handler runs once, from
// the event loop, and may destroy the watch; a program that had left before
// the watch began is reported at the next turn of the loop.
class OwnerWatch {
public:
    OwnerWatch(const std::string& busName, const std::string& owner, std::function<void()> gone);
    ~OwnerWatch();
    OwnerWatch(const OwnerWatch&) = delete;
    OwnerWatch& operator=(const OwnerWatch&) = delete;

private:
    struct Watcher;
    Watcher* watcher_; // deleted later by the event loop: it may be the sender of the running handler
};

} // namespace kov::bus
