// The Qt camera window: its controls carry their names, the load fills them,
// "Vorschau" shows a picture in Image1, and a cancelled close keeps it open.
#include "acquisition/camwindow/frm_cam_option.h"
#include "acquisition/camwindow/preview_image.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "frame/record/frame_globals.h"
#include "platform/system/escape_key_state.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

using FrmCamOptionTest = CamTest;

// Drives the window from load to close in demo mode. The exposure time is set to 1 in both the
// acquisition state and the settings, so the two agree whichever one is read. The demo frame must
// be sized, filled and marked valid before the preview is taken from it.
TEST_F(FrmCamOptionTest, LoadsShowsAPreviewAndKeepsAnUnsavedOneOnCancel)
{
    setDemo(true);
    acquisitionState().IntTime = 1;
    settings().Integrationszeit = 1;
    settings().IntTimer = 1;
    CCDFrame& demo = frameGlobals().objCCDDemoFrame;
    demo.resizePicture(3072, 2048);
    // Row 50, column 100: pixels lie row after row, 3072 to a row.
    demo.mutablePixels()[50 * 3072 + 100] = 5000;
    demo.markValid();
    FrmCamOption w;
    w.load();
    // The lookup goes by object name through the whole widget tree, so a control may move to
    // another page but must keep its name.
    for (const char* name :
         {"TabStrip1",        "chkTalvoCooling", "txtCCDTemp",      "lblIstTemp",      "pgbPower",
          "cboBinning",       "cboIntegration",  "lblMsg",          "lstMsg",          "Image1",
          "Image2",           "StatusBar1",      "txtX1",           "txtFY",           "chkDF",
          "txtHeaderObjekt",  "cmdQuickSet_0",   "cmdStartSerie_0", "cmdStartSerie_1", "cmdStartSerie_2",
          "cmdHinweisMaxMin", "cmdMsgClear"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w.findChild<QComboBox*>("cboBinning")->count(), 2);
    EXPECT_EQ(w.windowTitle().toStdString(), "Kamera: TALVO6303 (1x1) ");
    auto buttons = w.findChildren<QPushButton*>("cmdPicStart");
    // An assertion that ends the test, since the next lines index into the list.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), "Vorschau");
    // The exposure runs to its end inside the click, so the picture can be checked right
    // afterwards.
    buttons[0]->click();
    const auto* image = w.findChild<PreviewImage*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->image().isNull());
    EXPECT_TRUE(w.logic().objCCDFrame.holdsPicture());

    // The message area grows to the window's width and back.
    auto* grow = w.findChild<QPushButton*>("cmdHinweisMaxMin");
    grow->click();
    EXPECT_EQ(grow->text(), "<");
    grow->click();
    EXPECT_EQ(grow->text(), ">");

    // The question about saving depends on this mark.
    w.logic().objCCDFrame.Modified = true;
    services.ui().expectMsgBoxContaining("Vorschaubild speichern", MsgResult::Cancel);
    QCloseEvent close;
    // Sent directly instead of through `close()`, so the event stays at hand and its accepted flag
    // can be read. Cancel has to leave it refused.
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    services.ui().expectMsgBoxContaining("Vorschaubild speichern", MsgResult::No);
    // A fresh event, since the first one already carries its refusal. The answer No discards the
    // picture and lets the window close.
    QCloseEvent close2;
    QApplication::sendEvent(&w, &close2);
    EXPECT_TRUE(close2.isAccepted());
}

