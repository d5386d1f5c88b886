/*
 * Holds the values and rules of dark, flat, offset and pixel correction without touching a widget.
 * A setter stores a changed value and runs its _Click or _Change handler, which carries it on to
 * the settings, CamWindowState or the camera tables; mirror() then copies the dark and flat state
 * to the status sources. Dark and flat share their code, with a Group of member pointers naming
 * the fields each works on. CheckDark() and setAutoKorr() test or choose the dark and report by
 * their result whether it fits. The end of the code lets the pixel-correction editor use the open
 * camera window for its pictures and its dark.
 */
#include "acquisition/camwindow/correction_tab.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "display/model/main_link.h"
#include "display/model/status_sources.h"
#include "frame/io/picture_files.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/pixkorredit/pixkorr_editor.h"
#include "platform/error.h"
#include "platform/services.h"
#include "platform/ui_port.h"

namespace kov {

// What tells the dark group from its twin, the flat group.
struct CorrectionTab::Group {
    // The fields are read through check and text but written through setCheck and setText, so that
    // the handlers run.
    bool CorrectionTab::*check;
    std::string CorrectionTab::*text;
    void (CorrectionTab::*setCheck)(bool);
    void (CorrectionTab::*setText)(const std::string&);
    CCDFrame CamWindow::*frame;
    // Follows the tick box: clickCheck() copies the box into it as its last decision.
    bool CamWindowState::*flag;
    const char* invalid;     // a file that gives no picture
    const char* missing;     // a path that names no file
    const char* chooseTitle; // the choice dialog
    const char* recordTitle; // the recording's dialog
    const char* prefix;      // the recording's proposed name
    const char* errorName;   // the recording's error box
    // Selects what the pointers can't express: file filters, the lamp prompt, the shutter setting
    // and the offset fields.
    bool dark;
};

namespace {

// A path names an existing file (not a directory).
bool fileExists(const std::string& path)
{
    // With an error_code the query returns false instead of throwing, so an unreachable path
    // counts as a missing file.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

long roundHalfAway(double v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give 2
    // and -2.
    return std::lround(v);
}

// Keeps the busy pointer for a scope.
struct Busy {
    CamWindow& w;
    // The flag is a plain bool without a count, so these scopes must not nest: the inner one's end
    // would clear it for the outer one. The destructor also resets it when a load throws.
    explicit Busy(CamWindow& win) : w(win) { w.busyPointer = true; }
    ~Busy() { w.busyPointer = false; }
};

// The offset box as the range check sees it: writing goes through the box's
// change handling, the focus request to the page.
class OffsetBox : public TextControl {
public:
    explicit OffsetBox(CorrectionTab& tab) : tab_(tab) {}
    std::string text() const override { return tab_.txtDFNoNegOffset; }
    // Through the setter, so a value corrected by the range check also reaches
    // settings().DFNoNegOffset.
    void setText(const std::string& text) override { tab_.setTxtDFNoNegOffset(text); }
    void setFocus() override
    {
        // Empty while no page has installed it; the request is then dropped.
        if (tab_.focusDFNoNegOffset)
            tab_.focusDFNoNegOffset();
    }

private:
    CorrectionTab& tab_;
};

} // namespace

namespace {
// The values are matched to the members by position. Two exchanged strings or two exchanged
// members of the same type would still compile, so keep the order of the declaration.
const CorrectionTab::Group kDark{&CorrectionTab::chkDF,
                                 &CorrectionTab::txtDarkFrame,
                                 &CorrectionTab::setChkDF,
                                 &CorrectionTab::setTxtDarkFrame,
                                 &CamWindow::objDarkFrame,
                                 &CamWindowState::DFCheck,
                                 "Darkframedatei ungültig!",
                                 "Darkframedatei existiert nicht !",
                                 "Auswahl der DarkFrame-Datei",
                                 "Festlegen der Darkfield-Datei",
                                 "DF",
                                 "cmdDarkFrame_Click",
                                 true};
const CorrectionTab::Group kFlat{&CorrectionTab::chkFF,
                                 &CorrectionTab::txtFFFrame,
                                 &CorrectionTab::setChkFF,
                                 &CorrectionTab::setTxtFFFrame,
                                 &CamWindow::objFlatFrame,
                                 &CamWindowState::FFCheck,
                                 "Flatfielddatei ungültig!",
                                 "Flatfielddatei existiert nicht !",
                                 "Auswahl der Flatfield-Datei",
                                 "Festlegen der Flatfield-Datei",
                                 "FF",
                                 "cmdFField_ClicK",
                                 false};
} // namespace

CorrectionTab::CorrectionTab(CamWindow& w) : w_(w) {}

// ---- setters ----

void CorrectionTab::setChkDF(bool ticked)
{
    // Ends the recursion between setter and handler. Ticking with no path runs clickCheck(), which
    // offers the file choice; on cancel it calls setChkDF(false), whose own clickCheck() finds
    // nothing to load, and both passes leave the switch off.
    if (chkDF == ticked)
        return;
    // Stored before the handler runs, because clickCheck() reads the field and not a parameter.
    chkDF = ticked;
    chkDF_Click();
}

void CorrectionTab::setChkFF(bool ticked)
{
    if (chkFF == ticked)
        return;
    chkFF = ticked;
    chkFF_Click();
}

void CorrectionTab::setChkDAutoSel(bool ticked)
{
    if (chkDAutoSel == ticked)
        return;
    chkDAutoSel = ticked;
    chkDAutoSel_Click();
}

void CorrectionTab::setChkNotNegValues(bool ticked)
{
    if (chkNotNegValues == ticked)
        return;
    chkNotNegValues = ticked;
    chkNotNegValues_Click();
}

void CorrectionTab::setChkPixKorr(int index, bool ticked)
{
    // The range is tested before the cast, as a negative index would turn into a huge size_t.
    if (index < 0 || index >= kPixKorrBoxes || chkPixKorr[static_cast<size_t>(index)] == ticked)
        return;
    chkPixKorr[static_cast<size_t>(index)] = ticked;
    chkPixKorr_Click(index);
}

void CorrectionTab::setTxtDarkFrame(const std::string& text)
{
    if (txtDarkFrame == text)
        return;
    txtDarkFrame = text;
    txtDarkFrame_Change();
}

void CorrectionTab::setTxtFFFrame(const std::string& text)
{
    if (txtFFFrame == text)
        return;
    txtFFFrame = text;
    txtFFFrame_Change();
}

void CorrectionTab::setTxtDFNoNegOffset(const std::string& text)
{
    if (txtDFNoNegOffset == text)
        return;
    // The text is kept as typed, even if it is no number; the handler decides whether the setting
    // follows.
    txtDFNoNegOffset = text;
    txtDFNoNegOffset_Change();
}

void CorrectionTab::mirror()
{
    // The status sources hold copies, so a change to these four values reaches them only through a
    // call here.
    const auto& st = camWindowState();
    auto& r = statusReportSources();
    r.DFCheck = st.DFCheck;
    r.DFFile = st.DFFile;
    r.FFCheck = st.FFCheck;
    r.FFFile = st.FFFile;
}

// ---- recording ----

void CorrectionTab::record(const Group& g)
{
    auto& s = settings();
    // The camera takes one picture at a time: not while another exposure of
    // the window is under way (its waits let this button through).
    if (camWindowState().ExposureRunning)
        return;
    try {
        std::string dir = s.SystemPictures;
        if (!CheckMakeDir(dir, true))
            return;
        FileDialogRequest req;
        req.title = g.recordTitle;
        req.initialDir = s.SystemPictures;
        // The dark names the stored exposure time, the flat what the exposure box shows.
        const std::string& box = w_.exposure.cboIntegration;
        // A flat with text in the box that is no number falls back to the stored time. The name
        // carries milliseconds: 0.5 in the box gives 0.5 * 1000 = 500 at the end of a flat's name.
        const float seconds = !g.dark && IsNumeric(box) ? CSng(box) : s.Integrationszeit;
        req.fileName =
            std::string(g.prefix) + Format(clock().localTime(), "_hhnnss_") + CStrSingle(seconds * 1000.0f);
        req.filters = dialogFilters(g.dark ? s.SaveFileFilter : s.OpenFileFilter);
        // Both dialogs offer the series file type's entry (the dark's list is
        // the save list, the flat's the open list).
        req.filterIndex = g.dark ? seriesTypeInSaveFilter() : seriesTypeInOpenFilter();
        req.mustExist = false;
        req.confirmOverwrite = false;
        // Nothing has been changed up to here, so cancelling keeps the present path, tick and
        // picture.
        const auto chosen = ui().openFile(req);
        if (!chosen || chosen->path.empty())
            return;
        // Whole before the exposure: the proposed name has no extension, and a
        // picture the writer refused afterwards would be lost. The file is of
        // the type the chosen entry names, so the written file is what the
        // dialog offered; the flat's entries that name no one type ("all
        // picture types", "all files") give the series file type.
        const bool flatTypeNamed = chosen->filterIndex >= 1 && chosen->filterIndex <= 5;
        const int saveIndex = g.dark          ? chosen->filterIndex + 1
                              : flatTypeNamed ? chosen->filterIndex
                                              : s.SerienFileFormat + 1;
        const std::string path = withSaveFilterExtension(chosen->path, saveIndex);

        (this->*g.setText)("");
        (this->*g.setCheck)(false);
        if (!g.dark)
            ui().message("Ist Flatfieldbeleuchtung eingeschaltet!");
        {
            // The box was unticked just above, which runs clickCheck() and takes the group's
            // switch down before its own picture is exposed.
            Busy busy(w_);
            takeCorrectionPicture(w_, g.dark);
        }
        if (w_.objCCDFrame.holdsPicture()) {
            (this->*g.setText)(path);
            // The file must exist before the tick below: clickCheck() looks for it and would
            // otherwise open the choice dialog.
            SaveCCDFrame(w_.objCCDFrame, path);
            (this->*g.setCheck)(true);
            // When recording again to the same path, clickCheck() sees the FileName it knows and
            // reads nothing, so this copy is what brings in the new picture. Setting FileName to
            // the path spares a later tick the reading.
            CCDFrame& target = w_.*g.frame;
            target = w_.objCCDFrame;
            target.FileName = path;
        } else {
            (this->*g.setCheck)(false);
            (this->*g.setText)("");
        }
    } catch (const KovError& e) {
        ShowModuleError(g.errorName, e.description());
    } catch (const std::exception& e) {
        ShowModuleError(g.errorName, e.what());
    }
    // Also reached after an error, since path and tick may have changed by then.
    if (w_.changed)
        w_.changed();
}

void CorrectionTab::cmdDarkframe_Click()
{
    record(kDark);
}

void CorrectionTab::cmdFField_Click()
{
    record(kFlat);
}

// ---- choosing a file ----

void CorrectionTab::openFile(const Group& g)
{
    auto& s = settings();
    try {
        FileDialogRequest req;
        req.title = g.chooseTitle;
        req.initialDir = s.SystemPictures;
        req.filters = dialogFilters(s.OpenFileFilter);
        req.filterIndex = seriesTypeInOpenFilter();
        req.mustExist = true;
        const auto chosen = ui().openFile(req);
        // A cancelled choice leaves everything as it was; clickCheck() tests the path again
        // afterwards and unticks the box if there is still no file.
        if (!chosen || chosen->path.empty())
            return;
        const std::string path = chosen->path;
        (this->*g.setText)(path);
        (this->*g.setCheck)(true);
        Busy busy(w_);
        // Loaded here because setCheck does nothing when the box was already ticked, and the newly
        // chosen picture would then not be read.
        CCDFrame& target = w_.*g.frame;
        target = LoadCCDFrame(path, 1);
        target.FileName = path;
    } catch (const KovError& e) {
        // A failed choice ends quietly; the loader has said what went wrong.
        traceIgnoredError("openFile", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("openFile", e.what());
    }
}

void CorrectionTab::cmdOpenDarkFrameFile_Click()
{
    openFile(kDark);
}

void CorrectionTab::cmdOpenFlatFile_Click()
{
    openFile(kFlat);
}

// ---- switching on and off ----

void CorrectionTab::clickCheck(const Group& g)
{
    const std::string& text = this->*g.text;
    // A tick needs a file. If the path names none, the user may choose one; openFile() then sets
    // path and picture itself, and its setCheck(true) has no effect because the box is already
    // ticked.
    if (this->*g.check && !fileExists(text)) {
        openFile(g);
        if (!fileExists(this->*g.text))
            (this->*g.setCheck)(false);
    } else if (!text.empty() && text != (w_.*g.frame).FileName) {
        // Read into a local, so the window keeps its present picture if the loader throws. A path
        // equal to the FileName of the picture in memory doesn't come here and costs no reading.
        CCDFrame loaded;
        {
            Busy busy(w_);
            loaded = LoadCCDFrame(text, 1);
        }
        // Evaluated before the move below, after which loaded no longer has a dependable content.
        const bool usable = loaded.Width != 0 && loaded.holdsPicture();
        w_.*g.frame = std::move(loaded);
        if (!usable) {
            // The path is emptied before the box is unticked: unticking runs clickCheck() again,
            // which would load the same bad file once more if the path were still there.
            w_.showCapMsg(g.invalid, true, false);
            (this->*g.setText)("");
            (this->*g.setCheck)(false);
        }
    }
    // Taken from the field after all branches, so an untick made on the way counts and not the
    // state the click began with.
    camWindowState().*g.flag = this->*g.check;
    mirror();
    if (g.dark)
        EnableNotNegFields();
}

void CorrectionTab::chkDF_Click()
{
    clickCheck(kDark);
}

void CorrectionTab::chkFF_Click()
{
    clickCheck(kFlat);
}

// ---- editing the paths ----

void CorrectionTab::txtDarkFrame_Change()
{
    // Every edit is stored at once, half-typed paths included. The picture in memory stays as it
    // is until a tick or a file choice loads another.
    camWindowState().DFFile = settings().DFFile = txtDarkFrame;
    mirror();
}

void CorrectionTab::txtFFFrame_Change()
{
    camWindowState().FFFile = settings().FFFile = txtFFFrame;
    mirror();
}

void CorrectionTab::leavePath(const Group& g, bool emptyUnticks)
{
    const std::string& text = this->*g.text;
    if (text.empty()) {
        // The twins differ here: leaving an empty dark path unticks its box, while an empty flat
        // path leaves its box alone.
        if (emptyUnticks)
            (this->*g.setCheck)(false);
        return;
    }
    if (fileExists(text))
        return;
    // As in clickCheck(), the path goes before the tick, so that unticking finds nothing to load.
    w_.showCapMsg(g.missing, true, false);
    (this->*g.setText)("");
    (this->*g.setCheck)(false);
}

void CorrectionTab::txtDarkFrame_LostFocus()
{
    leavePath(kDark, true);
}

void CorrectionTab::txtFFFrame_LostFocus()
{
    leavePath(kFlat, false);
}

// ---- size check and automatic choice ----

void CorrectionTab::darkOff()
{
    setChkDF(false);
    // The switch may have been set without the box (another window's load).
    camWindowState().DFCheck = false;
    // Repeated here because setChkDF(false) returns early on a box already unticked and then runs
    // neither of these calls.
    mirror();
    EnableNotNegFields();
}

bool CorrectionTab::CheckDark()
{
    auto& st = camWindowState();
    // With subtraction off there is nothing to compare, and the result is true.
    if (!st.DFCheck)
        return true;
    // Both sizes count binned pixels. A dark of 1024x1024 taken without binning doesn't match a
    // picture of 512x512: the message appears, the dark is switched off and the result is false. A
    // frame without a picture ends the same way.
    if (w_.objDarkFrame.holdsPicture() && w_.objDarkFrame.Width == st.AktMaxX &&
        w_.objDarkFrame.Height == st.AktMaxY)
        return true;
    ui().msgBox(
        {"Das Dunkelbild passt nicht zur Größe der Aufnahme!\r\rDunkelbild: " + CStr(w_.objDarkFrame.Width) +
             "x" + CStr(w_.objDarkFrame.Height) + "\rAufname:   " + CStr(st.AktMaxX) + "x" +
             CStr(st.AktMaxY) + "\r\rDie Dunkelbildoption wurde deaktiviert!",
         "", MsgButtons::Ok, MsgIcon::Critical, 1});
    darkOff();
    return false;
}

std::string CorrectionTab::autoDarkName()
{
    const auto& t = cameraTables();
    const KameraInfo* cam = t.current();
    const float soll = cam ? cam->TempSoll : 0.0f;
    // These stay 0 if no camera is current or the tables don't know its type; the name then ends
    // in 0x0.
    int binX = 0, binY = 0;
    if (cam && t.hasCamera(t.AktTyp)) {
        const BinningInfo& bin = t.bin(t.AktTyp, t.Binning);
        binX = bin.BinX;
        binY = bin.BinY;
    }
    // For a camera named Cam, -25 degrees, 2.5 s and 2x2 binning the name is
    // dark_Cam_m25C_0003s_2x2, as the time is rounded to whole seconds. The folder setting is
    // joined without adding a separator, and the name has no extension.
    return settings().SystemPictures + "dark_" + (cam ? cam->Name : std::string()) + "_" +
           (soll < 0 ? "m" : "p") + Format(roundHalfAway(std::fabs(soll)), "00") + "C_" +
           Format(roundHalfAway(acquisitionState().IntTime), "0000") + "s_" + CStr(binX) + "x" + CStr(binY);
}

bool CorrectionTab::setAutoKorr()
{
    // A result of true means that the exposure can go on, with a fitting dark or by the user's
    // consent without one; without automatic choice nothing is touched.
    if (!chkDAutoSel)
        return true;
    const std::string name = autoDarkName();
    if (!fileExists(name)) {
        // Forgotten, so that a later call for this name goes through the full load again.
        autoChosen_.clear();
        const MsgResult answer = ui().msgBox(
            {"Für die Einstellung von Belichtungszeit, Temperatur und Binning wurde keine passende "
             "Darkframedatei gefunden!\r\rGesucht wurde nach Datei: '" +
                 name + "'\r\rWollen sie ohne Dunkelbildkorrektur belichten?",
             "", MsgButtons::OkCancel, MsgIcon::None, 1});
        if (answer != MsgResult::Ok)
            return false;
        darkOff();
        return true;
    }
    // The same setting as the last confirmed choice, and that dark still active:
    // nothing to load.
    if (name == autoChosen_ && camWindowState().DFCheck && w_.objDarkFrame.FileName == name &&
        w_.objDarkFrame.holdsPicture())
        return true;
    // Loaded aside, so the dark in use is replaced only once the new one is known to hold a
    // picture.
    CCDFrame dark;
    {
        Busy busy(w_);
        dark = LoadCCDFrame(name, 1);
    }
    if (!dark.holdsPicture()) {
        autoChosen_.clear();
        w_.showCapMsg(kDark.invalid, true, false);
        darkOff();
        return false;
    }
    // Picture and FileName come before path and tick: clickCheck() then finds the path equal to
    // FileName and doesn't read the file a second time.
    dark.FileName = name;
    w_.objDarkFrame = std::move(dark);
    setTxtDarkFrame(name);
    setChkDF(true);
    // Written directly too, because setChkDF(true) does nothing on a box already ticked while the
    // switch itself may be off.
    camWindowState().DFCheck = true;
    mirror();
    EnableNotNegFields();
    // Remembered only after success; the next call with the same name can then return early
    // without loading.
    autoChosen_ = name;
    return true;
}

void CorrectionTab::chkDAutoSel_Click()
{
    if (chkDAutoSel)
        ui().message("Autoselect wir bei jeder Änderung von Binning, Belichtungszeit, oder Temperatur "
                     "versuchen,\rEine passende Dunkeldatei zu finden und dieses ggfls. zuweisen.\rDie "
                     "Dateisuche im Verzeichnis, welchens unter EInstellungen/Verzeichnsvorgabe bei "
                     "Korrekturverzeichnis angegeben ist. \rIn diesem verzeichnis wird eine Datei gesucht, "
                     "die wie folgt aufgebaut ist:\rdssssbbbtt");
    chkDFVisible = chkDAutoSel;
    txtDarkFrameVisible = chkDFVisible;
}

// ---- offset against negative values ----

void CorrectionTab::chkNotNegValues_Click()
{
    settings().DFNoNegValues = chkNotNegValues;
    EnableNotNegFields();
}

void CorrectionTab::EnableNotNegFields()
{
    // Without a dark, all three controls are disabled, whatever DFNoNegValues says; the setting
    // itself is kept. With a dark, the tick box is enabled, and the offset and its label follow
    // the setting.
    const bool dark = camWindowState().DFCheck;
    txtDFNoNegOffsetEnabled = settings().DFNoNegValues && dark;
    chkNotNegValuesEnabled = dark;
    Label10Enabled = txtDFNoNegOffsetEnabled;
}

void CorrectionTab::txtDFNoNegOffset_Change()
{
    // An empty or half-typed entry leaves the last valid offset in the settings.
    if (IsNumeric(txtDFNoNegOffset))
        settings().DFNoNegOffset = CSng(txtDFNoNegOffset);
}

int CorrectionTab::txtDFNoNegOffset_KeyPress(int key)
{
    return NumKeyFilter(key, true, false);
}

void CorrectionTab::txtDFNoNegOffset_LostFocus()
{
    // The adapter is needed just for this call. The check works on the tab's text, with 0 and
    // 65536 as limits.
    OffsetBox box(*this);
    CheckTextRange(box, 0.0f, 65536.0f);
}

// ---- pixel correction ----

void CorrectionTab::chkPixKorr_Click(int index)
{
    auto& t = cameraTables();
    // The setter has checked the index against the number of boxes; the table has a size of its
    // own and needs its own test.
    if (index < 0 || static_cast<size_t>(index) >= t.PixKorr.size()) {
        w_.setFormCaption();
        return;
    }
    const bool ticked = chkPixKorr[static_cast<size_t>(index)];
    t.PixKorr[static_cast<size_t>(index)] = ticked;
    const PixKorrSet* set = t.pixKorrSet(index);
    // The question comes only for a set that is there but empty; a null set raises none.
    if (ticked && set && set->empty()) {
        const MsgResult answer =
            ui().msgBox({"Es liegen keine Korrekturinformationen für dieses Binning vor, wollen sie die "
                         "Pixelkorrektur jetzt einstellen?!",
                         "", MsgButtons::YesNo, MsgIcon::None, 1});
        // Without an installed editor callback, Yes is handled like No, and the tick is taken
        // back.
        if (answer == MsgResult::Yes && openPixKorrEditor) {
            openPixKorrEditor(index);
            loadPixKorrInfo();
        } else {
            // Runs this handler again with the box unticked; that pass asks nothing, so the
            // recursion ends there.
            setChkPixKorr(index, false);
            t.PixKorr[static_cast<size_t>(index)] = false;
        }
    }
    w_.setFormCaption();
}

void CorrectionTab::loadPixKorrInfo()
{
    auto& t = cameraTables();
    // MaxBinning serves as the last index, itself included: a value of 3 shows boxes 0 to 3, given
    // that many boxes. The minimum keeps the index inside the fixed arrays.
    const int last = std::min<int>(t.MaxBinning, kPixKorrBoxes - 1);
    // Without a current camera the loop doesn't start, and no box is shown or changed.
    for (int i = 0; i <= last && t.current(); ++i) {
        chkPixKorrVisible[static_cast<size_t>(i)] = true;
        if (LoadPixKorrFile(static_cast<int16_t>(i)))
            setChkPixKorr(i, t.pixKorrOn(i));
    }
}

// ---- the window's load ----

void CorrectionTab::loadFromSettings()
{
    const auto& st = camWindowState();
    const auto& s = settings();
    // Copied first, because st refers to the live state and the setters below write to it.
    const bool dark = st.DFCheck, flat = st.FFCheck, notNeg = s.DFNoNegValues;
    // The paths of this run, or those the last run ended with.
    const std::string ffFile = st.FFFile.empty() ? s.FFFile : st.FFFile;
    const std::string dfFile = st.DFFile.empty() ? s.DFFile : st.DFFile;
    // The paths go in before the ticks: ticking with an empty path would open the file choice
    // while the window loads.
    setTxtFFFrame(ffFile);
    setTxtDarkFrame(dfFile);
    setChkDF(dark);
    setChkFF(flat);
    setChkNotNegValues(notNeg);
    setTxtDFNoNegOffset(CStrSingle(s.DFNoNegOffset));
    // Called in any case, as setters given an unchanged value don't run their handlers.
    EnableNotNegFields();
    mirror();
}

// ---- what the pixel-correction editor needs of the window ----

void takeCorrectionPicture(CamWindow& w, bool dark)
{
    ExposureRunningScope running; // the recording is an exposure too
    // Always the full picture, also after a sub-frame start.
    camWindowState().Ausschnitt = false;
    // Written for both kinds, so a flat takes back what an earlier dark has set.
    acquisitionState().NoShutterAc = dark;
    EinzelBild(w, false, false, false);
}

namespace {

// The camera window while it is open.
CamWindow* openCameraWindow()
{
    auto& forms = mainWindowLink().openForms;
    // The list of forms is itself a callback; while it is unset, the window counts as closed.
    if (!forms)
        return nullptr;
    for (PicForm* f : forms())
        if (auto* w = dynamic_cast<CamWindow*>(f); w && w->loaded())
            return w;
    return nullptr;
}

} // namespace

void installPixKorrEditorLinks()
{
    auto& links = pixKorrEditorLinks();
    links.takeDarkPicture = [] {
        CamWindow* w = openCameraWindow();
        if (!w) {
            // The dark needs the camera: the camera window opens as its menu item does.
            if (auto& show = mainLink().hooks.showCameraWindow)
                show();
            // Looked up again, as the hook may be unset or may not have led to a loaded window.
            w = openCameraWindow();
        }
        // One picture at a time: not while the window exposes.
        if (!w || camWindowState().ExposureRunning)
            return CCDFrame{};
        takeCorrectionPicture(*w, true);
        if (w->changed)
            w->changed();
        // The editor gets a copy of the picture; an empty frame means that none was taken.
        return w->objCCDFrame;
    };
    links.exposureTime = [] { return acquisitionState().IntTime; };
    links.setDarkSubtraction = [](bool on, const CCDFrame& dark) {
        CamWindow* w = openCameraWindow();
        auto& st = camWindowState();
        if (on) {
            // The camera window subtracts its own dark: it takes the editor's.
            st.DFFile = dark.FileName;
            // With no window open, only the file name and the switch are kept, and
            // loadFromSettings() picks them up later. With one, the picture is set before path and
            // tick, so that clickCheck() has no reason to read the file.
            if (w) {
                w->objDarkFrame = dark;
                w->correction.setTxtDarkFrame(dark.FileName);
            }
        }
        if (w)
            w->correction.setChkDF(on);
        // Set directly after the box, so the switch follows even with no window open or with the
        // box already in that state.
        st.DFCheck = on;
        if (w && w->changed)
            w->changed();
    };
    links.refreshCameraCaption = [] {
        if (CamWindow* w = openCameraWindow()) {
            w->setFormCaption();
            if (w->changed)
                w->changed();
        }
    };
}

} // namespace kov
