#pragma once
// A telescope reached through an INDI server: the INDI XML protocol over TCP
// (Qt Network), read as the data arrives through the UI thread's event loop.
// Waits (connecting, synchronous slews, park) process events through
// eventPump() and time out by clock(). Everything the peer sends is checked:
// malformed XML ends the connection, values that are no numbers are ignored,
// and the device name we send is written as escaped XML.
#include <QByteArray>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ascom/driver_profile.h"
#include "platform/ascom/telescope.h"

class QTcpSocket;

namespace kov::ascom {

class IndiTelescope : public Telescope {
public:
    explicit IndiTelescope(IndiAddress address, int timeoutMs = 20000);
    ~IndiTelescope() override;

    std::string Name() override { return "INDI: " + address_.device; }
    std::string Description() override;
    bool Connected() override;
    void setConnected(bool value) override;

    bool CanPark() override { return has("TELESCOPE_PARK"); }
    bool CanPulseGuide() override
    {
        return has("TELESCOPE_TIMED_GUIDE_NS") && has("TELESCOPE_TIMED_GUIDE_WE");
    }
    bool CanSetTracking() override { return has("TELESCOPE_TRACK_STATE"); }
    bool CanSlew() override { return has("EQUATORIAL_EOD_COORD"); }
    bool CanSlewAsync() override { return has("EQUATORIAL_EOD_COORD"); }
    bool CanSync() override;
    bool CanUnpark() override { return has("TELESCOPE_PARK"); }

    double ApertureDiameter() override;
    double FocalLength() override;
    double RightAscension() override;
    double Declination() override;
    double SiderealTime() override;
    double SiteElevation() override;
    double SiteLatitude() override;
    double SiteLongitude() override;
    double TargetRightAscension() override;
    void setTargetRightAscension(double value) override;
    double TargetDeclination() override;
    void setTargetDeclination(double value) override;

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
    void Unpark() override;
    // Only the hand controller's rate and move commands (R?, M?, Q?, Q), turned into the
    // device's motion properties: INDI devices of LX200-type mounts carry "LX200" in their
    // name, and the program moves such mounts with these commands.
    void CommandBlind(const std::string& command) override;

private:
    struct Vector {
        char kind = 0;     // 'N' number, 'S' switch, 'T' text, 'L' light, 'B' blob
        std::string state; // Idle, Ok, Busy, Alert
        std::map<std::string, std::string> values;
        std::vector<std::string> order; // element names as defined
    };

    void onReadyRead();
    void parse();
    void protocolError(const std::string& why);
    bool has(const std::string& vector) const;
    const Vector& vec(const std::string& name) const;
    double number(const std::string& vector, const std::string& element) const;
    bool switchOn(const std::string& vector, const std::string& element) const;
    void requireConnected();
    void sendNumbers(const std::string& vector, const std::map<std::string, double>& values);
    void sendSwitch(const std::string& vector, const std::string& element);
    void sendSwitches(const std::string& vector, const std::map<std::string, bool>& states);
    void sendRaw(const QByteArray& bytes);
    void waitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs);
    void waitNotBusy(const std::string& vector, const std::string& what);
    void startSlew(double ra, double de, const char* mode);

    IndiAddress address_;
    int timeoutMs_;
    std::unique_ptr<QTcpSocket> socket_;
    QXmlStreamReader reader_;
    std::map<std::string, Vector> vectors_;
    std::string error_; // why the peer connection ended, empty while fine
    // parser state
    std::string curVector_, curElement_, curText_;
    bool curOurs_ = false, curDel_ = false;
    bool targetRaSet_ = false, targetDeSet_ = false;
    double targetRa_ = 0, targetDe_ = 0;
};

} // namespace kov::ascom
