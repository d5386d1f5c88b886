#pragma once
// The camera protocol core: the link to the one camera a loaded library
// serves, with the primitives every command is built from and the commands
// themselves. The same sources are compiled into the program's camera library
// and into each host plug-in; each holds its own Link (device handle,
// firmware version, window cache, cooler integral, driver binding and
// counter), so two of them loaded into one process share nothing.
#include <array>
#include <cstddef>
#include <cstdint>

#include "camera/talvo/counter.h"
#include "camera/talvo/driver.h"
#include "camera/talvo/profile.h"

namespace kov::talvo {

// The readout window as the window command sends it (1-based starts, binned).
struct Window {
    uint8_t binX = 0, binY = 0;
    int32_t startPixel = 0, numPixels = 0, startLine = 0, numLines = 0;
    bool operator==(const Window&) const = default;
    // numPixels x numLines, 0 when either is below 1.
    size_t values() const;
};

constexpr uint32_t kReplyBuffer = 256;
using ReplyBuffer = std::array<uint8_t, kReplyBuffer>;

// What a readout did: whether the start command and the transfer went through,
// and the counter around the transfer alone.
struct ReadoutResult {
    bool started = false;
    bool transferred = false;
    int64_t t0 = 0, t1 = 0;
};

class Link {
public:
    // Binds the USB driver; unbinds it when destroyed (an open device is left
    // to the driver: at process exit it may already be gone).
    explicit Link(const Profile& profile);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    const Profile& profile() const { return profile_; }
    bool driverBound() const { return driver_.ops().bound; }
    bool isOpen() const { return driverBound() && device_ != nullptr; }
    uint8_t firmware() const { return firmware_; }
    Counter& counter() { return counter_; }
    const Counter& counter() const { return counter_; }

    // Primitives. Device status, then the write; true only when all bytes went out.
    bool write(const uint8_t* bytes, uint32_t count);
    // Takes what is queued, up to capacity; a failed read is tried once more.
    bool read(uint32_t& got, uint8_t* buffer, uint32_t capacity);
    // Polls for a reply of exactly one 0xAA byte; false on a failed read or time-out.
    bool waitAck();
    // The pause after a simple command: 2 ms before firmware 2.0, the acknowledge from 2.0 on.
    void postCommandPause();
    // Write, pause, the write's result; nothing without an open device.
    bool simpleCommand(const uint8_t* bytes, uint32_t count);
    bool simpleCommand(uint8_t command) { return simpleCommand(&command, 1); }
    // Write the command byte, wait, read the reply, wait 2 ms; false when the read failed.
    bool query(uint8_t command, uint32_t waitUnits, ReplyBuffer& reply, uint32_t& got);

    // The link. which: 0 main camera, 1 guide camera. A second open closes the
    // first handle. A close clears the handle, whatever the driver says, so
    // later calls fail cleanly.
    bool open(uint8_t which);
    bool close();
    bool clearBuffer();

    // Commands.
    bool testMode(bool on);
    bool ampOn() { return simpleCommand(0x34); }
    bool ampOff() { return simpleCommand(0x35); }
    bool openShutter() { return simpleCommand(0x36); }
    bool closeShutter() { return simpleCommand(0x37); }
    bool setEeprom(uint8_t address, uint8_t value);
    bool getWaitCycle(double& cycles);
    bool getVersion(uint8_t& version);
    bool getSettings(uint8_t* block); // at least 14 bytes
    bool setPhysicalChipsize(int16_t width, int16_t height);
    bool clearChip(uint8_t mode);

    // Temperature with one regulation step (the integral is this link's), and
    // the supply voltage. False with the outputs untouched when the reading failed.
    bool temperature(double setpoint, double& celsius, uint8_t& level);
    bool supplyVoltage(double& volts);

    // The window command and its wait; with the profile's cache only when the
    // window changed (the cache is updated also without a device).
    void setWindow(const Window& w);
    const Window& window() const { return window_; }
    // The start command 0x14 and its pause.
    bool startReadout() { return simpleCommand(0x14); }
    // The send command and the pixel stream into count samples (never more);
    // the profile's first-pixel rule after a complete transfer.
    bool readData(float* image, size_t count);
    bool readData(uint16_t* image, size_t count);
    // The whole readout after an exposure, in the profile's order: amplifier,
    // purge and start command, 100 ms, the data, purge, amplifier off.
    ReadoutResult readout(float* image, size_t count);
    ReadoutResult readout(uint16_t* image, size_t count);

private:
    template <class Sample> bool readSamples(Sample* image, size_t count);
    template <class Sample> ReadoutResult readoutInto(Sample* image, size_t count);
    bool readSensor(uint8_t command, uint16_t& raw);
    bool readVersion(uint8_t& version);

    const Profile profile_;
    DriverBinding driver_;
    Counter counter_;
    FT_HANDLE device_ = nullptr;
    uint8_t firmware_ = 0; // 20 means 2.0
    Window window_;
    double integral_ = 0.0; // the cooler regulator's integral term
};

} // namespace kov::talvo
