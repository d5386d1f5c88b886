/*
 * Drives a real main window, built on the shared startup fixture, and checks its menus, inner
 * windows, status bar and closing from outside. Most tests build an FrmMain, trigger a menu action
 * or call a link function, and then read back geometry, ticks, panel texts or stored settings.
 * Message boxes, input prompts and program starts are answered by the fixture's services, so an
 * expected dialog has to be announced before the action that raises it. Settings, the main link
 * and the window link are reached through global functions. Tests therefore put back hooks and
 * pointers that would outlive the window they refer to.
 */
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "core/camtable/camtable.h"
#include "core/entry/entry.h"
#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/paths/pic_windows.h"
#include "core/place/form_position.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "core/widgets/widget_window.h"
#include "display/mainwindow/frame_logic.h"
#include "display/mainwindow/frm_main.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "platform/ascom/driver_profile.h"
#include "platform/timer.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/frm_teleskop_mini.h"
#include "tests/display/mainwindow/startup_fixture.h"
#include "tests/support/event_log.h"

namespace kov {
namespace {

using test::StartupFixture;

using test::EventLog;

// An inner window that answers the close question as told and notes its close.
class Inner : public QLabel, public InnerWindow {
public:
    // The log is held by reference, so several windows write into one vector and the order of
    // entries across windows can be compared.
    Inner(bool agree, std::vector<std::string>& log, std::string name)
        : agree_(agree), log_(log), name_(std::move(name))
    {
    }
    // Notes the question before answering, so a refusal leaves an "ask" entry too.
    bool mayClose() override
    {
        log_.push_back("ask " + name_);
        return agree_;
    }

protected:
    // Runs only when the window is really being closed. An "ask" entry with no matching "close"
    // entry therefore means that the window was asked but left open.
    void closeEvent(QCloseEvent* e) override
    {
        log_.push_back("close " + name_);
        QLabel::closeEvent(e);
    }

private:
    bool agree_;
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(StartupFixture, MenusCarryTheirCaptionsAndItemsOfLaterWindowsAreDisabled)
{
    FrmMain w;
    const std::pair<const char*, const char*> captions[] = {
        {"mnuFileExit", "&Beenden"},
        {"mnuStatusBericht", "Status-B&ericht"},
        {"mnuWindowTileHorizontal", "&Nebeneinander"},
        {"mnuIntTimer_6", "&64 Sekunden"},
        {"mnuZoom1600", "16:1"},
        {"mnuZoom0006", "1:16"},
        {"mnuSetBestSize", "&Fenstergröße als Standard speichern"},
        {"mnuPicSaveAs", "Bild speichern &unter"},
    };
    for (const auto& [name, caption] : captions) {
        QAction* a = w.action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text().toStdString(), caption);
    }
    // These items have no handler yet in a bare main window. connectMenuItem enables such an item
    // later, as the plug-in test below shows for mnuZoom0200.
    for (const char* later : {"mnuFileOpen", "mnuHistogramm", "mnuZoom0200", "mnuColBW", "mnuFocus",
                              "mnuGuide", "mnuFlipL", "mnuMathMultiPic", "mnuPorts", "mnuCamSetup"})
        EXPECT_FALSE(w.action(later)->isEnabled()) << later;
    for (const char* now :
         {"mnuFileExit", "mnuStatusBericht", "mnuDirectories", "mnuCapSetting", "mnuTeleskop", "mnuHelpAbout",
          "mnuWindowCascade", "mnuDemo", "mnuCCDCalc", "mnuLocation", "mnuZeitCalc"})
        EXPECT_TRUE(w.action(now)->isEnabled()) << now;
    EXPECT_EQ(w.menu("mnuZoom1")->actions().size(), 15);
    EXPECT_EQ(w.menu("mnuZoom2")->actions().size(), 13);
    EXPECT_EQ(w.panelText(1), "Status");

