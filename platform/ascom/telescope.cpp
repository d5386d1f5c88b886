/*
 * Supplies the fallback behaviour of the driver base class together with two range checks that
 * raise AscomError. Apart from the two descriptive texts, which fall back to the driver's name,
 * every default here ends in throwNotImplemented with the member's name, so a call to a member
 * that a driver leaves out fails loudly instead of returning an invented value. The defaults hold
 * no state and need no connection, and dispatch is virtual, so an override replaces exactly one of
 * them.
 */
#include "platform/ascom/telescope.h"

#include "platform/ascom/ascom_error.h"

namespace kov::ascom {

// Builds the whole message from the caller's label: "Property Altitude" becomes "Property Altitude
// is not implemented by this telescope driver object." The label must therefore carry its own
// "Property" or "Method" prefix.
void throwNotImplemented(const std::string& member)
{
    throw AscomError(code::NotImplemented, member + " is not implemented by this telescope driver object.");
}

void checkRightAscension(double hours, const std::string& what, const std::string& source)
{
    if (!(hours >= 0.0 && hours < 24.0)) // NaN fails both
        throw AscomError(code::InvalidValue, what + " out of range 0..24", source);
}

void checkDeclination(double degrees, const std::string& what, const std::string& source)
{
    // Both poles are valid, so -90 and 90 pass. The negated form also refuses NaN, which a test
    // for "below -90 or above 90" would let through.
    if (!(degrees >= -90.0 && degrees <= 90.0))
        throw AscomError(code::InvalidValue, what + " out of range -90..90", source);
}

// Name() is virtual, so this returns the text of the concrete driver.
std::string Telescope::Description()
{
    return Name();
}
std::string Telescope::DriverInfo()
{
    return Name();
}
AlignmentModes Telescope::AlignmentMode()
{
    throwNotImplemented("Property AlignmentMode");
}
double Telescope::Altitude()
{
    throwNotImplemented("Property Altitude");
}
double Telescope::Azimuth()
{
    throwNotImplemented("Property Azimuth");
}
double Telescope::ApertureDiameter()
{
    throwNotImplemented("Property ApertureDiameter");
}
double Telescope::FocalLength()
{
    throwNotImplemented("Property FocalLength");
}
double Telescope::SiderealTime()
{
    throwNotImplemented("Property SiderealTime");
}
double Telescope::SiteElevation()
{
    throwNotImplemented("Property SiteElevation");
}
// Getter and setter fail with the same label, so the message does not tell a read from a write.
void Telescope::setSiteElevation(double)
{
    throwNotImplemented("Property SiteElevation");
}
double Telescope::SiteLatitude()
{
    throwNotImplemented("Property SiteLatitude");
}
void Telescope::setSiteLatitude(double)
{
    throwNotImplemented("Property SiteLatitude");
}
double Telescope::SiteLongitude()
{
    throwNotImplemented("Property SiteLongitude");
}
void Telescope::setSiteLongitude(double)
{
    throwNotImplemented("Property SiteLongitude");
}
double Telescope::TargetRightAscension()
{
    throwNotImplemented("Property TargetRightAscension");
}
void Telescope::setTargetRightAscension(double)
{
    throwNotImplemented("Property TargetRightAscension");
}
double Telescope::TargetDeclination()
{
    throwNotImplemented("Property TargetDeclination");
}
void Telescope::setTargetDeclination(double)
{
    throwNotImplemented("Property TargetDeclination");
}
double Telescope::DeclinationRate()
{
    throwNotImplemented("Property DeclinationRate");
}
void Telescope::setDeclinationRate(double)
{
    throwNotImplemented("Property DeclinationRate");
}
double Telescope::RightAscensionRate()
{
    throwNotImplemented("Property RightAscensionRate");
}
void Telescope::setRightAscensionRate(double)
{
    throwNotImplemented("Property RightAscensionRate");
}
int Telescope::SlewSettleTime()
{
    throwNotImplemented("Property SlewSettleTime");
}
void Telescope::setSlewSettleTime(int)
{
    throwNotImplemented("Property SlewSettleTime");
}
double Telescope::UTCDate()
{
    throwNotImplemented("Property UTCDate");
}
// Overriding the getter alone leaves this setter raising, which is how a driver makes a property
// read-only.
void Telescope::setUTCDate(double)
{
    throwNotImplemented("Property UTCDate");
}
// Raises rather than answering false, so code that polls for the end of a slew must expect an
// error from a driver without this member.
bool Telescope::Slewing()
{
    throwNotImplemented("Property Slewing");
}
bool Telescope::Tracking()
{
    throwNotImplemented("Property Tracking");
}
void Telescope::setTracking(bool)
{
    throwNotImplemented("Property Tracking");
}
bool Telescope::AtPark()
{
    throwNotImplemented("Property AtPark");
}
bool Telescope::IsPulseGuiding()
{
    throwNotImplemented("Property IsPulseGuiding");
}
void Telescope::AbortSlew()
{
    throwNotImplemented("Method AbortSlew()");
}
// The coordinates are ignored and not range checked: a declination of 100 gives NotImplemented
// here, not InvalidValue.
void Telescope::SlewToCoordinates(double, double)
{
    throwNotImplemented("Method SlewToCoordinates()");
}
void Telescope::SlewToCoordinatesAsync(double, double)
{
    throwNotImplemented("Method SlewToCoordinatesAsync()");
}
void Telescope::SlewToTarget()
{
    throwNotImplemented("Method SlewToTarget()");
}
void Telescope::SlewToTargetAsync()
{
    throwNotImplemented("Method SlewToTargetAsync()");
}
void Telescope::SyncToCoordinates(double, double)
{
    throwNotImplemented("Method SyncToCoordinates()");
}
void Telescope::SyncToTarget()
{
    throwNotImplemented("Method SyncToTarget()");
}
// CanPulseGuide() is false by default. A driver that overrides this method must override that flag
// too, or callers that ask first will not use it.
void Telescope::PulseGuide(GuideDirections, int)
{
    throwNotImplemented("Method PulseGuide()");
}
void Telescope::FindHome()
{
    throwNotImplemented("Method FindHome()");
}
void Telescope::Park()
{
    throwNotImplemented("Method Park()");
}
void Telescope::SetPark()
{
    throwNotImplemented("Method SetPark()");
}
void Telescope::Unpark()
{
    throwNotImplemented("Method Unpark()");
}
// The command text is left out of the error, which names only the method.
void Telescope::CommandBlind(const std::string&)
{
    throwNotImplemented("Method CommandBlind()");
}
bool Telescope::CommandBool(const std::string&)
{
    throwNotImplemented("Method CommandBool()");
}
std::string Telescope::CommandString(const std::string&)
{
    throwNotImplemented("Method CommandString()");
}

} // namespace kov::ascom
