#pragma once
// The shared sky record and the small file that holds it.
//
// The record is a fixed-size block, written and read whole under an
// exclusive flock() of the file, so a reader never sees half a write and a
// process that dies holding the lock releases it. A checksum over the block
// catches damage; a record that is missing, short, of another version or
// damaged is replaced by a fresh sky, never trusted. The file is read and
// written with pread/pwrite rather than mapped, so a file truncated by
// someone else can never fault the process.
//
// When the file cannot be opened (no such folder, not ours, a symbolic link),
// the record lives in this object's memory: the simulators of this process
// still work, only nobody else sees them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sky/sky_settings.h"

namespace kov::sky {

struct MountRecord {
    double at = 0;         // sky time of this state
    double ra = 0, de = 0; // physical pointing: hours, degrees
    double raRate = 0;     // hours per second
    double deRate = 0;     // degrees per second
    double moveEnd = 0;    // sky time the rates stop
    double syncRa = 0;     // what the mount reports minus where it points: hours
    double syncDe = 0;     // degrees
    double deLag = 0;      // declination of the load minus the driven one at `at`, degrees
    uint64_t token = 0;    // the connected simulated mount, 0 for none
    int32_t pid = 0;       // its process
    uint32_t reserved = 0;
};
static_assert(sizeof(MountRecord) == 9 * 8 + 8 + 8);

struct FocuserRecord {
    double at = 0;       // sky time of this state
    double position = 0; // steps
    double rate = 0;     // steps per second, until a travel limit
};
static_assert(sizeof(FocuserRecord) == 3 * 8);

// A comet: a star of its own that moves against the others.
struct CometRecord {
    double at = 0;         // sky time of this position
    double ra = 0, de = 0; // hours, degrees
    double raRate = 0;     // arcseconds per minute on the sky, east positive
    double deRate = 0;     // arcseconds per minute, north positive
    double flux = 0;       // ADU per second of the whole image; 0: no comet
};
static_assert(sizeof(CometRecord) == 6 * 8);

// The most a record holds: seconds of any time (a thousand times a motion's
// longest run), a comet's rate (arcseconds a minute) and its flux.
inline constexpr double kMaxSeconds = 1e15;
inline constexpr double kMaxCometRate = 36000;
inline constexpr double kMaxCometFlux = 1e9;

struct SkyRecord {
    static constexpr uint64_t kMagic = 0x31304B53564F4B00ull; // "\0KOVSK01" little-endian
    static constexpr uint32_t kVersion = 2;

    uint64_t magic = kMagic;
    uint32_t version = kVersion;
    uint32_t size = sizeof(SkyRecord);
    uint64_t checksum = 0; // over everything after this field
    // Time base: sky time is the monotonic clock plus offset, or frozenNow.
    uint32_t frozen = 0;
    int32_t viewer = 0; // the process whose camera last took a picture of this sky
    double frozenNow = 0;
    double offset = 0;
    double epoch = 0; // sky time the mount errors count from
    SkySettings settings;
    MountRecord mount;
    FocuserRecord focuser;
    CometRecord comet;

    // A fresh sky at the given time with the given settings.
    static SkyRecord fresh(const SkySettings& s, double monotonicNow);
    uint64_t computeChecksum() const;
    // Header, checksum and every value sane.
    bool valid() const;
};
static_assert(sizeof(SkyRecord) == 8 + 4 + 4 + 8 + 4 + 4 + 3 * 8 + sizeof(SkySettings) + sizeof(MountRecord) +
                                       sizeof(FocuserRecord) + sizeof(CometRecord));

// Seconds of CLOCK_MONOTONIC, the same in every process of the machine.
double monotonicSeconds();

class RecordFile {
public:
    explicit RecordFile(std::string path);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const std::string& path() const { return path_; }
    // False when the record lives only in this object (the file could not be used).
    bool shared() const { return fd_ >= 0; }

    // Runs change on the record under the lock; a record that was missing or
    // damaged is a fresh one first. The record is written back when change
    // returns true (or when it had to be replaced).
    void transact(const std::function<bool(SkyRecord&)>& change);

    // Starts a fresh sky with the environment's settings.
    void reset();

private:
    void open();
    bool sameFile() const;

    std::string path_;
    int fd_ = -1;
    SkyRecord local_; // the record while the file cannot be used
};

} // namespace kov::sky
