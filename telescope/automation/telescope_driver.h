#pragma once
// The program's own telescope driver class: outside programs choose it like
// any telescope driver and drive, through it, the telescope the hand box has
// connected. Most members pass the call on to the hand box's driver; the
// slews go through the telescope commands, so the shared target position
// follows the client; the rest are answered by the class or refused as not
// implemented. Whether the hand box holds a connected telescope is read from
// its state (handBox()), never from a window.
//
// Its clients hear English texts and the driver interface's error numbers:
// 0x80040400 for a member it does not implement, 0x80040401 for a value it
// refuses, 0x80040402 "The scope is not connected.".
#include <cstdint>
#include <string>

#include "platform/ascom/telescope.h"

namespace kov {

// The error of a creation while the hand box is open but its telescope not connected.
inline constexpr int32_t kErrInvalidObjectUse = 425;
inline constexpr const char* kOwnDriverSource = "KVL Scope Driver";
inline constexpr const char* kOwnDriverNotConnected = "The scope is not connected.";
// The longest guide pulse a client may ask for, in ms: the longest the
// program's own guiding sends, its longest correction time plus the longest
// backlash (both 16-bit milliseconds). A guide pulse corrects the drift of one
// guide cycle, seconds at most; anything longer is no pulse but a slew.
inline constexpr int32_t kMaxPulseGuideMs = 2 * 32767;

// The class's ProgID and driver-list description: title + ".Telescope", title + " Scope Driver".
std::string ownDriverProgId();
std::string ownDriverDescription();

class TelescopeDriver : public ascom::Telescope {
public:
    // Creation enters the class in the driver list (a failure is only traced)
    // and fails with 425 while the hand box is open and its telescope was not
    // connected; with the hand box closed it succeeds.
    TelescopeDriver();

    // Answered by the class.
    std::string Name() override;
    std::string Description() override;
    std::string DriverInfo() override;
    void SetupDialog() override {}
    bool Connected() override;
    void setConnected(bool) override {} // connecting is the hand box's

    // Passed on without the connection test.
    ascom::AlignmentModes AlignmentMode() override;
    double Altitude() override;
    double ApertureDiameter() override;
    double Azimuth() override;
    bool CanFindHome() override;
    bool CanPark() override;
    bool CanPulseGuide() override;
    bool CanSetPark() override;
    bool CanSetTracking() override;
    bool CanSlew() override;
    bool CanSlewAsync() override;
    bool CanSync() override;
    bool CanUnpark() override;
    void CommandBlind(const std::string& command) override;
    bool CommandBool(const std::string& command) override;
    std::string CommandString(const std::string& command) override;

    // Passed on after the connection test.
    double Declination() override;
    double RightAscension() override;
    double SiderealTime() override;
    double SiteElevation() override;
    double SiteLatitude() override;
    double SiteLongitude() override;
    bool Slewing() override;
    bool Tracking() override;
    void setTracking(bool value) override;
    void AbortSlew() override;
    // A pulse from 0 to kMaxPulseGuideMs; a longer one is no guide pulse and is refused.
    void PulseGuide(ascom::GuideDirections direction, int durationMs) override;
    void SyncToCoordinates(double rightAscension, double declination) override;

    // The shared target position (hours, degrees), after the connection test;
    // a value outside 0 to 24 h or -90 to 90 degrees is refused.
    double TargetRightAscension() override;
    void setTargetRightAscension(double value) override;
    double TargetDeclination() override;
    void setTargetDeclination(double value) override;

    // Slews and syncs on the shared target, through the telescope commands.
    void SlewToCoordinates(double rightAscension, double declination) override;
    void SlewToCoordinatesAsync(double rightAscension, double declination) override;
    void SlewToTarget() override;
    void SlewToTargetAsync() override;
    void SyncToTarget() override;

    // Refused: not implemented.
    double DeclinationRate() override;
    void setDeclinationRate(double value) override;
    double FocalLength() override;
    double RightAscensionRate() override;
    void setRightAscensionRate(double value) override;
    void setSiteElevation(double value) override;
    void setSiteLatitude(double value) override;
    void setSiteLongitude(double value) override;
    int SlewSettleTime() override;
    void setSlewSettleTime(int value) override;
    double UTCDate() override;
    void setUTCDate(double value) override;
    void FindHome() override;
    void Park() override;
    void SetPark() override;
    void Unpark() override;

private:
    // The hand box's driver; "not connected" while it holds none.
    ascom::Telescope& scope();
    // The connection test: the hand box is open and its driver reports connected.
    ascom::Telescope& connectedScope();
    void slewToSharedTarget(bool async);
};

} // namespace kov
