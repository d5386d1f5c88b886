/*
 * Runs the menu and key commands for picture windows: opening files, saving one or all pictures,
 * recolouring and zooming. Most commands fetch the active window, send it a named operation
 * through callPicOperation and carry values in PicValues, whose optional fields are filled before
 * the call. Settings and pictureDisplayLink() are shared by the commands, so opening changes them
 * for a while and puts them back. SetCol is where changed colour settings reach the palette and
 * the window; the zoom steps and keys all end in SetZoom, which keeps menus and window in step.
 */
#include "display/picwindow/file_commands.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/paths/paths.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "display/model/pic_protocol.h"
#include "display/picwindow/picture_document.h"
#include "display/render/color_table.h"
#include "display/zoom/zoom_steps.h"
#include "frame/io/picture_files.h"
#include "frame/record/frame_globals.h"
#include "platform/qt/busy_pointer.h"
#include "platform/services.h"

namespace kov {
namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The length test comes first so that the unsigned subtraction cannot wrap when tail is the longer
// one.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Empty pieces are kept, so the result has at least one element: an empty string gives one empty
// part. mnuFileOpen_Click relies on this when it reads parts[0].
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// newPictureWindow takes no argument, so the file is named to it through the shared
// NewPicFileName, which must be set before the call.
void openOne(const std::string& path)
{
    auto& g = frameGlobals();
    g.NewPicFileName = path;
    auto& link = pictureDisplayLink();
    // The last three letters are compared without the dot and in upper case: "a.jpg" is imported,
    // while "a.jpeg" ends in "PEG" and keeps its path. After an import the frame waits in
    // objCCDTempFrame and TempFrameName replaces the path.
    if (path.size() >= 3 && upper(path.substr(path.size() - 3)) == "JPG" && link.CCDFrameFromJPG) {
        g.objCCDTempFrame = link.CCDFrameFromJPG(path);
        g.objCCDTempFrame.ColTable = "S";
        g.objCCDTempFrame.Inv = false;
        g.NewPicFileName = std::string(TempFrameName);
    }
    if (auto& f = mainLink().pictureWindows)
        f->newPictureWindow();
    else
        traceUnsetHook("mainLink().pictureWindows");
}

// The zoom of the active picture window, or nullopt when none is active.
std::optional<float> activeZoom()
{
    PicWindow* w = activePicWindow();
    if (!w)
        return std::nullopt;
    PicValues v;
    // The field is filled before the call and read back only after Done; a failed call counts as
    // having no zoom.
    v.ZFaktor.emplace();
    if (callPicOperation(w, "getPicValues", valuesArg(v)).status != PicCallStatus::Done)
        return std::nullopt;
    return v.ZFaktor;
}

} // namespace

void mnuFileOpen_Click()
{
    auto& s = settings();
    auto& link = pictureDisplayLink();
    // These copies are taken before the try block so that the normal end and the catch block can
    // both restore them.
    const bool inverse = s.Inverse;
    const std::string colTable = s.ColTable;
    const int32_t range = link.DisplayRange;
    try {
        FileDialogRequest req;
        req.title = "Öffnen einer Bilddatei";
        req.initialDir = s.NewPictures;
        req.filters = dialogFilters(s.OpenFileFilter);
        req.filterIndex = 0;
        req.mustExist = true;
        req.multiSelect = true;
        const auto chosen = ui().openFile(req);
        if (!chosen)
            return;
        // One path, or a folder followed by names (separated by NUL).
        const auto parts = split(chosen->path, '\0');
        // Lives until the try block is left; on an exception it is therefore destroyed before the
        // error box appears.
        const BusyPointer hourglass;
        // The normal display has to be in place before the first openOne, and SetCol has to follow
        // the assignments because it reads them.
        s.Inverse = false;
        s.ColTable = "S";
        link.DisplayRange = 0;
        SetCol();
        std::string last;
        // A multiple choice such as "/d", "a.fit", "b.fit" gives three parts and opens "/d/a.fit"
        // and "/d/b.fit"; a single choice is one part holding the full path.
        if (parts.size() > 1) {
            for (std::size_t i = 1; i < parts.size(); ++i) {
                last = parts[0] + "/" + parts[i];
                openOne(last);
            }
        } else {
            last = parts[0];
            openOne(last);
        }
        s.Inverse = inverse;
        s.ColTable = colTable;
        link.DisplayRange = range;
        SetCol();
        // The names of a multiple choice share one folder, so the last path is enough to find it.
        if (s.SetDirsAfterUse)
            s.NewPictures = GetPathOf(last) + "/";
    } catch (const std::exception& e) {
        // An exception may come before or after the settings were changed; writing the saved
        // values back is right in both cases.
        s.Inverse = inverse;
        s.ColTable = colTable;
        link.DisplayRange = range;
        ShowModuleError("mnuFileOpen_Click", e.what());
    }
}

