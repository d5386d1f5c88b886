/*
 * Turns an event name into a beep, a wav file or silence, reading the sound setting anew on each
 * call.
 */
#include "core/paths/event_sound.h"

#include <QFileInfo>
#include <QString>

#include "core/settings/settings.h"
#include "platform/services.h"
#include "platform/sound/sound_player.h"

namespace kov {

std::string eventSoundFile(const std::string& name)
{
    return programDir() + "/" + name + ".wav";
}

void PlayEventSound(const std::string& name)
{
    switch (settings().Sound) {
    case 1:
        soundPlayer().beep();
        break;
    case 2:
        if (QString::fromStdString(name).compare("BEEP", Qt::CaseInsensitive) == 0) {
            soundPlayer().beep();
        } else {
            const std::string file = eventSoundFile(name);
            // The file test runs before the player is involved, so an event without its wav file
            // stays silent rather than falling back to the beep.
            if (QFileInfo(QString::fromStdString(file)).isFile())
                soundPlayer().playFile(file);
        }
        break;
    default:
        break;
    }
}

} // namespace kov
