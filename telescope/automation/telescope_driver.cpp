/*
 * Lets outside clients use the telescope held by the hand box through the standard driver
 * interface. A call reaches the hand box's driver through scope(), which needs only a driver
 * object, or through connectedScope(), which also needs an open hand box and a driver that reports
 * connected. The target lives in scopeState(), shared with the rest of the program, and not in the
 * instance. Slews store their position there and then run Scope_Slew, whose failure status is
 * turned back into an exception for the client.
 */
#include "telescope/automation/telescope_driver.h"

#include <cmath>
#include <exception>

#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_profile.h"
#include "platform/services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace code = ascom::code;
using ascom::AscomError;

namespace {

// Being [[noreturn]], it lets the refused members below that have a result type end without a
// return statement.
[[noreturn]] void notImplemented(const std::string& member)
{
    throw AscomError(code::NotImplemented, member + " is not implemented by this telescope driver object.",
                     kOwnDriverSource);
}

[[noreturn]] void notConnected()
{
    throw AscomError(code::ValueNotSet, kOwnDriverNotConnected, kOwnDriverSource);
}

// A slew's or sync's position, both values checked before either becomes the
// shared target: a refused slew leaves the target where it was. The same
// rule as every driver's and the target's (ascom_error.h).
void checkPosition(double rightAscension, double declination)
{
    // Right ascension is tested first, so when both values are bad the client hears of that one.
    ascom::checkRightAscension(rightAscension, "RightAscension", kOwnDriverSource);
    ascom::checkDeclination(declination, "Declination", kOwnDriverSource);
}

// The hand box's driver reports itself connected; a driver that fails to answer does not.
bool driverConnected()
{
    // An exception from the driver counts as "not connected", so callers get a plain yes or no and
    // connectedScope() raises its own error instead of the driver's.
    try {
        const auto& p = handBox().ScopeObj;
        return p && p->Connected();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::string ownDriverProgId()
{
    return programTitle() + ".Telescope";
}

std::string ownDriverDescription()
{
    return programTitle() + " Scope Driver";
}

TelescopeDriver::TelescopeDriver()
{
    // The connection is sampled before the registration below, and the driver is asked only if the
    // hand box is open.
    const bool wasOpen = handBox().open;
    const bool wasConnected = wasOpen && driverConnected();
    try {
        // Registration comes before the connection check, so the class gets its driver list entry
        // even when this creation then fails with 425.
        ascom::DriverProfile(ascom::DriverProfile::defaultPath())
            .Register(ownDriverProgId(), ownDriverDescription());
    } catch (const std::exception& e) {
        writeTraceFile(std::string("Telescope: ") + e.what());
    }
    // A closed hand box passes although wasConnected is false; an open one passes only if its
    // driver answered as connected at the start.
    if (handBox().open && !wasConnected)
        throw KovError(kErrInvalidObjectUse,
                       "Invalid object use: " + programTitle() +
                           " ist nicht mit einem ASCOM-Teleskop verbunden.",
                       programTitle());
}

ascom::Telescope& TelescopeDriver::scope()
{
    const auto& p = handBox().ScopeObj;
    if (!p)
        notConnected();
    return *p;
}

ascom::Telescope& TelescopeDriver::connectedScope()
{
    // A true driverConnected() also proves that ScopeObj is not null, which the dereference below
    // relies on.
    if (!handBox().open || !driverConnected())
        notConnected();
    return *handBox().ScopeObj;
}

// ---- answered by the class ----

std::string TelescopeDriver::Name()
{
    return programTitle() + "Scope";
}

std::string TelescopeDriver::Description()
{
    return programTitle() + " Scope Connector";
}

std::string TelescopeDriver::DriverInfo()
{
    // Version 3.2 with revision 1 gives the file description followed by " 3.2.1".
    const ProgramVersion& v = programVersion();
    return v.fileDescription + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.revision);
}

bool TelescopeDriver::Connected()
{
    // Same test as connectedScope(), but it answers false where that one throws, so a client can
    // ask at any time.
    return handBox().open && driverConnected();
}

// ---- passed on without the connection test ----

ascom::AlignmentModes TelescopeDriver::AlignmentMode()
{
    // Here and in the members up to CommandString a driver that reports itself unconnected is
    // still asked; only a missing driver object raises "not connected". Exceptions from the driver
    // reach the client unchanged.
    return scope().AlignmentMode();
}
double TelescopeDriver::Altitude()
{
    return scope().Altitude();
}
double TelescopeDriver::ApertureDiameter()
{
    return scope().ApertureDiameter();
}
double TelescopeDriver::Azimuth()
{
    return scope().Azimuth();
}
bool TelescopeDriver::CanFindHome()
{
    return scope().CanFindHome();
}
bool TelescopeDriver::CanPark()
{
    return scope().CanPark();
}
bool TelescopeDriver::CanPulseGuide()
{
    return scope().CanPulseGuide();
}
bool TelescopeDriver::CanSetPark()
{
    return scope().CanSetPark();
}
bool TelescopeDriver::CanSetTracking()
{
    return scope().CanSetTracking();
}
bool TelescopeDriver::CanSlew()
{
    return scope().CanSlew();
}
bool TelescopeDriver::CanSlewAsync()
{
    return scope().CanSlewAsync();
}
bool TelescopeDriver::CanSync()
{
    return scope().CanSync();
}
bool TelescopeDriver::CanUnpark()
{
    return scope().CanUnpark();
}
void TelescopeDriver::CommandBlind(const std::string& command)
{
    scope().CommandBlind(command);
}
bool TelescopeDriver::CommandBool(const std::string& command)
{
    return scope().CommandBool(command);
}
std::string TelescopeDriver::CommandString(const std::string& command)
{
    return scope().CommandString(command);
}

// ---- passed on after the connection test ----

double TelescopeDriver::Declination()
{
    // From here on the test runs at every call, so a connection lost between two calls is noticed
    // at the next one.
    return connectedScope().Declination();
}
double TelescopeDriver::RightAscension()
{
    return connectedScope().RightAscension();
}
double TelescopeDriver::SiderealTime()
{
    return connectedScope().SiderealTime();
}
double TelescopeDriver::SiteElevation()
{
    return connectedScope().SiteElevation();
}
double TelescopeDriver::SiteLatitude()
{
    return connectedScope().SiteLatitude();
}
double TelescopeDriver::SiteLongitude()
{
    return connectedScope().SiteLongitude();
}
bool TelescopeDriver::Slewing()
{
    return connectedScope().Slewing();
}
bool TelescopeDriver::Tracking()
{
    return connectedScope().Tracking();
}
void TelescopeDriver::setTracking(bool value)
{
    connectedScope().setTracking(value);
}
void TelescopeDriver::AbortSlew()
{
    connectedScope().AbortSlew();
}
void TelescopeDriver::PulseGuide(ascom::GuideDirections direction, int durationMs)
{
    // Tested before the duration, so an unconnected client hears "not connected" even with a bad
    // duration.
    ascom::Telescope& t = connectedScope();
    // Both ends are allowed: 0 and 65534 ms are passed on, -1 and 65535 are refused.
    if (durationMs < 0 || durationMs > kMaxPulseGuideMs)
        throw AscomError(code::InvalidValue,
                         "PulseGuide duration out of range 0.." + std::to_string(kMaxPulseGuideMs) + " ms",
                         kOwnDriverSource);
    t.PulseGuide(direction, durationMs);
}
// Goes straight to the driver and leaves the shared target as it was, unlike the slews to
// coordinates.
void TelescopeDriver::SyncToCoordinates(double rightAscension, double declination)
{
    ascom::Telescope& t = connectedScope();
    checkPosition(rightAscension, declination);
    t.SyncToCoordinates(rightAscension, declination);
}

// ---- the shared target ----

double TelescopeDriver::TargetRightAscension()
{
    // Called only for its exception; the target itself is read from the program's state, not from
    // the driver.
    connectedScope();
    return scopeState().ScopeRAHours;
}

void TelescopeDriver::setTargetRightAscension(double value)
{
    connectedScope();
    // The check throws before the assignment, so a refused value leaves the old target in place.
    ascom::checkRightAscension(value, "TargetRightAscension", kOwnDriverSource);
    scopeState().ScopeRAHours = value;
}

double TelescopeDriver::TargetDeclination()
{
    connectedScope();
    return scopeState().ScopeDEDeg;
}

void TelescopeDriver::setTargetDeclination(double value)
{
    connectedScope();
    ascom::checkDeclination(value, "TargetDeclination", kOwnDriverSource);
    scopeState().ScopeDEDeg = value;
}

// ---- slews through the telescope commands ----

void TelescopeDriver::slewToSharedTarget(bool async)
{
    // The client hears of a failure and the trace keeps it; no box waits in the program.
    const ScopeStatus st = Scope_Slew("", "", async, ScopeShow::Quiet);
    // Scope_Slew may have reset this function's own copy of async to false, when the mount has no
    // asynchronous slew. The slew is then synchronous, and the caller of an Async member is not
    // told.
    if (st)
        return;
    writeTraceFile("Telescope: " + st.error, true);
    // A failure status without a number gets the general "not connected" number, so the client
    // does not receive error 0.
    throw KovError(st.number != 0 ? st.number : err::ScopeNotConnected, st.error, kOwnDriverSource);
}

void TelescopeDriver::SlewToCoordinates(double rightAscension, double declination)
{
    connectedScope();
    checkPosition(rightAscension, declination);
    // Stored only after both checks have passed. Scope_Slew gets empty texts and reads the
    // position from here, so the new target also remains if the slew fails afterwards.
    scopeState().ScopeRAHours = rightAscension;
    scopeState().ScopeDEDeg = declination;
    slewToSharedTarget(false);
}

void TelescopeDriver::SlewToCoordinatesAsync(double rightAscension, double declination)
{
    connectedScope();
    checkPosition(rightAscension, declination);
    scopeState().ScopeRAHours = rightAscension;
    scopeState().ScopeDEDeg = declination;
    slewToSharedTarget(true);
}

void TelescopeDriver::SlewToTarget()
{
    // Without this test a missing connection would surface as the slew command's failure instead
    // of the driver interface's "not connected" error.
    connectedScope();
    slewToSharedTarget(false);
}

void TelescopeDriver::SlewToTargetAsync()
{
    connectedScope();
    slewToSharedTarget(true);
}

void TelescopeDriver::SyncToTarget()
{
    // Hands the stored position to the driver as coordinates, so the driver's own target
    // properties need not be set.
    ascom::Telescope& t = connectedScope();
    const ScopeState& s = scopeState();
    t.SyncToCoordinates(s.ScopeRAHours, s.ScopeDEDeg);
}

// ---- refused ----

double TelescopeDriver::DeclinationRate()
{
    // The refused members do not look at the hand box, so the answer is the same with or without a
    // telescope, and values passed to the setters are ignored.
    notImplemented("Property DeclinationRate");
}
void TelescopeDriver::setDeclinationRate(double)
{
    notImplemented("Property DeclinationRate");
}
double TelescopeDriver::FocalLength()
{
    notImplemented("Property FocalLength");
}
double TelescopeDriver::RightAscensionRate()
{
    notImplemented("Property RightAscensionRate");
}
void TelescopeDriver::setRightAscensionRate(double)
{
    notImplemented("Property RightAscensionRate");
}
void TelescopeDriver::setSiteElevation(double)
{
    // Only writing is refused for the three site values; reading them is passed on to the driver.
    notImplemented("Property SiteElevation");
}
void TelescopeDriver::setSiteLatitude(double)
{
    notImplemented("Property SiteLatitude");
}
void TelescopeDriver::setSiteLongitude(double)
{
    notImplemented("Property SiteLongitude");
}
int TelescopeDriver::SlewSettleTime()
{
    notImplemented("Property SlewSettleTime");
}
void TelescopeDriver::setSlewSettleTime(int)
{
    notImplemented("Property SlewSettleTime");
}
double TelescopeDriver::UTCDate()
{
    notImplemented("Property UTCDate");
}
void TelescopeDriver::setUTCDate(double)
{
    notImplemented("Property UTCDate");
}
void TelescopeDriver::FindHome()
{
    notImplemented("Method FindHome()");
}
void TelescopeDriver::Park()
{
    // The program's own parking is Scope_Park, a slew to a computed position, which this class
    // does not call.
    notImplemented("Method Park()");
}
void TelescopeDriver::SetPark()
{
    notImplemented("Method SetPark()");
}
void TelescopeDriver::Unpark()
{
    notImplemented("Method Unpark()");
}

} // namespace kov