// Works in two steps: first make sure the name has an extension, then let that extension pick the
// filter and cut it off. "M31" with the series extension "FIT" becomes "M31.FIT", selects filter 2
// and comes back as "M31".
SaveProposal saveProposal(const std::string& fileName)
{
    const auto& s = settings();
    SaveProposal p;
    std::string f = fileName;
    const std::string u = upper(f);
    static const char* known[] = {".FIT", ".FTS", ".AST", ".BMP", ".TIF", ".JPG", ".FITS"};
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return endsWith(u, k); }))
        f += "." + s.FileExt.at(s.SerienFileFormat);
    // The starting value for a series extension that none of the branches below recognises; the
    // setting counts from 0, the filter from 1.
    p.filterIndex = s.SerienFileFormat + 1;
    // Four characters hold a dot and three letters, so the longer ".FITS" shows up here as "FITS"
    // without its dot. "M31.fits" then needs a cut of 5 to leave "M31".
    const std::string tail = upper(f.size() >= 4 ? f.substr(f.size() - 4) : f);
    std::size_t cut = 4;
    if (tail == ".FTS" || tail == ".FIT")
        p.filterIndex = 2;
    else if (tail == "FITS") {
        p.filterIndex = 2;
        cut = 5;
    } else if (tail == ".AST")
        p.filterIndex = 1;
    else if (tail == ".BMP")
        p.filterIndex = 3;
    else if (tail == ".JPG")
        p.filterIndex = 4;
    else if (tail == ".TIF")
        p.filterIndex = 5;
    p.fileName = f.size() >= cut ? f.substr(0, f.size() - cut) : f;
    return p;
}

bool mnuFileSaveAs_Click()
{
    auto& s = settings();
    try {
        PicWindow* w = activePicWindow();
        if (!w)
            return false;
        PicValues v;
        v.FileName.emplace();
        // *v.FileName is read below without a further test, which is sound only because it was
        // filled above and the call ended with Done.
        if (callPicOperation(w, "getPicValues", valuesArg(v)).status != PicCallStatus::Done)
            return false;
        const SaveProposal p = saveProposal(*v.FileName);
        FileDialogRequest req;
        req.title = "Speichern der Bilddatei";
        req.initialDir = s.NewPictures;
        req.fileName = p.fileName;
        req.filters = dialogFilters(s.SaveFileFilter);
        // The dialog counts filters from 0 and this code from 1, hence the subtraction here and
        // the addition when the choice comes back.
        req.filterIndex = p.filterIndex - 1;
        req.mustExist = false;
        req.confirmOverwrite = true;
        const auto chosen = ui().saveFile(req);
        if (!chosen || chosen->path.empty())
            return false;
        const int index = chosen->filterIndex + 1;
        // The extension is settled before saving because the same path is used for the file and
        // for the remembered folder.
        const std::string path = withSaveFilterExtension(chosen->path, index);
        PicCallResult r;
        const BusyPointer hourglass;
        // The filter chosen in the dialog, not the picture's old type, decides the operation: 3
        // and 4 save what is displayed, 1, 2 and 5 write the frame.
        if (index == 3)
            r = callPicOperation(w, "SaveAsBMP", fileArg(path));
        else if (index == 4)
            r = callPicOperation(w, "SaveAsJPG", fileArg(path));
        else
            r = callPicOperation(w, "writeCCDFrame", fileArg(path));
        if (s.SetDirsAfterUse)
            s.NewPictures = GetPathOf(path) + "/";
        // writeCCDFrame fails (after the writer's own message) unless the whole file was written.
        return r.status == PicCallStatus::Done && index != 3 && index != 4;
    } catch (const std::exception&) {
        // The caller learns of an exception only through false; no message is shown here.
        return false;
    }
}

int mnuFileSaveAll_Click()
{
    std::vector<std::string> failures;
    const auto& forms = mainWindowLink().openForms;
    // An unset openForms hook gives an empty list, so nothing is saved and the result is 0.
    for (PicForm* f : forms ? forms() : std::vector<PicForm*>{}) {
        // The form and the holder are separate base classes, so this casts sideways through the
        // object's real type. Windows without a PictureDocument are skipped and do not count as
        // failures.
        auto* holder = dynamic_cast<PicWindowHolder*>(f);
        auto* doc = holder ? dynamic_cast<PictureDocument*>(&holder->picWindow()) : nullptr;
        std::string failure;
        if (doc && !doc->saveInPlace(failure))
            failures.push_back(failure);
    }
    // Reported after the loop so that one failure neither stops the other saves nor brings up a
    // message of its own.
    if (!failures.empty()) {
        std::string text = "Diese Bilder wurden nicht gespeichert:";
        for (const std::string& f : failures)
            text += "\r" + f;
        ui().message(text);
    }
    return static_cast<int>(failures.size());
}

