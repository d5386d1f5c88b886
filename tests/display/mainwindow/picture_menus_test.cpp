/*
 * Checks the picture side of the main window: opening, saving, zooming, flipping and colouring
 * through the menus, and the display panel that controls how bright a picture is drawn. The
 * fixture installs the picture windows and writes small test pictures. A test then builds the main
 * window, calls connectPictureMenus and opens a file, after which the new picture is reached
 * through ActivePicForm. Menu, panel and picture share that pointer and the picture's frame, so a
 * change made on one side is read back on another. Tests that leave pictures open finish with
 * unmodifyAll, so that destroying the main window raises no question.
 */
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include <QImage>

#include "core/numtext/numtext.h"
#include "display/jpegimport/jpeg_import.h"
#include "display/mainwindow/frm_main.h"
#include "display/mainwindow/picture_menus.h"
#include "display/model/display_panel.h"
#include "display/model/main_link.h"
#include "display/model/pic_protocol.h"
#include "display/picwindow/file_commands.h"
#include "display/picwindow/frm_document.h"
#include "display/render/render.h"
#include "display/zoom/zoom_steps.h"
#include "frame/io/picture_files.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "tests/display/mainwindow/startup_fixture.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

} // namespace
// The arithmetic dialog's view of the windows (math_probe.cpp; its records
// cannot share a file with the picture window's).
struct MathProbe {
    // Must match the struct in math_probe.cpp in member order and types. Both are the same
    // kov::MathProbe to the linker, and no compiler sees them together, so a difference would
    // corrupt the returned record without any error.
    std::vector<std::string> captions;
    bool activeIsLast = false;
    const CCDFrame* activeFrame = nullptr;
    std::vector<std::string> secondCandidates;
};
MathProbe probeMathWindows(const std::string& basisCaption);
namespace {

class PictureMenus : public test::StartupFixture {
protected:
    void SetUp() override
    {
        setFileTypes();
        auto& s = settings();
        s.NewPictures = dir_.str() + "/";
        s.FilePrefix = "img";
        s.SerienFileFormat = 1;
        s.ColTable = "S";
        s.CapColTable = "S";
        // All three colour factors are 1, so they scale nothing in the rendered pictures.
        s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
        s.ExpTestLimit = 1e31f;
        // Done before the test body, so the picture windows and the JPEG import are in place
        // before a test connects the menus.
        installPictureWindows();
        installJpegImport();
    }
    // Writes a 64 by 48 single picture into the test folder and returns its full path, ready for
    // the open dialog or openPictureFile.
    std::string savePicture(const std::string& name)
    {
        CCDFrame f;
        f.resizePicture(64, 48);
        float* p = f.mutablePixels();
        // A slope that rises by 10 per column and 5 per row: 100 at the top left, 730 at the top
        // right and 965 at the bottom right. No two neighbours are equal, so flips and changed
        // limits become visible.
        for (int i = 0; i < 64 * 48; ++i)
            p[i] = float(100 + (i % 64) * 10 + (i / 64) * 5);
        f.PiCount = 1;
        f.PicType = pictype::Single;
        f.BytesPerPixel = 2;
        f.markValid();
        setMaxMin(f, 0, 0);
        const std::string path = (dir_ / name).string();
        // EXPECT instead of ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(SaveCCDFrame(f, path));
        return path;
    }
    // Null when no window is active or the active one is not an FrmDocument, so tests check the
    // result before using it.
    static FrmDocument* active() { return dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm); }
    // Closing the main window must not ask to save the test pictures.
    static void unmodifyAll()
    {
        // openForms may be unset, in which case there is nothing to do. Windows of another kind
        // are passed over by the cast.
        if (auto& forms = mainWindowLink().openForms)
            for (PicForm* f : forms())
                if (auto* d = dynamic_cast<FrmDocument*>(f))
                    d->document().frame().Modified = false;
    }
};

