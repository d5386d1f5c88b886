// The windows a new user meets on a 1600 x 1000 screen show themselves whole:
// every control inside its window with its text uncut, every window inside
// the screen (an inner window inside the main window's inner area), and the
// start screen's check box seen on its black window. The start screen, the
// site list, the sidereal-time calculator and the guide window.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <string>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/frm_cam_option.h"
#include "core/ini/ini_access.h"
#include "core/place/form_position.h"
#include "core/settings/settings.h"
#include "core/startscreen/frm_splash.h"
#include "core/startscreen/splash.h"
#include "display/mainwindow/frm_main.h"
#include "guiding/window/frm_guide.h"
#include "guiding/window/guide_graphics_part.h"
#include "telescope/sites/frm_location.h"
#include "telescope/timecalc/frm_zeit_calc.h"
#include "tests/app/picture_session.h"

namespace kov::test {
namespace {

const QSize kScreen(1600, 1000);

void letEventsRun()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::string controlName(const QWidget* w)
{
    return w->objectName().isEmpty()
               ? std::string(w->metaObject()->className()) + " \"" +
                     (qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text().toStdString()
                                                     : std::string()) +
                     "\""
               : w->objectName().toStdString();
}

// The width a text needs in a widget's font (lines broken at CR or LF).
int textWidth(const QWidget* w, QString text)
{
    text.replace("\r\n", "\n").replace('\r', '\n');
    return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// Every visible label, button, check box and text box of the window lies
// inside it; with texts: labels and check boxes show theirs whole, and a text
// box shows all of what it holds.
void expectControlsWhole(QWidget* window, bool checkTexts = true)
{
    const QRect inside = window->rect();
    for (QWidget* c : window->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(c);
        auto* button = qobject_cast<QAbstractButton*>(c);
        auto* edit = qobject_cast<QLineEdit*>(c);
        if ((!label && !button && !edit) || !c->isVisibleTo(window))
            continue;
        SCOPED_TRACE(window->objectName().toStdString() + ": " + controlName(c));
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                        << " in " << inside.width() << "x" << inside.height();
        if (!checkTexts)
            continue;
        // The protocol's column header is as wide as the list's columns, which scroll.
        if (label && label->objectName() == "lblLegende")
            continue;
        if (label && !label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty()) {
            EXPECT_GE(label->contentsRect().width(), textWidth(label, label->text()));
        } else if (auto* box = qobject_cast<QCheckBox*>(c)) {
            EXPECT_GE(box->width(), box->sizeHint().width());
        } else if (edit && !edit->text().isEmpty()) {
            // The frame and the text margins of a line edit take a few pixels.
            EXPECT_GE(edit->width() - 8, edit->fontMetrics().horizontalAdvance(edit->text()))
                << edit->text().toStdString();
        }
    }
}

// An inner window inside the main window's inner area.
void expectInsideArea(FrmMain& main, QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr) << window->objectName().toStdString();
    const QRect area = main.mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry())) << window->objectName().toStdString() << " at " << sub->y()
                                                << ", " << sub->height() << " high in " << area.height();
}

class WholeWindows : public PictureSession {
protected:
    ScopedIniFile ini_{home.str() + "/Kovex_setting.ini"};

    // The program's way from the guide window to the open camera window.
    static void linkGuideWindowToCameraWindow()
    {
        cameraWindowLinks().openWindow = []() -> CamWindow* {
            FrmCamOption* open = openCameraWindow();
            return open && open->logic().loaded() ? &open->logic() : nullptr;
        };
    }

    // The camera window, then the guide window from the menu, which finds
    // the open camera window the way the program does.
    FrmGuide* openGuideBesideCameraWindow()
    {
        linkGuideWindowToCameraWindow();
        mainLink().hooks.showCameraWindow();
        letEventsRun();
        showGuideWindow();
        return openGuideWindow();
    }

    // The main window as large as the screen's usable area may make it.
    void openMain(FrmMain& w)
    {
        connectPictureMenus(w);
        w.resize(kScreen);
        w.show();
        letEventsRun();
    }
};

