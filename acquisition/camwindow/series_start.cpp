// The start buttons of the "Serien" and "Mosaik" tabs and the "Repeat"
// button: the kind of the run, the checks, the multi-series run over the
// settings' table and the steps after a run.
#include <algorithm>
#include <memory>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/series_files.h"
#include "acquisition/camwindow/series_run.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/progress/msg_form.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "core/waits/wait.h"
#include "display/model/main_link.h"
#include "frame/math/math_state.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/key_state.h"
#include "platform/services.h"
#include "platform/ui_port.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

// Error 1001: the run ends without its after-run steps; the boxes before it
// told the user why.
struct SeriesTab::RunAbort {
    std::string description;
};

namespace {

constexpr const char* kAllCancelled = "Alle Serien wurden abgebrochen!";

bool stopChannelHas(const char* word)
{
    const ProgressWindow* p = commonState().objMsgForm;
    return p && p->lblEvent().find(word) != std::string::npos;
}

void clearStopChannel()
{
    if (ProgressWindow* p = commonState().objMsgForm)
        p->setLblEvent("");
}

// The progress window's caption (its title and its caption line).
void showInProgressCaption(const std::string& text)
{
    if (auto* window = commonState().objMsgForm)
        window->setCaption(text);
}

bool askGoOn(const std::string& text)
{
    return ui().msgBox({text, "Mehrfachserie abbrechen?", MsgButtons::YesNo, MsgIcon::None, 1}) ==
           MsgResult::Yes;
}

} // namespace

void SeriesTab::cmdStartSerie_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    const auto button = static_cast<size_t>(index);
    // A running series can always be stopped, whatever the dark frame's check
    // would say about a new start.
    if (cmdStartSerie[button] == kStopCaption) {
        keyState().forgetPresses(); // the pending Escape is discarded
        const std::string what = index == 2 ? "Wiederholung" : "Serie";
        if (ui().msgBox({what + " wird nach Ende des nächsten Bildes beendet!", "", MsgButtons::OkCancel,
                         MsgIcon::None, 1}) == MsgResult::Ok)
            camWindowState().SerieLaeuft = false;
        return;
    }
    if (!w_.correction.CheckDark())
        return;
    keyState().forgetPresses(); // an Escape from before must not stop the run
    auto& s = settings();
    auto& st = camWindowState();
    // One run or picture on the camera at a time: a start arriving while one
    // goes (another button, the automation) is refused.
    if (st.ExposureRunning)
        return;
    auto& acq = acquisitionState();
    auto& math = mathState();
    acq.NoShutterAc = false;
    st.Ausschnitt = false;
    st.OnlyPreview = false;
    math.SerienMathOp = kSerienNone;
    if (index != 0 && cboMathFunktion > 0) {
        ui().message("Hier ist nur die normale Serienaufnahme erlaubt. Serienaufnahme wird gesetzt!");
        cboMathFunktion = 0;
    }
    if (chkMSerie)
        cboMathFunktion = 0;
    switch (cboMathFunktion) {
    case 0:
        break;
    case 1:
        math.SerienMathOp = kSerienAdd;
        st.OnlyPreview = true;
        break;
    case 2:
        math.SerienMathOp = kSerienMean;
        st.OnlyPreview = true;
        break;
    case 3:
        math.SerienMathOp = kSerienMultiply;
        st.OnlyPreview = true;
        break;
    case 4:
        st.OnlyPreview = true;
        break;
    case 5:
        acq.NoShutterAc = true;
        break;
    case 6:
        st.Ausschnitt = true;
        break;
    case 7:
        st.Ausschnitt = true;
        acq.NoShutterAc = true;
        break;
    default:
        cboMathFunktion = 0;
    }
    if (index == 2)
        st.OnlyPreview = true;
    // A flat (or a dark cut to the sub-frame) that does not fit the pictures
    // would discard every one of them after its exposure: refused before.
    // (A multi-series run checks each row with the row's binning.)
    if (!(index == 0 && chkMSerie) && !correctionsFitWindow(w_))
        return;
    if (!st.OnlyPreview)
        acq.SerienRest = s.SerienAnzahl;
    if (txtSubDir.empty() && !st.OnlyPreview) {
        ui().message(
            "Das Feld 'SubDir' in der Registerkarte 'Serien' ist leer!\r\r Bitte tragen sie hier ein "
            "Unterverzeichnis (z.B. 'ngc300_1') ein, in dem die Serie gespeichert werden soll!");
        if (index != 1)
            focusRequest = "txtSubDir";
        return;
    }
    if (index != 2) {
        std::string hint;
        if (acq.NoShutterAc)
            hint = "Hinweis: Falls die Kamera einen Schutter besitzt, wird er nicht geöffnet!";
        if (st.Ausschnitt)
            hint = "Hinweis : Es wird nur der definierte Ausschnitt aufgenommen!";
        if (!hint.empty() &&
            ui().msgBox({hint + "\r\r", "", MsgButtons::OkCancel, MsgIcon::None, 1}) == MsgResult::Cancel)
            return;
    }
    const std::string dir = withSlash(withSlash(txtSerienDir) + txtSubDir);
    const int16_t anzahl = s.SerienAnzahl;
    const int16_t interval = s.SerienInterval;
    if (index == 2)
        s.SerienAnzahl = 0;

    try {
        st.ExposureRunning = true;
        w_.MenueVisible(false);
        cmdStartSerie[button] = kStopCaption;
        w_.setFormCaption();
        w_.preview.setSysprobPosition();
        w_.busyPointer = true;
        if (newProgressWindow) {
            auto window = newProgressWindow();
            commonState().objMsgForm = window.get();
            progress_ = std::move(window);
        } else {
            progress_ = std::make_shared<ScopedMsgForm>();
        }
        if (w_.changed)
            w_.changed();
        runSeries(index, dir);
        afterRun();
    } catch (const RunAbort&) {
        // The boxes before it told the user why; no steps after the run.
    } catch (const KovError& e) {
        ShowModuleError("cmdStartSerie_Click", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("cmdStartSerie_Click", e.what());
    }
    closeRun(anzahl, interval);
}

