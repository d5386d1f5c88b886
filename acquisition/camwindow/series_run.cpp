/*
 * Runs the series and repeat loops and keeps the tab's inputs in step with the settings. The input
 * handlers check a field and store it; the loops then read the settings, not the fields. The
 * series loop numbers its pictures after the highest one in the directory, exposes, saves and
 * waits out the interval, while the repeat loop exposes without saving. Both use SerieLaeuft and
 * the progress window's event text as the stop signal, looked at after each picture. Sub-frame
 * pictures open windows of their own, which are searched among the open forms before use, because
 * they may have been closed meanwhile.
 */
#include "acquisition/camwindow/series_run.h"

#include <algorithm>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/mosaic_run.h"
#include "acquisition/camwindow/series_files.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/event_sound.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "core/waits/input_checks.h"
#include "core/waits/wait.h"
#include "display/model/pic_protocol.h"
#include "frame/header/comment_lines.h"
#include "frame/io/picture_files.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "platform/ui_port.h"

namespace kov {

namespace {

constexpr const char* kMosaicOnePicture =
    "Die Mosaikaufnahme beinhaltet nur ein Bild, da die Werte 'Bilder/Position', 'Durchläufe', "
    "'X-Schritte' und 'Y-Schritte' auf 1 stehen! Erhöhen sie min. einen dieser Werte";

// A text field of the tab as the range checks see it.
class FieldControl : public TextControl {
public:
    FieldControl(std::string& text, std::string& focus, const char* name)
        : text_(text), focus_(focus), name_(name)
    {
    }
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    // Only notes the name; the page moves the real focus at its next refresh.
    void setFocus() override { focus_ = name_; }

private:
    // References into the tab: a correction made by the range check lands directly in the field,
    // and this object must not outlive the tab.
    std::string& text_;
    std::string& focus_;
    const char* name_;
};

// A text that CInt refuses with a KovError counts as 0, so leaving a box never raises for its
// content.
int16_t wholeOf(const std::string& text)
{
    try {
        return CInt(text);
    } catch (const KovError&) {
        return 0;
    }
}

// Without the dot, which seriesFileName adds; an index past the list gives "FIT".
std::string extensionOf(const Settings& s)
{
    return s.SerienFileFormat < s.FileExt.size() ? s.FileExt[s.SerienFileFormat] : std::string("FIT");
}

// The picture window activated last, when it is a picture window ("2").
PicForm* activePictureWindow()
{
    PicForm* f = mainWindowLink().ActivePicForm;
    return f && f->tag() == kTagPicture ? f : nullptr;
}

void statusPanel1(const std::string& text)
{
    if (auto* bar = commonState().sbStatusBar)
        bar->setPanelText(1, text);
}

} // namespace

SeriesTab::SeriesTab(CamWindow& w) : w_(w), mosaicTab_(std::make_unique<MosaicTab>(w))
{
    // A plain pointer to the object mosaicTab_ owns; whoever replaces it keeps ownership of the
    // replacement.
    mosaicSteps = mosaicTab_.get();
}
// Defined here because the header only declares MosaicTab, and unique_ptr needs the complete type
// to delete it.
SeriesTab::~SeriesTab() = default;

// Only suggestions: a typed 0 is within the range check too and makes the repeat run endless.
const std::vector<std::string>& SeriesTab::cboSAnzahlList()
{
    static const std::vector<std::string> list = {"1",   "2",   "3",   "4",   "5",   "6",  "8",
                                                  "10",  "15",  "20",  "30",  "40",  "50", "60",
                                                  "100", "150", "200", "300", "400", "500"};
    return list;
}

const std::vector<std::string>& SeriesTab::cboSerienIntervalList()
{
    static const std::vector<std::string> list = {"0",   "1",   "2",   "3",   "4",    "5",   "10",
                                                  "15",  "20",  "30",  "40",  "50",   "60",  "120",
                                                  "180", "240", "300", "600", "1800", "3600"};
    return list;
}

bool SeriesTab::startSerieEnabled(int index) const
{
    // Checked before the cast, where a negative index would become a huge one.
    if (index < 0 || index > 2)
        return false;
    return w_.startButtonsEnabled || cmdStartSerie[static_cast<size_t>(index)] == kStopCaption;
}

int SeriesTab::cboSAnzahl_KeyPress(int& key)
{
    return NumKeyFilter(key, true, true);
}

// The upper limit is the largest int16_t, the type wholeOf returns. The number is read after the
// check, which may have changed the text.
void SeriesTab::cboSAnzahl_LostFocus()
{
    FieldControl box(cboSAnzahl, focusRequest, "cboSAnzahl");
    CheckComboRange(box, 0, 32767);
    settings().SerienAnzahl = wholeOf(cboSAnzahl);
}

void SeriesTab::cboSerienInterval_LostFocus()
{
    FieldControl box(cboSerienInterval, focusRequest, "cboSerienInterval");
    CheckComboRange(box, 0, 32767);
    settings().SerienInterval = wholeOf(cboSerienInterval);
}

int SeriesTab::txtSerienDir_KeyPress(int key)
{
    return FileNameKeyFilter(key, true);
}

void SeriesTab::txtSerienDir_LostFocus()
{
    // A refused directory never reaches the settings, which keep the last accepted one.
    if (!CheckDirName(txtSerienDir)) {
        txtSerienDir = "/";
        focusRequest = "txtSerienDir";
        return;
    }
    settings().SerienPictures = txtSerienDir;
}

void SeriesTab::txtSubDir_Change(const std::string& text)
{
    txtSubDir = settings().SerienSubDir = text;
}

int SeriesTab::txtSubDir_KeyPress(int key)
{
    return FileNameKeyFilter(key, false);
}

void SeriesTab::cmdOpenSerie_Click()
{
    FileDialogRequest req;
    req.title = "Festlegen des Serienverzeichnisses";
    req.initialDir = settings().SerienPictures;
    // The name merely fills the dialog, which asks for a file; only the directory of the answer is
    // used, so the file need not exist.
    req.fileName = "00000001";
    req.filters = {"Serienaufnahme (*)"};
    req.filterIndex = 0;
    req.mustExist = false;
    req.confirmOverwrite = true;
    const auto chosen = ui().openFile(req);
    if (!chosen)
        return;
    txtSerienDir = GetPathOf(chosen->path);
    // Without this option the choice changes the field alone.
    if (settings().SetDirsAfterUse)
        settings().SerienPictures = txtSerienDir;
}

void SeriesTab::chkParkScope_Click(bool ticked)
{
    chkParkScope = ticked;
    w_.showCapMsg(std::string("Teleskopparken nach Serie : ") + (ticked ? "An" : "Aus"), false, false);
}

// Together with chkShutdown_Click this keeps one rule: a ticked shut-down implies ticked
// cooling-off. Unticking cooling-off therefore unticks the shut-down. The calls cannot circle,
// since each handler calls the other only for the opposite direction of its own tick, after
// storing its own field.
void SeriesTab::chkCooloff_Click(bool ticked)
{
    chkCooloff = ticked;
    if (!ticked && chkShutdown)
        chkShutdown_Click(false);
    w_.showCapMsg(std::string("Kühlung aus nach Serie : ") + (ticked ? "An" : "Aus"), false, false);
}

void SeriesTab::chkShutdown_Click(bool ticked)
{
    chkShutdown = ticked;
    // Ticking the shut-down brings the cooling-off with it; unticking it leaves the cooling-off as
    // it is.
    if (ticked && !chkCooloff)
        chkCooloff_Click(true);
    w_.showCapMsg(std::string("Shutdown nach Serie : ") + (ticked ? "An" : "Aus"), false, false);
}

void SeriesTab::cboShutdown_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kShutdownModes.size()))
        return;
    cboShutdown = index;
    settings().ShutdownMode = static_cast<uint8_t>(index);
}