TEST_F(WholeWindows, StartScreenWithItsCheckBox)
{
    splashState().dllVersion = [] { return 20; };
    splashState().NoSplash = kSplashDisclaimer;
    FrmSplash w;
    w.show();
    letEventsRun();
    EXPECT_LE(w.width(), kScreen.width());
    EXPECT_LE(w.height(), kScreen.height());
    expectControlsWhole(&w);
}

TEST_F(WholeWindows, SiteListWithTheDefaultSite)
{
    // The list as the start command ships it.
    writeFile(home / "Kovex_location.txt",
              readFile(std::filesystem::path(sourceDir()) / "app" / "shipped" / "location.txt"));
    FrmMain main;
    openMain(main);
    FrmLocation w(&main);
    w.show();
    letEventsRun();
    ASSERT_EQ(w.logic().listCount(), 1);
    EXPECT_EQ(w.findChild<QLineEdit*>("txtStandort")->text(), "Kerbhausen");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtLongitude(0)")->text().trimmed(), "-10");
    EXPECT_LE(w.frameGeometry().width(), kScreen.width());
    EXPECT_LE(w.frameGeometry().height(), kScreen.height());
    expectControlsWhole(&w);
}

TEST_F(WholeWindows, SiderealTimeCalculatorShowsItsDatesAndTheLongitude)
{
    // The default site's longitude, as a new user's settings hold it.
    frameGlobals().objCCDDefaultFrame.Longitude = -38820;
    FrmMain main;
    openMain(main);
    main.action("mnuZeitCalc")->trigger();
    letEventsRun();
    FrmZeitCalc* w = zeitCalc();
    ASSERT_NE(w, nullptr);
    letEventsRun();
    // Whatever the clock said at the opening: later values with all their
    // decimals (00:30 on 1 January 2024, time difference 1: JD 2460310.47917).
    w->findChild<QCheckBox*>("chkAktuell")->setChecked(false);
    const char* date[] = {"01", "01", "2024"};
    const char* time[] = {"00", "30", "00"};
    for (int i = 0; i < 3; ++i) {
        w->findChild<QLineEdit*>(QString("txtDatum(%1)").arg(i))->setText(date[i]);
        w->findChild<QLineEdit*>(QString("txtOrtszeit(%1)").arg(i))->setText(time[i]);
    }
    letEventsRun();
    EXPECT_EQ(w->findChild<QLabel*>("lblJulDat")->text().left(13).toStdString().substr(0, 7), "2460310");
    EXPECT_EQ(w->findChild<QLineEdit*>("txtLGrad")->text().size(), 17) << "the site's longitude, -10.78...";
    expectInsideArea(main, w);
    expectControlsWhole(w);
    w->parentWidget()->close();
}

// Every tab of a tab strip shows its caption whole, inside the strip.
void expectTabsWhole(QTabWidget* tabs)
{
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        EXPECT_LE(bar->tabRect(i).right(), bar->width());
    }
}

// A restart: the first opening left the window's keys with the size every
// window starts with (9360 x 5600 twips), smaller than the guide window's
// controls need. It comes back whole, page by page, and it maximises: then the
// band's chart reaches the right edge and its time label stands in the chart.
TEST_F(WholeWindows, GuideWindowComesBackWholeAfterARestartAndMaximises)
{
    settings().GuideSize = 32;
    for (const auto& [field, value] : {std::pair{"Top", "0"}, std::pair{"Left", "0"},
                                       std::pair{"Height", "5600"}, std::pair{"Width", "9360"}})
        WriteIni("WindowSize", windowSizeKey("frmGuide", field), value);
    FrmMain main;
    openMain(main);
    FrmGuide* w = openGuideBesideCameraWindow();
    ASSERT_NE(w, nullptr);
    letEventsRun();
    expectInsideArea(main, w);
    for (int page = 0; page < w->tabs()->count(); ++page) {
        SCOPED_TRACE(w->tabs()->tabText(page).toStdString());
        w->tabs()->setCurrentIndex(page);
        letEventsRun();
        expectControlsWhole(w);
    }
    expectTabsWhole(w->tabs());

    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    letEventsRun();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->size(), main.mdiArea()->viewport()->size());
    const GuideElements& e = w->graphics().graphics().elements();
    // The chart and the protocol frame both reach the window's right edge.
    EXPECT_NEAR(e.image2.right(), e.fraProtokoll.right(), 1);
    EXPECT_GE(e.lblHistTime.box.left, e.image2.left) << "the time label stands in the chart";
    EXPECT_LE(w->graphics().band()->geometry().right(), w->width());
    w->parentWidget()->close();
    letEventsRun();
}