void SeriesTab::runSeries(int index, const std::string& dir)
{
    auto& st = camWindowState();
    auto& acq = acquisitionState();
    const bool multi = index == 0 && chkMSerie;
    if ((index == 0 || index == 1) && !multi) {
        if (!st.OnlyPreview && DirExists(dir) &&
            ui().msgBox({"Das Verzeichnis '" + dir +
                             "' existiert bereits!\r\rWollen sie trotzdem mit der Serie "
                             "fortfahren?",
                         "", MsgButtons::YesNo, MsgIcon::None, 1}) != MsgResult::Yes)
            throw RunAbort{"Das Verzeichnis '" + dir + "' existiert bereits!"};
        if (mathState().SerienMathOp != kSerienNone)
            w_.objCCDFrame.ValidMarker = {};
        SerienAufnahme(dir, index == 1, acq.NoShutterAc ? "Dunkelserie" : "");
        if (runFailed_)
            throw RunAbort{"Serie wegen eines Fehlers beim Speichern beendet!"};
    }
    if (multi)
        runMultiSeries(dir);
    if (index != 2 && mathState().SerienMathOp != kSerienNone)
        w_.getNewPicWindow();
    if (index == 2) {
        if (w_.objCCDFrame.holdsPicture()) {
            w_.objCCDFrame = frameGlobals().objCCDDefaultFrame;
            mathState().SerienMathCount = 0;
        }
        RepeatAufnahme();
    }
}

