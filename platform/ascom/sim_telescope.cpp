/*
 * Simulates a mount whose position is worked out on demand rather than by a timer. update()
 * carries the position from the last call to now, along a running slew or by the axis rates and
 * the sky's drift, and publish() then hands the pointing and its motion to the shared sky. Methods
 * that change the motion call update() first, so the time already passed counts under the old
 * state, and publish() last. The focuser follows the same pattern with settleFocuser() and
 * runFocuser(). Blocking slews start like asynchronous ones and then poll until update() ends
 * them.
 */
#include "platform/ascom/sim_telescope.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <unistd.h>

#include "platform/ascom/ascom_error.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/hours.h"
#include "platform/services.h"
#include "platform/sky/mount_errors.h"

namespace kov::ascom {

namespace {
constexpr double kPi = 3.14159265358979323846;
// A mount that does not track stands still against the earth, so the sky
// turns through it: its right ascension grows with the sidereal time, 15.04
// arcseconds a second.
constexpr double kSiderealHoursPerSecond = 1.00273790935 / 3600.0;

void checkCoordinates(double ra, double de)
{
    checkRightAscension(ra, "RightAscension");
    checkDeclination(de, "Declination");
}

// Days since 2000-01-01 12:00 UT of a civil UTC date.
double daysSinceJ2000(int y, int m, int d, double utcHours)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100;
    // The Gregorian correction for century years. For 2000-01-01 the year is 1999, so a = 19, b =
    // -13 and jd = 2451544.5; at 0 h the result is -0.5, at 12 h it is 0.
    const int b = 2 - a + a / 4;
    const double jd = std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
    return jd + utcHours / 24.0 - 2451545.0;
}
// Tells this mount's writes in the shared sky apart from any other's.
uint64_t newToken()
{
    static std::atomic<uint64_t> counter{0};
    // The process id separates programs and the counter separates mounts within one program, even
    // when both are made at the same clock count.
    uint64_t s = (static_cast<uint64_t>(getpid()) << 32) ^ ++counter ^
                 static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The lowest bit is set, so a token is never 0.
    return sky::mix(s) | 1;
}
} // namespace

double simSiderealHours(int year, int month, int day, double utcHours, double longitudeEast)
{
    // Greenwich mean sidereal time in hours. Each 15 degrees of east longitude adds one hour: at
    // 2000-01-01 12:00 UT it is about 18.70 h at longitude 0 and 19.70 h at 15 degrees east.
    const double gmst = 18.697374558 + 24.06570982441908 * daysSinceJ2000(year, month, day, utcHours);
    return wrapHours(gmst + longitudeEast / 15.0);
}

SimTelescope::SimTelescope(SimOptions options, Clock* clock)
    : opt_(std::move(options)), clock_(clock), token_(newToken())
{
    // Without this the first update() would count the time since the counter's zero as motion.
    lastUpdate_ = now();
}

SimTelescope::~SimTelescope()
{
    if (connected_)
        sky_.detachMount(token_);
}

Clock& SimTelescope::clock()
{
    return clock_ ? *clock_ : kov::clock();
}

// Seconds from the performance counter, not the wall clock, so setting the wall clock does not
// move the mount. SiderealTime() and UTCDate() do read the wall clock.
double SimTelescope::now()
{
    Clock& c = clock();
    return static_cast<double>(c.perfCounter()) / static_cast<double>(c.perfFrequency());
}

void SimTelescope::call(const std::string& entry)
{
    log_.push_back(entry);
    // The hook runs after the entry is logged but before the calling method does its work.
    if (hook_)
        hook_(entry);
}

void SimTelescope::requireConnected()
{
    if (!connected_)
        throw AscomError(code::NotConnected, "The telescope is not connected.", opt_.name);
}

