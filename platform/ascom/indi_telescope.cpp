#include "platform/ascom/indi_telescope.h"

#include <QTcpSocket>
#include <QXmlStreamWriter>
#include <cmath>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_util.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/services.h"

namespace kov::ascom {

namespace {
constexpr size_t kMaxText = 64 * 1024; // no property value of a mount is longer

bool startsWith(const QStringView& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

std::optional<double> parseNumber(const std::string& text)
{
    bool ok = false;
    const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (ok && std::isfinite(v))
        return v;
    try {
        return Util::DMSToDegrees(text); // INDI also allows sexagesimal "d:m:s"
    } catch (const KovError&) {
        return std::nullopt;
    }
}
} // namespace

IndiTelescope::IndiTelescope(IndiAddress address, int timeoutMs)
    : address_(std::move(address)), timeoutMs_(timeoutMs)
{
}

IndiTelescope::~IndiTelescope()
{
    if (socket_) {
        socket_->disconnect();
        socket_->abort();
    }
}

std::string IndiTelescope::Description()
{
    return "INDI-Gerät \"" + address_.device + "\" auf " + address_.host + ":" +
           std::to_string(address_.port);
}

bool IndiTelescope::Connected()
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState && error_.empty() &&
           switchOn("CONNECTION", "CONNECT") && vec("CONNECTION").state == "Ok";
}

void IndiTelescope::setConnected(bool value)
{
    if (!value) {
        if (socket_ && socket_->state() == QAbstractSocket::ConnectedState && has("CONNECTION")) {
            sendSwitch("CONNECTION", "DISCONNECT");
            socket_->flush();
        }
        if (socket_) {
            socket_->disconnect();
            socket_->abort();
        }
        socket_.reset();
        vectors_.clear();
        return;
    }
    if (Connected())
        return;
    socket_ = std::make_unique<QTcpSocket>();
    vectors_.clear();
    error_.clear();
    reader_.clear();
    reader_.addData("<indi>"); // the server sends a stream of elements without one root
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { onReadyRead(); });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        if (error_.empty())
            error_ = socket_->errorString().toStdString();
    });
    socket_->connectToHost(QString::fromStdString(address_.host), static_cast<quint16>(address_.port));
    waitUntil([this] { return socket_->state() == QAbstractSocket::ConnectedState; },
              "Verbindung zum INDI-Server", timeoutMs_);
    QByteArray get;
    QXmlStreamWriter w(&get);
    w.writeEmptyElement("getProperties");
    w.writeAttribute("version", "1.7");
    w.writeAttribute("device", QString::fromStdString(address_.device));
    w.writeEndDocument(); // closes the empty element
    sendRaw(get);
    waitUntil([this] { return has("CONNECTION"); }, "Gerät \"" + address_.device + "\"", timeoutMs_);
    sendSwitch("CONNECTION", "CONNECT");
    waitUntil(
        [this] {
            const auto& c = vec("CONNECTION");
            if (c.state == "Alert")
                throw AscomError(code::InvalidOperation, "Das INDI-Gerät meldet einen Fehler beim Verbinden.",
                                 Name());
            return switchOn("CONNECTION", "CONNECT") && c.state == "Ok" && has("EQUATORIAL_EOD_COORD");
        },
        "Verbindung mit dem Gerät", timeoutMs_);
}

void IndiTelescope::onReadyRead()
{
    if (!socket_)
        return;
    reader_.addData(socket_->readAll());
    parse();
}

void IndiTelescope::protocolError(const std::string& why)
{
    if (error_.empty())
        error_ = why;
    if (socket_) {
        socket_->disconnect();
        socket_->abort();
    }
}