void SeriesTab::runMultiSeries(const std::string& dir)
{
    auto& s = settings();
    auto& acq = acquisitionState();
    w_.busyPointer = false;
    const bool ok = showDarkSerie && showDarkSerie();
    w_.busyPointer = true;
    // A cancelled table ends the run: nothing was taken, so nothing is parked,
    // cooled off or shut down.
    if (!ok)
        throw RunAbort{"Mehrfachserie abgebrochen"};
    s.SerienInterval = 0;
    int active = 0;
    for (const DarkSet& row : s.DarkSets) {
        if (!row.Aktiv)
            continue;
        std::string rowDir = dir + row.SubDir;
        if (DirExists(rowDir) &&
            !ui().askYesNo("Das Verzeichnis '" + rowDir + "' für die Serie '" + row.Bemerkung +
                           "' existiert bereits!\r\rWollen sie trotzdem mit der Multiserie "
                           "fortfahren?"))
            throw RunAbort{"Verzeichnis bereits vorhanden!"};
        ++active;
        if (!CheckMakeDir(rowDir, false)) {
            const std::string msg = "Fehler beim anlegen des Verzeichnis '" + rowDir + "'";
            ui().message(msg);
            throw RunAbort{msg};
        }
    }
    if (active == 0) {
        ui().message("Sie haben keine Mehrfach-Serie aktiviert!");
        throw RunAbort{"Sie haben keine Mehrfach-Serie aktiviert!"};
    }
    int reached = 0;
    for (const DarkSet& row : s.DarkSets) {
        if (!row.Aktiv)
            continue;
        ++reached;
        const std::string title =
            "Mehrfachserie (" + CStr(reached) + " von " + CStr(active) + ") '" + row.Bemerkung + "'";
        showInProgressCaption(title);
        w_.showCapMsg(title, false, false);
        if (row.Ask) {
            const MsgResult answer = ui().msgBox(
                {"Starten der Serie: " + row.Bemerkung +
                     "\r\rKlicken sie: \r'Ja' um die Serien zu starten.\r'Nein' um diese Serien zu "
                     "überspringen.\r'Abbrechen' um alle Serien zu beenden!",
                 "Mehrfachserie bestätigen", MsgButtons::YesNoCancel, MsgIcon::None, 1});
            if (answer == MsgResult::Cancel)
                throw RunAbort{kAllCancelled};
            if (answer == MsgResult::No)
                continue;
        }
        s.SerienAnzahl = row.Anz;
        w_.cboBinning_Click(row.Binning);
        w_.exposure.cboIntegration = CStr(row.Zeit);
        w_.exposure.cboIntegration_LostFocus();
        acq.NoShutterAc = row.Dark;
        const KameraInfo* cam = cameraTables().current();
        // The row's set-point is held to the model's cooling range.
        const int32_t setPoint =
            cam ? std::clamp(-static_cast<int32_t>(row.Temp), static_cast<int32_t>(cam->TempMin),
                             static_cast<int32_t>(cam->TempMax))
                : -static_cast<int32_t>(row.Temp);
        const float target = static_cast<float>(setPoint);
        if (cam && cam->TempSoll != target) {
            w_.txtCCDTemp_Change(CStr(setPoint));
            w_.showCapMsg("Pause für Temperaturanassung!", false, false);
            clearStopChannel();
            WaitCountdown(s.WaitTime * 1000, false, "Pause für Temperaturanassung");
            if (stopChannelHas("abgebrochen") &&
                !askGoOn("Wollen sie mit den restlichen Serien weitermachen? "))
                throw RunAbort{kAllCancelled};
        }
        // The row's binning may not fit the flat: its series is refused
        // before the first exposure, and so are the rows after it.
        if (!correctionsFitWindow(w_))
            throw RunAbort{kAllCancelled};
        clearStopChannel();
        SerienAufnahme(dir + row.SubDir, false,
                       row.Bemerkung.empty() ? "" : "Mehrfachserie: " + row.Bemerkung);
        if (runFailed_)
            throw RunAbort{"Serie wegen eines Fehlers beim Speichern beendet!"};
        if (stopChannelHas("abgebrochen") &&
            !askGoOn("Sie haben die Serie '" + row.Bemerkung +
                     "' abgebrochen!\r\rWollen sie mit den restlichen Serien weitermachen? "))
            throw RunAbort{kAllCancelled};
    }
}

void SeriesTab::afterRun()
{
    if (chkParkScope && settings().ScopeType == 1 && scopeConnected()) {
        w_.showCapMsg("Teleskop wird geparkt", false, false);
        // Nobody may be there to answer a box: a failed park is told in the
        // messages, and the steps after the series go on.
        std::string failure;
        try {
            failure = Scope_Park(false).error;
        } catch (const std::exception& e) {
            const auto* k = dynamic_cast<const KovError*>(&e);
            failure = k ? k->description() : e.what();
        }
        if (!failure.empty())
            w_.showCapMsg("Teleskop konnte nicht geparkt werden: " + failure, false, false);
    }
    if (chkCooloff) {
        w_.showCapMsg("Kühlung nach Serie ausgeschaltet!", false, false);
        w_.chkTalvoCooling = false;
    }
    mainLink().ShutdownNachSerie = chkShutdown;
}

void SeriesTab::closeRun(int16_t anzahl, int16_t interval)
{
    auto& s = settings();
    camWindowState().ExposureRunning = false;
    progress_.reset();
    commonState().objMsgForm = nullptr;
    w_.StatusBar1[2] = maxValueLine(w_.objCCDFrame);
    s.SerienAnzahl = anzahl;
    s.SerienInterval = interval;
    for (size_t i = 0; i < cmdStartSerie.size(); ++i)
        cmdStartSerie[i] = kStartSerieCaptions[i];
    w_.busyPointer = false;
    try {
        w_.RefreshPicture(false);
        w_.preview.RefreshAusschnitt();
        w_.preview.NewFocusFrame();
    } catch (const KovError& e) {
        ShowModuleError("cmdStartSerie_Click", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("cmdStartSerie_Click", e.what());
    }
    w_.MenueVisible(true);
}

} // namespace kov
