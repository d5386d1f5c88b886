#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <array>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "display/model/main_link.h"
#include "display/model/selection.h"
#include "display/picsave/picture_save.h"
#include "display/picwindow/file_commands.h"
#include "display/picwindow/frm_document.h"
#include "display/render/color_table.h"
#include "display/render/grey_render.h"
#include "frame/io/picture_files.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

// A 64 x 48 picture: a diagonal ramp with a bright star near the top right.
CCDFrame testPicture(int w = 64, int h = 48)
{
    CCDFrame f;
    f.resizePicture(w, h);
    float* p = f.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w * 0.75, y - h * 0.75);
            p[y * w + x] = float(100 + 10 * x + 5 * y + 20000 * std::exp(-d * d / 8));
        }
    f.PiCount = 1;
    f.PicType = pictype::Single;
    f.BytesPerPixel = 2;
    f.markValid();
    setMaxMin(f, 0, 0);
    f.FileName = "test.FIT";
    return f;
}

class PictureWindow : public ::testing::Test {
protected:
    ScopedProgram program;
    ScopedServices services;
    test::TempDir dir;
    std::unique_ptr<QMainWindow> main;
    QMdiArea* mdi = nullptr;

    void SetUp() override
    {
        setFileTypes();
        auto& s = settings();
        s.NewPictures = dir.str() + "/";
        s.FilePrefix = "img";
        s.SerienFileFormat = 1;
        s.ColTable = "S";
        s.CapColTable = "S";
        s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
        s.ExpTestLimit = 1e31f;
        main = std::make_unique<QMainWindow>();
        mdi = new QMdiArea(main.get());
        mdi->setObjectName("mdiArea");
        main->setCentralWidget(mdi);
        main->resize(800, 600);
        main->show();
        mainWindowLink().openForms = [this] {
            std::vector<PicForm*> forms;
            for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
                if (auto* f = dynamic_cast<PicForm*>(sub->widget()))
                    forms.push_back(f);
            return forms;
        };
        installPictureWindows();
    }
    void TearDown() override
    {
        mainWindowLink().openForms = nullptr;
        for (QMdiSubWindow* sub : mdi->subWindowList()) {
            if (auto* d = dynamic_cast<FrmDocument*>(sub->widget()))
                d->document().frame().Modified = false;
        }
        main.reset();
    }

    std::vector<FrmDocument*> windows() const
    {
        std::vector<FrmDocument*> out;
        for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
            if (auto* d = dynamic_cast<FrmDocument*>(sub->widget()))
                out.push_back(d);
        return out;
    }
    FrmDocument* active() const { return dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm); }

    std::string savePicture(const std::string& name, CCDFrame f = testPicture())
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(SaveCCDFrame(f, path)) << path;
        return path;
    }
    void closeAll()
    {
        for (QMdiSubWindow* sub : mdi->subWindowList())
            sub->close();
        QApplication::processEvents();
    }
};

