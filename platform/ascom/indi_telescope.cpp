/*
 * Drives a telescope mount through an INDI server over a TCP socket and presents it as an ASCOM
 * telescope. Bytes from the socket pass through onReadyRead into the parser, whose vectors are the
 * state the getters read; commands go out as small XML elements through sendRaw. Connecting comes
 * first: it opens the socket, asks for the device's properties and switches the device on. Calls
 * that wait for an outcome run the event pump in waitUntil, so socket signals arrive during the
 * wait and change the vectors or error_. Once error_ is set, waits and sendRaw throw until the
 * next connectLink clears it.
 */
#include "platform/ascom/indi_telescope.h"

#include <QTcpSocket>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_util.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/services.h"

namespace kov::ascom {

// The parser drops every property not named here. A property the code asks for but this set lacks
// would look as if the device had never defined it: has() is false and number() reports it as not
// implemented.
std::set<std::string> IndiTelescope::properties()
{
    return {"CONNECTION",
            "EQUATORIAL_EOD_COORD",
            "ON_COORD_SET",
            "TELESCOPE_ABORT_MOTION",
            "TELESCOPE_INFO",
            "TELESCOPE_MOTION_NS",
            "TELESCOPE_MOTION_WE",
            "TELESCOPE_PARK",
            "TELESCOPE_SLEW_RATE",
            "TELESCOPE_TIMED_GUIDE_NS",
            "TELESCOPE_TIMED_GUIDE_WE",
            "TELESCOPE_TRACK_STATE",
            "TIME_LST",
            "GEOGRAPHIC_COORD"};
}

namespace {

// The socket hands over at most this much per read, so a flood is parsed (and
// refused) in pieces instead of piling up in memory.
constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

// The parameter is moved from before parser_ is built, so parser_ takes the name from the member
// address_; this needs address_ declared ahead of parser_ in the class. No connection is opened
// yet.
IndiTelescope::IndiTelescope(IndiAddress address, int timeoutMs)
    : address_(std::move(address)), timeoutMs_(timeoutMs), parser_(address_.device, properties())
{
}

IndiTelescope::~IndiTelescope()
{
    dropSocket();
}

std::string IndiTelescope::Description()
{
    return "INDI-Gerät \"" + address_.device + "\" auf " + address_.host + ":" +
           std::to_string(address_.port);
}

bool IndiTelescope::Connected()
{
    // Connected as far as the device says so, and with the vectors every call
    // needs: a device that never defined its coordinates is no telescope yet.
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState && error_.empty() &&
           switchOn("CONNECTION", "CONNECT") && vec("CONNECTION").state == "Ok" &&
           has("EQUATORIAL_EOD_COORD");
}

// error_ is kept, so a later "not connected" error can still name the cause. The fresh parser
// forgets all vectors, which makes has() false and keeps old positions from being read after the
// link is gone.
void IndiTelescope::closeLink()
{
    // A goodbye where the device still listens, written as it is: closing
    // never fails, whatever broke the link before.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState && has("CONNECTION")) {
        // Written directly and not through sendRaw, which throws when error_ is set.
        socket_->write(switchXml("CONNECTION", {{"DISCONNECT", true}}));
        // dropSocket aborts the socket, and an abort discards bytes still buffered, so they are
        // handed to the system first.
        socket_->flush();
    }
    dropSocket();
    parser_ = IndiParser(address_.device, properties());
}

void IndiTelescope::dropSocket()
{
    if (socket_) {
        // This is QObject::disconnect, which cuts the signal connections and not the network link.
        // It comes before the abort so that neither lambda of connectLink runs on this object
        // during the teardown, which matters most in the destructor.
        socket_->disconnect();
        socket_->abort();
    }
    socket_.reset();
}

void IndiTelescope::setConnected(bool value)
{
    if (!value) {
        closeLink();
        return;
    }
    if (Connected())
        return;
    // Only AscomError is caught, the type the waits and sends below throw. The reason is stored
    // before closeLink, which leaves it in place, and the caller gets the same exception.
    try {
        connectLink();
    } catch (const AscomError& e) {
        // A connect that failed leaves nothing half open: the peer may already
        // have switched the device on, but this link is closed and says why.
        if (error_.empty())
            error_ = e.description();
        closeLink();
        throw;
    }
}

// The three waits share one deadline: with a time-out of 5000 ms, a TCP connect that takes 2000 ms
// leaves 3000 ms for the property definitions and the device's own connect together.
void IndiTelescope::connectLink()
{
    // Connecting as a whole, server and device, takes at most the time-out.
    const int64_t deadline = deadlineAfter(timeoutMs_);
    dropSocket(); // a link the device ended, or that broke, is not reused
    socket_ = std::make_unique<QTcpSocket>();
    // When the buffer is full, Qt stops reading from the system's socket until onReadyRead has
    // drained it.
    socket_->setReadBufferSize(kReadChunk);
    parser_ = IndiParser(address_.device, properties());
    // Must be cleared before the first wait and send, since both refuse to go on while an old
    // error is set.
    error_.clear();
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { onReadyRead(); });
    // Qt also reports a connection closed by the peer here, so a lost link ends a running wait.
    // The first reason is kept, because later errors are often only its consequence.
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        if (error_.empty())
            error_ = socket_->errorString().toStdString();
    });
    // Returns at once; the outcome arrives as a signal or a state change while waitFor runs the
    // event pump.
    socket_->connectToHost(QString::fromStdString(address_.host), static_cast<quint16>(address_.port));
    waitFor([this] { return socket_->state() == QAbstractSocket::ConnectedState; },
            "Verbindung zum INDI-Server", deadline);
    // An INDI server sends property definitions only to a client that asked for them, and naming
    // the device limits the answer to that one.
    QByteArray get;
    QXmlStreamWriter w(&get);
    w.writeEmptyElement("getProperties");
    w.writeAttribute("version", "1.7");
    w.writeAttribute("device", QString::fromStdString(address_.device));
    w.writeEndDocument(); // closes the empty element
    sendRaw(get);
    waitFor([this] { return has("CONNECTION"); }, "Gerät \"" + address_.device + "\"", deadline);
    sendSwitch("CONNECTION", "CONNECT");
    // The coordinates are awaited as well, because drivers commonly define them only after the
    // device is switched on. An Alert throws out of the condition, so a refused connect is
    // reported at once and not at the deadline.
    waitFor(
        [this] {
            const auto& c = vec("CONNECTION");
            if (c.state == "Alert")
                throw AscomError(code::InvalidOperation, "Das INDI-Gerät meldet einen Fehler beim Verbinden.",
                                 Name());
            return switchOn("CONNECTION", "CONNECT") && c.state == "Ok" && has("EQUATORIAL_EOD_COORD");
        },
        "Verbindung mit dem Gerät", deadline);
}