// Brings position, slew and guide pulse up to now. A slew takes precedence: axis rates and drift
// do not act while one runs.
void SimTelescope::update()
{
    const double t = now();
    const double dt = t - lastUpdate_;
    lastUpdate_ = t;
    if (slewing_) {
        // The part of the slew done, from 0 to 1: 3 s into a 10 s slew it is 0.3. A slew without
        // duration counts as finished, which also avoids a division by zero.
        const double f = slewDuration_ <= 0 ? 1.0 : std::min(1.0, (t - slewStart_) / slewDuration_);
        // Over the shorter arc of the hour circle, through 0 h where that is shorter.
        ra_ = wrapHours(slewFromRa_ + raDifferenceHours(slewFromRa_, slewToRa_) * f);
        de_ = slewFromDe_ + (slewToDe_ - slewFromDe_) * f;
        if (f >= 1.0) {
            ra_ = slewToRa_;
            de_ = slewToDe_;
            slewing_ = false;
            publish(); // exactly where the slew ended, whatever the sky's clock says
        }
    } else if (raRate_ != 0 || deRate_ != 0 || turning()) {
        // The hand rate is in degrees and right ascension in hours, hence the 15: 1 degree a
        // second for 3 s adds 0.2 h. Drift adds to a hand move rather than replacing it.
        ra_ = wrapHours(ra_ + (raRate_ / 15.0 + (turning() ? kSiderealHoursPerSecond : 0.0)) * dt);
        de_ = std::clamp(de_ + deRate_ * dt, -90.0, 90.0);
    }
    // -1 means that no pulse is running.
    if (pulseEnd_ >= 0 && t >= pulseEnd_)
        pulseEnd_ = -1;
}

bool SimTelescope::turning() const
{
    return connected_ && !tracking_;
}

void SimTelescope::setAxisRates(double raDegPerSec, double deDegPerSec)
{
    // Rates of zero pass even while parked, so a stop is never refused.
    if (raDegPerSec != 0 || deDegPerSec != 0)
        refuseWhileParked();
    // Books the motion so far at the old rates; without it the new rates would also apply to the
    // time since the last update.
    update();
    raRate_ = raDegPerSec;
    deRate_ = deDegPerSec;
    publish();
}

// Takes over pointing, sync offset and focuser position from the shared sky, so a new connection
// goes on from what stands there. Any slew, hand move or focuser run this object still remembers
// is dropped.
void SimTelescope::adoptSky()
{
    update();
    const sky::MountMotion m = sky_.mount();
    slewing_ = false;
    raRate_ = deRate_ = 0;
    syncRa_ = m.syncRa;
    syncDe_ = m.syncDe;
    ra_ = wrapHours(m.ra + syncRa_);
    de_ = std::clamp(m.de + syncDe_, -90.0, 90.0);
    focuser_ = sky_.focuserPosition();
    focuserDirection_ = 0;
    focuserSince_ = now();
}

// Sends where the mount really points, which is the reported position less the sync offset. Right
// ascension rates go out in hours a second, declination rates in degrees a second.
void SimTelescope::publish()
{
    if (!connected_)
        return;
    sky::MountMotion m;
    m.ra = wrapHours(ra_ - syncRa_);
    m.de = de_ - syncDe_;
    m.syncRa = syncRa_;
    m.syncDe = syncDe_;
    if (slewing_) {
        // A slew already under way is published with only its remaining time, counted from the
        // position just worked out.
        const double remaining = slewStart_ + slewDuration_ - now();
        if (remaining > 0 && slewDuration_ > 0) {
            m.raRate = raDifferenceHours(slewFromRa_, slewToRa_) / slewDuration_;
            m.deRate = (slewToDe_ - slewFromDe_) / slewDuration_;
            m.duration = remaining;
        }
    } else if (raRate_ != 0 || deRate_ != 0 || turning()) {
        m.raRate = raRate_ / 15.0 + (turning() ? kSiderealHoursPerSecond : 0.0);
        m.deRate = deRate_;
        m.duration = 1e9; // until stopped
    }
    sky_.publishMount(m);
}

