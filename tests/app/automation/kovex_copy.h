#pragma once
// A running copy of kovex for the tests that drive the whole program from
// outside: on a private session bus, the emulated camera (TALVO402, so a
// picture is small), a program folder of its own with a settings file that
// starts without any dialog, and the offscreen platform. A copy with the
// title "KvGuide" is started through a `kvguide` link, as its users start it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/bus/bus_test_util.h"

namespace kov::test {

class KovexCopy {
public:
    // systemKeys: more lines of the settings file's [System] section (after NoSplash and ScopeEnable).
    // sameFolderAs: start from that copy's program folder (its settings file) instead of a new one,
    // with a runtime folder of its own. answerScript: the steps of a scripted user (none when empty).
    KovexCopy(const PrivateBus& bus, const std::string& title,
              const std::string& systemKeys = "ScopeEnable=0\n", const KovexCopy* sameFolderAs = nullptr,
              const std::string& answerScript = {});
    ~KovexCopy();
    KovexCopy(const KovexCopy&) = delete;
    KovexCopy& operator=(const KovexCopy&) = delete;

    // Waits until the copy serves its ExtControl (it has started); false when it ended or the time ran out.
    bool waitServing(int timeoutMs = 120000);
    bool running() const { return process_ && process_->running(); }
    // Waits for the copy's end (processing events); one still running then is killed.
    ClientResult end(int timeoutMs = 120000);
    const TempDir& home() const { return home_; }
    // What the copy has written to its standard error so far (its scripted user's log).
    std::string errorSoFar() { return process_->errorSoFar(); }
    // The program folder (KOVALO_HOME) the copy runs from.
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& title() const { return title_; }

private:
    const PrivateBus& bus_;
    std::string title_;
    TempDir home_;
    TempDir runtime_;
    std::filesystem::path folder_;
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
