#pragma once
// The guiding partner link as both roles see it: the partner program's
// automation object, created by its ProgID, and the values the partner writes
// into this program. Which role the program has is [Settings] GClientRole
// ("", "Guider" or "Exposer"); the exposer's own values (the guide time the
// guider sent, its partner object) belong to the exposure road.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/waits/perf_time.h"
#include "platform/program.h"

namespace kov {

// The partner's automation object: the four link members, set by name. A
// partner that has gone away, or refuses, raises KovError.
class GuidingPartner {
public:
    virtual ~GuidingPartner() = default;
    // Asks the partner to link (it takes the exposer's role) or to unlink; its answer.
    virtual bool GClientConnect(bool on) = 0;
    // The guider's cycle time, seconds on the common performance clock's scale.
    virtual void setGClientGuideTime(PerfSeconds time) = 0;
    // The moment on the performance clock from which the guider pauses.
    virtual void setGClientBreakTime(PerfSeconds time) = 0;
    virtual void setGClientBreak(bool on) = 0;

    // The handler runs once when the partner program ends or dies, at the
    // moment the bus says so (not at the next call); it may release the
    // partner. A new handler replaces the old.
    void whenGone(std::function<void()> handler) { gone_ = std::move(handler); }

protected:
    // The partner program has gone.
    void reportGone()
    {
        if (auto handler = std::exchange(gone_, nullptr))
            handler();
    }

private:
    std::function<void()> gone_;
};

struct PartnerState {
    // The guider's values, written by the exposer through this program's automation class.
    bool GClientBreak = false;
    PerfSeconds GClientBreakTime{};
    // Creates the partner's object by its ProgID. Empty: the object the
    // partner program serves on the session bus.
    std::function<std::shared_ptr<GuidingPartner>(const std::string& progId)> create;
};

inline PartnerState& partnerState()
{
    return program().get<PartnerState>();
}

// The partner's ProgID: "KvGuide.ExtControl"; the KvGuide copy's partner is "Kovex.ExtControl".
std::string partnerProgId();

// Creates the partner's object; KovError when it cannot be created.
std::shared_ptr<GuidingPartner> createPartner();

} // namespace kov