// The focuser's update(): moves the position by direction, speed and elapsed time and holds it
// within 0 and the maximum.
void SimTelescope::settleFocuser()
{
    const double t = now();
    if (focuserDirection_ != 0) {
        const sky::SkySettings s = sky_.settings();
        const double rate = focuserDirection_ * (focuserFast_ ? s.focuserFast : s.focuserSlow);
        focuser_ = std::clamp(focuser_ + rate * (t - focuserSince_), 0.0, s.focuserMax);
    }
    // Moved on even while the focuser stands, so that the idle time is not counted once it starts.
    focuserSince_ = t;
}

void SimTelescope::runFocuser(int direction)
{
    settleFocuser();
    focuserDirection_ = direction;
    const sky::SkySettings s = sky_.settings();
    sky_.publishFocuser(focuser_, focuserDirection_ * (focuserFast_ ? s.focuserFast : s.focuserSlow));
}

void SimTelescope::setFocuserFast(bool fast)
{
    // The way so far must be booked at the old speed before the flag changes. runFocuser() then
    // publishes the new speed, which is 0 when the focuser stands.
    settleFocuser();
    focuserFast_ = fast;
    runFocuser(focuserDirection_);
}

double SimTelescope::focuserPosition()
{
    settleFocuser();
    return focuser_;
}

double SimTelescope::guideRate()
{
    return sky_.settings().guideRate;
}

void SimTelescope::setGuideRate(double arcsecPerSec)
{
    // The settings are written as a whole, so they are read first to keep the other values.
    sky::SkySettings s = sky_.settings();
    s.guideRate = arcsecPerSec;
    if (!sky_.setSettings(s))
        throw AscomError(code::InvalidValue, "Guide rate out of range 0..3600 arcseconds per second",
                         opt_.name);
}

bool SimTelescope::Connected()
{
    call("Connected");
    return connected_;
}

void SimTelescope::setConnected(bool value)
{
    call(value ? "setConnected true" : "setConnected false");
    if (value == connected_)
        return;
    if (value) {
        // Set before publish(), which does nothing while this is false. adoptSky() must also come
        // before publish(), or the sky's pointing would be overwritten before it is read.
        connected_ = true;
        // A new connection starts unparked and tracking, as the mount does after
        // it was switched on again.
        atPark_ = false;
        tracking_ = true;
        adoptSky();
        sky_.attachMount(token_);
        publish();
    } else {
        update();
        settleFocuser();
        // Without a connected mount the sky holds a fixed field.
        const bool tracking = tracking_;
        // With tracking on, turning() is false and no drift is published. The real value is put
        // back afterwards, so Tracking() still reports it once disconnected.
        tracking_ = true;
        publish();
        tracking_ = tracking;
        sky_.detachMount(token_);
        connected_ = false;
    }
}

AlignmentModes SimTelescope::AlignmentMode()
{
    call("AlignmentMode");
    return AlignmentModes::algGermanPolar;
}

double SimTelescope::Altitude()
{
    call("Altitude");
    requireConnected();
    update();
    const double lat = opt_.latitude * kPi / 180, dec = de_ * kPi / 180;
    // The hour angle, sidereal time less right ascension, in radians. At 0 the object is on the
    // meridian: latitude 50 and declination 20 then give an altitude of 60 degrees.
    const double ha = (SiderealTime() - ra_) * 15.0 * kPi / 180;
    return std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha)) * 180 /
           kPi;
}

double SimTelescope::Azimuth()
{
    call("Azimuth");
    requireConnected();
    update();
    const double lat = opt_.latitude * kPi / 180, dec = de_ * kPi / 180;
    const double ha = (SiderealTime() - ra_) * 15.0 * kPi / 180;
    // This angle counts from south over west; the 180 degrees below turn it to north over east,
    // and a further 360 keep fmod's argument positive. On the meridian at declination 0 and
    // latitude 50 it is 0, giving azimuth 180.
    const double az = std::atan2(std::sin(ha), std::cos(ha) * std::sin(lat) - std::tan(dec) * std::cos(lat));
    return std::fmod(az * 180 / kPi + 180.0 + 360.0, 360.0); // from north over east
}

