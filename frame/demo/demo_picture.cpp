/*
 * Brings the demo frame in line with the demo menu mark: a picture from the camera model's file
 * when it is set, an empty frame when it is not. The loader is kept in the program's state and
 * comes in through setPictureLoader, which must run before a picture can be loaded.
 */
#include "frame/demo/demo_picture.h"

#include <QFileInfo>
#include <QString>

#include "core/camtable/camtable.h"
#include "core/entry/trace.h"
#include "core/paths/pic_windows.h"
#include "frame/record/frame_globals.h"
#include "platform/services.h"

namespace kov {
namespace {

struct DemoLoaderState {
    PictureLoader loader;
};

} // namespace

void setPictureLoader(PictureLoader loader)
{
    program().get<DemoLoaderState>().loader = std::move(loader);
}

std::string demoPictureFile()
{
    const KameraInfo* cam = cameraTables().current();
    if (!cam)
        return {};
    return programDir() + "/" + cam->Name + "_demo.fit";
}

void LoadDemoPicture()
{
    auto& demo = frameGlobals().objCCDDemoFrame;
    if (!mainWindowLink().mnuDemoChecked) {
        demo.Pixels.allocate(1, 1);
        demo.Width = 0;
        demo.Height = 0;
        return;
    }
    const std::string file = demoPictureFile();
    // Tested before the loader, so a missing file leaves no trace entry.
    if (file.empty() || !QFileInfo(QString::fromStdString(file)).isFile())
        return;
    const auto& loader = program().get<DemoLoaderState>().loader;
    // Without a loader the demo frame keeps what it held before.
    if (!loader) {
        writeTraceFile("LoadDemoPicture: kein Bildlader für " + file);
        return;
    }
    demo = loader(file, 1);
}

} // namespace kov
