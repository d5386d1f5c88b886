#include "platform/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kov {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;
// Writeback of what has been written is started every this many bytes, so
// that the final flush to disk finds most of a large file already on its way
// instead of starting all of it at once.
constexpr uint64_t kWritebackStep = uint64_t{8} << 20;

// The permissions a newly created file gets: 0666 less the umask. Read from
// the process status, because asking umask() means setting it.
unsigned newFileMode()
{
    unsigned mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<unsigned>(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

// The end of a chain of symbolic links (the path itself when it is none).
// Returns 0 or the error.
int resolveLinks(std::filesystem::path& p)
{
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        if (hops == kMaxLinks)
            return ELOOP;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        link.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(link);
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
}

bool writeAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            error = w < 0 ? errno : EIO;
            return false;
        }
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

AtomicFile::AtomicFile(const std::string& path)
{
    std::filesystem::path p(path);
    if (p.empty()) {
        fail(ENOENT);
        return;
    }
    if (const int e = resolveLinks(p)) {
        fail(e);
        return;
    }
    target_ = p.string();

    struct stat st {};
    bool keepGroup = false;
    gid_t group = 0;
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return;
        }
        mode_ = st.st_mode & 07777;
        keepGroup = st.st_gid != ::getegid();
        group = st.st_gid;
    } else if (errno == ENOENT) {
        mode_ = newFileMode();
    } else {
        fail(errno);
        return;
    }

    temp_ = target_ + ".tmpXXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0 && errno == ENAMETOOLONG) {
        // A name near the length limit has no room for the suffix.
        temp_ = (p.parent_path() / ".tmpXXXXXX").string();
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    }
    if (fd_ < 0) {
        temp_.clear();
        fail(errno);
        return;
    }
    // The group of the old file where the user may give it (a shared folder);
    // otherwise the new file is the user's own, as any file they write.
    if (keepGroup && ::fchown(fd_, static_cast<uid_t>(-1), group) != 0) {
        // Not allowed: the file gets the user's own group.
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::fail(int error)
{
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

void AtomicFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (error_ == 0 && size > 0) {
        // A large piece goes in steps, so its writeback starts while the rest is copied.
        const std::size_t step =
            static_cast<std::size_t>(std::min<uint64_t>(size, kWritebackStep - (written_ - flushedUpTo_)));
        int e = 0;
        if (!writeAll(fd_, bytes, step, e)) {
            fail(e);
            break;
        }
        bytes += step;
        size -= step;
        written_ += step;
        if (written_ - flushedUpTo_ >= kWritebackStep) {
            // Only a hint: a file system without it flushes everything at commit.
            ::sync_file_range(fd_, static_cast<off_t>(flushedUpTo_),
                              static_cast<off_t>(written_ - flushedUpTo_), SYNC_FILE_RANGE_WRITE);
            flushedUpTo_ = written_;
        }
    }
    return error_ == 0;
}

bool AtomicFile::commit()
{
    if (error_ == 0 && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0)
        fail(errno);
    if (error_ == 0 && ::fsync(fd_) != 0)
        fail(errno);
    if (fd_ >= 0) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            fail(errno);
    }
    if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(errno);
    if (error_ != 0) {
        discard();
        return false;
    }
    temp_.clear();
    // The rename lives in the folder: flush it too. A file system that cannot
    // flush a folder has the file in place all the same, so this is not a failure.
    const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string AtomicFile::errorText() const
{
    return error_ == 0 ? std::string() : std::string(std::strerror(error_));
}

bool replaceFileContents(const std::string& path, std::span<const std::string_view> pieces,
                         std::string* error)
{
    AtomicFile file(path);
    for (std::string_view piece : pieces)
        file.write(piece);
    const bool ok = file.commit();
    if (!ok && error)
        *error = file.errorText();
    return ok;
}

} // namespace kov