// The Tools items' marks show their open windows, also after a click on the
// item of a window that is open; "Schließen" closes the active picture window.
TEST_F(WholeWindows, MenuMarksFollowTheirWindowsAndCloseClosesThePicture)
{
    FrmMain main;
    openMain(main);
    QAction* camera = main.action("mnuCamSetup");
    camera->trigger();
    letEventsRun();
    ASSERT_NE(openCameraWindow(), nullptr);
    EXPECT_TRUE(camera->isChecked());
    camera->trigger(); // open already: it comes to the front, its mark stays
    letEventsRun();
    EXPECT_TRUE(camera->isChecked());
    QAction* calc = main.action("mnuZeitCalc");
    calc->trigger();
    calc->trigger();
    EXPECT_TRUE(calc->isChecked());

    openPictureFile(savePicture("close.fit"));
    letEventsRun();
    const int windows = static_cast<int>(main.mdiArea()->subWindowList().size());
    QAction* close = main.action("mnuFileClose");
    EXPECT_TRUE(close->isEnabled());
    close->trigger();
    letEventsRun();
    EXPECT_EQ(static_cast<int>(main.mdiArea()->subWindowList().size()), windows - 1);
    EXPECT_EQ(dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm), nullptr);
}

TEST_F(WholeWindows, GuideWindowFitsTheScreenAtItsFirstOpening)
{
    settings().GuideSize = 32;
    // A main window lower than the guide window was drawn for (a screen of
    // 1000 pixels less panels, or a main window the user made lower).
    FrmMain main;
    openMain(main);
    main.resize(kScreen.width(), 560);
    letEventsRun();
    FrmGuide* w = openGuideBesideCameraWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_LT(main.mdiArea()->viewport()->height(), 7020 / 8);
    // It opens inside the area by itself, before the main window fits it.
    expectInsideArea(main, w);
    letEventsRun();
    expectInsideArea(main, w);
    expectControlsWhole(w, false);
    w->parentWidget()->close();
    letEventsRun();
}

// The tool windows open at "Beenden" are kept to open again at the next start,
// also the guide window, which unloads (and unmarks its menu item) when the
// program's end asks it.
TEST_F(WholeWindows, TheToolWindowsOpenAtTheEndAreKeptToOpenAgain)
{
    settings().GuideSize = 32;
    FrmMain main;
    openMain(main);
    ASSERT_NE(openGuideBesideCameraWindow(), nullptr);
    settings().OpenGuide = false;
    settings().OpenFocus = true;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(settings().OpenGuide);
    EXPECT_FALSE(settings().OpenFocus);
}

// "Beenden" while the guide loop runs: the loop ends its cycle, the window
// asks about its protocol and closes with its frame, and the program ends
// without a second "Beenden".
TEST_F(WholeWindows, OneEndWhileGuidingClosesTheGuideWindowAndThenTheProgram)
{
    settings().GuideSize = 32;
    FrmMain main;
    openMain(main);
    QPointer<FrmGuide> w = openGuideBesideCameraWindow();
    ASSERT_NE(w, nullptr);
    QPointer<QWidget> frame = w->parentWidget();
    w->findChild<QPushButton*>("cmdStartStop")->click();
    w->logic().lstProtokoll.insertTop("00:00:01 row");

    EXPECT_FALSE(main.close()); // the running cycle comes first
    EXPECT_TRUE(main.isVisible());
    services.ui().expectMsgBoxContaining("Nachführprotokoll speichern", MsgResult::No);
    w->logic().run().tick();
    letEventsRun();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(!frame || !frame->isVisible());
    EXPECT_EQ(services.ui().pendingExpectations(), 0u);
}

} // namespace
} // namespace kov::test