TEST_F(FrmCamOptionTest, TheSetPointBoxShowsTheSetPointTheCameraWasGiven)
{
    setDemo(true);
    acquisitionState().IntTime = 1;
    settings().Integrationszeit = 1;
    settings().IntTimer = 1;
    frameGlobals().objCCDDemoFrame.resizePicture(64, 48);
    frameGlobals().objCCDDemoFrame.markValid();
    FrmCamOption w;
    w.load();
    auto* box = w.findChild<QLineEdit*>("txtCCDTemp");
    ASSERT_NE(box, nullptr);
    // A reference into the camera table, so it shows the set point as it stands after each entry.
    const KameraInfo& cam = cameraTables().CamTable[0];
    auto typeIn = [&](const char* text) {
        // Selecting the old text first makes the typing replace it; otherwise "-40" would be added
        // to what the box already shows.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        box->clearFocus();
    };

    typeIn("-15");
    EXPECT_FLOAT_EQ(cam.TempSoll, -15.f);
    // New messages go to the front of the list, so this is the one caused by the entry.
    EXPECT_NE(w.logic().lstMsg.front().find("T-Soll : -15°C"), std::string::npos);
    w.findChildren<QPushButton*>("cmdPicStart")[0]->click(); // a preview redraws the window
    EXPECT_EQ(box->text(), "-15");
    EXPECT_FLOAT_EQ(cam.TempSoll, -15.f);

    // Outside the model's range the box falls back to the minimum, and so does the camera.
    services.ui().expectMsgBoxContaining("Nur Werte von : -30 bis : 20 erlaubt!", MsgResult::Ok);
    typeIn("-40");
    EXPECT_EQ(box->text(), "-30");
    EXPECT_FLOAT_EQ(cam.TempSoll, -30.f);
    // The redraw must keep the corrected -30 and not bring back the refused -40.
    w.findChildren<QPushButton*>("cmdPicStart")[0]->click();
    EXPECT_EQ(box->text(), "-30");
}

TEST_F(FrmCamOptionTest, OneOpenCameraWindowReachedThroughTheProgramState)
{
    setDemo(true);
    installCameraWindow();
    // Installing only sets up the hook; no window exists until the hook is called.
    EXPECT_EQ(openCameraWindow(), nullptr);
    mainLink().hooks.showCameraWindow();
    FrmCamOption* first = openCameraWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->logic().loaded());
    mainLink().hooks.showCameraWindow(); // a second call brings the same window forward
    EXPECT_EQ(openCameraWindow(), first);
    // Destroying the window must also clear the pointer that `openCameraWindow` returns, or the
    // next caller would reach a dead window.
    delete first;
    EXPECT_EQ(openCameraWindow(), nullptr);
}

// The program's own Escape tracking: an Escape that closed a menu before
// "Vorschau" must not cancel the exposure; one pressed during it still does.
TEST_F(FrmCamOptionTest, AnEscapeThatClosedAMenuLeavesThePreviewAlone)
{
    setDemo(true);
    acquisitionState().IntTime = 10;
    settings().Integrationszeit = 10;
    settings().IntTimer = 1;
    CCDFrame& demo = frameGlobals().objCCDDemoFrame;
    demo.resizePicture(3072, 2048);
    demo.markValid();
    auto keys = std::make_shared<EscapeKeyState>();
    // Installed before the menu opens, so the tracker is in place for the Escape that closes it.
    keys->install();
    kov::services().keys = keys;
    FrmCamOption w;
    w.load();
    auto* vorschau = w.findChildren<QPushButton*>("cmdPicStart").at(0);

    QMenu menu;
    menu.addAction("Kamera");
    // `exec` blocks in an event loop of its own, so the key press has to be queued beforehand; the
    // timer fires once that loop runs.
    QTimer::singleShot(0, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); });
    menu.exec(QPoint(10, 10));
    ASSERT_FALSE(menu.isVisible());
    // Time is read from the test services' clock in milliseconds: a full 10 s exposure moves it by
    // at least 10000.
    const uint32_t before = services.clock().tickCount();
    vorschau->click();
    EXPECT_GE(services.clock().tickCount() - before, 10000u) << "the exposure ran its whole time";
    EXPECT_TRUE(w.logic().objCCDFrame.holdsPicture());

    // Drops the first picture, so the check at the end can tell that the cancelled exposure
    // delivered none.
    w.logic().objCCDFrame = CCDFrame();
    const uint32_t second = services.clock().tickCount();
    // The click below blocks, so the key is pressed from within the exposure's own waiting, once
    // 3000 ms have passed. The key stays down, and `isDown` keeps later sleeps from pressing it
    // again.
    services.clock().onSleep([&](int) {
        if (services.clock().tickCount() - second >= 3000 && !keys->isDown())
            QTest::keyPress(vorschau, Qt::Key_Escape);
    });
    vorschau->click();
    // Pressed at 3000 ms, the key must end the exposure within another second, far short of the 10
    // s set.
    EXPECT_LT(services.clock().tickCount() - second, 4000u) << "Escape during the exposure ended it";
    EXPECT_FALSE(w.logic().objCCDFrame.holdsPicture());
    // The hook refers to local variables of this test, so it must be gone before they are.
    services.clock().onSleep(nullptr);
    QTest::keyRelease(vorschau, Qt::Key_Escape);
    w.logic().objCCDFrame.Modified = false;
}

