// ExtControl's exposure and partner members on the camera window in demo
// mode: a preview saved under the client's name, the names SavePic accepts,
// the ways StartExp answers -1, and linking the guiding partner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "acquisition/automation/ext_control.h"
#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/progress/progress_logic.h"
#include "core/guideset/main_caption.h"
#include "core/numtext/numtext.h"
#include "core/partner/partner.h"
#include "core/settings/settings.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;
using namespace kov::extcontrol;

class ExtControlTest : public CamTest {
protected:
    ExtControlTest()
    {
        useDemoSky();
        settings().IntTimer = 1;
        settings().HeaderAstroart = true;
        w.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &w; };
    }
    std::string at(const std::string& name) const { return (pics / name).string(); }
    // Runs action once when the exposure's wait has slept ms of fake time.
    void after(int64_t ms, std::function<void()> action)
    {
        services.clock().onSleep([this, ms, action, done = false](int) mutable {
            if (!done && services.clock().sleptMs() >= ms) {
                done = true;
                action();
            }
        });
    }

    CamWindow w;
    TempDir pics;
};

TEST_F(ExtControlTest, StartExpTakesAPreviewAndSavesItUnderTheClientsName)
{
    float t = 0.1f;
    std::string name = at("m31");
    EXPECT_EQ(StartExp(t, &name), 0);
    EXPECT_FLOAT_EQ(t, 0.5f); // held to the shortest time and written back
    EXPECT_EQ(name, at("m31.fit"));
    EXPECT_TRUE(fs::exists(name));
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 0.5f);
    EXPECT_EQ(w.exposure.cboIntegration, CStrSingle(0.5f));
    EXPECT_EQ(w.objCCDFrame.FileName, "m31.fit");

    t = 12345;
    EXPECT_EQ(StartExp(t, nullptr), 0); // no name: the picture stays, nothing is saved
    EXPECT_FLOAT_EQ(t, 9999.0f);
    EXPECT_EQ(camWindowState().ExpCounter, 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(pics.path()), fs::directory_iterator{}), 1);
}

TEST_F(ExtControlTest, SavePicAppendsFitUnlessTheNameEndsInAFitsExtension)
{
    float t = 0.5f;
    ASSERT_EQ(StartExp(t, nullptr), 0);
    struct Case {
        const char* given;
        const char* saved;
    };
    for (const Case& c : {Case{"a", "a.fit"}, Case{"b.FIT", "b.FIT.fit"}, Case{"c.fts", "c.fts"},
                          Case{"d.fits", "d.fits"}, Case{"e.fit", "e.fit"}}) {
        std::string name = at(c.given);
        EXPECT_EQ(SavePic(name), 0);
        EXPECT_EQ(name, at(c.saved));
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    std::string none;
    EXPECT_EQ(SavePic(none), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(pics.path()), fs::directory_iterator{}), 5);
}

TEST_F(ExtControlTest, StartExpAnswersMinusOneWhenThereIsNoPictureToSave)
{
    // A time that is no number exposes nothing.
    float t = std::nanf("");
    std::string name = at("nan");
    EXPECT_EQ(StartExp(t, &name), -1);
    EXPECT_EQ(camWindowState().ExpCounter, 0);

    // A second start while the first one waits is refused; the first goes on.
    int32_t nested = 0;
    after(200, [&] {
        float t2 = 1;
        std::string n2 = at("second");
        nested = StartExp(t2, &n2);
    });
    t = 1;
    name = at("first");
    EXPECT_EQ(StartExp(t, &name), 0);
    EXPECT_EQ(nested, -1);
    EXPECT_FALSE(fs::exists(at("second.fit")));

    // Cancelled during a 10 s exposure (with its progress window): no picture, no file, no box.
    after(services.clock().sleptMs() + 3000, [] { CancelExp(); });
    t = 10;
    name = at("cancelled");
    EXPECT_EQ(StartExp(t, &name), -1);
    EXPECT_FALSE(fs::exists(at("cancelled.fit")));
    EXPECT_TRUE(services.ui().messages().empty());
}

