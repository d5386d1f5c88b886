/*
 * Checks which sound an event plays under each sound setting, and which picture window becomes
 * active when another one closes. The sound test works in a temporary program folder and reads
 * back what a recording player was given. The window test supplies fake forms through the main
 * window's link. Forms and refresh hook write to one shared log, so the order between them is
 * checked as well.
 */
#include <gtest/gtest.h>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/paths/event_sound.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "platform/program.h"
#include "platform/sound/sound_player.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class HelpersTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so home can be used here although it is declared
    // last.
    HelpersTest()
    {
        services.setProgramDir(home.str());
        // The one sound file in the folder; the other event names used below have none.
        test::writeFile(home / "Int_start.wav", "RIFF");
    }
    ScopedProgram program;
    ScopedServices services;
    ScopedRecordingSound sound;
    test::TempDir home;
};

TEST_F(HelpersTest, EventSoundsBySetting)
{
    struct Case {
        uint8_t setting;
        std::string name;
        std::vector<std::string> played;
    };
    // Setting 1 beeps for either name, 2 plays the file of that name from the program folder, and
    // 0 and 3 are silent. At 2 the name "beep" means the beep itself, however it is capitalised.
    const Case cases[] = {
        {0, "Int_start", {}},
        {0, "BEEP", {}},
        {1, "Int_start", {"BEEP"}},
        {1, "Lowpower", {"BEEP"}}, // the beep whether a file is there or not
        {2, "Int_start", {home.str() + "/Int_start.wav"}},
        {2, "Int_end", {}}, // no file: silent, no beep in its place
        {2, "beep", {"BEEP"}},
        {2, "Beep", {"BEEP"}},
        {3, "Int_start", {}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so the list holds nothing from earlier cases.
        ScopedRecordingSound local;
        settings().Sound = c.setting;
        PlayEventSound(c.name);
        EXPECT_EQ(local.player().played(), c.played) << int(c.setting) << " " << c.name;
    }
}

class FakeForm : public PicForm {
public:
    // The form keeps a bare pointer, so the log must outlive it.
    FakeForm(std::string tag, std::string caption, std::vector<std::string>* log)
        : tag_(std::move(tag)), caption_(std::move(caption)), log_(log)
    {
    }
    std::string tag() const override { return tag_; }
    std::string caption() const override { return caption_; }
    void activate() override { log_->push_back("activate " + caption_); }

private:
    std::string tag_, caption_;
    std::vector<std::string>* log_;
};

TEST_F(HelpersTest, ActivateOtherPicWindowChoosesTheLastPictureThenTheCamera)
{
    std::vector<std::string> log;
    FakeForm camera("1", "Kamera", &log), first("2", "a.fit", &log), focus("4", "Fokus", &log),
        second("2", "b.fit", &log);
    std::vector<PicForm*> open{&camera, &first, &focus, &second};
    auto& link = mainWindowLink();
    // Captures open by reference: each later assignment to open changes what the next call sees.
    link.openForms = [&] { return open; };
    link.RefreshValues = [&](PicForm* f) { log.push_back(f ? "refresh " + f->caption() : "refresh none"); };

    // Without b.fit, the last form tagged "2" is a.fit; the focus form after the camera is passed
    // over.
    ActivateOtherPicWindow("b.fit"); // b.fit is closing: the one before it
    EXPECT_EQ(link.ActivePicForm, &first);
    open = {&camera, &focus, &first};
    ActivateOtherPicWindow("a.fit"); // the last picture window closes while the camera window is open
    EXPECT_EQ(link.ActivePicForm, &camera);
    // With the camera closing, just the focus form remains. It does not qualify, so no form is
    // active and the refresh hook receives null.
    open = {&focus, &camera};
    ActivateOtherPicWindow("Kamera");
    EXPECT_EQ(link.ActivePicForm, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"activate a.fit", "activate Kamera", "refresh none"}));

    link.openForms = []() -> std::vector<PicForm*> { throw std::runtime_error("gone"); };
    // A pointer is set beforehand so that the null below proves it was cleared even though listing
    // the forms threw.
    link.ActivePicForm = &camera;
    EXPECT_NO_THROW(ActivateOtherPicWindow("x"));
    EXPECT_EQ(link.ActivePicForm, nullptr);
}

} // namespace
} // namespace kov