double SimTelescope::ApertureDiameter()
{
    // The comma operator logs the call first and then yields the value; no connection is needed.
    return call("ApertureDiameter"), 0.2;
}
double SimTelescope::FocalLength()
{
    return call("FocalLength"), 2.0;
}

double SimTelescope::RightAscension()
{
    call("RightAscension");
    requireConnected();
    update();
    return ra_;
}

double SimTelescope::Declination()
{
    call("Declination");
    requireConnected();
    update();
    return de_;
}

// Reads the position without a log entry and without asking for a connection.
double SimTelescope::peekRA()
{
    update();
    return ra_;
}

double SimTelescope::peekDE()
{
    update();
    return de_;
}

double SimTelescope::SiderealTime()
{
    call("SiderealTime");
    requireConnected();
    const WallTime u = clock().utcTime();
    const double hours = u.hour + u.minute / 60.0 + (u.second + u.millisecond / 1000.0) / 3600.0;
    return simSiderealHours(u.year, u.month, u.day, hours, opt_.longitude);
}

double SimTelescope::SiteElevation()
{
    return call("SiteElevation"), opt_.elevation;
}
void SimTelescope::setSiteElevation(double value)
{
    call("setSiteElevation");
    opt_.elevation = value;
}
double SimTelescope::SiteLatitude()
{
    return call("SiteLatitude"), opt_.latitude;
}
void SimTelescope::setSiteLatitude(double value)
{
    call("setSiteLatitude");
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too.
    if (!(value >= -90 && value <= 90))
        throw AscomError(code::InvalidValue, "SiteLatitude out of range");
    opt_.latitude = value;
}
double SimTelescope::SiteLongitude()
{
    return call("SiteLongitude"), opt_.longitude;
}
void SimTelescope::setSiteLongitude(double value)
{
    call("setSiteLongitude");
    if (!(value >= -180 && value <= 180))
        throw AscomError(code::InvalidValue, "SiteLongitude out of range");
    opt_.longitude = value;
}

double SimTelescope::TargetRightAscension()
{
    call("TargetRightAscension");
    // A separate flag is needed because 0 is a valid target.
    if (!targetRaSet_)
        throw AscomError(code::ValueNotSet, "TargetRightAscension not set");
    return targetRa_;
}
void SimTelescope::setTargetRightAscension(double value)
{
    call("setTargetRightAscension");
    checkRightAscension(value, "TargetRightAscension");
    targetRa_ = value;
    targetRaSet_ = true;
}
double SimTelescope::TargetDeclination()
{
    call("TargetDeclination");
    if (!targetDeSet_)
        throw AscomError(code::ValueNotSet, "TargetDeclination not set");
    return targetDe_;
}
void SimTelescope::setTargetDeclination(double value)
{
    call("setTargetDeclination");
    checkDeclination(value, "TargetDeclination");
    targetDe_ = value;
    targetDeSet_ = true;
}

double SimTelescope::UTCDate()
{
    call("UTCDate");
    const WallTime u = clock().utcTime();
    // Automation dates count days from 1899-12-30, which is 36526 days before 2000-01-01 00:00.
    const double hours = u.hour + u.minute / 60.0 + (u.second + u.millisecond / 1000.0) / 3600.0;
    // The day count starts at noon, so half a day moves it to midnight: 2000-01-01 00:00 gives
    // -0.5 + 0.5 + 36526 = 36526.
    return daysSinceJ2000(u.year, u.month, u.day, hours) + 0.5 + 36526.0;
}

bool SimTelescope::Slewing()
{
    call("Slewing");
    requireConnected();
    update();
    // A hand move counts as slewing too, but drift with tracking off does not.
    return slewing_ || raRate_ != 0 || deRate_ != 0;
}