TEST_F(PictureWindow, OpensFitsAstTiffAndBmpWithFirstZoomRangeAndTable)
{
    std::vector<std::string> paths = {savePicture("m42.fit"), savePicture("m42.ast"), savePicture("m42.tif")};
    QImage bmp(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            bmp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    ASSERT_TRUE(bmp.save(QString::fromStdString((dir / "m42.bmp").string()), "BMP"));
    paths.push_back((dir / "m42.bmp").string());

    for (const std::string& path : paths) {
        ASSERT_TRUE(openPictureFile(path));
        FrmDocument* w = active();
        ASSERT_NE(w, nullptr) << path;
        const CCDFrame& f = w->document().frame();
        // 64 pixels cover 63 x 15 / 12000 = 7.9 % of the default main window: 800 %.
        EXPECT_EQ(f.ZFaktor, 800) << path;
        EXPECT_EQ(w->caption(), fs::path(path).filename().string() + " (800%)");
        EXPECT_EQ(w->objectName(), "frmDocument");
        const QImage img = w->renderedPicture();
        ASSERT_EQ(img.size(), QSize(64, 48)) << path;
        // Row 0 at the bottom: the ramp's darkest corner is bottom left, brighter to the right.
        EXPECT_LT(qGray(img.pixel(0, 47)), qGray(img.pixel(40, 47))) << path;
        EXPECT_EQ(f.ColTable, "S");
        EXPECT_NE(w->statusPanel2().indexOf("MaxWert: X="), -1);
    }
    EXPECT_EQ(windows().size(), 4u);
}

TEST_F(PictureWindow, ThePictureIsShownInTheFramesDisplayRangeGammaAndTable)
{
    CCDFrame f = testPicture();
    f.Max = 600;
    f.Min = 100;
    f.Log = -2;
    f.ColTable = "F";
    f.Inv = false;
    f.KeepZoom = true;
    f.ZFaktor = 100;
    handOverFrame(f);
    settings().ColTable = "F";
    BuildColorTable();
    mainLink().pictureWindows->newPictureWindow();
    FrmDocument* w = active();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document().frame().ZFaktor, 100); // the frame kept its zoom
    const QImage img = w->renderedPicture();
    Palette p{};
    buildPalette("F", false, p);
    const int level = greyLevel(f.pixel(10, 3), 600, 100, -2, 1e31f);
    EXPECT_EQ(img.pixel(10, 44), qRgb(p[level].r, p[level].g, p[level].b));
    // The transfer frame is reset to the header template.
    EXPECT_EQ(frameGlobals().objCCDTempFrame.Width, frameGlobals().objCCDDefaultFrame.Width);
}

TEST_F(PictureWindow, PicturesWithoutDataCloseAgainAfterTheirMessage)
{
    CCDFrame flat = testPicture();
    std::fill(flat.mutablePixels(), flat.mutablePixels() + flat.Pixels.size(), 5.0f);
    setMaxMin(flat, 0, 0);
    const std::string path = savePicture("flat.fit", flat);
    services.ui().expectMsgBoxContaining("alle Bildelemente sind gleich hell", MsgResult::Ok);
    openPictureFile(path);
    services.ui().expectMsgBoxContaining("nicht gefunden", MsgResult::Ok);
    openPictureFile((dir / "missing.fit").string());
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(mainWindowLink().ActivePicForm, nullptr);
}

TEST_F(PictureWindow, ZoomByNameStepAndKey)
{
    openPictureFile(savePicture("z.fit"));
    FrmDocument* w = active();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(SetZoom("mnuZoom1600"), "mnuZoom1600");
    EXPECT_EQ(w->document().frame().ZFaktor, 1600);
    EXPECT_EQ(w->caption(), "z.fit (1600%)");
    const QWidget* image = w->findChild<QWidget*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 63 * 16);
    MainHotKey(109, 0);
    EXPECT_EQ(w->document().frame().ZFaktor, 1500);
    mnuZoomplus_Click();
    mnuZoomplus_Click(); // 1600 is the top
    EXPECT_EQ(w->document().frame().ZFaktor, 1600);
    EXPECT_EQ(SetZoom("mnuZoom0250"), ""); // not on the menu: nothing changes
    EXPECT_EQ(w->document().frame().ZFaktor, 1600);
    SetZoom("mnuZoom0006");
    EXPECT_EQ(image->width(), std::max(1, int(std::lround(63 * 0.06))));
    // PicZoom itself keeps the factor inside 100 ... 1600.
    PicValues v;
    v.ZFaktor = 2000;
    w->picWindow().setPicValues(v);
    w->picWindow().PicZoom();
    EXPECT_EQ(w->document().frame().ZFaktor, 1600);
}

