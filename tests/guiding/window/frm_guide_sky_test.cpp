// The guide window as the user meets it, against the emulated camera and the
// simulated telescope in one sky: the calibration started by its own button
// while continuous guiding is on, the partner's pause row, and the window's
// texts and tolerance labels as they stand on the screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "core/partner/partner.h"
#include "core/settings/settings.h"
#include "core/waits/perf_time.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/window/frm_guide.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "platform/testing/fakes.h"
#include "telescope/command/scope_state.h"
#include "tests/guiding/window/guide_fixture.h"

namespace kov::test {
namespace {

class SkyGuideQtWindow : public GuideOnTheStillSky {
protected:
    SkyGuideQtWindow() : GuideOnTheStillSky(true)
    {
        loadCameraWindow();
        scope->setConnected(true);
        HandBoxWriter::open();
        HandBoxWriter::setDriver(scope);
        HandBoxWriter::setConnected(true);
        installGuideControls();
    }
    ~SkyGuideQtWindow() override
    {
        frm.reset();
        HandBoxWriter::close();
        scope->setConnected(false);
    }

    // The guide centre on the brightest star near the chip's middle that is
    // not saturated: no brighter one comes into a 128-pixel sub-frame.
    void guideOnAStar()
    {
        ASSERT_TRUE(camaccess::cmdPicStart_Click(0));
        const CCDFrame& f = cam.objCCDFrame;
        ASSERT_TRUE(f.holdsPicture())
            << ::testing::PrintToString(services.ui().messages()) << statusBar.panels[1];
        const float* p = f.pixels();
        float best = 0;
        int bx = 0, by = 0;
        for (int y = f.Height / 2 - 300; y < f.Height / 2 + 300; ++y)
            for (int x = f.Width / 2 - 300; x < f.Width / 2 + 300; ++x)
                if (p[y * f.Width + x] > best && p[y * f.Width + x] < 30000) {
                    best = p[y * f.Width + x];
                    bx = x;
                    by = y;
                }
        ASSERT_GT(best, 0);
        camWindowState().GuideX = static_cast<int16_t>(bx + 1);
        camWindowState().GuideY = static_cast<int16_t>(by + 1);
    }
    void open()
    {
        frm = std::make_unique<FrmGuide>();
        frm->load();
    }
    GuideWindow& w() { return frm->logic(); }
    bool fire() { return static_cast<FakeTimer&>(w().timer1()).fire(); }
    template <class T> T* child(const char* name)
    {
        T* c = frm->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    std::shared_ptr<ascom::SimTelescope> scope = std::make_shared<ascom::SimTelescope>();
    std::unique_ptr<FrmGuide> frm;
};

// "Ermitteln" while the window guides continuously: the calibration's pictures
// and pauses hold the cycle's guard, so the timer's ticks start no cycle of
// their own inside them, and a close asked meanwhile waits for its end.
TEST_F(SkyGuideQtWindow, TheCalibrationHoldsTheCyclesGuardAndAClosingWaitsForIt)
{
    guideOnAStar();
    open();
    child<QPushButton>("cmdStartStop")->click();
    ASSERT_TRUE(fire());
    ASSERT_TRUE(w().detection().hasStar)
        << (w().lstProtokoll.empty() ? "" : w().lstProtokoll.front()) << " " << camWindowState().GuideX << ","
        << camWindowState().GuideY << " " << cam.objCCDFrame.Width << "x" << cam.objCCDFrame.Height << " "
        << w().GuidePic().MaxPix << " " << w().GuidePic().MinPix;

    int ticksInside = 0, cyclesInside = 0, pauses = 0;
    bool closeAsked = false, openAfterClose = false;
    bool calibrating = false;
    services.ui().expectInputContaining("Positionierverhalten", "Himmel").whileOpen([&] {
        calibrating = true;
    });
    services.clock().onSleep([&](int ms) {
        talvo_emu_advance_time(ms / 1000.0);
        if (!calibrating || statusBar.panels[1].find("Nachführpause") == std::string::npos)
            return;
        // A tick in every pause: a cycle started here would add its own row.
        ++pauses;
        const size_t rows = w().lstProtokoll.size();
        if (fire())
            ++ticksInside;
        if (w().lstProtokoll.size() != rows)
            ++cyclesInside;
        if (pauses == 3) {
            closeAsked = true;
            frm->close();
            openAfterClose = w().loaded();
        }
    });
    // The new setting comes for review in the settings dialog: cancelled here.
    QTimer reviewer;
    bool reviewed = false;
    QObject::connect(&reviewer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "frmGuideScopeSet") {
            reviewed = true;
            calibrating = false;
            modal->close();
        }
    });
    reviewer.start(10);
    // The window closes after the run: it asks about its protocol.
    services.ui().expectMsgBoxContaining("Nachführprotokoll speichern", MsgResult::No);
    child<QPushButton>("cmdTestScopeBehaviour")->click();
    reviewer.stop();

    EXPECT_TRUE(reviewed) << "the calibration ended without a new setting: "
                          << ::testing::PrintToString(services.ui().messages());
    EXPECT_GT(pauses, 10);
    EXPECT_GT(ticksInside, 10); // the timer ran on: the run was still switched on
    EXPECT_EQ(cyclesInside, 0);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(openAfterClose); // the close waited
    // The run ends with the calibration; the window closes itself (queued).
    EXPECT_FALSE(w().timer1().enabled());
    QApplication::processEvents();
    EXPECT_FALSE(w().loaded());
    services.ui().verify();
}

// The partner's pause row is in the window's list as soon as the tick writes it.
TEST_F(SkyGuideQtWindow, ThePartnersPauseRowShowsAtOnce)
{
    open();
    settings().GClientRole = "Guider";
    partnerState().GClientBreak = true;
    partnerState().GClientBreakTime = PerfSeconds{GetPerfTime().tenThousandths - 10000};
    child<QPushButton>("cmdStartStop")->click();
    ASSERT_TRUE(fire());
    auto* list = child<QAbstractItemView>("lstProtokoll");
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString().toStdString(),
              "Pause wegen Bildauslesen am Master!");
    settings().GClientRole.clear();
}

} // namespace
} // namespace kov::test
