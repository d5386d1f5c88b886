#pragma once
// A session as the program wires it for the main window's tests: the camera
// window (demo mode), picture windows and picture files in the test's home.
#include <string>

#include "core/paths/pic_windows.h"
#include "core/settings/settings_paths.h"
#include "display/mainwindow/picture_menus.h"
#include "display/model/main_link.h"
#include "display/picwindow/frm_document.h"
#include "frame/io/picture_files.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {

class PictureSession : public CamTest {
protected:
    PictureSession()
    {
        setDemo(true);
        setFileTypes();
        Settings& s = settings();
        s.NewPictures = home.str() + "/";
        s.ColTable = s.CapColTable = "S";
        s.RotFaktor = s.GruenFaktor = s.BlauFaktor = 1;
        s.ExpTestLimit = 1e31f;
        services.ui().autoAcknowledge(true);
        installPictureLoader();
        installPictureWindows();
        installCameraWindow();
    }
    // A single 16-bit picture of a gentle gradient, saved as a FITS file in the home folder.
    std::string savePicture(const std::string& name, int width = 64, int height = 48)
    {
        CCDFrame f;
        f.resizePicture(width, height);
        float* p = f.mutablePixels();
        for (int i = 0; i < width * height; ++i)
            p[i] = float(100 + (i % width) * 10 + (i / width) * 5);
        f.PiCount = 1;
        f.PicType = pictype::Single;
        f.BytesPerPixel = 2;
        f.markValid();
        setMaxMin(f, 0, 0);
        const std::string path = home.str() + "/" + name;
        EXPECT_TRUE(SaveCCDFrame(f, path));
        return path;
    }
};

} // namespace kov::test
