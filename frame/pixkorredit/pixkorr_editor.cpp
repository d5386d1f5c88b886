/*
 * Holds the rules for editing the correction file of one binning, the switches of the binnings and
 * the dark frame, without touching a control. Form_Load reads the switches and then shows a
 * binning; from there lstFileLines is the working copy, changed_ marks it as unsaved, and
 * savePixKorrFile() is its way back to file_. Switching the binning, OK and Abbruch all pass
 * through that save. The switches write to the shared camera tables, the dark frame to the frame
 * globals, and both reach the camera window through pixKorrEditorLinks().
 */
#include "frame/pixkorredit/pixkorr_editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "frame/io/picture_files.h"
#include "frame/pixkorr/pixkorr.h"
#include "frame/pixkorr/pixkorr_edit.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

PixKorrEditor::PixKorrEditor(LineEditor editLine) : editLine_(std::move(editLine)) {}

// Ties the busy pointer to a scope: the destructor turns it off even when loading throws. With no
// setBusy given, both ends do nothing.
PixKorrEditor::Busy::Busy(PixKorrEditor& e) : editor(e)
{
    if (editor.setBusy)
        editor.setBusy(true);
}

PixKorrEditor::Busy::~Busy()
{
    if (editor.setBusy)
        editor.setBusy(false);
}

// Highest index in the binning list, or -1 without a camera. With BinningCount 6 it is min(5, 3) =
// 3, with 2 it is 1.
int PixKorrEditor::lastListed() const
{
    const KameraInfo* cam = cameraTables().current();
    if (!cam)
        return -1;
    return std::min<int>(cam->BinningCount - 1, kPixKorrListedBinnings - 1);
}

// ---- opening ----

void PixKorrEditor::Form_Load(std::optional<int> binning)
{
    changed_ = false;
    lstFileLines.clear();
    lstFileLinesIndex = -1;
    loadPixKorrInfo();
    fillBinnings(binning.value_or(cameraTables().Binning));
}

// Lists the current camera's binnings and shows the one nearest to preferred: with last at 3, a
// preferred 5 shows 3.
void PixKorrEditor::fillBinnings(int preferred)
{
    auto& t = cameraTables();
    const int last = lastListed();
    cboBinning.clear();
    for (int i = 0; i <= last; ++i)
        cboBinning.push_back(t.bin(t.AktTyp, i).Name);
    // Without a camera the upper bound would lie below 0, which std::clamp does not allow.
    if (last < 0)
        return;
    // Only the list's choice is lowered: the camera keeps its binning.
    cboBinning_Click(std::clamp(preferred, 0, last));
}

void PixKorrEditor::loadPixKorrInfo()
{
    auto& t = cameraTables();
    chkPixKorrEnabled.fill(false);
    if (!t.current())
        return;
    // MaxBinning is used as an index, so 3 enables the four switches 0 to 3; the rest stay
    // disabled.
    const int last = std::min<int>(t.MaxBinning, kPixKorrSwitches - 1);
    for (int i = 0; i <= last; ++i) {
        chkPixKorrEnabled[static_cast<size_t>(i)] = true;
        // Ticks follow the camera table only where the file could be loaded; setChkPixKorr() runs
        // the click handler just where the tick differs.
        if (LoadPixKorrFile(static_cast<int16_t>(i)))
            setChkPixKorr(i, t.pixKorrOn(i));
    }
}

// ---- the shown file ----

void PixKorrEditor::cboBinning_Click(int index)
{
    if (guard_)
        return;
    // Saved first, while shown_, file_ and lblHeader still describe the old list.
    if (savePixKorrFile(true)) {
        cboBinningIndex = index;
        shown_ = index;
        file_ = pixKorrFilePath(index);
        loadPixPorrFile();
    } else {
        guard_ = true;
        cboBinningIndex = shown_;
        guard_ = false;
    }
}