TEST_F(PictureMenus, OpenSaveZoomAndStatusTextThroughTheMainMenu)
{
    services_.ui().autoAcknowledge(true);
    FrmMain w;
    connectPictureMenus(w);
    w.show();
    for (const char* name : {"mnuFileOpen", "mnuFileSaveAs", "mnuPicSave", "mnuZoom0200", "mnuZoomPic0050",
                             "mnuColZunder", "mnuInverse", "mnuFilePrint"})
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;

    // Without a picture window Save says so.
    services_.ui().expectMsgBoxContaining("Quicksave hier nicht möglich!", MsgResult::Ok);
    w.action("mnuFileSave")->trigger();

    const std::string path = savePicture("m42.fit");
    services_.ui().expectOpenFile(path, 2);
    w.action("mnuFileOpen")->trigger();
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    // rfind with position 0 tests for a prefix. The zoom in the brackets is left open, since it is
    // not fixed until the test sets one.
    EXPECT_EQ(doc->caption().rfind("m42.fit (", 0), 0u) << doc->caption();

    w.action("mnuZoom0200")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 200);
    EXPECT_EQ(doc->caption(), "m42.fit (200%)");
    EXPECT_TRUE(w.action("mnuZoom0200")->isChecked());
    w.action("mnuZoomPic0050")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 50);
    // The pop-up item was clicked, but the tick is looked for on its twin in the main menu,
    // because both show the same factor.
    EXPECT_TRUE(w.action("mnuZoom0050")->isChecked());
    EXPECT_FALSE(w.action("mnuZoom0200")->isChecked());

    w.action("mnuColZunder")->trigger();
    EXPECT_EQ(settings().ColTable, "Z");
    EXPECT_TRUE(w.action("mnuColZunder")->isChecked());

    // The name is given without an extension, and saving has to add ".fit".
    services_.ui().expectSaveFile((dir_ / "copy").string(), 1);
    w.action("mnuFileSaveAs")->trigger();
    EXPECT_TRUE(fs::exists(dir_ / "copy.fit"));

    renderHooks().setStatusText("Rechne");
    EXPECT_EQ(w.panelText(1), "Rechne");
    EXPECT_EQ(renderHooks().statusText(), "Rechne");
    unmodifyAll();
}

