#pragma once
// The telescope interface on the session bus, both ways: the members a
// telescope driver class serves to outside programs (each client on the
// telescope object of its own), and a driver that is another program's
// telescope class, reached by its ProgID. Member names, argument names and
// types are those of the published telescope interface; the guide direction
// and the alignment mode travel as their numbers.
#include <functional>
#include <memory>
#include <string>

#include "platform/ascom/telescope.h"
#include "platform/bus/bus_server.h"

namespace kov::bus {
class Proxy;
}

namespace kov::ascom {

// The members and properties of the telescope interface, each run on the
// calling client's telescope. Creation and release of the clients' objects
// are the caller's (Interface::create, Interface::release).
bus::Interface telescopeInterface(std::function<Telescope&(const std::string& sender)> instanceOf);

// A telescope class served by another program under busName; creating it
// fails as a driver that is not installed does when nobody serves the name.
class BusTelescope : public Telescope {
public:
    explicit BusTelescope(const std::string& busName);
    ~BusTelescope() override;

    std::string Name() override;
    std::string Description() override;
    std::string DriverInfo() override;
    void SetupDialog() override;
    bool Connected() override;
    void setConnected(bool value) override;
    bool CanFindHome() override;
    bool CanPark() override;
    bool CanPulseGuide() override;
    bool CanSetPark() override;
    bool CanSetTracking() override;
    bool CanSlew() override;
    bool CanSlewAsync() override;
    bool CanSync() override;
    bool CanUnpark() override;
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
    double DeclinationRate() override;
    void setDeclinationRate(double value) override;
    double RightAscensionRate() override;
    void setRightAscensionRate(double value) override;
    int SlewSettleTime() override;
    void setSlewSettleTime(int value) override;
    double UTCDate() override;
    void setUTCDate(double value) override;
    bool Slewing() override;
    bool Tracking() override;
    void setTracking(bool value) override;
    void AbortSlew() override;
    void SlewToCoordinates(double rightAscension, double declination) override;
    void SlewToCoordinatesAsync(double rightAscension, double declination) override;
    void SlewToTarget() override;
    void SlewToTargetAsync() override;
    void SyncToCoordinates(double rightAscension, double declination) override;
    void SyncToTarget() override;
    void PulseGuide(GuideDirections direction, int durationMs) override;
    void FindHome() override;
    void Park() override;
    void SetPark() override;
    void Unpark() override;
    void CommandBlind(const std::string& command) override;
    bool CommandBool(const std::string& command) override;
    std::string CommandString(const std::string& command) override;

private:
    double getDouble(const std::string& property);
    bool getBool(const std::string& property);
    void run(const std::string& method, const std::vector<bus::Value>& args = {});
    std::unique_ptr<bus::Proxy> proxy_;
};

} // namespace kov::ascom
