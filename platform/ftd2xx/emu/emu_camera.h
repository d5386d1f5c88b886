// The emulated camera behind the USB driver ABI: parses the command bytes the
// host writes, keeps the camera's state, and queues its replies and pixel
// streams in the receive queue the host polls. What it sees comes from the
// shared sky (platform/sky): its time freezes and advances with the sky's.
#pragma once

#include "platform/ftd2xx/emu/chip_model.h"
#include "platform/ftd2xx/emu/thermal_model.h"
#include "platform/sky/sky.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kov::emu {

struct Config {
    uint8_t firmware = 20;
    int model = 5;
    uint32_t seed = 1;
    double ambient = 20.0;
    bool unplugged = false;
    bool frozenTime = false;

    static Config fromEnvironment();
};

// The chip of a model; width 0 for an unknown one.
ChipGeometry chipOfModel(int type);

class Camera {
public:
    explicit Camera(const Config& c);

    // Host side of the link.
    void write(const uint8_t* bytes, size_t count);
    uint32_t queueStatus(); // also lets the next chunk of a stream arrive
    uint32_t read(uint8_t* out, uint32_t count);
    void purgeReceive();
    void purgeTransmit() { pending_.clear(); }
    uint32_t queued() const
    {
        return static_cast<uint32_t>(std::min<size_t>(visibleEnd_ - pos_, UINT32_MAX));
    }

    // Controls.
    void setFirmware(uint8_t v) { firmware_ = v; }
    void setModel(int type);
    void setSeed(uint32_t s);
    void setSupplyVoltage(double v) { volts_ = v; }
    void setStall(int64_t bytes) { stall_ = bytes; }
    void advance(double seconds);
    void freezeTime(bool frozen);
    void reset(); // what the reset command does, also at power-up
    ThermalModel& thermal();
    bool shutterOpen() const { return shutterOpen_; }
    bool amplifierOn() const { return ampOn_; }
    bool testMode() const { return testMode_; }
    uint8_t eeprom(uint8_t a) const { return eeprom_[a]; }
    const ChipModel& chip() const { return *chip_; }
    sky::Sky& sky() { return sky_; }
    int64_t lastStreamBytes() const { return lastStream_; }

private:
    double now() const; // camera time in seconds
    void settle();      // brings the thermal model up to now
    void execute(const uint8_t* cmd);
    void reply(std::initializer_list<uint8_t> bytes);
    void acknowledgeSimple(); // after a simple command, from firmware 20 on
    void startReadout();
    // Light starts to fall on the chip: where the field's middle looks now.
    void noteLightStart();
    // The chip emptied at t (a clear or a readout): the next exposure starts then.
    void emptyChip(double t);
    // How the field moved on the chip since the light started, as the offset
    // of a star's place then from its place now.
    Trail trailSinceLightStart(const sky::FieldView& v, const sky::ChipArea& area);
    void sendPixels();
    uint32_t nextChunk();

    uint8_t firmware_;
    uint32_t seed_;
    double volts_ = 12.0;
    int64_t stall_ = -1;
    std::unique_ptr<ChipModel> chip_;
    sky::Sky sky_;
    std::vector<sky::FieldStar> stars_, trailed_;
    double startRa_ = 0, startDe_ = 0; // field centre when the light started: hours, degrees
    ThermalModel thermal_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool frozen_ = false;
    double offset_ = 0;    // added by advance(), and the real time before a freeze
    double thermalAt_ = 0; // camera time the thermal model has reached
    std::array<uint8_t, 256> eeprom_{};

    // Command state.
    std::vector<uint8_t> pending_;
    bool shutterOpen_ = false;
    bool ampOn_ = false;
    bool testMode_ = false;
    Window window_;
    int chipLines_ = 0, chipPixels_ = 0;
    double clearedAt_ = 0;
    double openedAt_ = 0;
    double lightSeconds_ = 0;
    uint32_t lastExposureMs_ = 0;
    std::vector<uint8_t> frame_; // read out, waiting for the send command
    std::vector<uint16_t> samples_;
    std::vector<float> scratch_;
    bool frameReady_ = false;
    uint64_t frameCount_ = 0;
    int64_t lastStream_ = 0;

    // Receive queue: bytes from pos_ on; the host sees them up to visibleEnd_,
    // a stream stops at limit_.
    std::vector<uint8_t> out_;
    size_t pos_ = 0;
    size_t visibleEnd_ = 0;
    size_t limit_ = 0;
    uint64_t chunkState_;
};

} // namespace kov::emu
