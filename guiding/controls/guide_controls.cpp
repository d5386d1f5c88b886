#include "guiding/controls/guide_controls.h"

#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/readout.h"
#include "core/camtable/camtable.h"
#include "core/entry/trace.h"
#include "core/guideset/guide_state.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/settings/settings_paths.h"
#include "core/waits/wait.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {
bool demoWithoutTelescope()
{
    return mainWindowLink().mnuDemoChecked && !scopeConnected();
}
} // namespace

GuideMoves::Hooks GuideControls::moveHooks()
{
    GuideMoves::Hooks h;
    // Demo mode without a telescope moves the simulated star alone: a message
    // for every correction would make the demonstration unusable.
    h.pulse = [](const std::string& dir, int32_t ms) {
        if (!demoWithoutTelescope())
            Scope_PulseGuide(dir, ms);
    };
    h.abort = [] {
        if (!demoWithoutTelescope())
            Scope_Abort();
    };
    h.showPressed = [this](char dir, bool down) {
        pressed_ = down ? dir : 0;
        notify();
    };
    h.shiftDemoStar = [this](float dx, float dy) {
        window.demoStar.x += dx;
        window.demoStar.y += dy;
    };
    return h;
}

GuideDark::Hooks GuideControls::darkHooks()
{
    GuideDark::Hooks h;
    // The whole picture at the current binning with the guide window's
    // exposure time; the user has covered the camera.
    h.readout = [] {
        const CamWindowState& st = camWindowState();
        return ReadoutPicture(1, 1, static_cast<int16_t>(st.AktMaxX), static_cast<int16_t>(st.AktMaxY), false,
                              true);
    };
    h.showPressed = [this](bool) { notify(); };
    return h;
}

GuideControls::GuideControls(GuideWindow& w)
    : window(w), moves(moveHooks()), corrector(moves), dark(darkHooks()), protocol(w.lstProtokoll)
{
    GuideParts& p = window.parts;
    p.GuideAktion = [this](const GuideDetection& d) { return corrector.GuideAktion(d, guideState().DEC); };
    p.darkframePressed = [this] { return dark.pressed(); };
    p.subtractGuideDark = [this](CCDFrame& f, const GuideSubFrame& sub) { dark.subtract(f, sub); };
    p.WriteProtokollEntry = [this](const std::string& protWindow, const std::string& protAction) {
        window.showHistoryTime();
        const GuideDetection& d = window.detection();
        protocol.writeEntry(d.StarDevX, d.StarDevY, protAction, camWindowState().ExpCounter, protWindow);
    };
    p.cmdProtSave_Click = [this] { return cmdProtSave_Click(); };
}

void GuideControls::notify()
{
    if (window.changed)
        window.changed();
    if (changed)
        changed();
}

void GuideControls::click(char dir)
{
    moves.click(dir);
    notify();
}

bool GuideControls::cmdProtSave_Click()
{
    const bool saved = protocol.save(traceState().Protocols) == GuideProtocol::SaveResult::Saved;
    notify();
    return saved;
}

void GuideControls::cmdDarkframe_Click()
{
    dark.cmdDarkframe_Click(window.GuideBias);
    notify();
}

void GuideControls::cmdLoadGuideDark_Click()
{
    const Settings& s = settings();
    if (busyCursor)
        busyCursor(true);
    dark.cmdLoadGuideDark_Click(s.SystemPictures, s.OpenFileFilter, seriesTypeInOpenFilter());
    if (busyCursor)
        busyCursor(false);
    notify();
}

void GuideControls::cmdTestScopeBehaviour_Click()
{
    if (calibration_ != Calibration::None)
        return;
    // A click while a cycle runs is taken: the calibration follows that cycle.
    setCalibration(Calibration::Waiting);
    // A window closed meanwhile takes the click back (a close the user then
    // refuses leaves the button as it was).
    const auto dropped = [this] { setCalibration(Calibration::None); };
    if (!window.run().exclusiveAfterCycle([this] { calibrate(); }, dropped))
        dropped();
}

void GuideControls::setCalibration(Calibration state)
{
    calibration_ = state;
    notify();
}

void GuideControls::calibrate()
{
    struct Done {
        GuideControls& c;
        ~Done() { c.setCalibration(Calibration::None); }
    } done{*this};
    setCalibration(Calibration::Running);
    ScopeCalibration::Hooks h;
    h.prepare = [this] {
        window.cmdReset_Click();
        window.cboResulution_Change("600");
        window.cboFieldSize = "64";
        window.cboFieldSize_Change();
        window.cboAusschnitt = "128";
        window.cboAusschnitt_Change();
    };
    h.takePicture = [this] { return window.GetGiudePic(); };
    h.deviation = [this](float& x, float& y) {
        x = window.detection().StarDevX;
        y = window.detection().StarDevY;
    };
    h.move = [this](char dir) {
        const int32_t ms = moves.click(dir);
        notify();
        return ms;
    };
    h.wait = [](int32_t ms) { return WaitCountdown(ms, false, "Nachführpause"); };
    h.handOver = [this](const std::string& name, const ScopeBehaviour& b) {
        if (showCalibratedSetting)
            showCalibratedSetting(name, b);
        window.setFormCaption();
    };
    h.refreshInfo = [this] { window.SetGuideSetInfo(); };
    // The calibration's pictures and pauses hold the cycle's guard (it runs
    // inside it): the timer starts no cycle inside them, and a close waits for
    // the run's end.
    ScopeCalibration(h).run(cameraTables().Binning);
}

} // namespace kov