void IndiTelescope::onReadyRead()
{
    // Repeats because the socket may hold more than one chunk. The parser keeps its place between
    // calls, so a chunk may end in the middle of a tag.
    while (socket_ && socket_->bytesAvailable() > 0) {
        const QByteArray chunk = socket_->read(kReadChunk);
        if (!parser_.feed(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())))) {
            protocolError(parser_.error());
            return;
        }
    }
}

// Runs inside the socket's own readyRead signal, so the socket is aborted but not destroyed here;
// dropSocket frees it later. The stored reason makes the current wait and later sends throw.
void IndiTelescope::protocolError(const std::string& why)
{
    if (error_.empty())
        error_ = why;
    if (socket_) {
        socket_->disconnect();
        socket_->abort();
    }
}

bool IndiTelescope::has(const std::string& name) const
{
    return parser_.find(name) != nullptr;
}

// An unknown vector gives an empty one, whose state matches none of the names compared with and
// which has no elements. The reference points into the parser and must not be held across a wait,
// since an incoming message can remove the vector and closeLink replaces the parser.
const IndiVector& IndiTelescope::vec(const std::string& name) const
{
    static const IndiVector empty;
    const IndiVector* v = parser_.find(name);
    return v ? *v : empty;
}

// Two failures are told apart: an element the device never defined is "not implemented", while one
// defined without a usable number is an invalid value.
double IndiTelescope::number(const std::string& vector, const std::string& element) const
{
    const auto& v = vec(vector);
    if (std::find(v.order.begin(), v.order.end(), element) == v.order.end())
        throwNotImplemented("Property " + vector + "." + element);
    // The parser keeps only numbers in range; an element without one had none.
    auto it = v.values.find(element);
    const auto n = it == v.values.end() ? std::nullopt : indiNumber(it->second);
    if (!n)
        throw AscomError(code::InvalidValue, "Ungültiger Wert vom INDI-Gerät: " + vector + "." + element);
    return *n;
}