// The client hears why a save failed, and nobody has to press OK in the program.
TEST_F(ExtControlTest, AFailedSaveIsReportedToTheClientWithoutABox)
{
    auto why = [](std::string name) {
        try {
            SavePic(name);
        } catch (const KovError& e) {
            return e.description();
        }
        return std::string("saved");
    };
    EXPECT_NE(why(at("nothing")).find("Es ist kein Bild im Speicher!"), std::string::npos);
    float t = 0.5f;
    ASSERT_EQ(StartExp(t, nullptr), 0);
    EXPECT_NE(why(at("missing/folder/x")).find(at("missing/folder/x.fit")), std::string::npos);
    std::string name = at("missing/folder/x");
    t = 0.5f;
    EXPECT_EQ(StartExp(t, &name), -1);
    EXPECT_TRUE(services.ui().messages().empty());
    EXPECT_EQ(&kov::ui(), static_cast<UiPort*>(&services.ui())); // the program's own boxes are back
}

TEST_F(ExtControlTest, GClientConnectMakesThisProgramTheExposer)
{
    struct Partner : GuidingPartner {
        bool GClientConnect(bool) override { return true; }
        void setGClientGuideTime(PerfSeconds) override {}
        void setGClientBreakTime(PerfSeconds) override {}
        void setGClientBreak(bool) override {}
    };
    std::string asked;
    bool refuse = false;
    partnerState().create = [&](const std::string& progId) -> std::shared_ptr<GuidingPartner> {
        asked = progId;
        if (refuse)
            throw KovError(429, "Objekterstellung durch ActiveX-Komponente nicht möglich");
        return std::make_shared<Partner>();
    };
    EXPECT_TRUE(GClientConnect(true));
    EXPECT_EQ(asked, "KvGuide.ExtControl");
    EXPECT_EQ(settings().GClientRole, "Exposer");
    EXPECT_TRUE(acquisitionState().objGuiderPartner);
    EXPECT_NE(mainCaption().text.find("[Exposer]"), std::string::npos);

    EXPECT_FALSE(GClientConnect(false));
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_FALSE(acquisitionState().objGuiderPartner);

    refuse = true; // the partner program is not there
    EXPECT_FALSE(GClientConnect(true));
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_EQ(mainCaption().text.find("["), std::string::npos);

    // The partner's values as the automation currency, 1/10000 s.
    setGClientGuideTime(80000);
    EXPECT_DOUBLE_EQ(acquisitionState().GClientGuideTime, 8.0);
    EXPECT_EQ(GClientGuideTime(), 80000);
    setGClientBreakTime(123456789);
    EXPECT_EQ(partnerState().GClientBreakTime.tenThousandths, 123456789);
    setGClientBreak(true);
    EXPECT_TRUE(GClientBreak());
}

// The guider unlinks, or goes without unlinking: either way the exposer says
// so in the camera window's notes at that moment and leaves the role.
TEST_F(ExtControlTest, TheExposerNotesAtOnceThatItsGuiderUnlinkedOrWent)
{
    struct Partner : GuidingPartner {
        bool GClientConnect(bool) override { return true; }
        void setGClientGuideTime(PerfSeconds) override {}
        void setGClientBreakTime(PerfSeconds) override {}
        void setGClientBreak(bool) override {}
        using GuidingPartner::reportGone;
    };
    std::shared_ptr<Partner> partner;
    partnerState().create = [&](const std::string&) -> std::shared_ptr<GuidingPartner> {
        partner = std::make_shared<Partner>();
        return partner;
    };
    std::vector<std::string> notes;
    acquisitionState().showCameraNote = [&](const std::string& n) { notes.push_back(n); };

    ASSERT_TRUE(GClientConnect(true));
    EXPECT_FALSE(GClientConnect(false));
    EXPECT_EQ(notes, std::vector<std::string>{kGuiderUnlinkedNote});

    ASSERT_TRUE(GClientConnect(true));
    auto first = partner;
    first->reportGone();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes.back(), kGuiderGoneNote);
    EXPECT_EQ(settings().GClientRole, "");
    EXPECT_FALSE(acquisitionState().objGuiderPartner);
    EXPECT_EQ(mainCaption().text.find("[Exposer]"), std::string::npos);

    // A guider gone after a new one linked is not the exposer's partner any more.
    ASSERT_TRUE(GClientConnect(true));
    auto second = partner;
    ASSERT_TRUE(GClientConnect(true));
    notes.clear();
    second->reportGone();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(settings().GClientRole, "Exposer");
    acquisitionState().showCameraNote = nullptr;
}

} // namespace
} // namespace kov::test