void SetCol()
{
    // Comes before the early returns: the palette is rebuilt even when no window is active.
    BuildColorTable();
    PicWindow* w = activePicWindow();
    if (!w)
        return;
    auto& s = settings();
    PicValues v;
    v.Inv.emplace();
    v.ColTable.emplace();
    v.DisplayRange.emplace();
    if (callPicOperation(w, "getPicValues", valuesArg(v)).status != PicCallStatus::Done)
        return;
    // With table and inversion already equal, only the value 2 on exactly one side calls for a
    // redraw. Program 2 and window 0 redraw; program 0 and window 1 do not.
    if (*v.ColTable == s.ColTable && *v.Inv == s.Inverse) {
        const bool programHist = pictureDisplayLink().DisplayRange == 2;
        const bool windowHist = *v.DisplayRange == 2;
        if (programHist != windowHist)
            callPicOperation(w, "RefreshPicture");
        return;
    }
    // The window gets its new values first and is redrawn afterwards, so that the redraw uses
    // them.
    PicValues set;
    set.Inv = s.Inverse;
    set.ColTable = s.ColTable;
    callPicOperation(w, "setPicValues", valuesArg(set));
    callPicOperation(w, "RefreshPicture");
}

std::string mnuColTable_Click(const std::string& letter)
{
    const std::string item = SetColMenuFlag(letter);
    SetCol();
    return item;
}

void mnuInverse_Click(bool checked)
{
    // Stored before SetCol, which compares the window's own inversion with this setting to decide
    // whether to redraw.
    auto& s = settings();
    s.Inverse = checked;
    if (PicWindow* w = activePicWindow(); w && w->tag() == kTagCamera)
        s.CapInverse = s.Inverse;
    SetCol();
}

namespace {
// The zoom menus as a choice leaves them: the factor ticked in both menus and
// every other zoom item not; with an active window, the items enabled and the
// pop-up's zoom entries shown only while it is a picture window.
void markZoomMenus(int factor, const PicWindow* active)
{
    const MainWindowServices& win = mainLink().window;
    const bool known = active != nullptr;
    const bool picture = known && active->tag() == kTagPicture;
    // Ticks are set even without an active window, but enabling is left as it was in that case.
    auto mark = [&](const std::string& name, bool ticked) {
        if (win.setMenuChecked)
            win.setMenuChecked(name, ticked);
        if (known && win.setMenuEnabled)
            win.setMenuEnabled(name, picture);
    };
    for (const ZoomItem& item : zoomItems()) {
        mark(zoomMenuName(item.factor), item.factor == factor);
        // A factor with an empty pop-up caption has an entry in the main menu only.
        if (!item.popupCaption.empty())
            mark(zoomPopupName(item.factor), item.factor == factor);
    }
    if (!known)
        return;
    for (const char* name : {"mnuZoomplus", "mnuZoomminus", "mnuZoom1", "mnuZoom2", "mnuZoomPicplus",
                             "mnuZoomPicminus", "mnuZoomPic1", "mnuZoomPic2"})
        if (win.setMenuEnabled)
            win.setMenuEnabled(name, picture);
    // The same condition governs enabling and visibility, so an active camera window has these
    // entries both disabled and hidden.
    for (const char* name :
         {"mnuZoomPic1", "mnuZoomPic2", "mnuZoomPicplus", "mnuZoomPicminus", "mnuZoomPic0100"})
        if (win.setMenuVisible)
            win.setMenuVisible(name, picture);
}
} // namespace

std::string SetZoom(const std::string& strC)
{
    // Both an unreadable name and a factor missing from the menu end here, before a tick or a
    // window is touched.
    const auto factor = zoomFactorOfName(strC);
    if (!factor || !isZoomMenuFactor(*factor))
        return {};
    PicWindow* w = activePicWindow();
    markZoomMenus(*factor, w);
    if (w && w->tag() == kTagPicture) {
        PicValues v;
        // The factor is handed over before PicZoom is called, since that operation gets no
        // argument of its own.
        v.ZFaktor = static_cast<float>(*factor);
        callPicOperation(w, "setPicValues", valuesArg(v));
        callPicOperation(w, "PicZoom");
    }
    return zoomMenuName(*factor);
}

// Does nothing without a readable zoom or when there is no further step. The step goes through
// SetZoom by menu name, so the ticks follow the keys and buttons too.
void mnuZoomplus_Click()
{
    if (const auto z = activeZoom())
        if (const auto next = zoomInFactor(*z))
            SetZoom(zoomMenuName(*next));
}

void mnuZoomminus_Click()
{
    if (const auto z = activeZoom())
        if (const auto next = zoomOutFactor(*z))
            SetZoom(zoomMenuName(*next));
}

void MainHotKey(int keyCode, int)
{
    // Only the sign matters; 0 stands for a key that does not zoom and is ignored.
    const int step = zoomKeyStep(keyCode);
    if (step > 0)
        mnuZoomplus_Click();
    else if (step < 0)
        mnuZoomminus_Click();
}

} // namespace kov