// The kind of run is not stored and starts at the first entry; a stored shut-down mode beyond the
// list falls back to 0.
void SeriesTab::loadFromSettings()
{
    const auto& s = settings();
    cboMathFunktion = 0;
    cboShutdown = s.ShutdownMode < kShutdownModes.size() ? s.ShutdownMode : 0;
    cboSAnzahl = CStr(s.SerienAnzahl);
    cboSerienInterval = CStr(s.SerienInterval);
    txtSerienDir = s.SerienPictures;
    txtSubDir = s.SerienSubDir;
}

// The stored pointer is only compared with the open forms, never followed, as its window may be
// gone. Without an openForms callback it is returned unchecked.
PicForm* SeriesTab::LastPicWindow() const
{
    if (!lastPicWindow_ || !mainWindowLink().openForms)
        return lastPicWindow_;
    const auto forms = mainWindowLink().openForms();
    return std::find(forms.begin(), forms.end(), lastPicWindow_) != forms.end() ? lastPicWindow_ : nullptr;
}

// Hides a window the run opened (when it is still open) and forgets it.
void SeriesTab::forgetWindow(PicForm*& form)
{
    // The member is cleared first, so the window is forgotten on each way out, even when hiding it
    // fails.
    PicForm* f = form;
    form = nullptr;
    if (!f || !hidePicWindow)
        return;
    if (mainWindowLink().openForms) {
        const auto forms = mainWindowLink().openForms();
        if (std::find(forms.begin(), forms.end(), f) == forms.end())
            return;
    }
    try {
        hidePicWindow(f);
    } catch (const std::exception& e) {
        // A window that cannot be hidden stays in view; the run goes on.
        traceIgnoredError("SerienAufnahme", e.what());
    }
}