// Replaces the list by the contents of file_. A missing file is first created with just its
// header, built from the width and height of the shown binning.
void PixKorrEditor::loadPixPorrFile()
{
    auto& t = cameraTables();
    const BinningInfo& bin = t.bin(t.AktTyp, shown_);
    const std::string header = pixKorrHeader(bin.Width, bin.Height);
    if (!fileExists(file_)) {
        try {
            WritePixKorrFile(file_, header, {});
        } catch (const KovError& e) {
            // Saving the list reports it; reading shows an empty list.
            writeTraceFile("loadPixPorrFile: " + e.description());
        }
    }
    lstFileLines.clear();
    lstFileLinesIndex = -1;
    lblHeader = header;
    const auto text = readPixKorrFile(file_);
    if (!text)
        return;
    if (text->firstLine != header) {
        ui().message("Falscher Headereintrag! Fehler wurde korrigiert.");
        // The corrected header is so far only in lblHeader; marking the list as changed gets it
        // written at the next save.
        changed_ = true;
        // A first line that is no header at all is a correction line: it stays.
        if (text->firstLine.empty() || text->firstLine.front() != 'H')
            lstFileLines.push_back(text->firstLine);
    }
    lstFileLines.insert(lstFileLines.end(), text->lines.begin(), text->lines.end());
}

bool PixKorrEditor::savePixKorrFile(bool ask)
{
    // Reset on each call, so that cmdOk_Click() sees the outcome of its own save.
    writeFailed_ = false;
    if (!changed_ || shown_ < 0)
        return true;
    if (ask && ui().msgBox({"Wollen sie die Änderungen speichern?", "", MsgButtons::YesNo, MsgIcon::None,
                            1}) == MsgResult::No) {
        // No gives up the changes: the list counts as unchanged although it still shows them.
        changed_ = false;
        return true;
    }
    try {
        WritePixKorrFile(file_, lblHeader, lstFileLines);
    } catch (const KovError& e) {
        writeFailed_ = true;
        ui().message("Die Pixelkorrektur konnte nicht gespeichert werden!\r" + e.description());
        return false;
    }
    // Cleared as soon as the file is written. A file without a usable entry still makes this call
    // return false, but a repeated call finds nothing to save and returns true.
    changed_ = false;
    return LoadPixKorrFile(static_cast<int16_t>(shown_));
}

// ---- the list ----

void PixKorrEditor::editLine(int index, const std::string& newLine)
{
    const bool append = index < 0 || index >= static_cast<int>(lstFileLines.size());
    const std::string& line = append ? newLine : lstFileLines[static_cast<size_t>(index)];
    const auto result = editLine_ ? editLine_(line, lblHeader) : std::nullopt;
    if (!result || result->empty())
        return;
    if (append) {
        lstFileLines.push_back(*result);
        lstFileLinesIndex = static_cast<int>(lstFileLines.size()) - 1;
    } else {
        lstFileLines[static_cast<size_t>(index)] = *result;
    }
    // Set even if the line comes back unaltered, as the texts are not compared.
    changed_ = true;
}

void PixKorrEditor::cmdNewLine_Click()
{
    editLine(-1, "P");
}

void PixKorrEditor::cmdEdit_Click()
{
    if (lstFileLines.empty()) {
        cmdNewLine_Click();
        return;
    }
    if (lstFileLinesIndex < 0)
        lstFileLinesIndex = 0;
    lstFileLines_DblClick();
}

void PixKorrEditor::lstFileLines_DblClick()
{
    // Without a selected line the editor starts empty, and its line is added.
    editLine(lstFileLinesIndex, "");
}

void PixKorrEditor::cmdDelLine_Click()
{
    if (lstFileLinesIndex < 0 || lstFileLinesIndex >= static_cast<int>(lstFileLines.size())) {
        ui().message("Bitte markieren sie eine Zeile.");
        return;
    }
    if (ui().msgBox({"Zeile wirklich löschen ?", "Zeile löschen", MsgButtons::YesNo, MsgIcon::None, 1}) !=
        MsgResult::Yes)
        return;
    changed_ = true;
    lstFileLines.erase(lstFileLines.begin() + lstFileLinesIndex);
    lstFileLinesIndex = -1;
}

