#pragma once
// The single-instance check: a lock file in the user's runtime folder, named
// after the program title. The lock belongs to the process holding it and is
// freed when that process ends, also after a crash (a stale lock is taken over).
#include <memory>
#include <string>

#include "platform/services.h"

class QLockFile;

namespace kov {

class LockFileInstance : public SingleInstance {
public:
    // folder: where the lock file lies (default: XDG runtime folder, else the temp folder);
    // key: the program title.
    LockFileInstance(const std::string& folder, const std::string& key);
    ~LockFileInstance() override;
    // True when another process holds the lock; this copy then holds nothing.
    bool anotherCopyRuns() override;
    // Gives the claim up (the next check in another copy then finds none).
    void release();

    static std::string defaultFolder();

private:
    std::unique_ptr<QLockFile> lock_;
    bool checked_ = false;
    bool another_ = false;
};

} // namespace kov