// Any event text in the progress window means stop; without such a window nothing can ask for it
// here.
bool SeriesTab::stopChannelEmpty() const
{
    const ProgressWindow* p = commonState().objMsgForm;
    return !p || p->lblEvent().empty();
}

// One sub-frame picture into its own window, placed over the preview; false
// when nothing was read out.
bool SeriesTab::takeSubPicture(const char* noDataMsg)
{
    auto& link = mainWindowLink();
    // EinzelBild hands back no window, so the new one is found by comparing the open forms before
    // and after it.
    const std::vector<PicForm*> open = link.openForms ? link.openForms() : std::vector<PicForm*>{};
    PicForm* active = link.ActivePicForm;
    EinzelBild(w_, true, true, false);
    lastPicWindow_ = nullptr;
    if (link.openForms) {
        // The picture window that was not open before.
        for (PicForm* f : link.openForms())
            if (f && f->tag() == kTagPicture && std::find(open.begin(), open.end(), f) == open.end())
                lastPicWindow_ = f;
    } else if (PicForm* opened = activePictureWindow(); opened != active) {
        lastPicWindow_ = opened;
    }
    eventPump().processEvents();
    // The series loop passes a message and ends when no picture came. The repeat loop passes null:
    // it hides its old window itself before the exposure and goes on in any case.
    if (noDataMsg) {
        forgetWindow(prevSubPicWindow_);
        if (!w_.lastPicture.holdsPicture()) {
            w_.showCapMsg(noDataMsg, false, false);
            return false;
        }
    }
    if (lastPicWindow_ && placeOverPreview)
        placeOverPreview(lastPicWindow_);
    return true;
}