TEST_F(PictureWindow, OperationsAnswerByNameAndTheMissingOnesAreToldApart)
{
    openPictureFile(savePicture("ops.fit"));
    PicWindow* w = activePicWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->offers(PicOp::ShowHistogram));
    EXPECT_TRUE(w->offers(PicOp::ShowHeader)); // a modal dialog: its own tests drive it
    EXPECT_EQ(callPicOperation(w, "getNewPicWindow").status, PicCallStatus::NotOffered);
    EXPECT_EQ(callPicOperation(w, "RefreshPicture").status, PicCallStatus::Done);
    // A failed write is a failure, not a missing operation.
    services.ui().autoAcknowledge(true);
    EXPECT_EQ(callPicOperation(w, "writeCCDFrame", fileArg((dir / "x.xyz").string())).status,
              PicCallStatus::Failed);
    // Flip vertically: the picture command runs and the window redraws.
    const float before = active()->document().frame().pixel(0, 0);
    PicCallArgs flip;
    flip.code = 0;
    const PicCallResult r = callPicOperation(w, "FormPicFunctions", flip);
    EXPECT_EQ(r.status, PicCallStatus::Done);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(active()->document().frame().pixel(0, 47), before);
    // setPicture2Temp hands a copy to the transfer frame.
    callPicOperation(w, "setPicture2Temp");
    EXPECT_EQ(frameGlobals().objCCDTempFrame.Width, 64);
}

TEST_F(PictureWindow, SaveAsAndQuicksave)
{
    handOverFrame([] {
        CCDFrame f = testPicture();
        f.FileName = "NoName01.FIT";
        f.Modified = true;
        return f;
    }());
    mainLink().pictureWindows->newPictureWindow();
    FrmDocument* w = active();
    ASSERT_NE(w, nullptr);

    // Save As proposes the name without extension and the series format's filter.
    services.ui().expectSaveFile((dir / "m42").string(), 1); // FITS chosen, typed without extension
    EXPECT_TRUE(mnuFileSaveAs_Click());
    EXPECT_TRUE(fs::exists(dir / "m42.fit"));
    EXPECT_EQ(w->caption(), "m42.fit (800%)");
    EXPECT_FALSE(w->document().frame().Modified);
    const auto& t = services.ui().transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().defaultText, "NoName01");

    // BMP and JPEG write the displayed picture, which loads again; the frame stays unsaved.
    for (const auto& [name, filter] : {std::pair{"m42.bmp", 2}, std::pair{"m42.jpg", 3}}) {
        services.ui().expectSaveFile((dir / name).string(), filter);
        EXPECT_FALSE(mnuFileSaveAs_Click());
        QImage saved(QString::fromStdString((dir / name).string()));
        ASSERT_FALSE(saved.isNull()) << name;
        EXPECT_EQ(saved.size(), QSize(64, 48)) << name;
    }
    // A JPEG that cannot be written says why, with the critical icon.
    services.ui().expectSaveFile("/nonexistent-dir/m42.jpg", 3);
    services.ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(mnuFileSaveAs_Click());
    EXPECT_EQ(services.ui().transcript().back().icon, MsgIcon::Critical);

    // Quick save of a named picture whose file exists asks first.
    services.ui().expectMsgBoxContaining("Datei existiert bereits! Überschreiben?", MsgResult::Cancel);
    w->picWindow().Quicksave();

    // A never-saved picture gets the next free numbered name.
    w->document().frame().FileName = "NoName02.FIT";
    pictureWindowState().QuicksaveCounter = 41;
    services.ui().expectMsgBoxContaining("Bild gespeichert unter:", MsgResult::Ok);
    w->picWindow().Quicksave();
    EXPECT_TRUE(fs::exists(dir / "img0042.FIT"));
    EXPECT_EQ(w->document().frame().FileName, "img0042.FIT");
}

