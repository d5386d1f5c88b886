#include "display/mainwindow/picture_menus.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QAction>
#include <string>
#include <vector>

#include "core/paths/pic_windows.h"
#include "core/waits/common_state.h"
#include "display/mainwindow/frm_main.h"
#include "display/mainwindow/math_windows.h"
#include "display/model/display_panel.h"
#include "display/model/main_link.h"
#include "display/model/pic_protocol.h"
#include "display/panel/display_toolbar.h"
#include "display/picwindow/file_commands.h"
#include "display/picwindow/frm_document.h"
#include "display/render/color_table.h"
#include "display/render/render.h"
#include "display/zoom/zoom_steps.h"
#include "frame/math/math_state.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/services.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {

void quicksave()
{
    if (callPicOperation(activePicWindow(), "Quicksave").status != PicCallStatus::Done)
        ui().message("Quicksave hier nicht möglich!");
}

void refreshValues()
{
    MainWindowLink& link = mainWindowLink();
    if (link.RefreshValues)
        link.RefreshValues(link.ActivePicForm);
}

// The histogram and the two header views of the active picture window; a
// window that has none says so.
void showOnActive(const char* operation, bool blnFIT, const char* failure)
{
    PicWindow* active = activePicWindow();
    if (!active) {
        ui().message("Kein Bild geladen!");
        return;
    }
    PicCallArgs args;
    args.blnFIT = blnFIT;
    if (callPicOperation(active, operation, args).status != PicCallStatus::Done)
        ui().message(failure);
}

// A flip, turn or one-picture arithmetic on the active picture window.
void picFunction(int32_t code)
{
    PicCallArgs args;
    args.code = code;
    const PicCallResult r = callPicOperation(activePicWindow(), "FormPicFunctions", args);
    if (r.status == PicCallStatus::Failed)
        ui().message(r.error);
    refreshValues();
}

// "Mehrbildberechnung": the dialog leaves the second picture in objCCDTempFrame
// and the operation in nMathOperation; the active picture window combines them
// there, and the result opens as a new unnamed picture window.
void mnuMathMultiPic_Click(QWidget* parent)
{
    showMathDialog(parent);
    FrameGlobals& g = frameGlobals();
    if (IsFrameEmpty(g.objCCDTempFrame))
        return;
    PicCallArgs args;
    args.code = mathState().nMathOperation;
    const PicCallResult r = callPicOperation(activePicWindow(), "FormPicFunctions", args);
    if (r.status == PicCallStatus::Failed)
        ui().message(r.error);
    if (r.status != PicCallStatus::Done || !r.result)
        return;
    CCDFrame& result = g.objCCDTempFrame;
    if (result.MaxPix - result.MinPix == 0) {
        ui().message("Alle Bilder habe den selben Wert, daher kann das Bild wird nicht dargestellt werden !");
        return;
    }
    result.FileName = nextNoNameFileName();
    result.Modified = true;
    g.NewPicFileName = std::string(TempFrameName);
    if (auto& show = newPictureLink().showNewPicWindow)
        show();
}

} // namespace

