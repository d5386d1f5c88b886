#pragma once
// Replacing a file so that a failure or a power cut never leaves a damaged
// file nor loses the old one: the new contents go into a temporary file beside
// the target, are flushed to disk, and the temporary file is renamed over the
// target; then the folder is flushed too, so the rename itself survives a
// power cut. Readers see either the old file or the whole new one.
//
// A symbolic link is followed: the file it points to is replaced and the link
// stays. The replacement keeps the old file's permission bits (and its group
// where the user may set it); a new file gets the permissions the user's
// umask gives. Only regular files are replaced.
//
// AtomicFile streams the contents in as many pieces as the caller likes, so a
// large picture can be written through a small buffer; replaceFileContents
// writes a few pieces in one call.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kov {

class AtomicFile {
public:
    // Prepares the replacement of `path` and opens the temporary file; ok() is
    // false when that failed.
    explicit AtomicFile(const std::string& path);
    // Without commit() the temporary file is removed and the target untouched.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const noexcept { return error_ == 0; }
    // Appends the bytes; false once anything has failed.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes the file to disk, renames it over the target and flushes the
    // folder. False when the file could not be completed; the target is then
    // untouched and the temporary file gone.
    bool commit();

    // The system's reason for the first failure ("" while all is well).
    std::string errorText() const;
    // The file that is replaced (the end of a chain of links).
    const std::string& target() const noexcept { return target_; }
    uint64_t bytesWritten() const noexcept { return written_; }

private:
    void fail(int error);
    void discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    unsigned mode_ = 0;
    uint64_t written_ = 0;
    uint64_t flushedUpTo_ = 0;
};

// The pieces one after the other as the new contents of `path`. On failure
// returns false and, when `error` is given, the system's reason.
bool replaceFileContents(const std::string& path, std::span<const std::string_view> pieces,
                         std::string* error = nullptr);

} // namespace kov
