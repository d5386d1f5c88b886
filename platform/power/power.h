#pragma once
// Ending the user's session or stopping the computer after an unattended
// series. The program asks logind (logind_power.h); tests install
// RecordingPower, which only notes the requests. When nothing is installed,
// the logind one is used, except when the environment variable KOV_TEST is
// set: then every request is refused, so no test can stop the machine.
#include <memory>
#include <string>
#include <vector>

namespace kov {

enum class PowerAction {
    LogOff,   // end the user's session
    ShutDown, // stop the computer
    PowerOff, // stop the computer and switch it off
};

struct PowerRequest {
    PowerAction action = PowerAction::LogOff;
    // Go on even when other programs hold the shut-down off.
    bool force = false;
    friend bool operator==(const PowerRequest&, const PowerRequest&) = default;
};

std::string toString(const PowerRequest& request);

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // True when the request was passed on; failures are not reported to the user.
    virtual bool request(const PowerRequest& request) = 0;
};

PowerControl& powerControl();
// Installs a power control into the current program (null: back to the default).
void setPowerControl(std::shared_ptr<PowerControl> control);

// Notes every request and does nothing.
class RecordingPower : public PowerControl {
public:
    bool request(const PowerRequest& r) override
    {
        requests_.push_back(r);
        return true;
    }
    const std::vector<PowerRequest>& requests() const { return requests_; }

private:
    std::vector<PowerRequest> requests_;
};

// Installs a RecordingPower for its lifetime (tests).
class ScopedRecordingPower {
public:
    ScopedRecordingPower();
    ~ScopedRecordingPower();
    ScopedRecordingPower(const ScopedRecordingPower&) = delete;
    ScopedRecordingPower& operator=(const ScopedRecordingPower&) = delete;
    RecordingPower& power() { return *power_; }

private:
    std::shared_ptr<PowerControl> previous_;
    std::shared_ptr<RecordingPower> power_ = std::make_shared<RecordingPower>();
};

// True when KOV_TEST is set: the real power control refuses.
bool powerRefusedUnderTest();

} // namespace kov
