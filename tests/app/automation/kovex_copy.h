#pragma once
// A running copy of kovex for the tests that drive the whole program from
// outside: on a private session bus, the emulated camera (TALVO402, so a
// picture is small), a program folder of its own with a settings file that
// starts without any dialog, and the offscreen platform. A copy with the
// title "KvGuide" is started through a `kvguide` link, as its users start it.
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/bus/bus_test_util.h"

namespace kov::test {

class KovexCopy {
public:
    // systemKeys: more lines of the settings file's [System] section (after NoSplash and ScopeEnable).
    KovexCopy(const PrivateBus& bus, const std::string& title,
              const std::string& systemKeys = "ScopeEnable=0\n");
    ~KovexCopy();
    KovexCopy(const KovexCopy&) = delete;
    KovexCopy& operator=(const KovexCopy&) = delete;

    // Waits until the copy serves its ExtControl (it has started); false when it ended or the time ran out.
    bool waitServing(int timeoutMs = 120000);
    bool running() const { return process_ && process_->running(); }
    const TempDir& home() const { return home_; }
    const std::string& title() const { return title_; }

private:
    const PrivateBus& bus_;
    std::string title_;
    TempDir home_;
    TempDir runtime_;
    std::unique_ptr<Client> process_;
};

// gdbus call on the private bus: `dest`, object "/", `method` with args.
ClientResult busCall(const PrivateBus& bus, const std::string& dest, const std::string& method,
                     const std::vector<std::string>& args = {});
// A property of an object's interface (named like its ProgID), as gdbus prints it: "(<12.0>,)\n".
ClientResult busGet(const PrivateBus& bus, const std::string& progId, const std::string& property);
ClientResult busSet(const PrivateBus& bus, const std::string& progId, const std::string& property,
                    const std::string& gvariant);
std::vector<std::string> busCallArgs(const std::string& dest, const std::string& method,
                                     const std::vector<std::string>& args);
bool nameHasOwner(const PrivateBus& bus, const std::string& name);

// A python3 that imports astropy, or "" when there is none.
std::string astropyInterpreter();

} // namespace kov::test
