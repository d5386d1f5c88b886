/*
 * Keeps one sky record in a file that several processes share, or in memory when the file cannot
 * be used. transact is the way in: it follows the path if the file was swapped, takes the lock,
 * reads and checks the record, runs the caller's change and writes back if needed. A record that
 * fails the size check or valid() is replaced by a fresh one before the change sees it. The
 * checksum is therefore computed last, just before writing.
 */
#include "platform/sky/sky_record.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kov::sky {

namespace {

bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Holds the file's lock for a scope.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd)
    {
        // A signal can interrupt the wait for the lock; only that failure is tried again.
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

bool readWhole(int fd, SkyRecord& r)
{
    // Read into a copy, so r stays as it was unless the whole block arrived. The contents are left
    // for valid() to check.
    SkyRecord tmp;
    const ssize_t n = pread(fd, &tmp, sizeof tmp, 0);
    if (n != static_cast<ssize_t>(sizeof tmp))
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(sizeof tmp))
        return false; // a longer file is another version's record
    r = tmp;
    return true;
}

bool writeWhole(int fd, const SkyRecord& r)
{
    if (pwrite(fd, &r, sizeof r, 0) != static_cast<ssize_t>(sizeof r))
        return false;
    struct stat st {};
    // Cuts off the tail of a longer file, which readWhole would otherwise reject at the next
    // access.
    if (fstat(fd, &st) == 0 && st.st_size != static_cast<off_t>(sizeof r))
        return ftruncate(fd, sizeof r) == 0;
    return true;
}

} // namespace

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SkyRecord SkyRecord::fresh(const SkySettings& s, double monotonicNow)
{
    SkyRecord r;
    r.settings = s;
    r.epoch = monotonicNow;
    r.mount.at = monotonicNow;
    r.mount.moveEnd = monotonicNow;
    // The declination gear last drove north: a move south first crosses the play.
    r.mount.deLag = -s.decBacklash / 3600.0 / 2.0;
    r.focuser.at = monotonicNow;
    r.focuser.position = s.bestFocus;
    // Comes last because it covers the fields set above.
    r.checksum = r.computeChecksum();
    return r;
}

uint64_t SkyRecord::computeChecksum() const
{
    // FNV-1a over the bytes after the checksum.
    const auto* p = reinterpret_cast<const unsigned char*>(this);
    uint64_t h = 0xcbf29ce484222325ull;
    // Skipping the checksum itself lets it be stored without changing its own result. The fields
    // before it are not covered, so valid() compares those directly.
    for (size_t i = offsetof(SkyRecord, checksum) + sizeof checksum; i < sizeof(SkyRecord); ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

bool SkyRecord::valid() const
{
    if (magic != kMagic || version != kVersion || size != sizeof(SkyRecord) || checksum != computeChecksum())
        return false;
    if (frozen > 1 || !settings.valid())
        return false;
    const MountRecord& m = mount;
    // Has to come before the range checks: a NaN compares false, so it would slip past tests of
    // the form "greater than the limit".
    if (!finite({frozenNow,    offset,    epoch,    m.at,     m.ra,         m.de,         m.raRate,
                 m.deRate,     m.moveEnd, m.syncRa, m.syncDe, m.deLag,      focuser.at,   focuser.position,
                 focuser.rate, comet.at,  comet.ra, comet.de, comet.raRate, comet.deRate, comet.flux}))
        return false;
    // Times and rates within what the writers store, so that working a
    // position out to any moment stays a finite number.
    for (double t : {frozenNow, offset, epoch, m.at, m.moveEnd, focuser.at, comet.at})
        if (std::fabs(t) > kMaxSeconds)
            return false;
    if (comet.flux < 0 || comet.flux > kMaxCometFlux || std::fabs(comet.raRate) > kMaxCometRate ||
        std::fabs(comet.deRate) > kMaxCometRate || comet.ra < 0 || comet.ra >= 24 || std::fabs(comet.de) > 90)
        return false;
    // The limits match the clamps in Sky's writers, so widening one there without the other would
    // get records thrown away. The 1e-9 leaves room for rounding.
    return m.ra >= 0 && m.ra < 24 && std::fabs(m.de) <= 90 && std::fabs(m.syncRa) <= 24 &&
           std::fabs(m.syncDe) <= 180 && std::fabs(m.deLag) <= settings.decBacklash / 3600.0 / 2.0 + 1e-9 &&
           std::fabs(m.raRate) <= 10 && std::fabs(m.deRate) <= 150 && focuser.position >= 0 &&
           focuser.position <= settings.focuserMax && std::fabs(focuser.rate) <= settings.focuserFast + 1e-9;
}

RecordFile::RecordFile(std::string path) : path_(std::move(path))
{
    // Filled even if the file opens, so that transact has a usable record should the file be lost
    // later.
    local_ = SkyRecord::fresh(SkySettings::fromEnvironment(), monotonicSeconds());
    open();
}

RecordFile::~RecordFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RecordFile::open()
{
    // transact calls this again after the path has changed, so the old descriptor is closed first.
    // On the failure paths below fd_ stays -1, which selects the record in memory.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (path_.empty())
        return;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Only a plain file of our own: another user's record is not ours to trust or change.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

bool RecordFile::sameFile() const
{
    struct stat byPath {
    }, byFd{};
    // A removed path fails stat, which sends transact to open() to create the file anew. A
    // replaced one shows a different inode or device.
    if (stat(path_.c_str(), &byPath) != 0 || fstat(fd_, &byFd) != 0)
        return false;
    return byPath.st_ino == byFd.st_ino && byPath.st_dev == byFd.st_dev;
}

void RecordFile::transact(const std::function<bool(SkyRecord&)>& change)
{
    // A record removed or replaced since the last access: follow the path.
    if (fd_ < 0 || !sameFile())
        open();
    if (fd_ < 0) {
        if (change(local_))
            local_.checksum = local_.computeChecksum();
        return;
    }
    // Held from the read to the write; otherwise a change another process made in between would be
    // overwritten.
    FileLock lock(fd_);
    SkyRecord r;
    bool write = false;
    if (!readWhole(fd_, r) || !r.valid()) {
        r = SkyRecord::fresh(SkySettings::fromEnvironment(), monotonicSeconds());
        // Written even if change only reads, so that other processes find this fresh sky instead
        // of each starting their own.
        write = true;
    }
    if (change(r))
        write = true;
    if (write) {
        r.checksum = r.computeChecksum();
        writeWhole(fd_, r);
    }
}

void RecordFile::reset()
{
    // Going through transact makes this work for the record in memory too.
    transact([](SkyRecord& r) {
        r = SkyRecord::fresh(SkySettings::fromEnvironment(), monotonicSeconds());
        return true;
    });
}

} // namespace kov::sky
