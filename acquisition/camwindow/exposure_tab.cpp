/*
 * Holds the rules behind the exposure controls without knowing any widget. Leaving the time box,
 * picking a list entry and pressing a quick button all pass through takeIntegration(), which keeps
 * the settings and the acquisition state on the same exposure time. A wish for the focus is kept
 * as a flag until the page collects it with takeIntegrationFocus(). Quicksave() picks a name,
 * writes the window's picture and reports success only when the file on disk has changed. The
 * header texts go straight to the default frame or the settings.
 */
#include "acquisition/camwindow/exposure_tab.h"

#include <sys/stat.h>

#include <filesystem>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/waits/input_checks.h"
#include "display/model/picture_views.h"
#include "frame/record/frame_globals.h"
#include "platform/services.h"

namespace kov {

namespace {

constexpr float kIntegrationMax = 99999;
constexpr int32_t kLastQuicksaveNumber = 32000;

// The exposure-time box as the range check sees it.
class IntegrationBox : public TextControl {
public:
    // Keeps references to the tab's own text and flag, so whatever the range check sets arrives in
    // the tab directly. The object must not outlive the call it is made for.
    IntegrationBox(std::string& text, bool& focus) : text_(text), focus_(focus) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void setFocus() override { focus_ = true; }

private:
    std::string& text_;
    bool& focus_;
};

// The first n characters of a UTF-8 text.
std::string leftChars(const std::string& s, size_t n)
{
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < n; ++count) {
        ++i;
        // Bytes whose top two bits are 10 continue a UTF-8 character. Skipping them takes "Ü" (C3
        // 9C) as one character, so the cut never falls inside it.
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

bool inRange(int index)
{
    return index >= 0 && index < kQuickSlots;
}

// What tells a file written now from one left as it was: a writer that
// replaces the file gives it a new inode, one that writes in place a new
// modification time.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file that is missing or cannot be queried gives the default stamp, with exists false. Seconds
// and nanoseconds are joined into one number, so two writes within the same second can still
// differ.
FileStamp stampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

} // namespace

// Reuses the picture's own name when its first four characters equal the prefix, and otherwise
// looks for a free number. With the prefix "abcd" and the counter at 7 it tries "abcd0008" first
// and "abcd0009" if that is taken. The counter belongs to the caller and keeps its advance, so the
// next search goes on from there. An empty name in the result means that none was free.
QuicksaveChoice quicksaveChoice(const std::string& fileName, const std::string& prefix,
                                const std::string& ext, int32_t& counter,
                                const std::function<bool(const std::string&)>& exists)
{
    // A picture that carries no name was never saved: it always gets a number.
    if (!fileName.empty() && leftChars(fileName, 4) == prefix)
        return {fileName, true};
    auto numbered = [&] { return prefix + Format(static_cast<int64_t>(counter), "0000") + "." + ext; };
    ++counter;
    std::string name = numbered();
    while (exists(name)) {
        // Ends the search in a full directory; without a limit the loop would run on for as long
        // as names are taken.
        if (counter >= kLastQuicksaveNumber)
            return {};
        ++counter;
        name = numbered();
    }
    return {name, false};
}

// ---- exposure time ----

int ExposureTab::cboIntegration_KeyPress(int& key)
{
    return NumKeyFilter(key, true, false);
}

void ExposureTab::cboIntegration_Click()
{
    cboIntegration_LostFocus();
}

void ExposureTab::cboIntegration_LostFocus()
{
    // An emptied box stands for one second, so the range check is not given an empty text.
    if (cboIntegration.empty())
        cboIntegration = "1";
    takeIntegration();
    if (w_.changed)
        w_.changed();
}

// The text is read only after the check, because the check can rewrite it through the box. What is
// still not numeric then counts as 0. Both targets get the same value, and setting just one would
// let the stored time and the time used for exposures drift apart.
void ExposureTab::takeIntegration()
{
    IntegrationBox box(cboIntegration, focusIntegration_);
    CheckComboRange(box, 0, kIntegrationMax);
    const float value = IsNumeric(cboIntegration) ? CSng(cboIntegration) : 0.f;
    settings().Integrationszeit = value;
    acquisitionState().IntTime = value;
}

// Clears the request as it returns it, so one refused value moves the focus once.
bool ExposureTab::takeIntegrationFocus()
{
    const bool f = focusIntegration_;
    focusIntegration_ = false;
    return f;
}

// ---- quick settings ----

void ExposureTab::quickSetFace(int i)
{
    if (!inRange(i))
        return;
    const auto& q = settings().QuickSetting;
    const auto k = static_cast<size_t>(i);
    const std::string& description = q.ToolTippText[k];
    auto& face = cmdQuickSet[k];
    // The button has room for one character, so the full description goes into the tooltip. "Mond"
    // with binning 1 and 5 seconds gives the caption "M" and the tooltip "Mond ( Binning: 1
    // Integration: 5s )".
    face.caption = leftChars(description, 1);
    face.toolTip = description + " ( Binning: " + CStr(q.Binning[k]) +
                   " Integration: " + CStrSingle(q.Integration[k]) + "s )";
}

void ExposureTab::loadQuickButtons()
{
    for (int i = 0; i < kQuickSlots; ++i)
        quickSetFace(i);
}

void ExposureTab::cmdQuickSet_Click(int index)
{
    if (!inRange(index))
        return;
    const auto k = static_cast<size_t>(index);
    for (size_t i = 0; i < cmdQuickSet.size(); ++i)
        cmdQuickSet[i].bold = i == k;
    const auto& q = settings().QuickSetting;
    // Takes the stored time through the text and takeIntegration(), so it meets the same limits as
    // a typed one.
    cboIntegration = CStrSingle(q.Integration[k]);
    takeIntegration();
    // A binning the connected camera lacks leaves the binning as it is.
    if (q.Binning[k] < w_.cboBinning.size())
        w_.cboBinning_Click(q.Binning[k]);
    if (w_.changed)
        w_.changed();
}

void ExposureTab::cmdQuickSet_MouseDown(int index, int button)
{
    if (button != RightButton || !inRange(index))
        return;
    const auto k = static_cast<size_t>(index);
    auto& q = settings().QuickSetting;
    // Stays empty when no valid binning is selected; the index is tested first because it can be
    // negative.
    const std::string binning =
        w_.cboBinningIndex >= 0 && static_cast<size_t>(w_.cboBinningIndex) < w_.cboBinning.size()
            ? w_.cboBinning[static_cast<size_t>(w_.cboBinningIndex)]
            : std::string();
    const std::string prompt =
        "Möchten sie folgende Werte als Quicksetting setzen:\r\rBinning       : " + binning +
        "\rBelichtung: " + cboIntegration + "s\r\r\rBitte geben sie eine Beschreibung an:";
    const auto answer = ui().inputBox({prompt, "Einstellung für QuickSetting", q.ToolTippText[k]});
    // Cancelling and an empty description both leave the slot untouched, as nothing has been
    // written to it so far.
    if (!answer || answer->empty())
        return;
    q.ToolTippText[k] = *answer;
    q.Binning[k] = cameraTables().Binning;
    q.Integration[k] = acquisitionState().IntTime;
    quickSetFace(index);
    if (w_.changed)
        w_.changed();
}

// ---- quick save ----

void ExposureTab::Quicksave()
{
    CCDFrame& frame = w_.objCCDFrame;
    // A width of 0 marks a frame without a picture, so there is nothing to write.
    if (frame.Width == 0) {
        w_.showCapMsg("Die Vorschau enthält kein Bild!", true, false);
        return;
    }
    std::string path;
    std::string name;
    FileStamp before;
    try {
        const auto& s = settings();
        // The directory and the file name are joined without a separator, so this setting has to
        // end with one.
        const std::string dir = s.NewPictures;
        auto exists = [&](const std::string& n) {
            std::error_code ec;
            // The form with an error code does not throw; a path that cannot be examined counts as
            // not existing.
            return std::filesystem::exists(dir + n, ec);
        };
        const QuicksaveChoice choice =
            quicksaveChoice(frame.FileName, s.FilePrefix, s.FileExt.at(s.SerienFileFormat),
                            pictureWindowState().QuicksaveCounter, exists);
        if (choice.name.empty()) {
            // Every number is taken: a quick save never replaces a file it did not ask about.
            w_.showCapMsg("Kein freier Dateiname für die Schnellspeicherung in " + dir + " (bis Nummer " +
                              CStr(kLastQuicksaveNumber) + ")! Das Bild wurde nicht gespeichert.",
                          true, false);
            return;
        }
        name = choice.name;
        path = dir + name;
        // Only a reused name needs the question, since a numbered one has just been found free.
        // Cancelling leaves both the file and the frame's name as they were.
        if (choice.reused && exists(name) &&
            ui().msgBox(
                {"Datei existiert bereits! Überschreiben?", {}, MsgButtons::OkCancel, MsgIcon::None, 1}) ==
                MsgResult::Cancel)
            return;
        // Taken right before writing, so that any difference afterwards comes from this save and
        // not from an earlier one.
        before = stampOf(path);
        w_.writeCCDFrame(path);
    } catch (const std::exception& e) {
        // The picture was not saved: no success message for a file that may be an old one.
        ShowModuleError("Quicksave", e.what());
        return;
    }
    // Only a file written now counts as saved, not an old one the writer left alone.
    const FileStamp after = stampOf(path);
    // writeCCDFrame() can return without an exception and without a new file. The frame then keeps
    // its old name and no success is shown.
    if (!after.exists || after == before)
        return;
    // Stored without the directory, the form quicksaveChoice() compares with the prefix. The next
    // quick save of this picture therefore offers the same file again.
    frame.FileName = name;
    w_.setFormCaption();
    w_.showCapMsg("Bild gespeichert:" + path, false, false);
}

// ---- header texts ----

void ExposureTab::txtHeaderObjekt_Change()
{
    frameGlobals().objCCDDefaultFrame.Object = txtHeaderObjekt;
}

void ExposureTab::txtHeaderRem_Change()
{
    settings().Remarks = txtHeaderRem;
}

int ExposureTab::txtHeaderRem_KeyPress(int& key)
{
    // Turns the Return key (13) into a space (32), so typing cannot put a line break into the
    // remark.
    if (key == 13)
        key = 32;
    return key;
}

void ExposureTab::txtObserver_Change()
{
    frameGlobals().objCCDDefaultFrame.Observer = txtObserver;
}

void ExposureTab::txtOrigin_Change()
{
    frameGlobals().objCCDDefaultFrame.Origin = txtOrigin;
}

// The opposite direction to the change handlers: the fields are filled from the settings and the
// default frame. They are assigned directly, so no handler runs, and the exposure time is copied
// to the acquisition state here because takeIntegration() is not involved.
void ExposureTab::fillOnActivate()
{
    const auto& s = settings();
    cboIntegration = CStrSingle(s.Integrationszeit);
    acquisitionState().IntTime = s.Integrationszeit;
    const CCDFrame& header = frameGlobals().objCCDDefaultFrame;
    txtHeaderObjekt = header.Object;
    txtOrigin = header.Origin;
    txtObserver = header.Observer;
    txtHeaderRem = s.Remarks;
}

} // namespace kov
