#pragma once
// The single-instance check. A copy claims two lock files: one in the user's
// runtime folder, named after the program title and the user (two copies of
// one user share the devices and the session bus), and one in the program
// folder, named after the program title (every copy started from that folder,
// in any session and on any session bus, shares its settings file, which each
// writes whole when it ends). A lock belongs to the process holding it and is
// freed when that process ends, also after a crash (a stale lock is taken
// over). A folder where no lock file can be made (a program folder the user
// cannot write) claims nothing and finds no other copy.
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

class QLockFile;

namespace kov {

class LockFileInstance : public SingleInstance {
public:
    // folder: where the user's lock file lies (default: XDG runtime folder, else
    // the temp folder); key: the program title; programFolder: the folder whose
    // settings the copy uses (empty: none).
    LockFileInstance(const std::string& folder, const std::string& key,
                     const std::string& programFolder = {});
    ~LockFileInstance() override;
    // True when another process holds either lock; this copy then holds nothing.
    bool anotherCopyRuns() override;
    // Gives the claim up (the next check in another copy then finds none).
    void release();

    static std::string defaultFolder();

private:
    std::vector<std::unique_ptr<QLockFile>> locks_;
    bool checked_ = false;
    bool another_ = false;
};

} // namespace kov