bool SimTelescope::Tracking()
{
    call("Tracking");
    return tracking_;
}
void SimTelescope::setTracking(bool value)
{
    call("setTracking");
    requireConnected();
    if (value)
        refuseWhileParked();
    update(); // the sky turned up to now under the old state
    tracking_ = value;
    publish();
}
bool SimTelescope::AtPark()
{
    call("AtPark");
    return atPark_;
}
bool SimTelescope::IsPulseGuiding()
{
    call("IsPulseGuiding");
    requireConnected();
    update();
    return pulseEnd_ >= 0;
}

void SimTelescope::AbortSlew()
{
    call("AbortSlew");
    requireConnected();
    // Fixes the position reached so far before the motion is cleared. Target and tracking state
    // stay as they are.
    update();
    slewing_ = false;
    raRate_ = deRate_ = 0;
    publish();
}

void SimTelescope::refuseWhileParked()
{
    if (atPark_)
        throw AscomError(code::InvalidWhileParked, "The telescope is parked.", opt_.name);
}

// Starts a slew and returns at once. The checks come before any change, so a refused slew leaves a
// running motion and the old target alone.
void SimTelescope::startSlew(double ra, double de)
{
    requireConnected();
    refuseWhileParked();
    checkCoordinates(ra, de);
    update();
    raRate_ = deRate_ = 0;
    slewFromRa_ = ra_;
    slewFromDe_ = de_;
    slewToRa_ = ra;
    slewToDe_ = de;
    slewStart_ = now();
    // The axis with the longer way sets the time, and both arrive together. Two hours in right
    // ascension (30 degrees) with 10 degrees in declination count as 30 degrees, which takes 10 s
    // at 3 degrees a second.
    const double dist = std::max(std::fabs(raDifferenceHours(ra_, ra)) * 15.0, std::fabs(de - de_));
    slewDuration_ = dist / opt_.slewRateDegPerSec;
    slewing_ = dist > 0;
    targetRa_ = ra;
    targetDe_ = de;
    targetRaSet_ = targetDeSet_ = true;
    publish();
}

// Events are processed between the checks, so a handler may call AbortSlew(); the wait then
// returns normally, just as at the target.
void SimTelescope::waitForSlew()
{
    for (;;) {
        update();
        if (!slewing_)
            return;
        eventPump().processEvents();
        clock().sleepMs(50);
    }
}

void SimTelescope::SlewToCoordinates(double rightAscension, double declination)
{
    call("SlewToCoordinates");
    if (!opt_.canSlew)
        throwNotImplemented("Method SlewToCoordinates()");
    startSlew(rightAscension, declination);
    waitForSlew();
}

void SimTelescope::SlewToCoordinatesAsync(double rightAscension, double declination)
{
    call("SlewToCoordinatesAsync");
    if (!opt_.canSlewAsync)
        throwNotImplemented("Method SlewToCoordinatesAsync()");
    startSlew(rightAscension, declination);
}

void SimTelescope::SlewToTarget()
{
    call("SlewToTarget");
    if (!opt_.canSlew)
        throwNotImplemented("Method SlewToTarget()");
    // Tested before the connection, because targets can be set without one.
    if (!targetRaSet_ || !targetDeSet_)
        throw AscomError(code::ValueNotSet, "Target not set");
    startSlew(targetRa_, targetDe_);
    waitForSlew();
}

void SimTelescope::SlewToTargetAsync()
{
    call("SlewToTargetAsync");
    if (!opt_.canSlewAsync)
        throwNotImplemented("Method SlewToTargetAsync()");
    if (!targetRaSet_ || !targetDeSet_)
        throw AscomError(code::ValueNotSet, "Target not set");
    startSlew(targetRa_, targetDe_);
}

// Makes the reported position equal the given one by shifting the sync offset. Reporting 5.0 h and
// synced to 5.1 h, the offset grows by 0.1, and publish() still sends 5.0. The remainder keeps the
// right ascension offset within 12 h either way: from 23.9 h to 0.1 h it is +0.2, not -23.8.
void SimTelescope::SyncToCoordinates(double rightAscension, double declination)
{
    call("SyncToCoordinates");
    if (!opt_.canSync)
        throwNotImplemented("Method SyncToCoordinates()");
    requireConnected();
    refuseWhileParked();
    checkCoordinates(rightAscension, declination);
    update();
    slewing_ = false;
    // The mount reports the new position but still points where it did.
    syncRa_ = std::remainder(syncRa_ + rightAscension - ra_, 24.0);
    syncDe_ += declination - de_;
    // Must follow the offsets, which are worked out from the old reported position.
    ra_ = rightAscension;
    de_ = declination;
    publish();
}

