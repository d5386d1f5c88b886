#pragma once
// The single-instance check. A copy claims two lock files: one in the user's
// runtime folder, named after the program title and the user (two copies of
// one user share the devices and the session bus), and one in the program
// folder, named after the program title (every copy started from that folder,
// in any session and on any session bus, shares its settings file). A claim is
// a shared lock that the kernel frees when its process ends, also after a
// crash; a copy finds another when it cannot lock the file for itself alone.
// A copy that finds another holds nothing until the user lets it run beside
// the other (runBesideOthers()); from then on it claims the files too, so a
// further copy is asked as well, whichever of them still runs. A folder where
// no lock file can be made (a program folder the user cannot write) claims
// nothing and finds no other copy.
#include <string>
#include <vector>

#include "platform/services.h"

namespace kov {

class LockFileInstance : public SingleInstance {
public:
    // folder: where the user's lock file lies (default: XDG runtime folder, else
    // the temp folder); key: the program title; programFolder: the folder whose
    // settings the copy uses (empty: none).
    LockFileInstance(const std::string& folder, const std::string& key,
                     const std::string& programFolder = {});
    ~LockFileInstance() override;
    LockFileInstance(const LockFileInstance&) = delete;
    LockFileInstance& operator=(const LockFileInstance&) = delete;
    // True when another process holds either claim; this copy then holds nothing.
    bool anotherCopyRuns() override;
    // The user lets this copy run beside the others: it claims the files as
    // they do, so the next copy is asked too.
    void runBesideOthers();
    // Gives the claim up (the next check in another copy then finds none).
    void release();

    static std::string defaultFolder();

private:
    std::vector<std::string> files_;
    std::vector<int> held_; // open lock files holding this copy's claim
    bool checked_ = false;
    bool another_ = false;
};

} // namespace kov