// The notes list: each message on top with its time, chosen and the list's
// tool tip, wherever the user had scrolled to; a click on an older one puts
// it into the label and both tool tips; the clear button empties the list.
TEST_F(FrmCamOptionTest, TheNotesListShowsEachMessageOnTopAndAChosenOneInTheLabel)
{
    setDemo(false);
    FrmCamOption w;
    w.resize(900, 700);
    // The window has to be shown at a fixed size, because the checks below ask the list for
    // positions on the screen.
    w.show();
    auto* list = w.findChild<QAbstractItemView*>("lstMsg");
    auto* label = w.findChild<QLabel*>("lblMsg");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(label, nullptr);
    const auto row = [list](int r) { return list->model()->index(r, 0).data().toString().toStdString(); };
    const auto rows = [list] { return list->model()->rowCount(); };
    const auto tip = [](const QWidget* c) { return c->toolTip().toStdString(); };
    // Compares the list with the window's own messages and checks order, time stamp, selection,
    // tool tip and scroll position. It returns a result with text, so a failure names the part
    // that is off.
    const auto showsNewest = [&](int count, const std::string& newest) -> ::testing::AssertionResult {
        // The count comes first, so the loop reads only rows that exist.
        if (rows() != count)
            return ::testing::AssertionFailure() << rows() << " rows, " << count << " messages";
        for (int r = 0; r < count; ++r)
            if (row(r) != w.logic().lstMsg[static_cast<std::size_t>(r)])
                return ::testing::AssertionFailure() << "row " << r << " shows " << row(r);
        // The time takes eight characters, positions 0 to 7, so the separator must start at 8.
        if (row(0).find(" : " + newest) != 8) // after the time, hh:nn:ss
            return ::testing::AssertionFailure() << "on top: " << row(0);
        if (list->currentIndex().row() != 0 || !list->selectionModel()->isSelected(list->currentIndex()))
            return ::testing::AssertionFailure() << "chosen: row " << list->currentIndex().row();
        if (tip(list) != row(0))
            return ::testing::AssertionFailure() << "tool tip " << tip(list);
        // A point just inside the top edge: it meets row 0 only while the list is scrolled all the
        // way up.
        if (list->indexAt(QPoint(5, 2)).row() != 0)
            return ::testing::AssertionFailure() << "the newest row is out of view";
        return ::testing::AssertionSuccess();
    };
    const auto say = [&](const std::string& text) { w.logic().showCapMsg(text, false, false); };

    say("Meldung 0");
    EXPECT_TRUE(showsNewest(1, "Meldung 0"));
    for (int i = 1; i < 60; ++i) // more than the list shows
        say("Meldung " + std::to_string(i));
    EXPECT_TRUE(showsNewest(60, "Meldung 59"));

    // An older message clicked; the list scrolled on.
    list->scrollTo(list->model()->index(40, 0));
    // Lets pending layout and scrolling finish before the row's position is read.
    QApplication::processEvents();
    const QRect at = list->visualRect(list->model()->index(40, 0));
    ASSERT_TRUE(list->viewport()->rect().contains(at.center()));
    // The click goes to the viewport, since that is the widget of an item view which receives the
    // mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(label->text().toStdString(), row(40));
    EXPECT_EQ(tip(label), row(40));
    EXPECT_EQ(tip(list), row(40));
    // With the newest on top, row r of 60 holds message 59 - r, so row 40 holds number 19.
    EXPECT_NE(row(40).find("Meldung 19"), std::string::npos);
    // The next message is chosen again and shown at the top.
    say("Meldung 60");
    EXPECT_TRUE(showsNewest(61, "Meldung 60"));
    // A new message stands in the label without its time, whereas one chosen by a click is shown
    // with it.
    EXPECT_EQ(label->text().toStdString(), "Meldung 60");

    w.findChild<QPushButton*>("cmdMsgClear")->click();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(list->currentIndex().isValid());
    // The first message after clearing must be chosen and shown as usual, although the list had no
    // current row.
    say("Meldung 61");
    EXPECT_TRUE(showsNewest(1, "Meldung 61"));
}

} // namespace
} // namespace kov::test