void SimTelescope::SyncToTarget()
{
    call("SyncToTarget");
    if (!targetRaSet_ || !targetDeSet_)
        throw AscomError(code::ValueNotSet, "Target not set");
    SyncToCoordinates(targetRa_, targetDe_);
}

// Applies the whole displacement at once; the duration then only decides how long IsPulseGuiding()
// answers true.
void SimTelescope::PulseGuide(GuideDirections direction, int durationMs)
{
    call("PulseGuide " + std::to_string(static_cast<int>(direction)) + " " + std::to_string(durationMs));
    if (!opt_.canPulseGuide)
        throwNotImplemented("Method PulseGuide()");
    requireConnected();
    refuseWhileParked();
    if (durationMs < 0)
        throw AscomError(code::InvalidValue, "PulseGuide duration below 0");
    update();
    // Arcseconds a second times milliseconds, in degrees: a rate of 7.5 for 2000 ms moves 15
    // arcseconds, which is one second of right ascension for east and west.
    const double deg = guideRate() / 3600.0 * durationMs / 1000.0;
    switch (direction) {
    case GuideDirections::guideNorth:
        de_ = std::min(90.0, de_ + deg);
        break;
    case GuideDirections::guideSouth:
        de_ = std::max(-90.0, de_ - deg);
        break;
    case GuideDirections::guideEast:
        ra_ = wrapHours(ra_ + deg / 15.0);
        break;
    case GuideDirections::guideWest:
        ra_ = wrapHours(ra_ - deg / 15.0);
        break;
    default:
        throw AscomError(code::InvalidValue, "Unknown guide direction");
    }
    pulseEnd_ = now() + durationMs / 1000.0;
    publish();
}

void SimTelescope::Park()
{
    call("Park");
    if (!opt_.canPark)
        throwNotImplemented("Method Park()");
    requireConnected();
    if (atPark_)
        return;
    const double lst = SiderealTime();
    // Without a stored park position, the declination is one that crosses the meridian 10 degrees
    // above the horizon: -30 at latitude 50, and 50 at latitude -30.
    double de =
        parkSet_ ? parkDe_ : (opt_.latitude >= 0 ? opt_.latitude - 90.0 + 10.0 : opt_.latitude + 90 - 10);
    // The park position is fixed to the earth, so its right ascension follows from the sidereal
    // time now; wrapping covers a difference below 0. The parked flag is set only after the slew,
    // since startSlew() refuses a parked mount.
    startSlew(wrapHours(lst - parkHa_), de);
    waitForSlew();
    // Parked, the mount stands: no tracking, and every move is refused until Unpark.
    atPark_ = true;
    tracking_ = false;
    publish();
}

void SimTelescope::SetPark()
{
    call("SetPark");
    if (!opt_.canPark)
        throwNotImplemented("Method SetPark()");
    requireConnected();
    update();
    // Keeps the hour angle, because a right ascension would move away with the sky. Stored at
    // sidereal time 10 h and right ascension 8 h it is 2 h, so parking at 15 h goes to right
    // ascension 13 h.
    parkHa_ = SiderealTime() - ra_;
    parkDe_ = de_;
    parkSet_ = true;
}

void SimTelescope::Unpark()
{
    call("Unpark");
    if (!opt_.canPark)
        throwNotImplemented("Method Unpark()");
    requireConnected();
    update();
    // Tracking resumes only if the mount really was parked; calling this on an unparked mount
    // leaves tracking that was switched off as it is.
    if (atPark_)
        tracking_ = true;
    atPark_ = false;
    publish();
}

} // namespace kov::ascom