bool IndiTelescope::switchOn(const std::string& vector, const std::string& element) const
{
    const auto& v = vec(vector);
    auto it = v.values.find(element);
    return it != v.values.end() && it->second == "On";
}

void IndiTelescope::requireConnected()
{
    if (!Connected())
        throw notConnected();
}

// Asks only for an open TCP link, not for a switched-on device as requireConnected does, because
// connectLink has to send before the device is on. flush() starts sending without waiting for the
// peer.
void IndiTelescope::sendRaw(const QByteArray& bytes)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState || !error_.empty())
        throw notConnected();
    socket_->write(bytes);
    socket_->flush();
}

void IndiTelescope::sendNumbers(const std::string& vector, const std::map<std::string, double>& values)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement("newNumberVector");
    w.writeAttribute("device", QString::fromStdString(address_.device));
    w.writeAttribute("name", QString::fromStdString(vector));
    for (const auto& [name, value] : values) {
        w.writeStartElement("oneNumber");
        w.writeAttribute("name", QString::fromStdString(name));
        // QString::number writes a decimal point whatever the locale. Twelve significant digits
        // turn 12.3456789012345 into 12.3456789012.
        w.writeCharacters(QString::number(value, 'g', 12));
        w.writeEndElement();
    }
    w.writeEndElement();
    sendRaw(out);
}

// Builds the message without sending it, so that closeLink can write it to a link on which sendRaw
// would throw.
QByteArray IndiTelescope::switchXml(const std::string& vector,
                                    const std::map<std::string, bool>& states) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement("newSwitchVector");
    w.writeAttribute("device", QString::fromStdString(address_.device));
    w.writeAttribute("name", QString::fromStdString(vector));
    for (const auto& [name, on] : states) {
        w.writeStartElement("oneSwitch");
        w.writeAttribute("name", QString::fromStdString(name));
        w.writeCharacters(on ? "On" : "Off");
        w.writeEndElement();
    }
    w.writeEndElement();
    return out;
}

void IndiTelescope::sendSwitches(const std::string& vector, const std::map<std::string, bool>& states)
{
    sendRaw(switchXml(vector, states));
}

// Names only the element to switch on; the others are left to the device. Switching a pair off
// explicitly needs sendSwitches.
void IndiTelescope::sendSwitch(const std::string& vector, const std::string& element)
{
    sendRaw(switchXml(vector, {{element, true}}));
}

// The result is in ticks of the performance counter. Multiplying before dividing keeps the
// fraction: 500 ms at 10,000,000 ticks per second is 5,000,000 ticks ahead.
int64_t IndiTelescope::deadlineAfter(int64_t timeoutMs) const
{
    Clock& c = clock();
    return c.perfCounter() + timeoutMs * c.perfFrequency() / 1000;
}

AscomError IndiTelescope::notConnected() const
{
    const std::string why = error_.empty() ? "" : " (" + error_ + ")";
    return AscomError(code::NotConnected, "The telescope is not connected." + why,
                      "INDI: " + address_.device);
}

