// The picture commands act on the picture in front of the user: with a picture
// window opened in front of the camera window, each picture-menu command acts
// on the picture window, also after the main window was activated anew (which
// the toolkit announces to every inner window, the camera window included).
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <functional>

#include "acquisition/camwindow/frm_cam_option.h"
#include "display/mainwindow/frm_main.h"
#include "display/model/main_link.h"
#include "display/picwindow/frm_document.h"
#include "tests/app/picture_session.h"

namespace kov::test {
namespace {

class ActivePicture : public PictureSession {
protected:
    // The main window goes to the background and comes back (a dialog closed,
    // another program had the focus): every inner window hears of it.
    static void reactivate(FrmMain& w)
    {
        QEvent deactivate(QEvent::WindowDeactivate);
        QEvent activate(QEvent::WindowActivate);
        for (QWidget* child : w.findChildren<QWidget*>()) {
            QApplication::sendEvent(child, &deactivate);
            QApplication::sendEvent(child, &activate);
        }
        QApplication::processEvents();
    }
};

TEST_F(ActivePicture, PictureMenuCommandsActOnThePictureWindowInFront)
{
    FrmMain w;
    connectPictureMenus(w);
    w.show();
    mainLink().hooks.showCameraWindow();
    auto* cam = w.findChild<FrmCamOption*>("frmCamOption");
    ASSERT_NE(cam, nullptr);
    CamWindow& camera = cam->logic();
    camera.objCCDFrame.resizePicture(64, 48);
    camera.objCCDFrame.markValid();
    camera.objCCDFrame.ColTable = "S";
    camera.objCCDFrame.ZFaktor = 100;

    services.ui().expectOpenFile(savePicture("m42.fit"), 2);
    w.action("mnuFileOpen")->trigger();
    auto* doc = dynamic_cast<FrmDocument*>(mainWindowLink().ActivePicForm);
    ASSERT_NE(doc, nullptr);
    CCDFrame& pic = doc->document().frame();

    // The window a modal dialog of the command shows, closed again at once.
    std::string dialogTitle;
    auto closeDialogLater = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                dialogTitle = d->windowTitle().toStdString();
                d->close();
            }
        });
    };
    auto histogramTitle = [&] {
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget()->objectName() == "frmHistogramm")
                return s->widget()->windowTitle().toStdString();
        return std::string();
    };
    const float left = pic.pixel(0, 0);
    struct Case {
        const char* item;
        std::function<void()> before;
        std::function<bool()> actedOnPicture;
        std::function<bool()> cameraUntouched;
    };
    const Case cases[] = {
        {"mnuColZunder", nullptr, [&] { return pic.ColTable == "Z"; },
         [&] { return camera.objCCDFrame.ColTable == "S"; }},
        {"mnuInverse", nullptr, [&] { return pic.Inv; }, [&] { return !camera.objCCDFrame.Inv; }},
        {"mnuZoom0200", nullptr, [&] { return pic.ZFaktor == 200; },
         [&] { return camera.objCCDFrame.ZFaktor == 100; }},
        {"mnuFlipH", nullptr, [&] { return pic.pixel(63, 0) == left; }, [] { return true; }},
        {"mnuHistogramm", nullptr, [&] { return histogramTitle().find("m42") != std::string::npos; },
         [&] { return histogramTitle().find("Kamera") == std::string::npos; }},
        {"mnuFileFitHeader", closeDialogLater, [&] { return dialogTitle.find("m42") != std::string::npos; },
         [&] { return dialogTitle.find("Kamera") == std::string::npos; }},
        {"mnuFileHeader", closeDialogLater, [&] { return dialogTitle.find("m42") != std::string::npos; },
         [&] { return dialogTitle.find("Kamera") == std::string::npos; }},
    };
    for (const Case& c : cases) {
        doc->activate();
        reactivate(w);
        dialogTitle.clear();
        if (c.before)
            c.before();
        w.action(c.item)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(c.actedOnPicture()) << c.item << " " << dialogTitle << histogramTitle();
        EXPECT_TRUE(c.cameraUntouched()) << c.item;
    }
    // Activating the camera window's own inner window makes it the active picture again.
    w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(cam->parentWidget()));
    EXPECT_EQ(mainWindowLink().ActivePicForm, &camera);

    pic.Modified = false;
    camera.objCCDFrame.Modified = false;
}

} // namespace
} // namespace kov::test
