/*
 * Hands out the platform services from one Services record in the program-wide state. Most
 * accessors fill an empty slot with a default on first use and keep it, so later calls get the
 * same object and a double has to be installed before that. The UI port has no default and throws
 * instead. References returned here point into objects the slots own, so they must not outlive a
 * replaced slot.
 */
#include "platform/services.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/event_pump.h"
#include "platform/key_state.h"
#include "platform/process_launcher.h"
#include "platform/program.h"
#include "platform/system/process_launchers.h"
#include "platform/system/program_info.h"
#include "platform/system/qt_event_pump.h"
#include "platform/system/qt_timer.h"
#include "platform/system/single_instance.h"
#include "platform/system/system_clock.h"
#include "platform/timer.h"

namespace kov {
namespace {

class NeverPressed : public KeyState {
public:
    bool escapePressed() override { return false; }
    void forgetPresses() override {}
};

bool underTest()
{
    // Set but empty counts as not set; any other value counts, even "0".
    const char* v = std::getenv("KOV_TEST");
    return v && *v;
}

} // namespace

Services& services()
{
    return program().get<Services>();
}

UiPort& ui()
{
    auto& s = services();
    if (!s.ui)
        throw std::logic_error(
            "no UiPort installed: a dialog was requested before the program or the test set one");
    return *s.ui;
}

Clock& clock()
{
    auto& s = services();
    if (!s.clock)
        s.clock = std::make_shared<SystemClock>();
    return *s.clock;
}

EventPump& eventPump()
{
    auto& s = services();
    if (!s.pump)
        s.pump = std::make_shared<QtEventPump>();
    return *s.pump;
}

KeyState& keyState()
{
    auto& s = services();
    if (!s.keys)
        s.keys = std::make_shared<NeverPressed>();
    return *s.keys;
}

ProcessLauncher& processLauncher()
{
    auto& s = services();
    if (!s.launcher) {
        // Decided once, when the slot is first filled; a later change of the variable has no
        // effect on the launcher kept there.
        if (underTest())
            s.launcher = std::make_shared<RefusingLauncher>();
        else
            s.launcher = std::make_shared<QtProcessLauncher>();
    }
    return *s.launcher;
}

std::unique_ptr<TimerSeam> makeTimer(const std::string& name)
{
    auto& s = services();
    if (!s.timers)
        s.timers = std::make_shared<QtTimerFactory>();
    return s.timers->create(name);
}

bool anotherCopyRuns()
{
    auto& s = services();
    // Kept in the slot because the claim lasts only as long as the object: a local one would give
    // it up on return.
    if (!s.instance)
        s.instance = std::make_shared<LockFileInstance>(LockFileInstance::defaultFolder(), programTitle(),
                                                        programDir());
    return s.instance->anotherCopyRuns();
}

MemoryStatus memoryStatus()
{
    auto& s = services();
    // Unlike the other services, nothing is stored here, so each call asks for the figures again.
    return s.memory ? s.memory() : readMemoryStatus();
}

std::string programDir()
{
    auto& s = services();
    // An empty string means not looked up yet; a directory set beforehand is returned as it is.
    if (s.programDir.empty())
        s.programDir = findProgramDir();
    return s.programDir;
}

std::string programTitle()
{
    auto& s = services();
    if (s.programTitle.empty())
        s.programTitle = findProgramTitle();
    return s.programTitle;
}

} // namespace kov
