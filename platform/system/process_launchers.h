#pragma once
// Starting another program for real: QProcess::startDetached with the
// program and its arguments as a vector (no shell in between).
#include "platform/process_launcher.h"

namespace kov {

class QtProcessLauncher : public ProcessLauncher {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
};

// Refuses every start with std::logic_error: the fallback while KOV_TEST is set.
class RefusingLauncher : public ProcessLauncher {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
};

} // namespace kov
