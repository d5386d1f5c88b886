#pragma once
// Sounds of the program: the system beep and .wav files. The program installs
// the Qt Multimedia player (platform/qt/qt_sound_player.h) with its production
// services, unless the environment variable KOV_TEST is set; tests install
// RecordingSoundPlayer, which only notes what would have sounded. When nothing
// is installed, nothing sounds.
#include <memory>
#include <string>
#include <vector>

namespace kov {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void beep() = 0;
    // Starts the file and returns at once; a missing or unreadable file plays nothing.
    virtual void playFile(const std::string& path) = 0;
};

SoundPlayer& soundPlayer();
// KOV_TEST is set: nothing may sound, whatever the program installs.
bool soundsSilenced();
// Installs a player into the current program (null: back to the default).
void setSoundPlayer(std::shared_ptr<SoundPlayer> player);

// Notes every sound instead of playing it: "BEEP" for the beep, else the file's path.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void beep() override { played_.push_back("BEEP"); }
    void playFile(const std::string& path) override { played_.push_back(path); }
    const std::vector<std::string>& played() const { return played_; }
    // The same with a file shown by its name without folder and extension.
    std::vector<std::string> names() const;

private:
    std::vector<std::string> played_;
};

// Installs a RecordingSoundPlayer for its lifetime (tests).
class ScopedRecordingSound {
public:
    ScopedRecordingSound();
    ~ScopedRecordingSound();
    ScopedRecordingSound(const ScopedRecordingSound&) = delete;
    ScopedRecordingSound& operator=(const ScopedRecordingSound&) = delete;
    RecordingSoundPlayer& player() { return *player_; }

private:
    std::shared_ptr<SoundPlayer> previous_;
    std::shared_ptr<RecordingSoundPlayer> player_ = std::make_shared<RecordingSoundPlayer>();
};

} // namespace kov