TEST_F(PictureMenus, EveryZoomItemReachesItsFactorAndTicksItself)
{
    FrmMain w;
    connectPictureMenus(w);
    w.show();
    services_.ui().expectOpenFile(savePicture("m42.fit"), 2);
    w.action("mnuFileOpen")->trigger();
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    // Every factor of the table, through its main item and its pop-up twin.
    auto onlyTicked = [&](int factor) {
        // Goes through the whole table and not just the expected item, so a tick left over from an
        // earlier factor is found too. Entries with no pop-up caption have no twin to look up.
        for (const ZoomItem& other : zoomItems()) {
            EXPECT_EQ(w.action(zoomMenuName(other.factor))->isChecked(), other.factor == factor)
                << zoomMenuName(other.factor) << " after " << factor;
            if (!other.popupCaption.empty()) {
                EXPECT_EQ(w.action(zoomPopupName(other.factor))->isChecked(), other.factor == factor)
                    << zoomPopupName(other.factor) << " after " << factor;
            }
        }
    };
    for (const ZoomItem& item : zoomItems()) {
        std::vector<std::string> names{zoomMenuName(item.factor)};
        if (!item.popupCaption.empty())
            names.push_back(zoomPopupName(item.factor));
        for (const auto& name : names) {
            // Set back before every click. Otherwise the pop-up twin would start at the factor its
            // main item had just set, and a twin that did nothing would pass.
            doc->document().frame().ZFaktor = 100;
            QAction* a = w.action(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->text().toStdString(), name == names[0] ? item.caption : item.popupCaption);
            a->trigger();
            EXPECT_EQ(doc->document().frame().ZFaktor, item.factor) << name;
            onlyTicked(item.factor);
        }
    }
    // The steps tick where they land: 14 % out gives 1:8, in again 14 %.
    w.action("mnuZoom0014")->trigger();
    // 1:8 is 12.5 %, which the whole-number factor holds as 12.
    w.action("mnuZoomminus")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 12);
    onlyTicked(12);
    w.action("mnuZoomPicplus")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 14);
    onlyTicked(14);

    // Another kind of window active: every zoom item disabled, the pop-up's hidden.
    class OtherWindow : public PicForm, public PicWindowHolder, public PicWindow {
    public:
        std::string tag() const override { return "1"; }
        std::string caption() const override { return "Kamera"; }
        void activate() override {}
        PicWindow& picWindow() override { return *this; }
        bool offers(PicOp) const override { return false; }
    } camera;
    mainWindowLink().ActivePicForm = &camera;
    // Assigning the pointer tells nobody, so SetZoom is called to make the menus look at the
    // active window again.
    SetZoom("mnuZoom0100");
    for (const char* name :
         {"mnuZoom0100", "mnuZoom0012", "mnuZoomminus", "mnuZoomPic0050", "mnuZoomPicplus"})
        EXPECT_FALSE(w.action(name)->isEnabled()) << name;
    EXPECT_FALSE(w.menu("mnuZoom1")->menuAction()->isEnabled());
    EXPECT_FALSE(w.action("mnuZoomPic0100")->isVisible());
    EXPECT_FALSE(w.menu("mnuZoomPic2")->menuAction()->isVisible());
    mainWindowLink().ActivePicForm = doc;
    SetZoom("mnuZoom0100");
    EXPECT_TRUE(w.action("mnuZoom0012")->isEnabled());
    EXPECT_TRUE(w.action("mnuZoomPic0100")->isVisible());
    unmodifyAll();
}

TEST_F(PictureMenus, FlipsAndTheArithmeticDialogSeeThePictureWindows)
{
    services_.ui().autoAcknowledge(true);
    FrmMain w;
    connectPictureMenus(w);
    int refreshed = 0;
    mainWindowLink().RefreshValues = [&](PicForm*) { ++refreshed; };
    for (const char* name : {"a.fit", "b.fit"}) {
        services_.ui().expectOpenFile(savePicture(name), 2);
        w.action("mnuFileOpen")->trigger();
    }
    FrmDocument* b = active();
    ASSERT_NE(b, nullptr);
    const float left = b->document().frame().pixel(0, 0);
    const float right = b->document().frame().pixel(63, 0);
    // Opening the two files may already have called the counter, so it starts afresh and counts
    // only what the flip causes.
    refreshed = 0;
    w.action("mnuFlipH")->trigger();
    // The top corners were written as 100 and 730, so a flip that did nothing cannot pass by
    // chance.
    EXPECT_EQ(b->document().frame().pixel(0, 0), right);
    EXPECT_EQ(b->document().frame().pixel(63, 0), left);
    EXPECT_GE(refreshed, 1); // the display panel follows the flipped picture

    const MathProbe m = probeMathWindows(b->caption());
    ASSERT_EQ(m.captions.size(), 2u);
    EXPECT_EQ(m.captions[0].rfind("a.fit", 0), 0u);
    EXPECT_TRUE(m.activeIsLast);
    // Compares addresses: the dialog must work on the window's own frame, as results written into
    // a copy would never be seen.
    EXPECT_EQ(m.activeFrame, &b->document().frame());
    // The dialog's rules offer the other picture as the second one.
    ASSERT_EQ(m.secondCandidates.size(), 1u);
    // With b as the first operand only a is left, so a picture is not offered as its own partner.
    EXPECT_EQ(m.secondCandidates[0], m.captions[0]);
    unmodifyAll();
}