TEST_F(PictureWindow, QuicksaveAsBitmapNamesThePictureAndAsksTheSecondTime)
{
    auto& link = pictureDisplayLink();
    link.SaveAsBMP = [](CCDFrame& f, const std::string& p) { SaveFrameAsBMP(f, p); };
    link.SaveAsJPG = [](CCDFrame& f, const std::string& p) { SaveFrameAsJPG(f, p); };
    for (const auto& [format, ext] : {std::pair{2, "BMP"}, std::pair{3, "JPG"}}) {
        settings().SerienFileFormat = static_cast<uint8_t>(format);
        handOverFrame([] {
            CCDFrame f = testPicture();
            f.FileName = "NoName01.FIT";
            f.Modified = true;
            return f;
        }());
        mainLink().pictureWindows->newPictureWindow();
        FrmDocument* w = active();
        ASSERT_NE(w, nullptr);
        pictureWindowState().QuicksaveCounter = 41;
        const std::string name = std::string("img0042.") + ext;
        services.ui().expectMsgBoxContaining("Bild gespeichert unter:\r" + settings().NewPictures + name,
                                             MsgResult::Ok);
        w->picWindow().Quicksave();
        ASSERT_TRUE(fs::exists(dir / name)) << ext;
        EXPECT_EQ(w->document().frame().FileName, name);
        EXPECT_NE(w->caption().find(name), std::string::npos) << w->caption();
        EXPECT_TRUE(w->document().frame().Modified); // a bitmap holds the display, not the values

        services.ui().expectMsgBoxContaining("Datei existiert bereits! Überschreiben?", MsgResult::Cancel);
        w->picWindow().Quicksave();
        EXPECT_FALSE(fs::exists(dir / (std::string("img0043.") + ext))) << ext;
        EXPECT_EQ(pictureWindowState().QuicksaveCounter, 42);

        // "Speichern unter" with the FITS filter and a typed bitmap name writes that bitmap.
        const std::string typed = (dir / (std::string("typed.") + ext)).string();
        services.ui().expectSaveFile(typed, 1);
        EXPECT_TRUE(mnuFileSaveAs_Click()) << ext;
        EXPECT_TRUE(fs::exists(typed));
        w->document().frame().Modified = false;
        closeAll();
    }
    for (const auto& m : services.ui().transcript())
        EXPECT_EQ(m.text.find("nicht gespeichert"), std::string::npos) << m.text;
}

TEST(SaveProposal, KnownExtensionsChooseTheFilter)
{
    ScopedProgram program;
    setFileTypes();
    settings().SerienFileFormat = 4; // TIFF
    EXPECT_EQ(saveProposal("M42").fileName, "M42");
    EXPECT_EQ(saveProposal("M42").filterIndex, 5);
    EXPECT_EQ(saveProposal("M42.fits").fileName, "M42");
    EXPECT_EQ(saveProposal("M42.fits").filterIndex, 2);
    EXPECT_EQ(saveProposal("a.AST").filterIndex, 1);
    EXPECT_EQ(saveProposal("a.jpg").filterIndex, 4);
    EXPECT_EQ(dialogFilters("AST-Formate (*.ast)|*.ast|FIT (*.fit;*.fts)|*.fit;*.fts"),
              (std::vector<std::string>{"AST-Formate (*.ast)", "FIT (*.fit *.fts)"}));
}

TEST_F(PictureWindow, ClosingAChangedPictureKeepsItUnlessSavedOrDropped)
{
    CCDFrame f = testPicture();
    f.FileName = "NoName05.FIT";
    f.Modified = true;
    handOverFrame(f);
    mainLink().pictureWindows->newPictureWindow();
    ASSERT_EQ(windows().size(), 1u);
    QMdiSubWindow* sub = mdi->subWindowList().front();

    services.ui().expectMsgBoxContaining("Wollen sie das Bild NoName05.FIT speichern ?", MsgResult::Cancel);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(windows().size(), 1u);

    // Yes, then the save dialog cancelled: the picture stays open (it would be lost otherwise).
    services.ui().expectMsgBoxContaining("speichern ?", MsgResult::Yes).expectSaveFileCancel();
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(windows().size(), 1u);

    // Yes, then a write that fails: still open.
    services.ui().autoAcknowledge(true);
    services.ui()
        .expectMsgBoxContaining("speichern ?", MsgResult::Yes)
        .expectSaveFile("/nonexistent-dir/x.fit", 1);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(windows().size(), 1u);

    // Yes and saved: closes, and the active picture window is handed on (none left).
    services.ui()
        .expectMsgBoxContaining("speichern ?", MsgResult::Yes)
        .expectSaveFile((dir / "keep.fit").string(), 1);
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(fs::exists(dir / "keep.fit"));
    EXPECT_EQ(mainWindowLink().ActivePicForm, nullptr);
}

