/*
 * Replaces the current services with fakes on construction and puts the saved copy back on
 * destruction. The setters write into the services in force, so their changes end with that
 * restore.
 */
#include "platform/testing/scoped_services.h"

#include "platform/program.h"

namespace kov {

ScopedServices::ScopedServices() : previous_(services())
{
    // Fields not assigned below, such as programDir, keep their previous values.
    Services& s = services();
    s.ui = ui_;
    s.clock = clock_;
    s.pump = pump_;
    s.keys = keys_;
    s.launcher = launcher_;
    s.timers = timers_;
    s.instance = instance_;
    s.memory = [] { return MemoryStatus{8ull << 30, 4ull << 30, 50}; };
}

ScopedServices::~ScopedServices()
{
    ui_->verify();
    services() = previous_;
}

void ScopedServices::setMemory(const MemoryStatus& m)
{
    services().memory = [m] { return m; };
}

void ScopedServices::setProgramDir(const std::string& dir)
{
    services().programDir = dir;
}

void ScopedServices::setProgramTitle(const std::string& title)
{
    services().programTitle = title;
}

} // namespace kov