void IndiTelescope::parse()
{
    while (!reader_.atEnd()) {
        const auto token = reader_.readNext();
        if (reader_.hasError()) {
            if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return; // wait for more
            protocolError("Ungültige Daten vom INDI-Server: " + reader_.errorString().toStdString());
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView tag = reader_.name();
            const auto attrs = reader_.attributes();
            const bool vectorTag =
                (startsWith(tag, "def") || startsWith(tag, "set")) && tag.endsWith(QLatin1String("Vector"));
            if (vectorTag || tag == QLatin1String("delProperty")) {
                curOurs_ = attrs.value("device").toString().toStdString() == address_.device;
                curVector_ = attrs.value("name").toString().toStdString();
                curDel_ = tag == QLatin1String("delProperty");
                if (!curOurs_)
                    continue;
                if (curDel_) {
                    if (curVector_.empty())
                        vectors_.clear();
                    else
                        vectors_.erase(curVector_);
                    continue;
                }
                if (startsWith(tag, "set") && !vectors_.count(curVector_)) {
                    curOurs_ = false; // a value of a property never defined
                    continue;
                }
                Vector& v = vectors_[curVector_];
                v.kind = static_cast<char>(tag.at(3).toLatin1());
                if (attrs.hasAttribute("state"))
                    v.state = attrs.value("state").toString().toStdString();
            } else if (curOurs_ && !curDel_ && (startsWith(tag, "def") || startsWith(tag, "one"))) {
                curElement_ = attrs.value("name").toString().toStdString();
                curText_.clear();
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (!curElement_.empty() && curText_.size() < kMaxText)
                curText_ += reader_.text().toString().toStdString();
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView tag = reader_.name();
            if (!curElement_.empty() && (startsWith(tag, "def") || startsWith(tag, "one")) &&
                !tag.endsWith(QLatin1String("Vector"))) {
                const auto b = curText_.find_first_not_of(" \t\r\n");
                const auto e = curText_.find_last_not_of(" \t\r\n");
                Vector& v = vectors_[curVector_];
                if (startsWith(tag, "def") && !v.values.count(curElement_))
                    v.order.push_back(curElement_);
                v.values[curElement_] = b == std::string::npos ? "" : curText_.substr(b, e - b + 1);
                curElement_.clear();
            } else if (tag.endsWith(QLatin1String("Vector"))) {
                curOurs_ = false;
                curVector_.clear();
            }
        }
    }
}

bool IndiTelescope::has(const std::string& name) const
{
    return vectors_.count(name) != 0;
}

const IndiTelescope::Vector& IndiTelescope::vec(const std::string& name) const
{
    static const Vector empty;
    auto it = vectors_.find(name);
    return it == vectors_.end() ? empty : it->second;
}

double IndiTelescope::number(const std::string& vector, const std::string& element) const
{
    const auto& v = vec(vector);
    auto it = v.values.find(element);
    if (it == v.values.end())
        throwNotImplemented("Property " + vector + "." + element);
    auto n = parseNumber(it->second);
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
    if (!Connected()) {
        const std::string why = error_.empty() ? "" : " (" + error_ + ")";
        throw AscomError(code::NotConnected, "The telescope is not connected." + why, Name());
    }
}

void IndiTelescope::sendRaw(const QByteArray& bytes)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        throw AscomError(code::NotConnected, "The telescope is not connected.", Name());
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
        w.writeCharacters(QString::number(value, 'g', 12));
        w.writeEndElement();
    }
    w.writeEndElement();
    sendRaw(out);
}

void IndiTelescope::sendSwitches(const std::string& vector, const std::map<std::string, bool>& states)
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
    sendRaw(out);
}

void IndiTelescope::sendSwitch(const std::string& vector, const std::string& element)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement("newSwitchVector");
    w.writeAttribute("device", QString::fromStdString(address_.device));
    w.writeAttribute("name", QString::fromStdString(vector));
    w.writeStartElement("oneSwitch");
    w.writeAttribute("name", QString::fromStdString(element));
    w.writeCharacters("On");
    w.writeEndElement();
    w.writeEndElement();
    sendRaw(out);
}

void IndiTelescope::waitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs)
{
    Clock& c = clock();
    const int64_t start = c.perfCounter();
    const int64_t limit = static_cast<int64_t>(timeoutMs) * c.perfFrequency() / 1000;
    for (;;) {
        if (done())
            return;
        if (!error_.empty())
            throw AscomError(code::NotConnected, "INDI: " + what + ": " + error_, Name());
        if (c.perfCounter() - start > limit)
            throw AscomError(code::InvalidOperation, "INDI: keine Antwort (" + what + ")", Name());
        eventPump().processEvents();
        c.sleepMs(5);
    }
}

void IndiTelescope::waitNotBusy(const std::string& vector, const std::string& what)
{
    waitUntil([&] { return vec(vector).state != "Busy"; }, what, 600000);
    if (vec(vector).state == "Alert")
        throw AscomError(code::InvalidOperation, "INDI: " + what + " fehlgeschlagen", Name());
}

bool IndiTelescope::CanSync()
{
    const auto& v = vec("ON_COORD_SET");
    return v.values.count("SYNC") != 0;
}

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
    return number("EQUATORIAL_EOD_COORD", "RA");
}