TEST_F(PictureWindow, OpenCommandOpensEveryChosenFileWithTheNormalDisplay)
{
    savePicture("a.fit");
    savePicture("b.fit");
    savePicture("c.fit");
    settings().ColTable = "Z";
    settings().Inverse = true;
    pictureDisplayLink().DisplayRange = 1;
    std::string multi = dir.str();
    for (const char* n : {"a.fit", "b.fit", "c.fit"})
        multi += std::string(1, '\0') + n;
    services.ui().expectOpenFile(multi);
    mnuFileOpen_Click();
    const auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0]->document().frame().FileName, "a.fit");
    EXPECT_EQ(w[2]->document().frame().FileName, "c.fit");
    EXPECT_EQ(settings().ColTable, "Z");
    EXPECT_TRUE(settings().Inverse);
    EXPECT_EQ(pictureDisplayLink().DisplayRange, 1);
    services.ui().expectOpenFileCancel();
    mnuFileOpen_Click(); // silent
}

// The hourglass stands while "Öffnen" opens the chosen files and while
// "Speichern unter" writes, and goes when they end; the open dialog lets the
// user choose several files.
TEST_F(PictureWindow, OpenAndSaveAsShowTheHourglassWhileTheyWork)
{
    savePicture("a.fit");
    test::writeFile(dir / "kaputt.fit", "kein Bild");
    const auto pointer = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    std::vector<Qt::CursorShape> seen;
    const std::string multi = dir.str() + '\0' + "a.fit" + '\0' + "kaputt.fit";
    services.ui().expectOpenFile(multi).expectMsgBox(MsgResult::Ok).whileOpen([&] {
        seen.push_back(pointer());
    });
    mnuFileOpen_Click();
    services.ui().verify();
    ASSERT_FALSE(services.ui().transcript().empty());
    EXPECT_TRUE(services.ui().transcript().front().multiSelect);
    EXPECT_EQ(pointer(), Qt::ArrowCursor);

    services.ui().expectSaveFile("/nonexistent-dir/x.fit", 1).expectMsgBox(MsgResult::Ok).whileOpen([&] {
        seen.push_back(pointer());
    });
    EXPECT_FALSE(mnuFileSaveAs_Click());
    services.ui().verify();
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
    EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
}

// Screenshots for the issue note (only when KOV_SCREENSHOT_DIR is set).
TEST_F(PictureWindow, Screenshots)
{
    const char* out = std::getenv("KOV_SCREENSHOT_DIR");
    if (!out)
        GTEST_SKIP() << "KOV_SCREENSHOT_DIR not set";
    main->resize(1000, 760);
    CCDFrame f = testPicture(320, 240);
    f.FileName = "M42.FIT";
    f.Max = f.AutoMax;
    f.Min = f.MinPix;
    f.Log = -2.0f;
    handOverFrame(f);
    mainLink().pictureWindows->newPictureWindow();
    FrmDocument* w = active();
    ASSERT_NE(w, nullptr);
    SetZoom("mnuZoom0100");
    QApplication::processEvents();
    main->grab().save(QString(out) + "/kovex_pic_100.png");
    w->document().setViewCenter(240, 60); // the star (row 180 of 240, counted from the top) in the middle
    SetZoom("mnuZoom0800");
    QApplication::processEvents();
    main->grab().save(QString(out) + "/kovex_pic_zoom800.png");
    SetZoom("mnuZoom0100");
    settings().ColTable = "F";
    SetCol();
    QApplication::processEvents();
    main->grab().save(QString(out) + "/kovex_pic_falsecolour.png");
}

} // namespace
} // namespace kov