    // Marks follow the settings commands.
    mnuIntTimer_Click(3);
    // Both items are checked because the marks exclude each other: choosing 3 has to leave item 0
    // without a tick.
    EXPECT_TRUE(w.action("mnuIntTimer_3")->isChecked());
    EXPECT_FALSE(w.action("mnuIntTimer_0")->isChecked());
    w.action("mnuSound_1")->trigger();
    EXPECT_TRUE(w.action("mnuSound_1")->isChecked());
}

TEST_F(StartupFixture, CloseAsksEveryInnerWindowFirstAndOneRefusalKeepsAllOpen)
{
    std::vector<std::string> log;
    FrmMain w;
    auto* a = new Inner(true, log, "a");
    auto* b = new Inner(false, log, "b");
    w.mdiArea()->addSubWindow(a)->show();
    w.mdiArea()->addSubWindow(b)->show();
    w.show();
    // QWidget::close returns false when the close event is refused, so this is the main window's
    // own answer after b said no.
    EXPECT_FALSE(w.close());
    // The log holds no "close" entry, not even for a, which had agreed. Closing windows while
    // still asking would lose a before b's refusal is known.
    EXPECT_EQ(log, (std::vector<std::string>{"ask a", "ask b"}));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_FALSE(w.unloaded());
    EXPECT_FALSE(iniExists()); // nothing saved

    log.clear();
    auto* c = new Inner(true, log, "c");
    // removeSubWindow hands the widget back without deleting it, so its deletion is scheduled
    // here. If b stayed in the area, its refusal would stop the second close as well.
    b->deleteLater();
    w.mdiArea()->removeSubWindow(b);
    w.mdiArea()->addSubWindow(c)->show();
    int ended = 0;
    w.setOnUnloaded([&ended] { ++ended; });
    EXPECT_TRUE(w.close());
    // Two full passes are expected, first all questions and then all closes, each in the order the
    // windows were added.
    EXPECT_EQ(log, (std::vector<std::string>{"ask a", "ask c", "close a", "close c"}));
    EXPECT_TRUE(w.unloaded());
    EXPECT_EQ(ended, 1);
}

TEST_F(StartupFixture, WindowArrangementAndScreenPreset)
{
    FrmMain w;
    w.resize(900, 700);
    w.show();
    std::vector<std::string> log;
    QMdiSubWindow* s1 = w.mdiArea()->addSubWindow(new Inner(true, log, "1"));
    QMdiSubWindow* s2 = w.mdiArea()->addSubWindow(new Inner(true, log, "2"));
    s1->show();
    s2->show();
    const QRect area = w.mdiArea()->viewport()->rect();
    w.mnuWindowTileHorizontal_Click(); // "&Nebeneinander": side by side, each the full height
    // The halves are integer divisions, and the second window takes the rest so that no column
    // stays uncovered. An area 901 wide splits into 450 and 451.
    EXPECT_EQ(s1->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(s2->geometry(), QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));
    w.mnuWindowTileVertical_Click(); // "Ü&bereinander": one above the other, each the full width
    // Here the upper window gets the odd row, unlike the side by side case: a height of 601 splits
    // into 301 above and 300 below.
    EXPECT_EQ(s1->geometry(), QRect(0, 0, area.width(), area.height() - area.height() / 2));
    EXPECT_EQ(s2->geometry(), QRect(0, area.height() - area.height() / 2, area.width(), area.height() / 2));
    w.mnuWindowCascade_Click(); // the window in front a step further down and right
    const QPoint stepped = s2->pos() - s1->pos();
    EXPECT_EQ(s1->pos(), QPoint(0, 0));
    EXPECT_GT(stepped.x(), 10);
    EXPECT_EQ(stepped.x(), stepped.y());

    services_.ui().expectInputContaining("1 = 640x480", "5");
    w.MDIForm_DblClick();
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    // A cancelled prompt must change nothing, so the size set by the previous answer is expected
    // again.
    services_.ui().expectInputCancel();
    w.MDIForm_DblClick();
    EXPECT_EQ(w.size(), QSize(640, 480));
}

// Lets deferred work finish before geometry is read. Handling one event may post another, for
// example a correction after a move, so a single pass could stop halfway.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST_F(StartupFixture, InnerWindowsEndInsideTheVisibleAreaWhoeverPlacesThem)
{
    // Declared before the window, so it is destroyed after it and covers the window's whole life.
    ScopedIniFile ini(iniPath());
    FrmMain w;
    w.resize(900, 700);
    w.show();
    std::vector<std::string> log;
    const QRect area = w.mdiArea()->viewport()->rect();
    mainLink().window.addInnerWindow(new Inner(true, log, "a"));
    // subWindowList lists windows in creation order by default, so back() is the one just added.
    QMdiSubWindow* s = w.mdiArea()->subWindowList().back();

    // Its own code moves it partly past the right edge after it opened, in two steps.
    s->move(area.width() - 100, 40);
    // The window would now reach 300 pixels past the right edge, since it starts 100 before the
    // edge and is 400 wide. The fit moves it left by those 300 and keeps its size and its top of
    // 40.
    s->resize(400, 300);
    settle();
    EXPECT_EQ(s->geometry(), QRect(area.width() - 400, 40, 400, 300));

    // A stored place beyond the area, restored step by step: the end result is fitted.
    auto* inner = new Inner(true, log, "b");
    // The object name selects the stored keys: "frmProbe" is looked up under "Probe_", without the
    // "frm".
    inner->setObjectName("frmProbe");
    mainLink().window.addInnerWindow(inner);
    // Stored places are in twips, 15 to a pixel. Top 15000 is 1000 pixels and Left -3000 is -200,
    // while the size 6000 by 3000 becomes 400 by 200. Fitting raises the left to 0 and lifts the
    // top to the area's height less 200, which is the geometry expected below.
    WriteIni("WindowSize", "Probe_Top", "15000");
    WriteIni("WindowSize", "Probe_Left", "-3000");
    WriteIni("WindowSize", "Probe_Height", "3000");
    WriteIni("WindowSize", "Probe_Width", "6000");
    WidgetWindow place(inner);
    FormPosition(place, 1);
    settle();
    QMdiSubWindow* restored = w.mdiArea()->subWindowList().back();
    EXPECT_EQ(restored->geometry(), QRect(0, area.height() - 200, 400, 200));

    // Larger than the area at its minimum: its top left corner stays visible.
    s->setMinimumSize(area.width() + 50, 200);
    s->move(30, 30);
    settle();
    EXPECT_EQ(s->pos(), QPoint(0, 30));
}

// A picture window for the window menu's size items.
class Picture : public QLabel, public PicForm {
public:
    std::string tag() const override { return kTagPicture; }
    std::string caption() const override { return "M42"; }
    void activate() override {}
};

TEST_F(StartupFixture, SizeItemsActOnTheActivePictureWindow)
{
    ScopedIniFile ini(iniPath());
    FrmMain w;
    w.resize(900, 700);
    w.show();
    auto* pic = new Picture;
    pic->setObjectName("frmDocument");
    mainLink().window.addInnerWindow(pic);
    QMdiSubWindow* s = w.mdiArea()->subWindowList().back();
    s->setGeometry(20, 30, 300, 200);
    settle();
    // Adding the window to the area does not make it the target. The size items look at
    // ActivePicForm, which is set only further down.
    w.action("mnuFormSizeMax")->trigger(); // nothing without an active picture window
    EXPECT_EQ(s->geometry(), QRect(20, 30, 300, 200));

    mainWindowLink().ActivePicForm = pic;
    w.action("mnuSetBestSize")->trigger();
    // Written in twips again: the left of 20 pixels is stored as 300 and the width of 300 as 4500.
    EXPECT_EQ(ReadIni("WindowSize", "Document_Left", "", false, false), "300");
    EXPECT_EQ(ReadIni("WindowSize", "Document_Width", "", false, false), "4500");
    w.action("mnuFormSizeMax")->trigger();
    settle();
    const QRect area = w.mdiArea()->viewport()->rect();
    EXPECT_EQ(s->pos(), QPoint(0, 0));
    EXPECT_EQ(s->height(), w.frameGeometry().height() - 104);
    // The width follows the main window's frame but is capped by the visible area, because an
    // inner window may not end up wider than what can be seen.
    EXPECT_EQ(s->width(), std::min(w.frameGeometry().width() - 12, area.width()));
    w.action("mnuFormSizeStandard")->trigger();
    settle();
    // The standard size comes back from the entries saved above, so the round trip through twips
    // has to return exactly the original pixels.
    EXPECT_EQ(s->geometry(), QRect(20, 30, 300, 200));
    // The picture is destroyed together with the main window, while the link lives on and would
    // keep a dangling pointer.
    mainWindowLink().ActivePicForm = nullptr;
}

TEST_F(StartupFixture, LaterPartsPlugIntoTheMenusAndTheInnerArea)
{
    {
        // The inner block destroys the main window before the last check, which looks at the link
        // after the window has gone.
        FrmMain w;
        int zoomed = 0;
        mainLink().window.connectMenuItem("mnuZoom0200", [&zoomed] { ++zoomed; });
        // Connecting a handler is what enables the item; without one it is disabled, as the first
        // test checks. ASSERT is used because triggering a disabled action would do nothing.
        ASSERT_TRUE(w.action("mnuZoom0200")->isEnabled());
        w.action("mnuZoom0200")->trigger();
        EXPECT_EQ(zoomed, 1);
        mainLink().window.setMenuChecked("mnuCamSetup", true);
        EXPECT_TRUE(w.action("mnuCamSetup")->isChecked());
        // A camera run locks a top menu; the popup's telescope items start hidden.
        mainLink().window.setMenuEnabled("mnuFile", false);
        EXPECT_FALSE(w.menu("mnuFile")->menuAction()->isEnabled());
        mainLink().window.setMenuEnabled("mnuFile", true);
        EXPECT_TRUE(w.menu("mnuFile")->menuAction()->isEnabled());
        EXPECT_FALSE(w.action("mnuSlewLX200")->isVisible());
        mainLink().window.setMenuVisible("mnuSlewLX200", true);
        EXPECT_TRUE(w.action("mnuSlewLX200")->isVisible());
        std::vector<std::string> log;
        mainLink().window.addInnerWindow(new Inner(true, log, "p"));
        EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    }
    // The function object itself is tested, not called. Code that runs after the main window has
    // gone can find out this way that there is no area left.
    EXPECT_FALSE(mainLink().window.addInnerWindow); // gone with the window
}

TEST_F(StartupFixture, TelescopeMenuOpensTheHandBoxInsideAndShowsItsStateOnly)
{
    FrmMain w;
    w.resize(800, 600);
    w.show();
    QAction* item = w.action("mnuTeleskop");
    settings().ScopeType = 0;
    services_.ui().expectMsgBoxContaining("Es ist keine Teleskopsteuerung eingestellt!", MsgResult::Ok);
    item->trigger();
    // The tick stands for an open hand box, not for the click, so a refused opening has to leave
    // the item unticked.
    EXPECT_FALSE(item->isChecked()); // the click alone ticks nothing

    settings().ScopeType = 1;
    settings().AscomScopeName = ascom::kSimulatorProgId;
    // The test supplies the opener itself and passes on the main window's addInnerWindow, which
    // makes the hand box an inner window.
    mainLink().hooks.showTelescope = [] { showTeleskopMini(mainLink().window.addInnerWindow); };
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(scopeConnected());
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* box = w.mdiArea()->subWindowList().front();
    EXPECT_EQ(box->widget()->objectName(), "frmTeleskopMini");
    // The right edge 180 twips inside the main window's; at least as wide as its controls need.
    EXPECT_EQ(box->x() + box->width(), w.frameGeometry().width() - 12);
    // 1680 twips are 112 pixels.
    EXPECT_GE(box->width(), 1680 / 15);
    EXPECT_TRUE(mainFrameInfo()->telescopeMenuChecked()); // what the picture windows' best size reads
    item->trigger();                                      // open already: brought to the front, still ticked
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);

