#pragma once
// Plays .wav files through Qt Multimedia and sounds the beep through the
// application. One sound effect per file is kept, so a file is read once and
// the same event sound can start again while it still plays.
#include <QObject>
#include <map>
#include <memory>
#include <string>

#include "platform/sound/sound_player.h"

class QSoundEffect;

namespace kov {

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void beep() override;
    void playFile(const std::string& path) override;
    // The effects loaded so far (tests).
    std::size_t loaded() const { return effects_.size(); }
    // Whether a file is still being read on Qt's loader thread.
    bool loading() const;

private:
    std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
};

} // namespace kov