void SeriesTab::SerienAufnahme(std::string dir, bool mosaic, const std::string& remark)
{
    auto& s = settings();
    auto& st = camWindowState();
    auto& acq = acquisitionState();
    dir = withSlash(dir);
    runFailed_ = false;
    int32_t n = 0;
    bool sub = false;
    // A mosaic gets its count from the mosaic steps and takes full frames; sub-frames are for
    // plain series only.
    if (mosaic) {
        n = mosaicSteps ? mosaicSteps->mosaicCount() : 0;
        if (n <= 0)
            return;
    } else {
        n = s.SerienAnzahl;
        sub = st.Ausschnitt;
    }
    const std::string ext = extensionOf(s);
    // Runs on every way out once created, early returns included. Its message call is guarded
    // because an exception leaving a destructor during unwinding would end the program.
    struct EndSteps {
        CamWindow& w;
        ~EndSteps()
        {
            w.busyPointer = false;
            try {
                w.showCapMsg("", false, false);
            } catch (const std::exception& e) {
                traceIgnoredError("SerienAufnahme", e.what()); // the run's state is reset all the same
            }
            camWindowState().SerieLaeuft = false;
        }
    };
    // Returns before EndSteps exists, so its empty message does not follow this one.
    if (n < 2 && !mosaic) {
        w_.showCapMsg("SerienAnzahl muß mindestens auf 2 stehen!", true, false);
        cboSAnzahl = "2";
        focusRequest = "cboSAnzahl";
        return;
    }
    EndSteps end{w_};
    try {
        // Only a notice: a mosaic of one picture is still taken.
        if (n < 2)
            w_.showCapMsg(kMosaicOnePicture, true, false);
        w_.busyPointer = true;
        int64_t m = 0;
        // A preview-only run touches no directory and counts from 1, as m stays 0.
        if (!st.OnlyPreview) {
            if (!CheckMakeDir(dir, false))
                return;
            dir = withSlash(dir);
            // With 00000012 as the highest name and n = 5, the loop runs i from 13 to 17 while the
            // status shows 1/5 to 5/5.
            m = highestSeriesNumber(filesInDirectory(dir), ext);
            // Numbers have eight digits. From m = 99999997 two more pictures fit; three would
            // reach 100000000 and are refused before the first exposure.
            if (m + n > kSeriesNumberMax) {
                ui().message("In diesem Verzeichnis kann keine Datei angelegt werden, da eine Datei " +
                             seriesFileName("", m + 1, ext) + "existiert!");
                return;
            }
        }
        st.SerieLaeuft = true;
        acq.SerienRest = static_cast<int16_t>(n);
        for (int64_t i = m + 1; i <= m + n; ++i) {
            // Taken before the exposure, so the interval runs from start to start of the pictures.
            const double t0 = secondsOfDay();
            w_.showCapMsg("Serienbild " + CStr(i - m) + "/" + CStr(n), false, false);
            if (sub) {
                if (!takeSubPicture("Bildausschnitt wurde nicht ausgelesen!")) {
                    st.SerieLaeuft = false;
                    break;
                }
                // Kept so that the next picture can hide this window; the last one of the run
                // stays in view.
                prevSubPicWindow_ = lastPicWindow_;
            } else {
                // Positions count from 0: with m = 12, picture 13 asks for position 0. The move
                // has to come before the exposure.
                if (mosaic)
                    mosaicSteps->MoveNextMosaik(static_cast<int32_t>(i - m - 1));
                EinzelBild(w_, false, true, false);
                // This exposure's own result: a picture discarded by a size
                // test leaves the previous preview in the window.
                if (!w_.lastPicture.holdsPicture()) {
                    w_.showCapMsg("Bild wurde nicht ausgelesen!", false, false);
                    st.SerieLaeuft = false;
                    break;
                }
                // Comments and number go into the frame before savePicture, or the file would lack
                // them.
                if (mosaic)
                    AddComment(w_.objCCDFrame, mosaicSteps->mosaicComment());
                if (!remark.empty())
                    AddComment(w_.objCCDFrame, remark);
                w_.objCCDFrame.AstroFlags = static_cast<int32_t>(i);
            }
            acq.SerienRest = static_cast<int16_t>(acq.SerienRest - 1);
            statusPanel1("Speichern Bild-Nr. " + CStr(i));
            if (!st.OnlyPreview && !savePicture(dir, i, ext, sub)) {
                // Nothing is written over, nothing goes on unsaved: the run
                // ends as failed, without the steps after a series.
                runFailed_ = true;
                st.SerieLaeuft = false;
                break;
            }
            // No pause follows the last picture. With an interval of 60 and 45 seconds used, the
            // wait is 15000 ms; with 59.5 used there is none.
            if (i != m + n) {
                const int32_t pause = seriesPauseMs(s.SerienInterval, elapsedSeconds(t0, secondsOfDay()));
                if (pause > 0) {
                    w_.showCapMsg("Intervalpause!", false, false);
                    WaitCountdown(pause, true, "Intervalpause");
                }
            }
            // The && with the old value keeps a stop set elsewhere during the picture or pause;
            // this line can end a run but never revive it.
            st.SerieLaeuft = stopChannelEmpty() && st.SerieLaeuft;
            if (!st.SerieLaeuft)
                break;
        }
        PlayEventSound("Int_end");
        w_.showCapMsg(st.SerieLaeuft ? "Serienaufnahme fertig!" : "Serienaufnahme gestoppt!", false, false);
        // Reached after a break as well, so a stopped mosaic also gets its closing call.
        if (mosaic)
            mosaicSteps->MoveNextMosaik(-1);
    } catch (const KovError& e) {
        PlayEventSound("Int_end");
        // The step that failed has said why (a stopped pause, a telescope
        // that did not move); the trace keeps the error itself.
        if (e.number() == 1004)
            w_.showCapMsg(e.description(), false, false);
        else
            traceIgnoredError("SerienAufnahme", e.description());
    } catch (const std::exception& e) {
        PlayEventSound("Int_end");
        // Errors of this kind mark the run as failed; a KovError above ends it without the mark.
        runFailed_ = true;
        ShowModuleError("SerienAufnahme", e.what());
    }
}

