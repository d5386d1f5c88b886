#include "app/windows/program_windows.h"

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camtest/frm_camtest.h"
#include "acquisition/camwindow/frm_cam_option.h"
#include "acquisition/portsetting/frm_port_setting.h"
#include "acquisition/portsetting/port_links.h"
#include "acquisition/portsetting/restart.h"
#include "acquisition/progress/frm_msg.h"
#include "display/jpegimport/jpeg_import.h"
#include "display/mainwindow/frm_main.h"
#include "display/mainwindow/picture_menus.h"
#include "display/model/main_link.h"
#include "display/picsave/picture_save.h"
#include "display/picwindow/frm_document.h"
#include "frame/io/picture_files.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/focus/frm_focus.h"
#include "guiding/window/frm_guide.h"
#include "telescope/goto/frm_teleskop_goto.h"
#include "telescope/handbox/frm_teleskop_mini.h"

namespace kov {

void installProgramWindows(std::function<FrmMain*()> mainWindow)
{
    installPictureLoader(); // the demo picture loads through LoadCCDFrame
    installPictureWindows();
    installCameraWindow();
    installProgressWindow(); // the runs' progress window
    // Other windows and automation clients reach the camera window through its program-state entry.
    cameraWindowLinks().openWindow = []() -> CamWindow* {
        FrmCamOption* open = openCameraWindow();
        return open && open->logic().loaded() ? &open->logic() : nullptr;
    };
    cameraWindowLinks().loadWindow = [] {
        if (auto& show = mainLink().hooks.showCameraWindow)
            show();
    };
    installCamTest();
    installJpegImport();
    // A frame saved as BMP or JPEG is written as displayed.
    pictureDisplayLink().SaveAsBMP = [](CCDFrame& f, const std::string& p) { SaveFrameAsBMP(f, p); };
    pictureDisplayLink().SaveAsJPG = [](CCDFrame& f, const std::string& p) { SaveFrameAsJPG(f, p); };
    mainLink().hooks.showPortSetting = [mainWindow] { showPortSetting(mainWindow()); };
    // The telescope hand box opens inside the main window and holds the telescope while open.
    mainLink().hooks.showTelescope = [] { showTeleskopMini(mainLink().window.addInnerWindow); };
    // The hand box's "LX200" button opens the goto window inside the main window too.
    installTeleskopGoto([](QWidget* w) { mainLink().window.addInnerWindow(w); });
    mainLink().hooks.restartAfterModelChange = [] { return restartAfterModelChange(); };
    portSettingLinks().closeMainWindow = [mainWindow] {
        FrmMain* w = mainWindow();
        return w && w->close();
    };
}

void connectProgramMenus(FrmMain& mainWindow)
{
    connectPictureMenus(mainWindow);
    connectCameraMenus(&mainWindow);
    connectGuideMenus(&mainWindow);
    installGuideControls();
    connectFocusMenu(&mainWindow);
}

} // namespace kov