double IndiTelescope::Declination()
{
    requireConnected();
    return number("EQUATORIAL_EOD_COORD", "DEC");
}

double IndiTelescope::SiderealTime()
{
    requireConnected();
    if (has("TIME_LST"))
        return number("TIME_LST", "LST");
    const WallTime u = clock().utcTime();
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
    const double lon = number("GEOGRAPHIC_COORD", "LONG"); // 0..360 east
    return lon > 180.0 ? lon - 360.0 : lon;
}

double IndiTelescope::TargetRightAscension()
{
    if (!targetRaSet_)
        throw AscomError(code::ValueNotSet, "TargetRightAscension not set", Name());
    return targetRa_;
}
void IndiTelescope::setTargetRightAscension(double value)
{
    if (!(value >= 0 && value < 24))
        throw AscomError(code::InvalidValue, "TargetRightAscension out of range", Name());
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
    if (!(value >= -90 && value <= 90))
        throw AscomError(code::InvalidValue, "TargetDeclination out of range", Name());
    targetDe_ = value;
    targetDeSet_ = true;
}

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

void IndiTelescope::setTracking(bool value)
{
    requireConnected();
    if (!has("TELESCOPE_TRACK_STATE"))
        throwNotImplemented("Property Tracking");
    sendSwitch("TELESCOPE_TRACK_STATE", value ? "TRACK_ON" : "TRACK_OFF");
}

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
    sendSwitch("TELESCOPE_ABORT_MOTION", "ABORT");
    waitNotBusy("TELESCOPE_ABORT_MOTION", "Abbruch");
}

void IndiTelescope::startSlew(double ra, double de, const char* mode)
{
    requireConnected();
    if (!(ra >= 0.0 && ra < 24.0))
        throw AscomError(code::InvalidValue, "RightAscension out of range 0..24", Name());
    if (!(de >= -90.0 && de <= 90.0))
        throw AscomError(code::InvalidValue, "Declination out of range -90..90", Name());
    if (std::string(mode) != "SYNC" && AtPark())
        throw AscomError(code::InvalidWhileParked, "The telescope is parked.", Name());
    sendSwitch("ON_COORD_SET", mode);
    sendNumbers("EQUATORIAL_EOD_COORD", {{"RA", ra}, {"DEC", de}});
    vectors_["EQUATORIAL_EOD_COORD"].state = "Busy"; // until the device reports the outcome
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
    if (!CanSync())
        throwNotImplemented("Method SyncToCoordinates()");
    startSlew(ra, de, "SYNC");
    waitNotBusy("EQUATORIAL_EOD_COORD", "Synchronisation");
}

void IndiTelescope::SyncToTarget()
{
    SyncToCoordinates(TargetRightAscension(), TargetDeclination());
}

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
    default:
        throw AscomError(code::InvalidValue, "Unknown guide direction", Name());
    }
    const bool ns = direction == GuideDirections::guideNorth || direction == GuideDirections::guideSouth;
    if (durationMs > 0)
        vectors_[ns ? "TELESCOPE_TIMED_GUIDE_NS" : "TELESCOPE_TIMED_GUIDE_WE"].state = "Busy";
}

void IndiTelescope::Park()
{
    requireConnected();
    if (!CanPark())
        throwNotImplemented("Method Park()");
    sendSwitch("TELESCOPE_PARK", "PARK");
    vectors_["TELESCOPE_PARK"].state = "Busy";
    waitNotBusy("TELESCOPE_PARK", "Parken");
}

void IndiTelescope::Unpark()
{
    requireConnected();
    if (!CanUnpark())
        throwNotImplemented("Method Unpark()");
    sendSwitch("TELESCOPE_PARK", "UNPARK");
    vectors_["TELESCOPE_PARK"].state = "Busy";
    waitNotBusy("TELESCOPE_PARK", "Entparken");
}

void IndiTelescope::CommandBlind(const std::string& command)
{
    requireConnected();
    static const std::string kRates = "GCMS";
    if (command.size() == 2 && command[0] == 'R' && kRates.find(command[1]) != std::string::npos) {
        const auto& rates = vec("TELESCOPE_SLEW_RATE").order;
        if (rates.empty())
            throwNotImplemented("Method CommandBlind()");
        // Guide, centre, find, slew: the slowest, a third, two thirds and the fastest rate.
        const size_t step = kRates.find(command[1]);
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