    w.resize(1000, 600); // the hand box follows the right edge
    // The same 12 pixel distance as before has to hold for the new width, so the box moved along
    // with the main window.
    EXPECT_EQ(box->x() + box->width(), w.frameGeometry().width() - 12);

    box->close();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(handBox().open);
    // The hook is global and its lambda uses this window's link, so it is cleared before the next
    // test.
    mainLink().hooks.showTelescope = nullptr;
}

TEST_F(StartupFixture, SiderealTimeMenuOpensTheCalculatorInsideAndTicksWhileItIsOpen)
{
    FrmMain w;
    w.resize(800, 600);
    w.show();
    QAction* item = w.action("mnuZeitCalc");
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* calc = w.mdiArea()->subWindowList().front();
    EXPECT_EQ(calc->widget()->objectName(), "frmZeitCalc");
    item->trigger(); // open already: brought to the front, still ticked
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // Closing the inner window directly, without the menu, must also reach the item and remove its
    // tick.
    calc->close();
    EXPECT_FALSE(item->isChecked());
}

TEST_F(StartupFixture, EveryFileTheHelpMenuOpensSaysWhenItsOpenerCannotStart)
{
    // The expected message names xdg-open, so an editor set in the environment of the test run
    // must not take its place.
    unsetenv("KOVALO_EDITOR");
    FrmMain w;
    test::writeFile(dir_ / "readme.txt", "Kovalo");
    test::writeFile(dir_ / "history.txt", "0.1");
    // The trace file may lie in a folder that does not exist yet, and writing a file does not
    // create its folder.
    std::filesystem::create_directories(std::filesystem::path(currentTraceFilePath()).parent_path());
    test::writeFile(currentTraceFilePath(), "trace");
    // Every start now fails, so each of the four items has to end in its message.
    services_.launcher().setResult(false);
    const struct {
        const char* item;
        std::string path;
    } cases[] = {{"mnuHelpFile", dir_.str() + "/readme.txt"},
                 {"mnuOpenReadme", dir_.str() + "/readme.txt"},
                 {"mnuOpenHistory", dir_.str() + "/history.txt"},
                 {"mnuOpenTraceFile", currentTraceFilePath()}};
    for (const auto& c : cases) {
        services_.ui().expectMsgBox(MsgResult::Ok);
        w.action(c.item)->trigger();
        // Calling back() on an empty transcript would be undefined, so the test stops here if no
        // message came.
        ASSERT_FALSE(services_.ui().transcript().empty()) << c.item;
        EXPECT_EQ(services_.ui().transcript().back().text, openerMissingText("xdg-open", c.path)) << c.item;
    }
    // Four items and four messages in total: a second box for one failure would show up here.
    EXPECT_EQ(services_.ui().transcript().size(), 4u);
}

TEST_F(StartupFixture, StatusReportFailureIsReported)
{
    FrmMain w;
    // No camera model: the report cannot be built and no window opens.
    services_.ui().expectMsgBoxContaining("Der Statusbericht konnte", MsgResult::Ok);
    w.mnuStatusBericht_Click();
}

// A countdown writes the first panel every second: the new text is drawn, and
// neither the status bar nor the main window is laid out or drawn again for it
// (the main window's layout moves its tool bar and inner area each time).
TEST_F(StartupFixture, ACountdownInTheStatusBarLaysOutNothing)
{
    FrmMain w;
    w.show();
    // Qt paints only exposed windows. Without this wait the later check for a paint of the panel
    // could fail merely because the window was not on screen yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    StatusBar& bar = *commonState().sbStatusBar;
    const auto drain = test::deliverPostedEvents;
    bar.setPanelText(1, "Integration Abbruch mit [ESC]: Fertig in : 10 s");
    // The first text may still cause layout and painting of its own. Those events are delivered
    // here, before the log starts, so they are not counted against the countdown.
    drain();
    const int width = w.findChild<QLabel*>("sbPanel1")->width();

    EventLog log({QEvent::LayoutRequest, QEvent::Paint});
    // The texts differ in length on purpose, and the last is clearly longer than the "10 s" the
    // width was measured with. A label that asked for space to suit its text would send a layout
    // request.
    for (const char* left : {"9 s", "8 s", "10 s", "1234567 s"})
        bar.setPanelText(1, std::string("Integration Abbruch mit [ESC]: Fertig in : ") + left);
    drain();
    EXPECT_EQ(w.panelText(1), "Integration Abbruch mit [ESC]: Fertig in : 1234567 s");
    EXPECT_EQ(log.count(QEvent::LayoutRequest), 0) << log.text();
    EXPECT_TRUE(log.has(QEvent::Paint, "sbPanel1")) << log.text();
    for (const char* under : {"sbStatusBar", "frmMain"})
        EXPECT_FALSE(log.has(QEvent::Paint, under)) << under << " drawn again: " << log.text();
    EXPECT_EQ(w.findChild<QLabel*>("sbPanel1")->width(), width);
}

TEST_F(StartupFixture, StatusBarClockRunsInTheMainWindow)
{
    FrmMain w;
    // Compares addresses: the link must expose the very timer the window's clock owns, or other
    // code would stop and start a different one.
    ASSERT_EQ(mainLink().Timer1, &w.statusClock().timer());
    // Fired by hand, so the test does not wait for real time to pass.
    ASSERT_TRUE(services_.timers().find("Timer1")->fire());
    // Only the unit is compared, since the number in front of it can differ from run to run.
    EXPECT_TRUE(w.panelText(4).endsWith(" kB"));
    EXPECT_EQ(w.panelText(3), "13:00:00");
}

} // namespace
} // namespace kov
