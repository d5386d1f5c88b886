/*
 * Restores, fits or stores a window's place, as the mode number selects. Restoring and storing
 * each open one IniSession, run every field as its own step and commit at the end, so a bad field
 * costs only itself. Fitting reads no settings but needs the main window registered beforehand
 * through setMainFrameInfo.
 */
#include "core/place/form_position.h"

#include <functional>

#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

namespace {

struct FormPositionState {
    std::shared_ptr<MainFrameInfo> main;
};

constexpr const char* kSection = "WindowSize";

// Runs one step; its failure only skips it (and goes to the trace).
void step(const std::function<void()>& f)
{
    // Only KovError is caught, the type the number conversions raise; any other exception leaves
    // FormPosition.
    try {
        f();
    } catch (const KovError& e) {
        writeTraceFile("FormPosition: " + e.description());
    }
}

// The place's keys from one reading of the file, the defaults of missing
// ones written back together; a failed write only goes to the trace.
void commitPlace(IniSession& file)
{
    if (!file.commit().empty())
        writeTraceFile("FormPosition: " + iniWriteErrorText(file.file()));
}

void restore(PositionedWindow& w)
{
    IniSession file;
    const std::string name = w.windowName();
    struct Field {
        const char* key;
        const char* def;
        bool (PositionedWindow::*set)(int);
    };
    static const Field fields[] = {{"Top", "0", &PositionedWindow::setTop},
                                   {"Left", "0", &PositionedWindow::setLeft},
                                   {"Height", "5600", &PositionedWindow::setHeight},
                                   {"Width", "9360", &PositionedWindow::setWidth}};
    // A stored "40000" exceeds 16 bits, so CInt raises error 6 before the setter runs; the window
    // keeps its value and the next field is still read.
    for (const Field& f : fields)
        step([&] { (w.*f.set)(CInt(ReadIni(kSection, windowSizeKey(name, f.key), f.def, true, false))); });
    commitPlace(file);
}

void fitIntoMain(PositionedWindow& w)
{
    const MainFrameInfo* main = mainFrameInfo();
    if (!main)
        return;
    w.setTop(0);
    w.setLeft(0);
    w.setHeight(main->heightTwips() - 1560);
    // A checked telescope menu costs more width: a main window of 15000 twips gives 13150 instead
    // of 14820.
    w.setWidth(main->widthTwips() - (main->telescopeMenuChecked() ? 1850 : 180));
}

void store(PositionedWindow& w)
{
    IniSession file;
    const std::string name = w.windowName();
    step([&] { WriteIni(kSection, windowSizeKey(name, "Top"), CStr(w.top())); });
    step([&] { WriteIni(kSection, windowSizeKey(name, "Width"), CStr(w.width())); });
    step([&] { WriteIni(kSection, windowSizeKey(name, "Height"), CStr(w.height())); });
    step([&] { WriteIni(kSection, windowSizeKey(name, "Left"), CStr(w.left())); });
    commitPlace(file);
}

} // namespace

void setMainFrameInfo(std::shared_ptr<MainFrameInfo> info)
{
    // Ownership is shared until the next registration, so the raw pointer from mainFrameInfo()
    // must not be kept across one.
    program().get<FormPositionState>().main = std::move(info);
}

MainFrameInfo* mainFrameInfo()
{
    return program().get<FormPositionState>().main.get();
}

std::string windowSizeKey(const std::string& windowName, const char* field)
{
    // "frmCamOption" with "Top" gives "CamOption_Top". The length test keeps substr from throwing
    // on shorter names; names of up to three characters all share the key "_Top".
    return (windowName.size() > 3 ? windowName.substr(3) : std::string()) + "_" + field;
}

void FormPosition(PositionedWindow& window, int mode)
{
    switch (mode) {
    case 1:
        restore(window);
        break;
    case 2:
        fitIntoMain(window);
        break;
    case 3:
        store(window);
        break;
    default:
        break;
    }
}

} // namespace kov