void PixKorrEditor::cmdDelAll_Click()
{
    if (ui().msgBox({"Wollen sie wirklich alle Einträge löschen?", "", MsgButtons::YesNo, MsgIcon::None,
                     1}) != MsgResult::Yes)
        return;
    lstFileLines.clear();
    lstFileLinesIndex = -1;
    changed_ = true;
}

// ---- leaving ----

bool PixKorrEditor::cmdOk_Click()
{
    // Tells two cases apart: lines of which none is usable keep the window open, while an empty
    // list does not.
    const bool empty = lstFileLines.empty();
    const bool usable = savePixKorrFile(false);
    // An empty list gives no usable entry and still closes; a file that could
    // not be written keeps the window open with the list.
    return usable || (empty && !writeFailed_);
}

bool PixKorrEditor::cmdAbbruch_Click()
{
    return savePixKorrFile(true);
}

// ---- correction switches ----

void PixKorrEditor::setChkPixKorr(int index, bool ticked)
{
    // An equal value ends here, which also stops the recursion when chkPixKorr_Click() unticks its
    // own switch.
    if (index < 0 || index >= kPixKorrSwitches || chkPixKorr[static_cast<size_t>(index)] == ticked)
        return;
    chkPixKorr[static_cast<size_t>(index)] = ticked;
    chkPixKorr_Click(index);
}

// Passes the tick to the camera table and, if the binning's set is empty, offers to edit its list
// at once. A null set asks nothing.
void PixKorrEditor::chkPixKorr_Click(int index)
{
    auto& t = cameraTables();
    const auto i = static_cast<size_t>(index);
    const bool ticked = chkPixKorr[i];
    if (i < t.PixKorr.size())
        t.PixKorr[i] = ticked;
    const PixKorrSet* set = t.pixKorrSet(index);
    if (ticked && set && set->empty()) {
        const MsgResult answer =
            ui().msgBox({"Es liegen keine Korrekturinformationen für dieses Binning vor, wollen sie die "
                         "Pixelkorrektur jetzt einstellen?!",
                         "", MsgButtons::YesNo, MsgIcon::None, 1});
        // Stays false on No, for a binning without a list such as index 5, and when the shown list
        // could not be left; each of these unticks the switch again.
        bool edited = false;
        if (answer == MsgResult::Yes && index <= lastListed()) {
            // Yes edits the list of this binning: the shown one is left first,
            // with the usual question about its changes.
            if (shown_ != index)
                cboBinning_Click(index);
            if (shown_ == index) {
                cmdEdit_Click();
                loadPixKorrInfo();
                edited = true;
            }
        }
        if (!edited) {
            // Runs this handler once more with the tick gone, so no second question comes.
            setChkPixKorr(index, false);
            if (i < t.PixKorr.size())
                t.PixKorr[i] = false;
        }
    }
    if (auto& refresh = pixKorrEditorLinks().refreshCameraCaption)
        refresh();
}

// ---- dark frame ----

void PixKorrEditor::setChkDF(bool ticked)
{
    if (chkDF == ticked)
        return;
    chkDF = ticked;
    chkDF_Click();
}

void PixKorrEditor::chkDF_Click()
{
    auto& dark = frameGlobals().objCCDDarkFrame;
    // A tick without a file asks for one. The nested open call finds chkDF already true, so its
    // setChkDF(true) does nothing and it loads the frame itself.
    if (chkDF && !fileExists(txtDarkFrame)) {
        cmdOpenDarkFrameFile_Click();
        if (!fileExists(txtDarkFrame))
            setChkDF(false);
    } else if (!txtDarkFrame.empty() && txtDarkFrame != dark.FileName) {
        {
            Busy busy(*this);
            dark = LoadCCDFrame(txtDarkFrame, 1);
        }
        dark.FileName = txtDarkFrame; // the whole path: the same text loads nothing again
        // Width 0 counts as a failed load. The path is cleared before unticking, so the nested
        // chkDF_Click() does not try it again.
        if (dark.Width == 0) {
            txtDarkFrame.clear();
            setChkDF(false);
        }
    }
    if (auto& set = pixKorrEditorLinks().setDarkSubtraction)
        set(chkDF, dark);
}

