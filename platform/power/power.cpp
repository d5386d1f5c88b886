/*
 * Chooses the power control and keeps it in the current Program's state. powerControl() builds one
 * only while the slot is empty, so whatever setPowerControl() installed before wins, and
 * ScopedRecordingPower relies on this to swap its recorder in and out.
 */
#include "platform/power/power.h"

#include <cstdlib>

#include "platform/power/logind_power.h"
#include "platform/program.h"

namespace kov {
namespace {

struct PowerService {
    std::shared_ptr<PowerControl> control;
};

class RefusingPower : public PowerControl {
public:
    bool request(const PowerRequest&) override { return false; }
};

} // namespace

bool powerRefusedUnderTest()
{
    const char* v = std::getenv("KOV_TEST");
    // A variable that is set but empty counts as not set.
    return v && *v;
}

std::string toString(const PowerRequest& request)
{
    std::string s;
    switch (request.action) {
    case PowerAction::LogOff:
        s = "log off";
        break;
    case PowerAction::ShutDown:
        s = "shut down";
        break;
    case PowerAction::PowerOff:
        s = "power off";
        break;
    }
    return request.force ? s + " (forced)" : s;
}

PowerControl& powerControl()
{
    auto& s = program().get<PowerService>();
    if (!s.control) {
        // The environment is consulted only when the slot is filled; changing it later does not
        // replace a control already made.
        if (powerRefusedUnderTest())
            s.control = std::make_shared<RefusingPower>();
        else
            s.control = std::make_shared<LogindPower>(std::make_shared<DBusLogind>());
    }
    return *s.control;
}

void setPowerControl(std::shared_ptr<PowerControl> control)
{
    program().get<PowerService>().control = std::move(control);
}

// The old control is saved before the body overwrites the slot. It may be null, and restoring null
// brings the default back.
ScopedRecordingPower::ScopedRecordingPower() : previous_(program().get<PowerService>().control)
{
    setPowerControl(power_);
}

ScopedRecordingPower::~ScopedRecordingPower()
{
    setPowerControl(previous_);
}

} // namespace kov