namespace kov {
namespace {

TEST_F(PictureWindow, ColourTableAndInversionReachTheActivePicture)
{
    openPictureFile(savePicture("c.fit"));
    FrmDocument* w = active();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(mnuColTable_Click("F"), "mnuColFalschFarben");
    EXPECT_EQ(w->document().frame().ColTable, "F");
    const QRgb dark = w->renderedPicture().pixel(0, 47);
    mnuInverse_Click(true);
    EXPECT_TRUE(w->document().frame().Inv);
    EXPECT_FALSE(settings().CapInverse); // a picture window is active, not the camera window
    EXPECT_NE(w->renderedPicture().pixel(0, 47), dark);
    EXPECT_EQ(displayState().DisplayPalette[0], (PaletteEntry{255, 255, 250}));
}

// ---- mouse, selection and the operations on the selection ----------------------------

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(PictureWindow, MouseSelectsReadsOutAndOpensTheArea)
{
    openPictureFile(savePicture("sel.fit"));
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    auto* img = doc->findChild<PictureImage*>("Image1");
    ASSERT_NE(img, nullptr);
    // 64 x 48 at 800 %: 504 x 384 pixels, 8 pixels a column, 384 / 47 a row.
    ASSERT_EQ(img->size(), QSize(504, 384));

    // A click: 8 x 8 from the clicked pixel (column 11, row 30 from the bottom).
    mouse(img, QEvent::MouseButtonPress, {80, 147}, Qt::LeftButton);
    mouse(img, QEvent::MouseButtonRelease, {80, 147}, Qt::LeftButton);
    const PictureSelection& sel = pictureSelection();
    EXPECT_EQ((std::array{sel.SelX1, sel.SelX2, sel.SelY1, sel.SelY2}), (std::array{11, 18, 23, 30}));
    EXPECT_EQ(img->selFrame().left(), 80);

    // The readout names the pixel under the mouse, counted from the bottom.
    mouse(img, QEvent::MouseMove, {80, 147}, Qt::NoButton);
    const float v = doc->document().frame().pixel(10, 29);
    EXPECT_EQ(doc->statusPanel1().toStdString(), "x: 10 y: 29 V: " + CStrDouble(Round(v, 3)));
    // Beyond the last column the readout keeps its text.
    mouse(img, QEvent::MouseMove, {600, 147}, Qt::NoButton);
    EXPECT_EQ(doc->statusPanel1().toStdString(), "x: 10 y: 29 V: " + CStrDouble(Round(v, 3)));

    // A drag up and to the right, with the rubber band following the mouse.
    mouse(img, QEvent::MouseButtonPress, {80, 147}, Qt::LeftButton);
    mouse(img, QEvent::MouseMove, {200, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(img->selFrame(), QRect(QPoint(80, 50), QPoint(200, 147)));
    mouse(img, QEvent::MouseButtonRelease, {200, 50}, Qt::LeftButton);
    EXPECT_EQ((std::array{sel.SelX1, sel.SelX2, sel.SelY1, sel.SelY2}), (std::array{11, 26, 30, 41}));

    // "&Min<->Max aus Bereich": the extremes inside the area (the ramp's corners).
    EXPECT_EQ(callPicOperation(activePicWindow(), "setMinMaxRange").status, PicCallStatus::Done);
    EXPECT_NEAR(doc->document().frame().Min, doc->document().frame().pixel(10, 29), 0.01);
    EXPECT_NEAR(doc->document().frame().Max, doc->document().frame().pixel(25, 40), 0.01);

    // "&Bild aus Bereich": the area in a new window, pixel for pixel.
    EXPECT_EQ(callPicOperation(activePicWindow(), "getSubPicWindow").status, PicCallStatus::Done);
    ASSERT_EQ(windows().size(), 2u);
    const CCDFrame& sub = active()->document().frame();
    EXPECT_EQ(sub.Width, 16);
    EXPECT_EQ(sub.Height, 12);
    EXPECT_EQ(sub.pixel(0, 0), doc->document().frame().pixel(10, 29));
    EXPECT_EQ(sub.pixel(15, 11), doc->document().frame().pixel(25, 40));
    EXPECT_TRUE(sub.Modified);

    // A double click centres the view on the selection's top-left pixel.
    doc->activate();
    mouse(img, QEvent::MouseButtonDblClick, {80, 50}, Qt::LeftButton);
    EXPECT_EQ(doc->document().viewCenterX(), 11);
    EXPECT_EQ(doc->document().viewCenterY(), 48 - 41);
}

TEST_F(PictureWindow, AreaAroundAFaintStarShowsThatStarsCentre)
{
    // A flat sky with a bright star and, far from it, a faint one at (16.3, 12.6).
    CCDFrame f = testPicture();
    float* p = f.mutablePixels();
    for (int y = 0; y < f.Height; ++y)
        for (int x = 0; x < f.Width; ++x) {
            const double bright = std::hypot(x - 48.0, y - 36.0);
            const double faint = std::hypot(x - 16.3, y - 12.6);
            p[y * f.Width + x] =
                float(100 + 20000 * std::exp(-bright * bright / 8) + 3000 * std::exp(-faint * faint / 8));
        }
    setMaxMin(f, 0, 0);
    openPictureFile(savePicture("stars.fit", f));
    ASSERT_NEAR(active()->document().frame().CenterX, 48, 0.05);

    // Columns 9..24 and rows 5..20 (from 1): the faint star at (8.3, 8.6) of the area.
    pictureSelection() = {9, 24, 5, 20};
    EXPECT_EQ(callPicOperation(activePicWindow(), "getSubPicWindow").status, PicCallStatus::Done);
    ASSERT_EQ(windows().size(), 2u);
    const CCDFrame& sub = active()->document().frame();
    EXPECT_NEAR(sub.CenterX, 8.3, 0.05);
    EXPECT_NEAR(sub.CenterY, 8.6, 0.05);
    EXPECT_EQ(sub.MaxX, 8);
    EXPECT_EQ(sub.MaxY, 9);
    const std::string status = active()->statusPanel2().toStdString();
    EXPECT_NE(status.find("Schwerpunkt X=" + Format(double(sub.CenterX), "0.000") +
                          " Y=" + Format(double(sub.CenterY), "0.000")),
              std::string::npos)
        << status;
    // The small cut's window shows that line whole.
    QApplication::processEvents();
    QLabel* panel2 = nullptr;
    for (QLabel* l : active()->findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>())
        if (l->text() == active()->statusPanel2())
            panel2 = l;
    ASSERT_NE(panel2, nullptr);
    EXPECT_GE(panel2->contentsRect().width(), panel2->fontMetrics().horizontalAdvance(panel2->text()))
        << "window " << active()->width() << " wide";
}

TEST_F(PictureWindow, NoSelectionNoArea)
{
    openPictureFile(savePicture("none.fit"));
    pictureSelection() = {};
    services.ui().expectMsgBoxContaining("Es ist kein Bereich definiert!", MsgResult::Ok);
    callPicOperation(activePicWindow(), "getSubPicWindow");
    const float max = active()->document().frame().Max;
    callPicOperation(activePicWindow(), "setMinMaxRange");
    EXPECT_EQ(active()->document().frame().Max, max);
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(PictureWindow, PopupHidesTheCameraItems)
{
    openPictureFile(savePicture("pop.fit"));
    std::vector<std::string> log;
    MainWindowServices& menus = mainLink().window;
    menus.setMenuVisible = [&](const std::string& item, bool on) {
        log.push_back(item + (on ? " +" : " -"));
    };
    menus.showPopupMenu = [&](const std::string& menu, int, int) { log.push_back("show " + menu); };
    auto* img = active()->findChild<PictureImage*>("Image1");
    mouse(img, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
    EXPECT_EQ(log,
              (std::vector<std::string>{"mnuSetFocusCenter -", "mnuNewPicWindow -", "mnuSlewAndSyncLX200 -",
                                        "show mnuPicPopup", "mnuNewPicWindow +", "mnuSetFocusCenter +"}));
    menus = {};
}

TEST_F(PictureWindow, ScrollBarsMoveThePictureAndTheViewCentre)
{
    openPictureFile(savePicture("scroll.fit", testPicture(640, 480)));
    FrmDocument* doc = active();
    doc->document().frame().ZFaktor = 400;
    doc->document().PicZoom();
    auto* bar = doc->findChild<QScrollBar*>("HScroll1");
    auto* img = doc->findChild<PictureImage*>("Image1");
    bar->setValue(0);
    const int centred = img->x() + img->width() / 2;
    bar->setValue(bar->minimum());
    // At the minimum the left edge stands where the centre stood: the view's middle.
    EXPECT_EQ(doc->document().viewCenterX(), 0);
    EXPECT_NEAR(img->x(), centred, 1);
    bar->setValue(bar->maximum());
    EXPECT_EQ(doc->document().viewCenterX(), 640);
    EXPECT_NEAR(img->x() + img->width(), centred, 1);
}

// After a zoom the picture stands whole in the view when it fits, and fills
// the view when it does not, wherever the bars stood before; each bar's
// handle shows the share of the picture in view.
TEST_F(PictureWindow, AZoomAfterScrollingToAnEndShowsThePictureAndTheHandlesFollowTheZoom)
{
    openPictureFile(savePicture("zoomscroll.fit", testPicture(320, 240)));
    FrmDocument* doc = active();
    ASSERT_NE(doc, nullptr);
    doc->parentWidget()->resize(500, 420);
    QApplication::processEvents();
    auto* h = doc->findChild<QScrollBar*>("HScroll1");
    auto* v = doc->findChild<QScrollBar*>("VScroll1");
    const QWidget* view = doc->findChild<QWidget*>("viewport");
    const QWidget* img = doc->findChild<PictureImage*>("Image1");
    // Along one axis: a picture as small as the view lies inside it, a larger one covers it.
    auto expectShown = [](int pos, int size, int viewSize, const char* axis) {
        constexpr int slack = 3; // the layout's half view is taken from the outer window
        if (size <= viewSize) {
            EXPECT_GE(pos, -slack) << axis;
            EXPECT_LE(pos + size, viewSize + slack) << axis;
        } else {
            EXPECT_LE(pos, slack) << axis;
            EXPECT_GE(pos + size, viewSize - slack) << axis;
        }
    };
    auto handleShare = [](const QScrollBar* bar) {
        return double(bar->pageStep()) / (bar->maximum() - bar->minimum() + bar->pageStep());
    };
    for (const char* zoom : {"mnuZoom0100", "mnuZoom0050", "mnuZoom0400"}) {
        SCOPED_TRACE(zoom);
        SetZoom("mnuZoom0200");
        h->setValue(h->maximum());
        v->setValue(v->minimum());
        SetZoom(zoom);
        expectShown(img->x(), img->width(), view->width(), "x");
        expectShown(img->y(), img->height(), view->height(), "y");
        // The share of the bar the handle takes: the view against picture and view.
        EXPECT_NEAR(handleShare(h), double(view->width()) / (img->width() + view->width()), 0.05);
        EXPECT_NEAR(handleShare(v), double(view->height()) / (img->height() + view->height()), 0.05);
    }
    // Scrolling still takes the picture's edge to the view's middle at the bar's ends.
    h->setValue(h->minimum());
    EXPECT_EQ(doc->document().viewCenterX(), 0);
}

TEST_F(PictureWindow, SaveAllSavesEachChangedPictureAndReportsTheOthers)
{
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    const std::string a = savePicture("a.fit");
    const std::string b = (locked / "b.fit").string();
    CCDFrame big = testPicture(200, 150);
    ASSERT_TRUE(SaveCCDFrame(big, b));
    openPictureFile(a);
    FrmDocument* first = active();
    openPictureFile(b);
    FrmDocument* second = active();
    for (FrmDocument* d : {first, second})
        d->document().frame().Modified = true;
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Whoever may write everywhere is stopped by the size of the larger file instead.
    std::optional<test::FileSizeLimit> limit;
    if (access(locked.c_str(), W_OK) == 0)
        limit.emplace(30000);
    services.ui().autoAcknowledge(true);
    EXPECT_EQ(mnuFileSaveAll_Click(), 1);
    limit.reset();
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_FALSE(first->document().frame().Modified);
    EXPECT_TRUE(second->document().frame().Modified);
    const auto texts = services.ui().messages();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("Diese Bilder wurden nicht gespeichert:\r" + b), std::string::npos)
        << texts.back();
    EXPECT_EQ(windows().size(), 2u);
    // Once its folder takes it, the second is saved too, where it was read.
    EXPECT_EQ(mnuFileSaveAll_Click(), 0);
    EXPECT_FALSE(second->document().frame().Modified);
    EXPECT_EQ(LoadCCDFrame(b).Width, 200);
}

} // namespace
} // namespace kov
