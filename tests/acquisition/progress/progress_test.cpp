// The progress window: its controls, the stop buttons and the automation's
// stop calls on the stop channel, the bars, and a close box that only saves
// the position.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "acquisition/progress/frm_msg.h"
#include "acquisition/progress/progress_logic.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/ini/ini_access.h"
#include "core/place/form_position.h"
#include "core/place/window_place.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "platform/error.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/event_log.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

template <typename T> T* child(QWidget& w, const char* name)
{
    auto* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class Progress : public ::testing::Test {
protected:
    Progress() { installProgressWindow(); }
    ScopedProgram program;
    ScopedServices services;
    TempDir dir;
    ScopedIniFile ini{(dir / "Kovex.ini").string()};
};

TEST_F(Progress, ControlsAndButtonsWriteTheStopChannel)
{
    FrmMsg form;
    EXPECT_EQ(form.windowTitle(), "Meldung");
    EXPECT_EQ(child<QLabel>(form, "lblMsg")->text(), "Meldung:");
    EXPECT_EQ(child<QLabel>(form, "lblMsgTime")->text(), "0");
    EXPECT_EQ(child<QLabel>(form, "lblEvent")->text(), "");
    EXPECT_EQ(child<QPushButton>(form, "cmdButton(0)")->text(), "&Beenden");
    EXPECT_EQ(child<QPushButton>(form, "cmdButton(1)")->toolTip(), "Bricht die Belichtung oder Serie ab.");
    EXPECT_FALSE(child<QLabel>(form, "Label2")->isVisibleTo(&form)); // no series running

    child<QPushButton>(form, "cmdButton(0)")->click();
    EXPECT_EQ(form.lblEvent(), kExposureStopped);
    EXPECT_EQ(form.lblMsg(), kExposureStopped);
    child<QPushButton>(form, "cmdButton(1)")->click();
    EXPECT_EQ(form.lblEvent(), kExposureAborted);
}

TEST_F(Progress, AutomationStopsReachTheChannelOnlyWithAWindow)
{
    EXPECT_EQ(extcontrol::StopExp(), 0); // no window: nothing
    {
        ScopedMsgForm run;
        EXPECT_NE(dynamic_cast<FrmMsg*>(&run.form()), nullptr) << "the window the program wired";
        EXPECT_EQ(commonState().objMsgForm, &run.form());
        EXPECT_EQ(extcontrol::StopExp(), 0);
        EXPECT_EQ(run.form().lblEvent(), kExposureStopped);
        EXPECT_EQ(run.form().lblMsg(), "Meldung:"); // the label only
        EXPECT_EQ(extcontrol::CancelExp(), 0);
        EXPECT_EQ(run.form().lblEvent(), kExposureAborted);
    }
    EXPECT_EQ(commonState().objMsgForm, nullptr);
}

TEST_F(Progress, ButtonDuringAWaitEndsIt)
{
    ScopedMsgForm run;
    services.clock().onSleep([&](int) {
        if (services.clock().sleptMs() >= 3000)
            child<QPushButton>(dynamic_cast<FrmMsg&>(run.form()), "cmdButton(1)")->click();
    });
    EXPECT_THROW(
        {
            try {
                WaitCountdown(60000, true, "Integration");
            } catch (const KovError& e) {
                EXPECT_EQ(e.number(), 1004);
                EXPECT_EQ(e.description(), kExposureAborted);
                throw;
            }
        },
        KovError);
    EXPECT_LT(services.clock().sleptMs(), 3100);
}

TEST_F(Progress, Bars)
{
    struct Case {
        const char* msg;
        const char* time;
        float intTime;
        int rest, count;
        std::optional<int> bar1, bar2;
    };
    const Case cases[] = {
        {"Integration : ", "30", 60, 3, 10, 50, 75}, // series: 2 whole pictures and half of this one to come
        {"Integration : ", "15", 60, 0, 4, 75, 75},  // single picture: both bars alike
        {"Serie PAUSE", "10", 60, 3, 10, 0, {}},     // pause between pictures
        {"Integration : ", "", 60, 0, 4, 0, {}},     // readout: no seconds
        {"Shutdown : ", "10", 2, 0, 4, {}, {}},      // countdown longer than the exposure
        {"Integration : ", "abc", 60, 0, 4, {}, {}}, // no number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.msg) + "/" + c.time);
        const auto v = changeFormValues(c.msg, c.time, c.intTime, c.rest, c.count);
        EXPECT_EQ(v.bar1, c.bar1);
        EXPECT_EQ(v.bar2, c.bar2);
    }

    acquisitionState().IntTime = 60;
    acquisitionState().SerienRest = 3;
    settings().SerienAnzahl = 10;
    FrmMsg form;
    EXPECT_TRUE(child<QLabel>(form, "Label2")->isVisibleTo(&form));
    form.setLblMsg("Integration : ");
    form.setLblMsgTime("30");
    EXPECT_EQ(child<QProgressBar>(form, "ProgressBar1")->value(), 50);
    EXPECT_EQ(child<QProgressBar>(form, "ProgressBar2")->value(), 75);
}

// Each second of a countdown the window takes the focus: when another window
// has it, and not again (no raise, no request to the window system) while the
// window has it already.
TEST_F(Progress, TheCountdownTakesTheFocusOnlyFromAnotherWindow)
{
    acquisitionState().IntTime = 60;
    FrmMsg form;
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.show();
    form.setLblMsg("Integration : ");
    form.setLblMsgTime("30");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    struct Raises : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::ZOrderChange;
            return false;
        }
    } raises;
    form.installEventFilter(&raises);
    for (const char* left : {"29", "28", "27"})
        form.setLblMsgTime(left);
    QCoreApplication::processEvents();
    EXPECT_EQ(raises.count, 0);

    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.setLblMsgTime("26");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(raises.count, 1);
}

