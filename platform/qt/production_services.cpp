/*
 * Fills the service slots with the Qt and system implementations, replacing what was in them.
 */
#include "platform/qt/production_services.h"

#include <memory>

#include "platform/qt/qt_sound_player.h"
#include "platform/qt/qt_ui_port.h"
#include "platform/services.h"
#include "platform/sound/sound_player.h"
#include "platform/system/escape_key_state.h"
#include "platform/system/process_launchers.h"
#include "platform/system/qt_event_pump.h"
#include "platform/system/qt_timer.h"
#include "platform/system/single_instance.h"
#include "platform/system/system_clock.h"

namespace kov {

void installProductionServices()
{
    Services& s = services();
    s.ui = std::make_shared<QtUiPort>();
    s.clock = std::make_shared<SystemClock>();
    s.pump = std::make_shared<QtEventPump>();
    // install() is not part of KeyState, so it is called while the pointer still has its concrete
    // type, before the tracker is put in its slot.
    auto keys = std::make_shared<EscapeKeyState>();
    keys->install();
    s.keys = keys;
    s.launcher = std::make_shared<QtProcessLauncher>();
    s.timers = std::make_shared<QtTimerFactory>();
    s.instance =
        std::make_shared<LockFileInstance>(LockFileInstance::defaultFolder(), programTitle(), programDir());
    // When sounds are silenced, the sound player already in place is left alone.
    if (!soundsSilenced())
        setSoundPlayer(std::make_shared<QtSoundPlayer>());
}

} // namespace kov
