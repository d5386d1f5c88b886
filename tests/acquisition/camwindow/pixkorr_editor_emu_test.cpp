// The pixel-correction editor with the camera window on the emulated camera,
// through the real camera library: a dark recorded for the correction keeps
// the shutter shut, and a correction set made in the editor is applied to the
// camera window's next picture.
#include <cstdlib>
#include <filesystem>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/settings/settings_paths.h"
#include "frame/pixkorredit/pixkorr_editor.h"
#include "frame/record/frame_globals.h"
#include "platform/ftd2xx/emu/talvo_emu.h"
#include "tests/acquisition/readout/emu_camera.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {
namespace {

class EditorOnCamera : public ReadoutTest {
protected:
    EditorOnCamera()
    {
        bindEmulatedCamera();
        // The camera's time follows the program's; the shutter is watched during the waits.
        services.clock().onSleep([this](int ms) {
            talvo_emu_advance_time(ms / 1000.0);
            shutterSeenOpen = shutterSeenOpen || talvo_emu_shutter_open() != 0;
        });
        cameraTables().CamTable[0].BinningCount = 2;
        auto& s = settings();
        setFileTypes();
        s.SerienFileFormat = 1;
        s.IntTimer = 1;
        s.Integrationszeit = 1;
        s.SystemPictures = (home / "korr").string() + "/";
        std::filesystem::create_directory(home / "korr");
        w.Form_Load();
        w.cboBinning_Click(1); // 1536 x 1024: quicker pictures
        acquisitionState().IntTime = 1;
        mainWindowLink().openForms = [this] { return std::vector<PicForm*>{&w}; };
        installPixKorrEditorLinks();
    }
    ~EditorOnCamera() override
    {
        mainWindowLink().openForms = nullptr;
        w.objCCDFrame.Modified = false; // no question about saving the preview
        w.Form_Unload();
        unsetenv("TALVO_FTD2XX");
    }

    CamWindow w;
    bool shutterSeenOpen = false;
};

TEST_F(EditorOnCamera, TheDarkIsTakenWithTheShutterShutAndGoesToTheCameraWindow)
{
    PixKorrEditor e(nullptr);
    e.Form_Load();
    EXPECT_EQ(e.shownBinning(), 1);
    const std::string path = settings().SystemPictures + "dark";
    services.ui().expectOpenFile(path, 1);
    e.cmdDarkframe_Click();

    EXPECT_FALSE(shutterSeenOpen);
    EXPECT_TRUE(e.chkDF);
    EXPECT_EQ(e.txtDarkFrame, path + ".fit");
    const CCDFrame& dark = frameGlobals().objCCDDarkFrame;
    EXPECT_TRUE(dark.holdsPicture());
    EXPECT_EQ(dark.Width, 1536);
    EXPECT_EQ(dark.Height, 1024);
    EXPECT_TRUE(std::filesystem::exists(path + ".fit"));
    // The camera window subtracts that dark from now on.
    EXPECT_TRUE(camWindowState().DFCheck);
    EXPECT_TRUE(w.correction.chkDF);
    EXPECT_EQ(w.correction.txtDarkFrame, path + ".fit");
    EXPECT_EQ(w.objDarkFrame.Width, 1536);
    EXPECT_FALSE(camWindowState().ExposureRunning);
}

TEST_F(EditorOnCamera, ACorrectionSetMadeInTheEditorCorrectsTheNextPicture)
{
    // Switching the correction on for a binning without entries: Yes edits its list.
    PixKorrEditor e([](const std::string&, const std::string& header) -> std::optional<std::string> {
        EXPECT_EQ(header, "H;1536;1024");
        return "P;100;50;99;50;101;50";
    });
    e.Form_Load(0);
    services.ui().expectMsgBoxContaining("Es liegen keine Korrekturinformationen", MsgResult::Yes);
    e.setChkPixKorr(1, true);
    EXPECT_EQ(e.shownBinning(), 1);
    EXPECT_TRUE(e.cmdOk_Click());
    EXPECT_TRUE(cameraTables().PixKorr[1]);
    EXPECT_NE(w.Caption.find("; Pixelkorretur"), std::string::npos);

    ASSERT_TRUE(cmdPicStart_Click(w, 0));
    const CCDFrame& f = w.objCCDFrame;
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_TRUE(shutterSeenOpen);
    EXPECT_EQ(f.CommentLines[f.CommentCount], "Anzahl korrigierter Pixel: 1");
    const float* p = f.pixels();
    const size_t row = 50 * 1536;
    EXPECT_FLOAT_EQ(p[row + 100], (p[row + 99] + p[row + 101]) / 2.0f);
}

} // namespace
} // namespace kov::test