void connectPictureMenus(FrmMain& window)
{
    MainWindowServices& s = mainLink().window;
    if (!s.connectMenuItem)
        return;
    s.connectMenuItem("mnuFileOpen", [] { mnuFileOpen_Click(); });
    // Closes the active inner window as its own close box does (a changed
    // picture asks first); with none active it does nothing.
    s.connectMenuItem("mnuFileClose", [&window] {
        if (QMdiSubWindow* active = window.mdiArea()->activeSubWindow())
            active->close();
    });
    for (const char* name : {"mnuFileSaveAs", "mnuPicSaveAs"})
        s.connectMenuItem(name, [] { mnuFileSaveAs_Click(); });
    for (const char* name : {"mnuFileSave", "mnuPicSave"})
        s.connectMenuItem(name, [] { quicksave(); });
    s.connectMenuItem("mnuFilePrint", [] {
        PicCallArgs args;
        args.bPrint = true;
        callPicOperation(activePicWindow(), "RefreshPicture", args);
    });

    // The popup's items zoom by the main menu's item of the same factor.
    for (const ZoomItem& zoom : zoomItems()) {
        const std::string item = zoomMenuName(zoom.factor);
        for (const std::string& name : {item, zoomPopupName(zoom.factor)})
            if (window.action(name))
                s.connectMenuItem(name, [item] { SetZoom(item); });
    }
    for (const char* name : {"mnuZoomplus", "mnuZoomPicplus"})
        s.connectMenuItem(name, [] { mnuZoomplus_Click(); });
    for (const char* name : {"mnuZoomminus", "mnuZoomPicminus"})
        s.connectMenuItem(name, [] { mnuZoomminus_Click(); });

    const std::pair<const char*, const char*> tables[] = {
        {"mnuColBW", "S"},     {"mnuColGreen", "G"},        {"mnuCollRot", "R"},
        {"mnuColZunder", "Z"}, {"mnuColFalschFarben", "F"}, {"mnuColExposerTest", "E"}};
    for (const auto& [name, letter] : tables) {
        const std::string l = letter;
        s.connectMenuItem(name, [&window, l, tables] {
            const std::string ticked = mnuColTable_Click(l);
            for (const auto& t : tables)
                if (QAction* a = window.action(t.first)) {
                    a->setCheckable(true);
                    a->setChecked(ticked == t.first);
                }
        });
    }
    s.connectMenuItem("mnuInverse", [&window] {
        QAction* a = window.action("mnuInverse");
        mnuInverse_Click(a && a->isChecked());
        refreshValues();
    });

    // Flips, turns and the one-picture arithmetic.
    const std::pair<const char*, int32_t> functions[] = {
        {"mnuFlipV", 0},      {"mnuFlipH", 1},   {"mnuFlipHV", 2},     {"mnuFlipL", 3},   {"mnuFlipR", 4},
        {"mnuMathOffset", 8}, {"mnuMathDiv", 9}, {"mnuMathMulti", 10}, {"mnuMathInv", 17}};
    for (const auto& [name, code] : functions) {
        const int32_t c = code;
        s.connectMenuItem(name, [c] { picFunction(c); });
    }
    s.connectMenuItem("mnuMathMultiPic", [&window] { mnuMathMultiPic_Click(&window); });

    const char* noHeader = "Für das derzeit Aktive Fenster kann kein Haeder angezeigt werden";
    s.connectMenuItem("mnuHistogramm", [] {
        showOnActive("ShowHistogram", false,
                     "Für das derzeit Aktive Fenster kann kein Histogramm angezeigt werden");
    });
    s.connectMenuItem("mnuFileFitHeader", [noHeader] { showOnActive("ShowHeader", true, noHeader); });
    s.connectMenuItem("mnuFileHeader", [noHeader] { showOnActive("ShowHeader", false, noHeader); });
    // Only the camera window makes a new window of its picture; elsewhere nothing happens.
    s.connectMenuItem("mnuNewPicWindow", [] { callPicOperation(activePicWindow(), "getNewPicWindow"); });
    s.connectMenuItem("mnuFileSaveAll", [] { mnuFileSaveAll_Click(); });
    s.connectMenuItem("mnuHistausgleich", [] { displayPanel().cmdRange_Click(2); });
    s.connectMenuItem("mnuAutovalue", [] { displayPanel().AutoValue(); });
    // The camera window gives the telescope items their slew while it is open;
    // without it there is no focus centre to slew to.
    for (const char* name : {"mnuSlewLX200", "mnuSlewAndSyncLX200"})
        s.connectMenuItem(name, [] {
            if (!scopeConnected())
                ui().message("Es ist kein Teleskop verbunden!");
        });
    s.connectMenuItem("mnuSubPicture", [] { callPicOperation(activePicWindow(), "getSubPicWindow"); });
    s.connectMenuItem("mnuSetMinMax", [&window] {
        window.setCursor(Qt::WaitCursor);
        callPicOperation(activePicWindow(), "setMinMaxRange");
        refreshValues();
        callPicOperation(activePicWindow(), "RefreshPicture");
        window.unsetCursor();
    });
    // The display panel on the tool bar, with the picture display's colour
    // table, palette and zoom items behind it.
    auto* toolbar = new DisplayToolbar(&window);
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    PanelHooks& panel = panelHooks();
    panel.SetColMenuFlag = [&window, tables](const std::string& letter) {
        const std::string ticked = SetColMenuFlag(letter);
        for (const auto& t : tables)
            if (QAction* a = window.action(t.first)) {
                a->setCheckable(true);
                a->setChecked(ticked == t.first);
            }
    };
    panel.SetCol = [] { SetCol(); };
    panel.SetZoom = [](const std::string& item) { SetZoom(item); };
    installMathWindows([](PicForm* f) -> const CCDFrame* {
        auto* d = dynamic_cast<FrmDocument*>(f);
        return d ? &d->document().frame() : nullptr;
    });

    // The rendering reads and writes the main window's status panel 1.
    RenderHooks& hooks = renderHooks();
    hooks.statusText = [&window] { return window.panelText(1).toStdString(); };
    hooks.setStatusText = [](const std::string& text) {
        if (StatusBar* bar = commonState().sbStatusBar)
            bar->setPanelText(1, text);
    };
    QObject::connect(&window, &QObject::destroyed, [] {
        renderHooks().statusText = nullptr;
        renderHooks().setStatusText = nullptr;
        panelHooks() = {};
        clearMathWindows();
    });
}

} // namespace kov
