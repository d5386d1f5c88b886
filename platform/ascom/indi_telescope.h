#pragma once
// A telescope reached through an INDI server: the INDI XML protocol over TCP
// (Qt Network), read as the data arrives through the UI thread's event loop.
// Everything the peer sends goes through IndiParser (indi_parser.h), which
// bounds it: a broken or oversized stream ends the connection, and vectors and
// numbers are only taken whole and in range. The device name we send is
// written as escaped XML.
//
// A connect that fails, at the time-out or on broken input, closes the link;
// Connected() holds only while the device is connected and has defined its
// coordinates, and a slew, sync or park whose vector the device never defined
// fails as not connected.
//
// Every wait processes events through eventPump() and is bounded by the
// driver's time-out, counted by clock(): connecting as a whole takes at most
// the time-out, and a slew, sync or park fails once the device has shown no
// progress (a change of the moving vector or of the position) for the
// time-out, or after kMotionTimeouts time-outs in all. A wait sleeps at most
// until its own deadline, so it ends on time with no other event to wake it (a
// device that falls silent). A slew or park whose vector the device takes back
// while it runs fails; it never reports the move as done.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/indi_parser.h"
#include "platform/ascom/telescope.h"

class QTcpSocket;

namespace kov::ascom {

class IndiTelescope : public Telescope {
public:
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr int kMotionTimeouts = 15;
    explicit IndiTelescope(IndiAddress address, int timeoutMs = kDefaultTimeoutMs);
    // The INDI properties this driver reads; the parser keeps no others.
    static std::set<std::string> properties();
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
    using Vector = IndiVector;

    void connectLink();
    // Ends the link (telling the device when it still listens) and forgets its vectors.
    void closeLink();
    // Ends the socket at once, without a word to the device.
    void dropSocket();
    void onReadyRead();
    void protocolError(const std::string& why);
    bool has(const std::string& vector) const;
    const Vector& vec(const std::string& name) const;
    double number(const std::string& vector, const std::string& element) const;
    bool switchOn(const std::string& vector, const std::string& element) const;
    void requireConnected();
    void sendNumbers(const std::string& vector, const std::map<std::string, double>& values);
    void sendSwitch(const std::string& vector, const std::string& element);
    void sendSwitches(const std::string& vector, const std::map<std::string, bool>& states);
    QByteArray switchXml(const std::string& vector, const std::map<std::string, bool>& states) const;
    void sendRaw(const QByteArray& bytes);
    // The clock's count timeoutMs from now.
    int64_t deadlineAfter(int64_t timeoutMs) const;
    // The not-connected error, with why the link ended when it did.
    AscomError notConnected() const;
    // Processes events until done() holds (true) or the clock passes deadline
    // (false). Every turn sleeps at most until deadline, read afresh each turn
    // (done() may move it on); a broken link fails the wait with its reason.
    bool waitUntil(const std::function<bool()>& done, const std::string& what, const int64_t& deadline);
    // waitUntil, failing with "keine Antwort" at the deadline.
    void waitFor(const std::function<bool()>& done, const std::string& what, int64_t deadline);
    void waitNotBusy(const std::string& vector, const std::string& what);
    void startSlew(double ra, double de, const char* mode);

    IndiAddress address_;
    int timeoutMs_;
    std::unique_ptr<QTcpSocket> socket_;
    IndiParser parser_;
    std::string error_; // why the peer connection ended, empty while fine
    bool targetRaSet_ = false, targetDeSet_ = false;
    double targetRa_ = 0, targetDe_ = 0;
};

} // namespace kov::ascom
