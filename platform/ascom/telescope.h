#pragma once
// The telescope driver as the program calls it: the members of the published
// telescope interface, with the ASCOM spelling. Properties are read by their
// name and written by set + name. Errors are AscomError (ascom_error.h).
//
// Members a driver does not serve raise NotImplemented; the defaults below do
// that, so a driver overrides only what it can do.
#include <string>

namespace kov::ascom {

enum class GuideDirections { guideNorth = 0, guideSouth = 1, guideEast = 2, guideWest = 3 };
enum class AlignmentModes { algAltAz = 0, algPolar = 1, algGermanPolar = 2 };

class Telescope {
public:
    virtual ~Telescope() = default;

    // Identity
    virtual std::string Name() = 0;
    virtual std::string Description();
    virtual std::string DriverInfo();
    virtual void SetupDialog() {}

    // Connection
    virtual bool Connected() = 0;
    virtual void setConnected(bool value) = 0;

    // Capabilities
    virtual bool CanFindHome() { return false; }
    virtual bool CanPark() { return false; }
    virtual bool CanPulseGuide() { return false; }
    virtual bool CanSetPark() { return false; }
    virtual bool CanSetTracking() { return false; }
    virtual bool CanSlew() { return false; }
    virtual bool CanSlewAsync() { return false; }
    virtual bool CanSync() { return false; }
    virtual bool CanUnpark() { return false; }

    // Position and site
    virtual AlignmentModes AlignmentMode();
    virtual double Altitude();
    virtual double Azimuth();
    virtual double ApertureDiameter();
    virtual double FocalLength();
    virtual double RightAscension() = 0; // hours
    virtual double Declination() = 0;    // degrees
    virtual double SiderealTime();       // hours
    virtual double SiteElevation();
    virtual void setSiteElevation(double value);
    virtual double SiteLatitude();
    virtual void setSiteLatitude(double value);
    virtual double SiteLongitude();
    virtual void setSiteLongitude(double value);
    virtual double TargetRightAscension();
    virtual void setTargetRightAscension(double value);
    virtual double TargetDeclination();
    virtual void setTargetDeclination(double value);
    virtual double DeclinationRate();
    virtual void setDeclinationRate(double value);
    virtual double RightAscensionRate();
    virtual void setRightAscensionRate(double value);
    virtual int SlewSettleTime();
    virtual void setSlewSettleTime(int value);
    // UTC as an automation date: days since 1899-12-30 00:00.
    virtual double UTCDate();
    virtual void setUTCDate(double value);

    // State
    virtual bool Slewing();
    virtual bool Tracking();
    virtual void setTracking(bool value);
    virtual bool AtPark();
    virtual bool IsPulseGuiding();

    // Motion
    virtual void AbortSlew();
    virtual void SlewToCoordinates(double rightAscension, double declination);
    virtual void SlewToCoordinatesAsync(double rightAscension, double declination);
    virtual void SlewToTarget();
    virtual void SlewToTargetAsync();
    virtual void SyncToCoordinates(double rightAscension, double declination);
    virtual void SyncToTarget();
    virtual void PulseGuide(GuideDirections direction, int durationMs);
    virtual void FindHome();
    virtual void Park();
    virtual void SetPark();
    virtual void Unpark();

    // Text commands of the mount's own protocol, passed through by drivers that have one.
    virtual void CommandBlind(const std::string& command);
    virtual bool CommandBool(const std::string& command);
    virtual std::string CommandString(const std::string& command);
};

} // namespace kov::ascom
