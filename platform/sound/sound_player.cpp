/*
 * Keeps the current sound player in the SoundService obtained from program(). soundPlayer fills an
 * empty slot with a silent player, so callers need no null check, and setSoundPlayer replaces
 * whatever is there.
 */
#include "platform/sound/sound_player.h"

#include <cstdlib>
#include <filesystem>

#include "platform/program.h"

namespace kov {
namespace {

struct SoundService {
    std::shared_ptr<SoundPlayer> player;
};

class SilentPlayer : public SoundPlayer {
public:
    void beep() override {}
    void playFile(const std::string&) override {}
};

} // namespace

bool soundsSilenced()
{
    const char* v = std::getenv("KOV_TEST");
    return v && *v;
}

SoundPlayer& soundPlayer()
{
    auto& s = program().get<SoundService>();
    if (!s.player)
        s.player = std::make_shared<SilentPlayer>();
    return *s.player;
}

void setSoundPlayer(std::shared_ptr<SoundPlayer> player)
{
    program().get<SoundService>().player = std::move(player);
}

std::vector<std::string> RecordingSoundPlayer::names() const
{
    std::vector<std::string> out;
    for (const auto& p : played_)
        out.push_back(p == "BEEP" ? p : std::filesystem::path(p).stem().string());
    return out;
}

ScopedRecordingSound::ScopedRecordingSound()
{
    // Read from the service directly, since soundPlayer() would fill an empty slot. A null saved
    // here is put back as null by the destructor.
    previous_ = program().get<SoundService>().player;
    setSoundPlayer(player_);
}

ScopedRecordingSound::~ScopedRecordingSound()
{
    setSoundPlayer(previous_);
}

} // namespace kov