bool SeriesTab::savePicture(const std::string& dir, int64_t number, const std::string& ext, bool sub)
{
    const std::string file = seriesFileName(dir, number, ext);
    // The directory was read only at the start of the run, so a file that appeared since then is
    // caught here, just before writing.
    if (const std::string there = existingNameAnyCase(dir, GetFileOf(file)); !there.empty()) {
        w_.showCapMsg("Datei existiert bereits: " + dir + there + " - Serie wird beendet!", true, false);
        return false;
    }
    bool saved = false;
    try {
        // A full frame comes from the window's own frame. A sub-frame is written through its
        // picture window if that is still open and offers one, otherwise from lastPicture.
        if (!sub) {
            saved = SaveCCDFrame(w_.objCCDFrame, file);
        } else if (PicForm* win = LastPicWindow(); auto* holder = dynamic_cast<PicWindowHolder*>(win)) {
            holder->picWindow().writeCCDFrame(file); // raises when nothing was written
            saved = true;
        } else {
            // No picture window to save through: the picture itself is saved.
            saved = SaveCCDFrame(w_.lastPicture, file);
        }
    } catch (const KovError& e) {
        // The writers report a failure themselves and return false; a raised
        // error has not been shown yet.
        w_.showCapMsg(e.description(), true, false);
    }
    // Covers both a writer that returned false and one that raised; the caller ends the run on
    // false.
    if (!saved) {
        w_.showCapMsg("Nicht gespeichert: " + file + " - Serie wird beendet!", false, false);
        return false;
    }
    w_.showCapMsg("Gespeichert: " + file, false, false);
    return true;
}

void SeriesTab::RepeatAufnahme()
{
    auto& s = settings();
    auto& st = camWindowState();
    // The interval is fixed for the whole run, whereas the count is read from the settings on each
    // pass, so a change to it takes effect while the run goes.
    const int32_t p = s.SerienInterval;
    w_.busyPointer = true;
    st.SerieLaeuft = true;
    int32_t k = 0;
    try {
        do {
            ++k;
            std::string msg = "Wiederholung Nr.:  " + CStr(k);
            if (s.SerienAnzahl > 0)
                msg += " von: " + CStr(s.SerienAnzahl);
            w_.showCapMsg(msg, false, false);
            const double t0 = secondsOfDay();
            if (st.Ausschnitt) {
                // The window of the picture before is hidden ahead of the new exposure, which then
                // opens its own.
                forgetWindow(lastPicWindow_);
                takeSubPicture(nullptr);
            } else {
                EinzelBild(w_, false, true, false);
            }
            // Pauses only when another picture follows: after the first and second of three, and
            // after each one when the count is 0.
            if (k < s.SerienAnzahl || s.SerienAnzahl == 0) {
                w_.showCapMsg("Intervallpause!", false, false);
                // Events are handled before the pause is worked out, so the time they take is part
                // of the interval.
                eventPump().processEvents();
                const int32_t pause = repeatPauseMs(p, elapsedSeconds(t0, secondsOfDay()));
                if (pause > 0)
                    WaitCountdown(pause, true, "Intervallpause");
            }
            st.SerieLaeuft = stopChannelEmpty() && st.SerieLaeuft;
            w_.RefreshPicture(false);
            // A repeat of a given count ends after its last picture.
        } while (st.SerieLaeuft && (s.SerienAnzahl == 0 || k < s.SerienAnzahl));
    } catch (const KovError& e) {
        // A stopped interval pause (1004) ends the run as the status line
        // tells; anything else is shown before the run ends.
        if (e.number() != 1004)
            ShowModuleError("RepeatAufnahme", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("RepeatAufnahme", e.what());
    }
    // The errors caught above come through here too, so the pointer and the run state are reset
    // after them as well.
    w_.busyPointer = false;
    w_.showCapMsg("", false, false);
    // Stopped in picture 2 of 3, k is 2 and the run reads as broken off. An endless run reads so
    // each time, since k is at least 1 and the count 0.
    if (k == s.SerienAnzahl) {
        PlayEventSound("Int_end");
        w_.showCapMsg("Repeat-Aufnahme fertig!", false, false);
    } else {
        w_.showCapMsg("Repeat-Aufnahme abgebrochen (siehe Statuszeile!)", false, false);
    }
    st.SerieLaeuft = false;
    forgetWindow(lastPicWindow_);
}

} // namespace kov
