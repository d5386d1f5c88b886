// The guide window's widgets and its menu item: mnuGuide asks for a guide
// centre first, then opens one window with the controls under their names,
// brings that window forward on a second click, and the window unchecks the
// item when it closes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "core/settings/settings.h"
#include "guiding/window/frm_guide.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

class FrmGuideTest : public CamTest {
protected:
    FrmGuideTest()
    {
        auto& s = settings();
        s.GuideSize = 32;
        s.MaxXScale = s.MaxYScale = 4;
        s.IntTimeGuide = 2;
        s.FocSize = 32;
        s.GuideArt = 1;
        setDemo(true);
        auto& menus = mainLink().window;
        menus.connectMenuItem = [this](const std::string& item, std::function<void()> command) {
            commands[item] = std::move(command);
        };
        menus.setMenuChecked = [this](const std::string& item, bool on) { checks[item] = on; };
        connectGuideMenus(nullptr);
    }
    ~FrmGuideTest() override
    {
        if (FrmGuide* open = openGuideWindow())
            delete open;
        mainLink().window = {};
    }

    CamWindow cam;
    std::map<std::string, std::function<void()>> commands;
    std::map<std::string, bool> checks;
};

TEST_F(FrmGuideTest, TheMenuItemAsksForAGuideCentreThenOpensOneWindow)
{
    ASSERT_TRUE(commands.count("mnuGuide"));
    ASSERT_TRUE(commands.count("mnuScopeSetting"));
    services.ui().expectMsgBoxContaining("Bitte setzen Sie zuerst ein Guidezentrum, indem Sie",
                                         MsgResult::Ok);
    commands["mnuGuide"](); // no camera window: no guide centre
    EXPECT_EQ(openGuideWindow(), nullptr);
    EXPECT_FALSE(checks["mnuGuide"]);

    cam.Form_Load();
    cameraWindowLinks().openWindow = [this] { return &cam; };
    cam.txtFX = "400";
    cam.txtFY = "300";
    commands["mnuGuide"]();
    FrmGuide* w = openGuideWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(checks["mnuGuide"]);
    EXPECT_EQ(w->objectName(), "frmGuide");
    EXPECT_EQ(w->windowTitle(), "Nachführung:  Default");
    for (const char* name :
         {"cmdStartStop", "cmdSingleStep", "cmdStop", "cmdReset", "cmdClient", "cmdSetMaxi"})
        EXPECT_NE(w->findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_EQ(w->findChild<QComboBox*>("cboIntegration")->currentText(), "2");
    EXPECT_EQ(w->findChild<QComboBox*>("cboGuideArt")->currentText(), "Fourier");
    EXPECT_EQ(w->findChild<QComboBox*>("cboDEC")->count(), 9);
    EXPECT_TRUE(w->findChild<QCheckBox*>("chkQuard") != nullptr);

    commands["mnuGuide"](); // the open window comes forward, no second one
    EXPECT_EQ(openGuideWindow(), w);

    w->findChild<QPushButton*>("cmdStartStop")->click();
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdStartStop")->font().bold());
    EXPECT_FALSE(w->close()); // waits for the running cycle
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(static_cast<InnerWindow*>(w)->mayClose()); // the main window stays open too
    w->findChild<QPushButton*>("cmdStartStop")->click();    // released: the next cycle is the last
    w->logic().run().tick();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(checks["mnuGuide"]);
}

// A box toggled from outside the program (an accessibility client, as a
// screen reader does, or code setting it) reaches the same handler as a
// click: what the box shows and what the program does never differ.
TEST_F(FrmGuideTest, TheBoxesStateAndTheProgramsNeverDiffer)
{
    cam.Form_Load();
    cameraWindowLinks().openWindow = [this] { return &cam; };
    cam.txtFX = "400";
    cam.txtFY = "300";
    settings().GuideAktiv = true;
    commands["mnuGuide"]();
    FrmGuide* w = openGuideWindow();
    ASSERT_NE(w, nullptr);
    auto* box = w->findChild<QCheckBox*>("chkGuideAktiv");
    ASSERT_TRUE(box->isChecked());

    ASSERT_TRUE(toggleFromOutside(box));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(settings().GuideAktiv);
    EXPECT_FALSE(w->logic().chkGuideAktiv);

    box->setChecked(true);
    EXPECT_TRUE(settings().GuideAktiv);
    box->click();
    EXPECT_FALSE(settings().GuideAktiv);

    for (const char* name : {"chkQuard", "chkNoGuidePic"}) {
        auto* other = w->findChild<QCheckBox*>(name);
        ASSERT_NE(other, nullptr) << name;
        const bool before = other->isChecked();
        other->setChecked(!before);
        EXPECT_EQ(std::string(name) == "chkQuard" ? settings().Quard : settings().NoPic, !before) << name;
    }
}

} // namespace
} // namespace kov::test
