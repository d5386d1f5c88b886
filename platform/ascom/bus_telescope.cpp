/*
 * Offers a Telescope to other programs on a message bus and, in the other direction, lets this
 * program use a telescope behind a bus name as if it were local. telescopeInterface builds a table
 * of properties and methods; each handler first asks instanceOf for the Telescope that belongs to
 * the calling sender, then forwards to it. BusTelescope is the client half: its members become a
 * get, set or call on one bus::Proxy, and nothing is cached, so reading a property costs a bus
 * request. The two halves are joined only by member names, value types and argument order, so a
 * change to one of these must be made on both sides.
 */
#include "platform/ascom/bus_telescope.h"

#include "platform/ascom/ascom_error.h"
#include "platform/bus/bus_proxy.h"

namespace kov::ascom {

using bus::Call;
using bus::Type;
using bus::Value;
using Values = std::vector<Value>;
using Instance = std::function<Telescope&(const std::string&)>;

namespace {

// Adds a property whose last field, the setter, stays empty. The handler captures of and get by
// copy, because it runs long after the building function and its parameters are gone. The
// telescope is looked up at call time from c.sender, not when the table is built, so different
// senders can be given different instances.
void readOnly(bus::Interface& i, const std::string& name, Type type, std::function<Value(Telescope&)> get,
              const Instance& of)
{
    i.properties.push_back({name, type, [of, get](const Call& c) { return get(of(c.sender)); }, {}});
}

// Works like readOnly with a setter added. The setter gets the raw bus value; the set function
// passed in from the table has to unpack it with asBool, asDouble or asInt to suit the declared
// type.
void readWrite(bus::Interface& i, const std::string& name, Type type, std::function<Value(Telescope&)> get,
               std::function<void(Telescope&, const Value&)> set, const Instance& of)
{
    i.properties.push_back({name, type, [of, get](const Call& c) { return get(of(c.sender)); },
                            [of, set](const Call& c, const Value& v) { set(of(c.sender), v); }});
}

// Adds a method entry whose handler finds the sender's telescope and hands it over together with
// the whole call, so run can read c.args. The Values that run returns have to match the out list
// in number and type.
void method(bus::Interface& i, const std::string& name, std::vector<bus::Arg> in, std::vector<bus::Arg> out,
            std::function<Values(Telescope&, const Call&)> run, const Instance& of)
{
    i.methods.push_back(
        {name, std::move(in), std::move(out), 0, [of, run](const Call& c) { return run(of(c.sender), c); }});
}

// Shorthand for a method with neither arguments nor results: it wraps run so that an empty Values
// goes back, in line with the empty out list.
void action(bus::Interface& i, const std::string& name, std::function<void(Telescope&)> run,
            const Instance& of)
{
    method(
        i, name, {}, {},
        [run](Telescope& t, const Call&) {
            run(t);
            return Values{};
        },
        of);
}

// Turns the number received over the bus into the enum, checking it first because a static_cast
// would accept numbers that name no direction. 0 to 3 pass; 4 or -1 raises InvalidValue, with a
// text such as "Invalid guide direction 4".
GuideDirections direction(int32_t n)
{
    if (n < 0 || n > 3)
        throw AscomError(code::InvalidValue, "Invalid guide direction " + std::to_string(n));
    return static_cast<GuideDirections>(n);
}

} // namespace

// Builds the complete table by value. The instance lookup is copied into each handler, so whatever
// instanceOf refers to must live as long as the returned interface is in use. An error raised by
// the telescope or by the lookup is not caught here and leaves the handler as an exception.
bus::Interface telescopeInterface(std::function<Telescope&(const std::string& sender)> instanceOf)
{
    const Instance& of = instanceOf;
    bus::Interface i;
    using bus::asBool;
    using bus::asDouble;
    using bus::asInt;
    // The enum has no bus type of its own, so it travels as its Int32 number;
    // BusTelescope::AlignmentMode casts it back. Renumbering the enumerators would therefore
    // change what clients see.
    readOnly(
        i, "AlignmentMode", Type::Int32, [](Telescope& t) { return Value(int32_t(t.AlignmentMode())); }, of);
    readOnly(
        i, "Altitude", Type::Double, [](Telescope& t) { return Value(t.Altitude()); }, of);
    readOnly(
        i, "ApertureDiameter", Type::Double, [](Telescope& t) { return Value(t.ApertureDiameter()); }, of);
    readOnly(
        i, "Azimuth", Type::Double, [](Telescope& t) { return Value(t.Azimuth()); }, of);
    readOnly(
        i, "CanFindHome", Type::Bool, [](Telescope& t) { return Value(t.CanFindHome()); }, of);
    readOnly(
        i, "CanPulseGuide", Type::Bool, [](Telescope& t) { return Value(t.CanPulseGuide()); }, of);
    readOnly(
        i, "CanPark", Type::Bool, [](Telescope& t) { return Value(t.CanPark()); }, of);
    readOnly(
        i, "CanSetPark", Type::Bool, [](Telescope& t) { return Value(t.CanSetPark()); }, of);
    readOnly(
        i, "CanSetTracking", Type::Bool, [](Telescope& t) { return Value(t.CanSetTracking()); }, of);
    readOnly(
        i, "CanSlew", Type::Bool, [](Telescope& t) { return Value(t.CanSlew()); }, of);
    readOnly(
        i, "CanSlewAsync", Type::Bool, [](Telescope& t) { return Value(t.CanSlewAsync()); }, of);
    readOnly(
        i, "CanSync", Type::Bool, [](Telescope& t) { return Value(t.CanSync()); }, of);
    readOnly(
        i, "CanUnpark", Type::Bool, [](Telescope& t) { return Value(t.CanUnpark()); }, of);
    readWrite(
        i, "Connected", Type::Bool, [](Telescope& t) { return Value(t.Connected()); },
        [](Telescope& t, const Value& v) { t.setConnected(asBool(v)); }, of);
    readOnly(
        i, "Declination", Type::Double, [](Telescope& t) { return Value(t.Declination()); }, of);
    readWrite(
        i, "DeclinationRate", Type::Double, [](Telescope& t) { return Value(t.DeclinationRate()); },
        [](Telescope& t, const Value& v) { t.setDeclinationRate(asDouble(v)); }, of);
    readOnly(
        i, "Description", Type::String, [](Telescope& t) { return Value(t.Description()); }, of);
    readOnly(
        i, "DriverInfo", Type::String, [](Telescope& t) { return Value(t.DriverInfo()); }, of);
    readOnly(
        i, "FocalLength", Type::Double, [](Telescope& t) { return Value(t.FocalLength()); }, of);
    readOnly(
        i, "Name", Type::String, [](Telescope& t) { return Value(t.Name()); }, of);
    readOnly(
        i, "RightAscension", Type::Double, [](Telescope& t) { return Value(t.RightAscension()); }, of);
    readWrite(
        i, "RightAscensionRate", Type::Double, [](Telescope& t) { return Value(t.RightAscensionRate()); },
        [](Telescope& t, const Value& v) { t.setRightAscensionRate(asDouble(v)); }, of);
    readOnly(
        i, "SiderealTime", Type::Double, [](Telescope& t) { return Value(t.SiderealTime()); }, of);
    readWrite(
        i, "SiteElevation", Type::Double, [](Telescope& t) { return Value(t.SiteElevation()); },
        [](Telescope& t, const Value& v) { t.setSiteElevation(asDouble(v)); }, of);
    readWrite(
        i, "SiteLatitude", Type::Double, [](Telescope& t) { return Value(t.SiteLatitude()); },
        [](Telescope& t, const Value& v) { t.setSiteLatitude(asDouble(v)); }, of);
    readWrite(
        i, "SiteLongitude", Type::Double, [](Telescope& t) { return Value(t.SiteLongitude()); },
        [](Telescope& t, const Value& v) { t.setSiteLongitude(asDouble(v)); }, of);
    readOnly(
        i, "Slewing", Type::Bool, [](Telescope& t) { return Value(t.Slewing()); }, of);
    // The one Int16 among the properties. The getter narrows the telescope's int so that the value
    // carries exactly the declared type, and BusTelescope::setSlewSettleTime narrows in the same
    // way before sending.
    readWrite(
        i, "SlewSettleTime", Type::Int16, [](Telescope& t) { return Value(int16_t(t.SlewSettleTime())); },
        [](Telescope& t, const Value& v) { t.setSlewSettleTime(asInt(v)); }, of);
    readWrite(
        i, "TargetDeclination", Type::Double, [](Telescope& t) { return Value(t.TargetDeclination()); },
        [](Telescope& t, const Value& v) { t.setTargetDeclination(asDouble(v)); }, of);
    readWrite(
        i, "TargetRightAscension", Type::Double, [](Telescope& t) { return Value(t.TargetRightAscension()); },
        [](Telescope& t, const Value& v) { t.setTargetRightAscension(asDouble(v)); }, of);
    readWrite(
        i, "Tracking", Type::Bool, [](Telescope& t) { return Value(t.Tracking()); },
        [](Telescope& t, const Value& v) { t.setTracking(asBool(v)); }, of);
    readWrite(
        i, "UTCDate", Type::Double, [](Telescope& t) { return Value(t.UTCDate()); },
        [](Telescope& t, const Value& v) { t.setUTCDate(asDouble(v)); }, of);

    // Argument lists shared by several methods below. Handlers read c.args by position and not by
    // these names, so the order given here is binding.
    const std::vector<bus::Arg> command{{"Command", Type::String}};
    const std::vector<bus::Arg> coordinates{{"RightAscension", Type::Double}, {"Declination", Type::Double}};
    action(
        i, "AbortSlew", [](Telescope& t) { t.AbortSlew(); }, of);
    method(
        i, "CommandBlind", command, {},
        [](Telescope& t, const Call& c) {
            t.CommandBlind(bus::asString(c.args[0]));
            return Values{};
        },
        of);
    // The answer is the single out value, which the client fetches as element 0 of the reply.
    method(
        i, "CommandBool", command, {{"result", Type::Bool}},
        [](Telescope& t, const Call& c) { return Values{t.CommandBool(bus::asString(c.args[0]))}; }, of);
    method(
        i, "CommandString", command, {{"result", Type::String}},
        [](Telescope& t, const Call& c) { return Values{t.CommandString(bus::asString(c.args[0]))}; }, of);
    action(
        i, "FindHome", [](Telescope& t) { t.FindHome(); }, of);
    action(
        i, "Park", [](Telescope& t) { t.Park(); }, of);
    // A direction outside 0 to 3 throws while the arguments are being worked out, so PulseGuide is
    // not entered and no pulse starts.
    method(
        i, "PulseGuide", {{"Direction", Type::Int32}, {"Duration", Type::Int32}}, {},
        [](Telescope& t, const Call& c) {
            t.PulseGuide(direction(asInt(c.args[0])), asInt(c.args[1]));
            return Values{};
        },
        of);
    action(
        i, "SetPark", [](Telescope& t) { t.SetPark(); }, of);
    action(
        i, "SetupDialog", [](Telescope& t) { t.SetupDialog(); }, of);
    // Right ascension comes first and declination second, here as in SlewToCoordinatesAsync and
    // SyncToCoordinates. Both are doubles, so no type check would notice a swap.
    method(
        i, "SlewToCoordinates", coordinates, {},
        [](Telescope& t, const Call& c) {
            t.SlewToCoordinates(asDouble(c.args[0]), asDouble(c.args[1]));
            return Values{};
        },
        of);
    method(
        i, "SlewToCoordinatesAsync", coordinates, {},
        [](Telescope& t, const Call& c) {
            t.SlewToCoordinatesAsync(asDouble(c.args[0]), asDouble(c.args[1]));
            return Values{};
        },
        of);
    action(
        i, "SlewToTarget", [](Telescope& t) { t.SlewToTarget(); }, of);
    action(
        i, "SlewToTargetAsync", [](Telescope& t) { t.SlewToTargetAsync(); }, of);
    method(
        i, "SyncToCoordinates", coordinates, {},
        [](Telescope& t, const Call& c) {
            t.SyncToCoordinates(asDouble(c.args[0]), asDouble(c.args[1]));
            return Values{};
        },
        of);
    action(
        i, "SyncToTarget", [](Telescope& t) { t.SyncToTarget(); }, of);
    action(
        i, "Unpark", [](Telescope& t) { t.Unpark(); }, of);
    return i;
}

// ---- the client side ----

BusTelescope::BusTelescope(const std::string& busName)
{
    // The bus layer's own "cannot create" error is translated into the number telescope callers
    // know, 429, with the bus name as the error's source in place of the default "Telescope".
    try {
        proxy_ = std::make_unique<bus::Proxy>(busName);
    } catch (const KovError& e) {
        // Other failures pass on unchanged; a bare throw keeps the original exception object with
        // its type, number and text.
        if (e.number() != bus::client_error::CannotCreate)
            throw;
        throw AscomError(code::CannotCreate, "Der Teleskoptreiber ist nicht installiert: " + busName,
                         busName);
    }
}

// Defaulted in this file, where bus_proxy.h is included, so that the full bus::Proxy type is known
// when proxy_ is destroyed.
BusTelescope::~BusTelescope() = default;

double BusTelescope::getDouble(const std::string& property)
{
    return bus::asDouble(proxy_->get(property));
}

bool BusTelescope::getBool(const std::string& property)
{
    return bus::asBool(proxy_->get(property));
}

// Drops whatever the call returns, which suits methods without out arguments. CommandBool and
// CommandString need the reply and so call the proxy directly.
void BusTelescope::run(const std::string& method, const std::vector<bus::Value>& args)
{
    proxy_->call(method, args);
}

std::string BusTelescope::Name()
{
    return bus::asString(proxy_->get("Name"));
}
std::string BusTelescope::Description()
{
    return bus::asString(proxy_->get("Description"));
}
std::string BusTelescope::DriverInfo()
{
    return bus::asString(proxy_->get("DriverInfo"));
}
void BusTelescope::SetupDialog()
{
    run("SetupDialog");
}
bool BusTelescope::Connected()
{
    return getBool("Connected");
}
void BusTelescope::setConnected(bool value)
{
    proxy_->set("Connected", value);
}
bool BusTelescope::CanFindHome()
{
    return getBool("CanFindHome");
}
bool BusTelescope::CanPark()
{
    return getBool("CanPark");
}
bool BusTelescope::CanPulseGuide()
{
    return getBool("CanPulseGuide");
}
bool BusTelescope::CanSetPark()
{
    return getBool("CanSetPark");
}
bool BusTelescope::CanSetTracking()
{
    return getBool("CanSetTracking");
}
bool BusTelescope::CanSlew()
{
    return getBool("CanSlew");
}
bool BusTelescope::CanSlewAsync()
{
    return getBool("CanSlewAsync");
}
bool BusTelescope::CanSync()
{
    return getBool("CanSync");
}
bool BusTelescope::CanUnpark()
{
    return getBool("CanUnpark");
}
// Reverses the cast made in telescopeInterface: the Int32 number becomes the enumerator with the
// same value.
AlignmentModes BusTelescope::AlignmentMode()
{
    return static_cast<AlignmentModes>(bus::asInt(proxy_->get("AlignmentMode")));
}
double BusTelescope::Altitude()
{
    return getDouble("Altitude");
}
double BusTelescope::Azimuth()
{
    return getDouble("Azimuth");
}
double BusTelescope::ApertureDiameter()
{
    return getDouble("ApertureDiameter");
}
double BusTelescope::FocalLength()
{
    return getDouble("FocalLength");
}
double BusTelescope::RightAscension()
{
    return getDouble("RightAscension");
}
double BusTelescope::Declination()
{
    return getDouble("Declination");
}
double BusTelescope::SiderealTime()
{
    return getDouble("SiderealTime");
}
double BusTelescope::SiteElevation()
{
    return getDouble("SiteElevation");
}
void BusTelescope::setSiteElevation(double value)
{
    proxy_->set("SiteElevation", value);
}
double BusTelescope::SiteLatitude()
{
    return getDouble("SiteLatitude");
}
void BusTelescope::setSiteLatitude(double value)
{
    proxy_->set("SiteLatitude", value);
}
double BusTelescope::SiteLongitude()
{
    return getDouble("SiteLongitude");
}
void BusTelescope::setSiteLongitude(double value)
{
    proxy_->set("SiteLongitude", value);
}
double BusTelescope::TargetRightAscension()
{
    return getDouble("TargetRightAscension");
}
void BusTelescope::setTargetRightAscension(double value)
{
    proxy_->set("TargetRightAscension", value);
}
double BusTelescope::TargetDeclination()
{
    return getDouble("TargetDeclination");
}
void BusTelescope::setTargetDeclination(double value)
{
    proxy_->set("TargetDeclination", value);
}
double BusTelescope::DeclinationRate()
{
    return getDouble("DeclinationRate");
}
void BusTelescope::setDeclinationRate(double value)
{
    proxy_->set("DeclinationRate", value);
}
double BusTelescope::RightAscensionRate()
{
    return getDouble("RightAscensionRate");
}
void BusTelescope::setRightAscensionRate(double value)
{
    proxy_->set("RightAscensionRate", value);
}
int BusTelescope::SlewSettleTime()
{
    return bus::asInt(proxy_->get("SlewSettleTime"));
}
// The cast picks the bus type: a plain int would be sent as a different type from the Int16 the
// property is declared with.
void BusTelescope::setSlewSettleTime(int value)
{
    proxy_->set("SlewSettleTime", static_cast<int16_t>(value));
}
double BusTelescope::UTCDate()
{
    return getDouble("UTCDate");
}
void BusTelescope::setUTCDate(double value)
{
    proxy_->set("UTCDate", value);
}
bool BusTelescope::Slewing()
{
    return getBool("Slewing");
}
bool BusTelescope::Tracking()
{
    return getBool("Tracking");
}
void BusTelescope::setTracking(bool value)
{
    proxy_->set("Tracking", value);
}
void BusTelescope::AbortSlew()
{
    run("AbortSlew");
}
void BusTelescope::SlewToCoordinates(double rightAscension, double declination)
{
    run("SlewToCoordinates", {rightAscension, declination});
}
void BusTelescope::SlewToCoordinatesAsync(double rightAscension, double declination)
{
    run("SlewToCoordinatesAsync", {rightAscension, declination});
}
void BusTelescope::SlewToTarget()
{
    run("SlewToTarget");
}
void BusTelescope::SlewToTargetAsync()
{
    run("SlewToTargetAsync");
}
void BusTelescope::SyncToCoordinates(double rightAscension, double declination)
{
    run("SyncToCoordinates", {rightAscension, declination});
}
void BusTelescope::SyncToTarget()
{
    run("SyncToTarget");
}
// Both values go out as Int32, direction first. An enumerator with value 2 and a duration of 500
// ms is sent as {2, 500}; on the serving side direction(2) turns the first back into the enum.
void BusTelescope::PulseGuide(GuideDirections direction, int durationMs)
{
    run("PulseGuide", {static_cast<int32_t>(direction), static_cast<int32_t>(durationMs)});
}
void BusTelescope::FindHome()
{
    run("FindHome");
}
void BusTelescope::Park()
{
    run("Park");
}
void BusTelescope::SetPark()
{
    run("SetPark");
}
void BusTelescope::Unpark()
{
    run("Unpark");
}
void BusTelescope::CommandBlind(const std::string& command)
{
    run("CommandBlind", {command});
}
// The result is the first value of the reply. at(0) makes an empty reply throw std::out_of_range
// instead of reading past the end; CommandString does the same.
bool BusTelescope::CommandBool(const std::string& command)
{
    return bus::asBool(proxy_->call("CommandBool", {command}).at(0));
}
std::string BusTelescope::CommandString(const std::string& command)
{
    return bus::asString(proxy_->call("CommandString", {command}).at(0));
}

} // namespace kov::ascom