TEST_F(PictureMenus, AJpegOpensAsAColourPicture)
{
    services_.ui().autoAcknowledge(true);
    FrmMain w;
    connectPictureMenus(w);
    QImage jpg(32, 24, QImage::Format_RGB32);
    jpg.fill(qRgb(200, 40, 10));
    const std::string path = (dir_ / "red.jpg").string();
    ASSERT_TRUE(jpg.save(QString::fromStdString(path), "JPG"));
    services_.ui().expectOpenFile(path, 4);
    w.action("mnuFileOpen")->trigger();
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    const CCDFrame& f = doc->document().frame();
    EXPECT_EQ(f.PiCount, 3);
    EXPECT_EQ(f.Width, 32);
    // The three colour planes lie below each other in one frame, 3 times 24 rows.
    EXPECT_EQ(f.Height, 72);
    // The red plane (the first of the three) is brighter than the blue one.
    EXPECT_GT(f.pixel(5, 5), f.pixel(5, 2 * 24 + 5));
    unmodifyAll();
}

} // namespace
} // namespace kov

namespace kov {
namespace {

// The display panel on the main window's tool bar, driven through its widgets.
class PanelOnPictures : public PictureMenus {
protected:
    // Finds a widget by type and object name. A missing one is reported here, but the null pointer
    // is still returned to the caller.
    template <class T> T* control(FrmMain& w, const char* name)
    {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Needs an active picture window, because the result of active() is used without a check.
    static QImage shown() { return active()->renderedPicture(); }
};

TEST_F(PanelOnPictures, SlidersRefreshAndModesRedrawThePicture)
{
    services_.ui().autoAcknowledge(true);
    FrmMain w;
    connectPictureMenus(w);
    w.show();
    openPictureFile(savePicture("panel.fit"));
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    // A reference to the live frame, so every later read of f shows what the panel has just done
    // to it.
    CCDFrame& f = doc->document().frame();
    auto* txtMax = control<QLineEdit>(w, "txtMax");
    auto* txtMin = control<QLineEdit>(w, "txtMin");
    auto* maxBar = control<QScrollBar>(w, "HScrollMax");
    // The take-over shows the picture's values and moves the sliders without handing anything back.
    EXPECT_EQ(txtMax->text().toStdString(), CStrDouble(Round(f.Max, 5)));
    EXPECT_EQ(maxBar->value(), displayPanel().controls().HScrollMax);

    // The white point halfway along "&MinMax"'s range: a brighter picture.
    QImage before = shown();
    const float whiteAtHalf = f.MinPix + (f.MaxPix - f.MinPix) / 2;
    // The slider runs over 1000 steps between the darkest and brightest pixel. With limits of 100
    // and 965, position 500 gives 532.5 and position 250 further down gives 316.25.
    maxBar->setValue(500);
    EXPECT_NEAR(f.Max, whiteAtHalf, 0.01);
    EXPECT_NE(shown(), before);
    // A lower white point maps the same pixel value to a lighter grey.
    EXPECT_GT(qGray(shown().pixel(40, 10)), qGray(before.pixel(40, 10)));
    // Dragging the thumb: the text follows it, the picture takes it when let go.
    const QString halfText = txtMax->text();
    maxBar->setSliderDown(true);
    maxBar->setSliderPosition(250);
    EXPECT_NE(txtMax->text(), halfText);
    // Still the old limit: while the thumb is held only the text moves, which spares a redraw for
    // every step of the drag.
    EXPECT_NEAR(f.Max, whiteAtHalf, 0.01);
    maxBar->setSliderDown(false);
    EXPECT_NEAR(f.Max, f.MinPix + (f.MaxPix - f.MinPix) / 4, 0.01);

    // Typed values reach the picture with "&Refresh".
    before = shown();
    txtMin->setText("400");
    // QLineEdit::setText does not emit textEdited as typing does, so the panel is given the same
    // text directly.
    displayPanel().setText(PanelText::Min, "400");
    control<QPushButton>(w, "cmdRefresh")->click();
    EXPECT_EQ(f.Min, 400);
    EXPECT_NE(shown(), before);

    // "&Auto" takes the automatic limits; "&Histo" the equalised histogram.
    control<QPushButton>(w, "cmdRange_1")->click();
    EXPECT_EQ(f.Max, f.AutoMax);
    EXPECT_EQ(f.Min, f.AutoMin);
    EXPECT_TRUE(control<QPushButton>(w, "cmdRange_1")->font().bold());
    before = shown();
    control<QPushButton>(w, "cmdRange_2")->click();
    // The button's number is the range mode stored in the frame: cmdRange_1 gives 1 and cmdRange_2
    // gives 2.
    EXPECT_EQ(f.DisplayRange, 2);
    EXPECT_TRUE(w.action("mnuHistausgleich")->isChecked());
    EXPECT_NE(shown(), before);
    // The window must show exactly what a fresh rendering of the frame gives, so a picture kept
    // from the previous mode would fail here.
    EXPECT_EQ(shown(), renderFrame(f));
    // The menu items do the same as the buttons.
    w.action("mnuAutovalue")->trigger();
    EXPECT_FALSE(w.action("mnuHistausgleich")->isChecked());
    EXPECT_EQ(f.DisplayRange, 1);
    w.action("mnuHistausgleich")->trigger();
    EXPECT_EQ(f.DisplayRange, 2);
    unmodifyAll();
}

TEST_F(PanelOnPictures, ActivationBringsValuesZoomTicksAndColourBoxes)
{
    services_.ui().autoAcknowledge(true);
    FrmMain w;
    connectPictureMenus(w);
    w.show();
    openPictureFile(savePicture("one.fit"));
    FrmDocument* one = active();
    w.action("mnuZoom0200")->trigger();
    openPictureFile(savePicture("two.fit"));
    FrmDocument* two = active();
    // Set directly in the frame as a marker that can be recognised when the second picture comes
    // forward again.
    two->document().frame().Max = 777;
    w.action("mnuZoom0400")->trigger();
    EXPECT_TRUE(w.action("mnuZoom0400")->isChecked());
    one->activate();
    // Each picture keeps its own zoom, so activating the first has to move the tick from 400 back
    // to 200.
    EXPECT_TRUE(w.action("mnuZoom0200")->isChecked());
    EXPECT_FALSE(w.action("mnuZoom0400")->isChecked());
    EXPECT_FALSE(control<QLineEdit>(w, "txtRot")->isEnabled());

    // "&Werte Fixieren" keeps what the panel shows when another picture comes forward.
    const QString shownMax = control<QLineEdit>(w, "txtMax")->text();
    control<QCheckBox>(w, "chkSperren")->setChecked(true);
    two->activate();
    // While the lock is on, activation must not copy values in either direction: the panel keeps
    // its text, and the picture keeps its 777.
    EXPECT_EQ(control<QLineEdit>(w, "txtMax")->text(), shownMax);
    EXPECT_EQ(two->document().frame().Max, 777);
    unmodifyAll();
}

TEST_F(PanelOnPictures, DoubleClickOnMinOpensTheCameraTest)
{
    FrmMain w;
    connectPictureMenus(w);
    int opened = 0;
    mainLink().hooks.showCamTest = [&] { ++opened; };
    auto* caption = control<QLabel>(w, "txtRangeMinMin");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), caption->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the counter can be read at once.
    QApplication::sendEvent(caption, &dbl);
    EXPECT_EQ(opened, 1);
    // The lambda refers to a local counter, so the global hook must not outlive this test.
    mainLink().hooks.showCamTest = nullptr;
}

TEST_F(PanelOnPictures, SlewWithoutTelescopeSaysSo)
{
    FrmMain w;
    connectPictureMenus(w);
    // Announced before the trigger, because the message box needs its answer at the moment it
    // opens.
    services_.ui().expectMsgBoxContaining("Es ist kein Teleskop verbunden!", MsgResult::Ok);
    w.action("mnuSlewLX200")->trigger();
}

} // namespace
} // namespace kov