// Returns false only on time-out; a broken link throws, and so may the condition itself. The
// deadline is a reference because waitNotBusy moves it from inside done, and each turn reads it
// anew.
bool IndiTelescope::waitUntil(const std::function<bool()>& done, const std::string& what,
                              const int64_t& deadline)
{
    Clock& c = clock();
    for (;;) {
        // A broken link fails the wait even when its last message completed it:
        // what came with the fault cannot be trusted.
        if (!error_.empty())
            throw AscomError(code::NotConnected, "INDI: " + what + ": " + error_, Name());
        // Tested before the deadline, so an outcome that arrived just in time still counts.
        if (done())
            return true;
        // Ticks left, turned into whole milliseconds below. The added 1 rounds up: 15,000 ticks at
        // 10 MHz are 1.5 ms and give a sleep of 2 ms. Without it the last fraction would become 0
        // and the loop would spin. The cap of 60,000 also keeps the value within an int.
        const int64_t left = deadline - c.perfCounter();
        if (left < 0)
            return false;
        // The device's messages arrive as socket events: sleep until one comes
        // or this wait's own deadline, so a device that falls silent ends it on
        // time without any other event to wake it.
        eventPump().waitForEvents(
            static_cast<int>(std::min<int64_t>(left * 1000 / c.perfFrequency() + 1, 60'000)));
    }
}

void IndiTelescope::waitFor(const std::function<bool()>& done, const std::string& what, int64_t deadline)
{
    if (!waitUntil(done, what, deadline))
        throw AscomError(code::InvalidOperation, "INDI: keine Antwort (" + what + ")", Name());
}

// Waits until the vector leaves Busy, under two limits: one time-out without progress, and
// kMotionTimeouts time-outs in total. Callers that start a motion mark the vector Busy themselves
// first, otherwise its old state would end the wait at once.
void IndiTelescope::waitNotBusy(const std::string& vector, const std::string& what)
{
    // A vector the device never defined, or took back while it moved, can never report the outcome.
    const auto requireVector = [&] {
        if (!has(vector))
            throw AscomError(code::NotConnected,
                             "The telescope is not connected. (INDI: " + what + ": das Gerät kennt " +
                                 vector + " nicht)",
                             Name());
    };
    requireVector();
    // Progress is any change of the moving vector or of the position the device reports.
    const auto snapshot = [&] { return std::make_pair(vec(vector), vec("EQUATORIAL_EOD_COORD").values); };
    // A copy, not a reference, since the vectors change while the wait runs.
    auto seen = snapshot();
    const int64_t limit = deadlineAfter(int64_t{timeoutMs_} * kMotionTimeouts);
    // The wait sleeps to the stall deadline, which every sign of progress moves on.
    int64_t stalled = deadlineAfter(timeoutMs_);
    const bool ended = waitUntil(
        [&] {
            // Repeated on each turn because a vector the device deletes reads as an empty one,
            // which is not Busy and would pass for a finished motion.
            requireVector();
            if (vec(vector).state != "Busy")
                return true;
            auto now = snapshot();
            if (now != seen) {
                seen = std::move(now);
                // Capped at the overall limit, so a device that keeps reporting small changes
                // cannot extend the wait for ever. With a 5 s time-out and 3 s left to the limit,
                // the new deadline is 3 s away.
                stalled = std::min(deadlineAfter(timeoutMs_), limit);
            }
            return false;
        },
        what, stalled);
    // A stall deadline that has reached the limit means the total time ran out; an earlier one
    // means the device stopped reporting progress.
    if (!ended)
        throw AscomError(code::InvalidOperation,
                         stalled >= limit ? "INDI: keine Antwort (" + what + ")"
                                          : "INDI: " + what + ": das Gerät meldet seit " +
                                                std::to_string(timeoutMs_) + " ms keinen Fortschritt",
                         Name());
    if (vec(vector).state == "Alert")
        throw AscomError(code::InvalidOperation, "INDI: " + what + " fehlgeschlagen", Name());
}

// The element only has to be present, whether On or Off. Without a connection the vector is empty
// and the answer is false.
bool IndiTelescope::CanSync()
{
    const auto& v = vec("ON_COORD_SET");
    return v.values.count("SYNC") != 0;
}

// INDI gives millimetres, ASCOM wants metres: 200 becomes 0.2.
double IndiTelescope::ApertureDiameter()
{
    return number("TELESCOPE_INFO", "TELESCOPE_APERTURE") / 1000.0;
}
double IndiTelescope::FocalLength()
{
    return number("TELESCOPE_INFO", "TELESCOPE_FOCAL_LENGTH") / 1000.0;
}

double IndiTelescope::RightAscension()
{
    requireConnected();
    const double ra = number("EQUATORIAL_EOD_COORD", "RA");
    return ra >= 24.0 ? ra - 24.0 : ra; // the range includes 24 h, the same place as 0 h
}

double IndiTelescope::Declination()
{
    requireConnected();
    return number("EQUATORIAL_EOD_COORD", "DEC");
}

// Prefers the mount's own sidereal time. The fallback needs the site's longitude and therefore
// throws when the device does not define its location.
double IndiTelescope::SiderealTime()
{
    requireConnected();
    if (has("TIME_LST"))
        return number("TIME_LST", "LST");
    const WallTime u = clock().utcTime();
    // Hours as a decimal fraction: 18:30:45.500 gives 18 + 0.5 + 45.5 / 3600, about 18.5126.
    const double hours = u.hour + u.minute / 60.0 + (u.second + u.millisecond / 1000.0) / 3600.0;
    return simSiderealHours(u.year, u.month, u.day, hours, SiteLongitude());
}

double IndiTelescope::SiteElevation()
{
    return number("GEOGRAPHIC_COORD", "ELEV");
}
double IndiTelescope::SiteLatitude()
{
    return number("GEOGRAPHIC_COORD", "LAT");
}
double IndiTelescope::SiteLongitude()
{
    // ASCOM counts longitude from -180 to 180, east positive: 350 becomes -10, while exactly 180
    // stays as it is.
    const double lon = number("GEOGRAPHIC_COORD", "LONG"); // 0..360 east
    return lon > 180.0 ? lon - 360.0 : lon;
}

// A separate flag marks a target as set, because 0 h is a valid value. Targets live in this
// object, not in the parser, so they survive a disconnect.
double IndiTelescope::TargetRightAscension()
{
    if (!targetRaSet_)
        throw AscomError(code::ValueNotSet, "TargetRightAscension not set", Name());
    return targetRa_;
}
void IndiTelescope::setTargetRightAscension(double value)
{
    // Checked before the store, so a refused value leaves the earlier target and its flag
    // unchanged.
    checkRightAscension(value, "TargetRightAscension", Name());
    targetRa_ = value;
    targetRaSet_ = true;
}
double IndiTelescope::TargetDeclination()
{
    if (!targetDeSet_)
        throw AscomError(code::ValueNotSet, "TargetDeclination not set", Name());
    return targetDe_;
}
void IndiTelescope::setTargetDeclination(double value)
{
    checkDeclination(value, "TargetDeclination", Name());
    targetDe_ = value;
    targetDeSet_ = true;
}

// True straight after an asynchronous slew, because startSlew marks the coordinates Busy before
// the device has answered. A sync counts as well while it is Busy.
bool IndiTelescope::Slewing()
{
    requireConnected();
    return vec("EQUATORIAL_EOD_COORD").state == "Busy" || vec("TELESCOPE_PARK").state == "Busy";
}

bool IndiTelescope::Tracking()
{
    requireConnected();
    return switchOn("TELESCOPE_TRACK_STATE", "TRACK_ON");
}

// Returns once the command is written. Tracking() follows only when the device reports the new
// switch values.
void IndiTelescope::setTracking(bool value)
{
    requireConnected();
    if (!has("TELESCOPE_TRACK_STATE"))
        throwNotImplemented("Property Tracking");
    sendSwitch("TELESCOPE_TRACK_STATE", value ? "TRACK_ON" : "TRACK_OFF");
}

// The PARK switch can already be On while the mount is still travelling, so Busy rules it out.
bool IndiTelescope::AtPark()
{
    requireConnected();
    return switchOn("TELESCOPE_PARK", "PARK") && vec("TELESCOPE_PARK").state != "Busy";
}

bool IndiTelescope::IsPulseGuiding()
{
    requireConnected();
    return vec("TELESCOPE_TIMED_GUIDE_NS").state == "Busy" || vec("TELESCOPE_TIMED_GUIDE_WE").state == "Busy";
}

void IndiTelescope::AbortSlew()
{
    requireConnected();
    if (!has("TELESCOPE_ABORT_MOTION"))
        throwNotImplemented("Method AbortSlew()");
    sendSwitch("TELESCOPE_ABORT_MOTION", "ABORT");
    waitNotBusy("TELESCOPE_ABORT_MOTION", "Abbruch");
}

// Shared start of slews and syncs. All checks come before the first byte is sent, so a refused
// call leaves the mount alone. The mode is compared as std::string because comparing two char
// pointers would compare addresses. A sync is allowed while parked, as it moves nothing.
void IndiTelescope::startSlew(double ra, double de, const char* mode)
{
    requireConnected();
    checkRightAscension(ra, "RightAscension", Name());
    checkDeclination(de, "Declination", Name());
    if (std::string(mode) != "SYNC" && AtPark())
        throw AscomError(code::InvalidWhileParked, "The telescope is parked.", Name());
    // The mode has to arrive before the coordinates, since it decides whether the device slews to
    // them or syncs on them.
    if (has("ON_COORD_SET"))
        sendSwitch("ON_COORD_SET", mode);
    sendNumbers("EQUATORIAL_EOD_COORD", {{"RA", ra}, {"DEC", de}});
    parser_.setState("EQUATORIAL_EOD_COORD", "Busy"); // until the device reports the outcome
    // Reached only when sending did not throw. A sync leaves the stored target as it was.
    if (std::string(mode) != "SYNC") {
        targetRa_ = ra;
        targetDe_ = de;
        targetRaSet_ = targetDeSet_ = true;
    }
}

void IndiTelescope::SlewToCoordinates(double ra, double de)
{
    startSlew(ra, de, "TRACK");
    waitNotBusy("EQUATORIAL_EOD_COORD", "Positionierung");
}

void IndiTelescope::SlewToCoordinatesAsync(double ra, double de)
{
    startSlew(ra, de, "TRACK");
}

// Both getters run before anything is sent, so an unset target throws ValueNotSet and the mount
// does not move.
void IndiTelescope::SlewToTarget()
{
    SlewToCoordinates(TargetRightAscension(), TargetDeclination());
}
void IndiTelescope::SlewToTargetAsync()
{
    SlewToCoordinatesAsync(TargetRightAscension(), TargetDeclination());
}

void IndiTelescope::SyncToCoordinates(double ra, double de)
{
    requireConnected();
    // This also guarantees that ON_COORD_SET exists. Without it startSlew would send bare
    // coordinates, which the device could take as a slew.
    if (!CanSync())
        throwNotImplemented("Method SyncToCoordinates()");
    startSlew(ra, de, "SYNC");
    waitNotBusy("EQUATORIAL_EOD_COORD", "Synchronisation");
}

void IndiTelescope::SyncToTarget()
{
    SyncToCoordinates(TargetRightAscension(), TargetDeclination());
}

// Starts the pulse and returns; IsPulseGuiding() tells when it is over. Each message sets the
// opposite direction to 0: north for 500 ms sends TIMED_GUIDE_N 500 and TIMED_GUIDE_S 0.
void IndiTelescope::PulseGuide(GuideDirections direction, int durationMs)
{
    requireConnected();
    if (!CanPulseGuide())
        throwNotImplemented("Method PulseGuide()");
    if (durationMs < 0)
        throw AscomError(code::InvalidValue, "PulseGuide duration below 0", Name());
    const double ms = durationMs;
    switch (direction) {
    case GuideDirections::guideNorth:
        sendNumbers("TELESCOPE_TIMED_GUIDE_NS", {{"TIMED_GUIDE_N", ms}, {"TIMED_GUIDE_S", 0}});
        break;
    case GuideDirections::guideSouth:
        sendNumbers("TELESCOPE_TIMED_GUIDE_NS", {{"TIMED_GUIDE_N", 0}, {"TIMED_GUIDE_S", ms}});
        break;
    case GuideDirections::guideEast:
        sendNumbers("TELESCOPE_TIMED_GUIDE_WE", {{"TIMED_GUIDE_W", 0}, {"TIMED_GUIDE_E", ms}});
        break;
    case GuideDirections::guideWest:
        sendNumbers("TELESCOPE_TIMED_GUIDE_WE", {{"TIMED_GUIDE_W", ms}, {"TIMED_GUIDE_E", 0}});
        break;
    // An enum can hold a number outside its named values, for instance one cast from a client's
    // integer.
    default:
        throw AscomError(code::InvalidValue, "Unknown guide direction", Name());
    }
    const bool ns = direction == GuideDirections::guideNorth || direction == GuideDirections::guideSouth;
    // A pulse of 0 ms is sent but not marked Busy, so guiding does not appear active while no
    // pulse runs.
    if (durationMs > 0)
        parser_.setState(ns ? "TELESCOPE_TIMED_GUIDE_NS" : "TELESCOPE_TIMED_GUIDE_WE", "Busy");
}

void IndiTelescope::Park()
{
    requireConnected();
    if (!CanPark())
        throwNotImplemented("Method Park()");
    sendSwitch("TELESCOPE_PARK", "PARK");
    // Set after the send, so a failed send leaves the state alone, and before the wait, which
    // would otherwise end on the state from before the command.
    parser_.setState("TELESCOPE_PARK", "Busy");
    waitNotBusy("TELESCOPE_PARK", "Parken");
}

void IndiTelescope::Unpark()
{
    requireConnected();
    if (!CanUnpark())
        throwNotImplemented("Method Unpark()");
    sendSwitch("TELESCOPE_PARK", "UNPARK");
    parser_.setState("TELESCOPE_PARK", "Busy");
    waitNotBusy("TELESCOPE_PARK", "Entparken");
}

// Takes two-letter commands: R with G, C, M or S selects a speed, M with n, s, e or w starts a
// motion, Q with a direction stops that axis, and Q alone aborts everything. The length is tested
// before a letter is read, so an empty command falls through to "not implemented".
void IndiTelescope::CommandBlind(const std::string& command)
{
    requireConnected();
    // The order runs from slow to fast, and a letter's position serves as the step below.
    static const std::string kRates = "GCMS";
    if (command.size() == 2 && command[0] == 'R' && kRates.find(command[1]) != std::string::npos) {
        const auto& rates = vec("TELESCOPE_SLEW_RATE").order;
        if (rates.empty())
            throwNotImplemented("Method CommandBlind()");
        // Guide, centre, find, slew: the slowest, a third, two thirds and the fastest rate.
        const size_t step = kRates.find(command[1]);
        // Spreads four steps over the rates the device defined, rounded to the nearest. Ten rates
        // give indices 0, 3, 6 and 9; two give 0, 0, 1 and 1; a single rate always gives 0. The
        // largest result is size - 1, so the index stays in range.
        const size_t index = (step * (rates.size() - 1) + 1) / 3;
        sendSwitch("TELESCOPE_SLEW_RATE", rates[index]);
        return;
    }
    const bool move = command.size() == 2 && command[0] == 'M';
    const bool stop = command.size() == 2 && command[0] == 'Q';
    if ((move || stop) && std::string("nsew").find(command[1]) != std::string::npos) {
        const bool ns = command[1] == 'n' || command[1] == 's';
        const std::string vector = ns ? "TELESCOPE_MOTION_NS" : "TELESCOPE_MOTION_WE";
        if (!has(vector))
            throwNotImplemented("Method CommandBlind()");
        const std::string a = ns ? "MOTION_NORTH" : "MOTION_WEST", b = ns ? "MOTION_SOUTH" : "MOTION_EAST";
        const bool first = command[1] == 'n' || command[1] == 'w';
        // Both switches are sent each time. "Mn" turns north On and south Off; "Qn" turns both Off
        // and so stops a southward motion too.
        sendSwitches(vector, {{a, move && first}, {b, move && !first}});
        return;
    }
    if (command == "Q") {
        AbortSlew();
        return;
    }
    throwNotImplemented("Method CommandBlind()");
}

} // namespace kov::ascom
