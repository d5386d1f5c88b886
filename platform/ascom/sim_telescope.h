#pragma once
// A simulated German equatorial mount. Time comes from a Clock (the program's
// clock() unless one is injected), so under a test clock every slew and pulse
// is deterministic: a slew moves both axes at a fixed rate and ends when the
// time for the longer axis has passed; a synchronous slew waits for it while
// processing events. Every member call is written to a call log and passed
// to an optional hook first (tests make a member fail from there).
//
// While connected the mount lives in the shared sky (platform/sky): it takes
// up the pointing and focuser position it finds there when it connects, and
// writes every change of its motion back, so the emulated camera shows where
// it points. A sync changes what the mount reports, not where it points. The
// guide rate of its pulses is the sky's.
//
// Parked (Park), it stops tracking and refuses slews, syncs, pulses and the
// hand controller's moves with InvalidWhileParked until Unpark or a new
// connection. Not tracking (parked or switched off), it stands still while
// the sky turns: its right ascension follows the sidereal time, and the
// camera's stars drift through the field at 15 arcseconds a second times
// cos(declination). A new connection tracks again.
#include <functional>
#include <string>
#include <vector>

#include "platform/ascom/telescope.h"
#include "platform/sky/sky.h"

namespace kov {
class Clock;
}

namespace kov::ascom {

struct SimOptions {
    std::string name = "Simulator";
    bool canSlew = true;
    bool canSlewAsync = true;
    bool canSync = true;
    bool canPulseGuide = true;
    bool canPark = true;
    double slewRateDegPerSec = 8.0; // both axes, RA counted in degrees
    double latitude = 50.0;
    double longitude = 10.783; // east positive
    double elevation = 300.0;
};

class SimTelescope : public Telescope {
public:
    explicit SimTelescope(SimOptions options = {}, Clock* clock = nullptr);
    ~SimTelescope() override;

    std::string Name() override { return opt_.name; }
    std::string Description() override { return "Kovalo telescope simulator"; }
    std::string DriverInfo() override { return "Kovalo telescope simulator 1.0"; }
    bool Connected() override;
    void setConnected(bool value) override;

    bool CanPark() override { return opt_.canPark; }
    bool CanPulseGuide() override { return opt_.canPulseGuide; }
    bool CanSetPark() override { return opt_.canPark; }
    bool CanSetTracking() override { return true; }
    bool CanSlew() override { return opt_.canSlew; }
    bool CanSlewAsync() override { return opt_.canSlewAsync; }
    bool CanSync() override { return opt_.canSync; }
    bool CanUnpark() override { return opt_.canPark; }

    AlignmentModes AlignmentMode() override;
    double Altitude() override;
    double Azimuth() override;
    double ApertureDiameter() override;
    double FocalLength() override;
    double RightAscension() override;
    double Declination() override;
    double SiderealTime() override;
    double SiteElevation() override;
    void setSiteElevation(double value) override;
    double SiteLatitude() override;
    void setSiteLatitude(double value) override;
    double SiteLongitude() override;
    void setSiteLongitude(double value) override;
    double TargetRightAscension() override;
    void setTargetRightAscension(double value) override;
    double TargetDeclination() override;
    void setTargetDeclination(double value) override;
    double UTCDate() override;

    bool Slewing() override;
    bool Tracking() override;
    void setTracking(bool value) override;
    bool AtPark() override;
    bool IsPulseGuiding() override;

    void AbortSlew() override;
    void SlewToCoordinates(double rightAscension, double declination) override;
    void SlewToCoordinatesAsync(double rightAscension, double declination) override;
    void SlewToTarget() override;
    void SlewToTargetAsync() override;
    void SyncToCoordinates(double rightAscension, double declination) override;
    void SyncToTarget() override;
    void PulseGuide(GuideDirections direction, int durationMs) override;
    void Park() override;
    void SetPark() override;
    void Unpark() override;

    // Test access: the members called, in order ("SlewToCoordinates", "CommandBlind Mn", ...).
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Runs at the start of every member call with the log entry; may throw.
    void setHook(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }
    // Position without a member call (no log, no connection check).
    double peekRA();
    double peekDE();
    // Pulse guiding speed in arcseconds per second, kept in the shared sky.
    double guideRate();
    void setGuideRate(double arcsecPerSec);
    // Focuser position in steps.
    double focuserPosition();
    sky::Sky& sky() { return sky_; }

protected:
    void call(const std::string& entry); // log + hook
    void requireConnected();
    double now();         // seconds of the clock
    void update();        // moves the mount to now
    bool turning() const; // connected and not tracking: the sky turns through the mount
    // A parked mount refuses every move (the driver platform's InvalidWhileParked).
    void refuseWhileParked();
    void startSlew(double ra, double de);
    void waitForSlew();
    // Continuous moves of the mount's own hand controller, degrees per second (0 = stop).
    void setAxisRates(double raDegPerSec, double deDegPerSec);
    // The focuser: runs outwards (+1), inwards (-1) or stands (0), fast or slow.
    void runFocuser(int direction);
    void setFocuserFast(bool fast);
    Clock& clock();

    SimOptions opt_;

private:
    Clock* clock_;
    bool connected_ = false;
    double ra_ = 0.0, de_ = 0.0; // hours, degrees
    bool slewing_ = false;
    double slewFromRa_ = 0, slewFromDe_ = 0, slewToRa_ = 0, slewToDe_ = 0, slewStart_ = 0, slewDuration_ = 0;
    double raRate_ = 0, deRate_ = 0, lastUpdate_ = 0;
    double pulseEnd_ = -1;
    bool targetRaSet_ = false, targetDeSet_ = false;
    double targetRa_ = 0, targetDe_ = 0;
    bool tracking_ = true;
    bool atPark_ = false;
    bool parkSet_ = false;
    double parkHa_ = 0, parkDe_ = 0;
    std::vector<std::string> log_;
    std::function<void(const std::string&)> hook_;

    // The shared sky: where the mount physically points is the reported
    // position minus the sync offsets.
    void adoptSky();
    void publish();
    void settleFocuser();
    sky::Sky sky_;
    uint64_t token_;
    double syncRa_ = 0, syncDe_ = 0; // hours, degrees
    double focuser_ = 0;             // steps
    int focuserDirection_ = 0;
    bool focuserFast_ = false;
    double focuserSince_ = 0; // clock seconds the focuser position was settled
};

// Local sidereal time in hours for a UTC moment (date and time of a Clock) and an east longitude.
double simSiderealHours(int year, int month, int day, double utcHours, double longitudeEast);

} // namespace kov::ascom
