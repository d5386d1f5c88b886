/*
 * Checks which sound player a program under test gets and how the Qt player loads its files. The
 * recorder replaces the silent player only within its scope and notes what was asked for. The Qt
 * player is given a generated file of silence, and the event loop is run until its loading is
 * over.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSoundEffect>
#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/qt/qt_sound_player.h"
#include "platform/sound/sound_player.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

// A valid 16-bit mono PCM file of n samples of silence.
std::string wavFile(int samples)
{
    // Lowest byte first, as RIFF wants it: le(16, 4) gives 10 00 00 00 in hex.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    const uint32_t data = static_cast<uint32_t>(samples) * 2;
    // The 36 bytes are "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8). 44100
    // is the byte rate, 22050 samples of 2 bytes.
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

TEST(SoundPlayer, TestsGetASilentPlayerUnlessTheyInstallTheRecorder)
{
    ScopedProgram program;
    auto& fallback = soundPlayer();
    EXPECT_EQ(dynamic_cast<QtSoundPlayer*>(&fallback), nullptr) << "KOV_TEST: nothing may sound";
    {
        ScopedRecordingSound rec;
        soundPlayer().beep();
        soundPlayer().playFile("/x/Int_end.wav");
        EXPECT_EQ(rec.player().played(), (std::vector<std::string>{"BEEP", "/x/Int_end.wav"}));
        EXPECT_EQ(rec.player().names(), (std::vector<std::string>{"BEEP", "Int_end"}));
    }
    // Comparing addresses shows that the very same player is back, not another silent one.
    EXPECT_EQ(&soundPlayer(), &fallback);
}

TEST(QtSoundPlayer, LoadsAFileOnceAndIgnoresAMissingOne)
{
    test::TempDir dir;
    test::writeFile(dir / "Int_start.wav", wavFile(2205));
    QtSoundPlayer player;
    player.playFile((dir / "missing.wav").string());
    EXPECT_EQ(player.loaded(), 0u);
    player.playFile((dir / "Int_start.wav").string());
    player.playFile((dir / "Int_start.wav").string());
    QCoreApplication::processEvents();
    EXPECT_EQ(player.loaded(), 1u);
    // Qt reads the file on a thread of its own; the test ends only after it
    // has, so the program's exit never races that thread.
    QElapsedTimer waited;
    waited.start();
    // The time limit keeps a load that never finishes from hanging the test; the check after the
    // loop then fails.
    while (player.loading() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(player.loading());
}

} // namespace
} // namespace kov