// The seconds stand in large figures over the window's other controls: a new
// second draws where the old and the new figures stand, not the buttons and
// labels the large label covers, and what the screen shows is the window as
// it is drawn whole.
TEST_F(Progress, ANewSecondDrawsWhereItsFiguresStand)
{
    acquisitionState().IntTime = 60;
    FrmMsg form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.setLblMsg("Integration : ");
    form.setLblMsgTime("30");
    deliverPostedEvents();

    EventLog log({QEvent::Paint});
    for (const char* left : {"29", "10", "8"}) {
        form.setLblMsgTime(left);
        deliverPostedEvents();
    }
    EXPECT_TRUE(log.has(QEvent::Paint, "lblMsgTime")) << log.text();
    for (const char* beside : {"cmdButton(0)", "cmdButton(1)", "Label1"})
        EXPECT_FALSE(log.has(QEvent::Paint, beside)) << beside << " drawn again: " << log.text();

    const QImage shown = form.screen()->grabWindow(form.winId()).toImage();
    const QImage whole = form.grab().toImage();
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == whole.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Progress, CloseBoxOnlySavesThePositionAndTheTopStaysAboveTheLowest)
{
    EXPECT_EQ(msgFormTop(9000, 3200, 9999), 9000 - 3200 - 1600);
    EXPECT_EQ(msgFormTop(9000, 3200, 1000), 1000);
    EXPECT_EQ(msgFormTop(9000, 3200, std::nullopt), 4200);

    auto form = std::make_unique<FrmMsg>();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(ReadIni("WindowSize", "Msg_Top", "", false, false).empty());
    form->unload();
    EXPECT_FALSE(form->isVisible());
}

class FixedMain : public MainFrameInfo {
public:
    int widthTwips() const override { return 1440 * kTwipsPerPixel; }
    int heightTwips() const override { return 900 * kTwipsPerPixel; }
    bool telescopeMenuChecked() const override { return false; }
};

// Whether a label shows its whole text inside the window.
void expectWhole(QWidget& form, const char* name)
{
    auto* l = child<QLabel>(form, name);
    SCOPED_TRACE(std::string(name) + ": " + l->text().toStdString());
    EXPECT_TRUE(form.rect().contains(l->geometry()));
    if (l->wordWrap()) {
        EXPECT_LE(l->heightForWidth(l->width()), l->height());
        return;
    }
    EXPECT_LE(l->sizeHint().width(), l->width());
    // The big seconds may reach into their line spacing; the others show their whole line.
    if (std::string(name) != "lblMsgTime") {
        EXPECT_LE(l->sizeHint().height(), l->height());
    }
}

TEST_F(Progress, OpensInsideTheMainWindowLeavesTheExposureControlsAndCutsNoText)
{
    setMainFrameInfo(std::make_shared<FixedMain>());
    const Rect area{100, 80, 1440, 859};
    const Rect controls{120, 560, 380, 115};
    floatingPlaces().innerArea = [area] { return area; };
    floatingPlaces().keepVisible = [controls] { return controls; };
    acquisitionState().SerienRest = 2;
    {
        // The lowest place at the left edge would cover the controls: just below them instead.
        FrmMsg form;
        const QRect g = form.frameGeometry();
        const Rect r{g.x(), g.y(), g.width(), g.height()};
        EXPECT_TRUE(contains(area, r));
        EXPECT_FALSE(overlaps(r, controls));
        EXPECT_EQ(r.x, area.x);
        EXPECT_EQ(r.y, controls.bottom() + 4);

        // The longest texts it shows.
        form.setLblMsg("Wartezeit nach Teleskoppositionierung : ");
        form.setLblMsgTime("3600");
        form.setLblEvent(kExposureAborted);
        for (const char* name : {"lblMsg", "lblMsgTime", "lblEvent", "Label1", "Label2", "lblFrmCaption"})
            expectWhole(form, name);
        const QRect wider = form.frameGeometry();
        EXPECT_TRUE(contains(area, {wider.x(), wider.y(), wider.width(), wider.height()}));
        form.unload();
    }
    // Its stored place counts from the inner area's corner, as it was saved.
    EXPECT_EQ(ReadIni("WindowSize", "Msg_Left", "", false, false), "0");
    WriteIni("WindowSize", "Msg_Left", "9000");
    WriteIni("WindowSize", "Msg_Top", "1500");
    FrmMsg form;
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(area.x + 600, area.y + 100));
    floatingPlaces() = {};
}

} // namespace
} // namespace kov::test