void PixKorrEditor::cmdOpenDarkFrameFile_Click()
{
    auto& s = settings();
    try {
        FileDialogRequest req;
        req.title = "Auswahl des DarkFrame-Datei";
        req.initialDir = s.SystemPictures;
        req.filters = dialogFilters(s.OpenFileFilter);
        req.filterIndex = seriesTypeInOpenFilter();
        req.mustExist = true;
        const auto chosen = ui().openFile(req);
        if (!chosen || chosen->path.empty())
            return;
        const std::string path = chosen->path;
        txtDarkFrame = path;
        setChkDF(true); // loads the file when the box was not ticked yet
        auto& dark = frameGlobals().objCCDDarkFrame;
        // True when the box was ticked before, because setChkDF() then did nothing; otherwise
        // chkDF_Click() has loaded this path already.
        if (dark.FileName != path) {
            Busy busy(*this);
            dark = LoadCCDFrame(path, 1);
        }
        dark.FileName = path;
    } catch (const std::exception& e) {
        // A failed choice ends without a message; the loader has said what went wrong.
        writeTraceFile(std::string("cmdOpenDarkFrameFile_Click: ") + e.what());
    }
}

void PixKorrEditor::cmdDarkframe_Click()
{
    auto& s = settings();
    auto& links = pixKorrEditorLinks();
    try {
        std::string dir = s.SystemPictures;
        if (!CheckMakeDir(dir, true))
            return;
        FileDialogRequest req;
        req.title = "Festlegen der Darkfield-Datei";
        req.initialDir = s.SystemPictures;
        // The suggested name ends in milliseconds: 0.5 s gives 500.
        const float seconds = links.exposureTime ? links.exposureTime() : s.Integrationszeit;
        req.fileName = "DF" + Format(clock().localTime(), "_hhnnss_") + CStrSingle(seconds * 1000.0f);
        req.filters = dialogFilters(s.SaveFileFilter);
        req.filterIndex = seriesTypeInSaveFilter();
        req.mustExist = false;
        req.confirmOverwrite = false;
        const auto chosen = ui().openFile(req);
        if (!chosen || chosen->path.empty())
            return;
        // The writer goes by the extension: a bare name takes the chosen type's.
        const std::string path = withSaveFilterExtension(chosen->path, chosen->filterIndex + 1);

        // The emptied path keeps chkDF_Click() from loading anything, so unticking just switches
        // the subtraction off before the picture is taken.
        txtDarkFrame.clear();
        setChkDF(false);
        CCDFrame picture;
        if (links.takeDarkPicture) {
            Busy busy(*this);
            picture = links.takeDarkPicture();
        }
        // Ticked only when the file holds the dark: a later start loads it from there.
        if (picture.holdsPicture() && SaveCCDFrame(picture, path)) {
            // Name, frame and path agree before the tick, so chkDF_Click() finds the frame loaded
            // and does not read the file back.
            picture.FileName = path;
            frameGlobals().objCCDDarkFrame = std::move(picture);
            txtDarkFrame = path;
            setChkDF(true);
        } else {
            setChkDF(false);
            txtDarkFrame.clear();
        }
    } catch (const KovError& e) {
        ShowModuleError("cmdDarkFrame_Click", e.description(), "");
    } catch (const std::exception& e) {
        ShowModuleError("cmdDarkFrame_Click", e.what(), "");
    }
}

} // namespace kov
