#include <filesystem>

#include <QAction>
#include <QApplication>

#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include <QImage>

#include "display/jpegimport/jpeg_import.h"
#include "display/mainwindow/frm_main.h"
#include "display/mainwindow/picture_menus.h"
#include "display/picwindow/frm_document.h"
#include "display/render/render.h"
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
        s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
        s.ExpTestLimit = 1e31f;
        installPictureWindows();
        installJpegImport();
    }
    std::string savePicture(const std::string& name)
    {
        CCDFrame f;
        f.resizePicture(64, 48);
        float* p = f.mutablePixels();
        for (int i = 0; i < 64 * 48; ++i)
            p[i] = float(100 + (i % 64) * 10 + (i / 64) * 5);
        f.PiCount = 1;
        f.PicType = pictype::Single;
        f.BytesPerPixel = 2;
        f.markValid();
        setMaxMin(f, 0, 0);
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(SaveCCDFrame(f, path));
        return path;
    }
    static FrmDocument* active() { return dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm); }
    // Closing the main window must not ask to save the test pictures.
    static void unmodifyAll()
    {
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
    EXPECT_EQ(doc->caption().rfind("m42.fit (", 0), 0u) << doc->caption();

    w.action("mnuZoom0200")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 200);
    EXPECT_EQ(doc->caption(), "m42.fit (200%)");
    EXPECT_TRUE(w.action("mnuZoom0200")->isChecked());
    w.action("mnuZoomPic0050")->trigger();
    EXPECT_EQ(doc->document().frame().ZFaktor, 50);
    EXPECT_TRUE(w.action("mnuZoom0050")->isChecked());
    EXPECT_FALSE(w.action("mnuZoom0200")->isChecked());

    w.action("mnuColZunder")->trigger();
    EXPECT_EQ(settings().ColTable, "Z");
    EXPECT_TRUE(w.action("mnuColZunder")->isChecked());

    services_.ui().expectSaveFile((dir_ / "copy").string(), 1);
    w.action("mnuFileSaveAs")->trigger();
    EXPECT_TRUE(fs::exists(dir_ / "copy.fit"));

    renderHooks().setStatusText("Rechne");
    EXPECT_EQ(w.panelText(1), "Rechne");
    EXPECT_EQ(renderHooks().statusText(), "Rechne");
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
    refreshed = 0;
    w.action("mnuFlipH")->trigger();
    EXPECT_EQ(b->document().frame().pixel(0, 0), right);
    EXPECT_EQ(b->document().frame().pixel(63, 0), left);
    EXPECT_GE(refreshed, 1); // the display panel follows the flipped picture

    const MathProbe m = probeMathWindows(b->caption());
    ASSERT_EQ(m.captions.size(), 2u);
    EXPECT_EQ(m.captions[0].rfind("a.fit", 0), 0u);
    EXPECT_TRUE(m.activeIsLast);
    EXPECT_EQ(m.activeFrame, &b->document().frame());
    // The dialog's rules offer the other picture as the second one.
    ASSERT_EQ(m.secondCandidates.size(), 1u);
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
    EXPECT_EQ(f.Height, 72);
    // The red plane (the first of the three) is brighter than the blue one.
    EXPECT_GT(f.pixel(5, 5), f.pixel(5, 2 * 24 + 5));
    unmodifyAll();
}

} // namespace
} // namespace kov
