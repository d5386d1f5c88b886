/*
 * Runs the guide window without its widgets: fields hold what the controls show, handlers check
 * and store changes, and notify() tells the widgets to follow. A guide run calls GetGiudePic for
 * its cycles, which gathers the current settings and hands them to the cycle; the cycle calls back
 * through hooks for readout, dark, display, correction and protocol. An empty slot in parts leaves
 * its step out, except that a missing correction is answered with a neutral text. Much of the
 * state is shared with the rest of the program, so Form_Load and Form_Activate copy it into the
 * fields.
 */
#include "guiding/window/guide_window.h"

#include <algorithm>
#include <cmath>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/guideset/guide_setting.h"
#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "core/waits/wait.h"
#include "display/model/display_panel.h"
#include "display/model/histogram.h"
#include "display/model/main_link.h"
#include "frame/simstars/sim_stars.h"
#include "frame/stats/frame_stats.h"
#include "guiding/comet/comet_motion.h"
#include "guiding/cycle/guide_tolerance.h"
#include "platform/error.h"
#include "platform/services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {

bool inList(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

double random01()
{
    return simStarRandom().next();
}

} // namespace

// Moves the simulated star by d elapsed seconds and keeps it within half the sub-frame around the
// centre. With d = 10, an even minute and random answering 0.5, x gains 2 and loses 0.1 while y
// stays. An empty random counts as 0: x then stays and y gains 1.5. With guideSize 32 both
// coordinates end between -16 and 16.
void demoStarStep(DemoStar& star, double d, bool evenMinute, int32_t guideSize,
                  const std::function<double()>& random)
{
    const auto r = [&] { return random ? random() : 0.0; };
    star.x += static_cast<float>((evenMinute ? 1 : -1) * d * (r() * 0.4));
    star.x -= static_cast<float>(d * (r() * 0.02));
    star.y -= static_cast<float>(d * ((r() - 0.5) * 0.3));
    const float half = static_cast<float>(guideSize) / 2;
    star.x = std::clamp(star.x, -half, half);
    star.y = std::clamp(star.y, -half, half);
}

// An empty result means that a centre is set. A 0 on either axis counts as missing, and so does
// text that is no number: "0" and "240" give the message.
std::string guideCentreMissingText(const std::string& txtFX, const std::string& txtFY)
{
    if (NumberOrZero(txtFX) != 0 && NumberOrZero(txtFY) != 0)
        return {};
    return "Bitte setzen Sie zuerst ein Guidezentrum, "
           "indem Sie in das Vorschau-Bild die Position mit der rechten Maustasten klicken!";
}

// cboAusschnitt_Change accepts just these texts and compares them as strings, so "064" is turned
// down although its number is 64.
const std::vector<std::string>& GuideWindow::ausschnittList()
{
    static const std::vector<std::string> l{"16", "32", "64", "128", "256"};
    return l;
}
const std::vector<std::string>& GuideWindow::darkBoarderList()
{
    static const std::vector<std::string> l{"1", "2", "3", "4", "5", "6", "7"};
    return l;
}
// Suggestions for the box: cboSN_Change checks against the range 0 to 255, not against this list.
const std::vector<std::string>& GuideWindow::snList()
{
    static const std::vector<std::string> l{"5",  "10",  "15",  "20",  "30",  "40",  "50", "60",
                                            "80", "100", "120", "150", "175", "200", "250"};
    return l;
}
// The list ends at 80, but cboDEC_Change lets typed values go up to 89.
const std::vector<std::string>& GuideWindow::decList()
{
    static const std::vector<std::string> l{"0", "10", "20", "30", "40", "50", "60", "70", "80"};
    return l;
}
const std::vector<std::string>& GuideWindow::centroidList()
{
    static const std::vector<std::string> l{"1x1", "3x3", "5x5", "7x7"};
    return l;
}
const std::vector<std::string>& GuideWindow::fieldSizeList()
{
    static const std::vector<std::string> l{"1", "2", "3", "4", "5", "6", "7", "8", "16", "32", "64", "128"};
    return l;
}

// The hooks are built while the object is still under construction, so building them just stores
// lambdas and reads no member. They look into parts when they are called, which lets the slots be
// filled later. They hold this, so the object has to stay at its address.
GuideWindow::GuideWindow() : cycle_(cycleHooks()), run_(runHooks())
{
    link_.changed = [this] { notify(); };
}

GuideWindow::~GuideWindow()
{
    // The main window must not keep a pointer to a destroyed window; if another window is active
    // by now, its entry is left alone.
    if (mainWindowLink().ActivePicForm == this)
        mainWindowLink().ActivePicForm = nullptr;
}

void GuideWindow::notify()
{
    // Without a listener the fields still change, so the logic also runs with no widgets attached.
    if (changed)
        changed();
}

GuideCycleHooks GuideWindow::cycleHooks()
{
    GuideCycleHooks h;
    h.readout = [](const GuideSubFrame& w) {
        acquisitionState().NoShutterAc = false;
        return ReadoutPicture(static_cast<int16_t>(w.x1), static_cast<int16_t>(w.y1),
                              static_cast<int16_t>(w.x2), static_cast<int16_t>(w.y2), false, true);
    };
    h.subtractDark = [this](CCDFrame& f, const GuideSubFrame& w) {
        if (parts.darkframePressed && parts.darkframePressed() && parts.subtractGuideDark)
            parts.subtractGuideDark(f, w);
    };
    h.demoStar = [this](CCDFrame& f) {
        if (mainWindowLink().mnuDemoChecked)
            readDemoStar(f);
    };
    h.display = [this](CCDFrame& f) {
        if (auto& refresh = mainWindowLink().RefreshValues) {
            // The panel is refreshed for this picture first and its values are taken afterwards,
            // so render() draws with the Min, Max and Log just written to the frame.
            refresh(this);
            // The panel's boxes decide the display: with its values locked they
            // are not this picture's own.
            displayPanel().getValues(f.Min, f.Max, f.Log);
        }
        // NoPic is read for each frame, so a tick made during a run works from the next frame on.
        Image1Visible = !settings().NoPic;
        if (Image1Visible && surface)
            surface->render(f);
    };
    h.starFound = [this](const GuideDetection& d) {
        if (parts.BrightnessGraph)
            parts.BrightnessGraph(d);
        if (parts.HistoryGraph)
            parts.HistoryGraph(d);
    };
    h.correct = [this](const GuideDetection& d) {
        // The neutral text has the same six fields between the bars as the part's answer, so a
        // protocol row keeps its shape when nothing corrects the telescope.
        return parts.GuideAktion ? parts.GuideAktion(d) : "o|o|N|0000|0000|" + d.GuideSignalText;
    };
    h.writeProtocol = [this](const std::string& window, const std::string& action) {
        if (parts.WriteProtokollEntry)
            parts.WriteProtokollEntry(window, action);
    };
    h.protocolTop = [this](const std::string& line) { addProtocolTop(line); };
    return h;
}

GuideRun::Hooks GuideWindow::runHooks()
{
    GuideRun::Hooks h;
    h.cycle = [this] { return GetGiudePic(); };
    // The partner's readout pauses the run; its row goes through
    // addProtocolTop, so the list shows it as it is written.
    h.partnerReadsOut = [this] { return link_.partnerReadsOut(); };
    h.protocolTop = [this] { return lstProtokoll.empty() ? std::string() : lstProtokoll.front(); };
    h.addProtocolTop = [this](const std::string& line) { addProtocolTop(line); };
    // The button's state comes from the run and not from the click handler, so it shows what the
    // run reports.
    h.showStartStop = [this](bool pressed) {
        cmdStartStopPressed = pressed;
        notify();
    };
    h.runStarted = [this] {
        camWindowState().ExpCounter = 0;
        notify();
    };
    // Takes up a close that Form_Unload had to refuse because of the run.
    h.close = [this] {
        notify();
        if (closeWindow)
            closeWindow();
    };
    return h;
}

void GuideWindow::readDemoStar(CCDFrame& f)
{
    const int32_t size = settings().GuideSize;
    auto step = [&] {
        const double now = secondsSinceMidnight();
        double d = now - DemoClock;
        // The clock counts seconds since midnight, so a step across midnight comes out negative:
        // from 86395 to 5 gives -86390, corrected to 10.
        if (d < 0)
            d += 86400;
        DemoClock = now;
        return d;
    };
    const double now = secondsSinceMidnight();
    // The drift turns with the minute of the day: at 125 seconds minute 2 is running and the star
    // moves towards larger x, in minute 3 it comes back.
    const bool even = static_cast<int64_t>(std::floor(now / 60)) % 2 == 0;
    demoStarStep(demoStar, step(), even, size, random01);
    // Just the drawn position is rounded. demoStar keeps its fractions, so small steps add up over
    // several frames instead of being lost.
    makeGuideStar(f, static_cast<int16_t>(RoundEven(demoStar.x)),
                  static_cast<int16_t>(RoundEven(demoStar.y)));
    setMaxMin(f);
    int32_t ms = 500;
    WaitCountdown(ms, false, "");
}

// ---- lifecycle ----

void GuideWindow::Form_Load()
{
    auto& s = settings();
    if (auto& check = mainLink().window.setMenuChecked)
        check("mnuGuide", true);
    loaded_ = true;
    // One block covers the whole load, so a KovError skips the steps after it. The telescope check
    // comes last, and its failure costs none of the setup above.
    try {
        if (restorePosition)
            restorePosition();
        cboIntegration = CStrSingle(s.IntTimeGuide);
        DemoClock = secondsSinceMidnight();
        demoStar = {};
        // The bars take the stored tolerances as they are; RefreshForm fits them.
        const int16_t keepX = s.MaxXScale, keepY = s.MaxYScale;
        hscMaxXScale = keepX;
        vscMaxYScale = keepY;
        s.MaxXScale = keepX;
        s.MaxYScale = keepY;
        cboAusschnitt = CStr(s.GuideSize);
        // A stored method above 1 is shown as entry 1, while the setting itself keeps its value.
        cboGuideArtIndex = s.GuideArt <= 1 ? s.GuideArt : 1;
        chkGuideAktiv = s.GuideAktiv;
        chkQuard = s.Quard;
        chkNoGuidePic = s.NoPic;
        txtBIAS = CStrSingle(GuideBias);
        cboFieldSize = CStr(guideState().FieldSize);
        cboSN = CStr(s.SN);
        cboDarkBoarder = CStr(s.DarkBorder);
        cboDEC = CStr(guideState().DEC);
        txtDrehWinkel = "0";
        if (parts.SetXBoarders)
            parts.SetXBoarders();
        if (parts.SetYBoarders)
            parts.SetYBoarders();
        RotAngle = 0;
        setAktGuideSetting();
        setFormCaption();
        SetGuideSetInfo();
        cboFieldSize_Change();
        cmdReset_Click();
        if (s.ScopeType == 1) {
            if (!handBox().open)
                if (auto& show = mainLink().hooks.showTelescope)
                    show();
            const auto& box = handBox();
            // Asked again after showTelescope, because the telescope window may have closed itself
            // while loading. The error goes to the catch below, where its number selects the
            // message.
            if (!box.open)
                throw KovError(364, "Das Teleskop-Fenster wurde wieder entladen");
            // A telescope without pulse guiding brings a warning only; the load goes on and no run
            // is blocked here.
            if (box.ScopeObj && !box.ScopeObj->CanPulseGuide())
                ui().message(
                    "Achtung! Das verwendete Teleksop '" + box.ScopeObj->Name() +
                    "' unterstürt keine Pulsnachführung!\rDie Nachführung wird nicht funktionieren!");
        }
    } catch (const KovError& e) {
        // The window stays open with what was done.
        if (e.number() == 364)
            ui().message("Es konnte keine Verbindung zum Teleskop hergestellt werden!");
        traceIgnoredError("frmGuide.Form_Load", e.description());
    }
    notify();
}

// Makes this the main window's active picture and takes up the shared values again, since they may
// have changed while another window was in front. The shared exposure time is replaced by the
// guide's own, and the partner is told the same value.
void GuideWindow::Form_Activate()
{
    auto& s = settings();
    mainWindowLink().ActivePicForm = this;
    resumeAfterError("frmGuide.Form_Activate", [this] {
        if (auto& refresh = mainWindowLink().RefreshValues)
            refresh(this);
    });
    cboIntegration = CStrSingle(s.IntTimeGuide);
    acquisitionState().IntTime = s.IntTimeGuide;
    link_.sendGuideTime(s.IntTimeGuide);
    txtBIAS = CStrSingle(GuideBias);
    RefreshForm();
    if (parts.CalcCometMoveValue)
        resumeAfterError("frmGuide.Form_Activate", [this] { parts.CalcCometMoveValue(); });
    if (parts.setCols)
        parts.setCols();
    // Runs RefreshForm once more and has an open camera window draw the sub-frame. A text outside
    // the list goes back to the stored size instead.
    cboAusschnitt_Change();
    if (scopeConnected())
        Scope_SetRate(1, ScopeShow::Quiet);
    notify();
}

// Answers whether the window may close. The steps that can refuse come first, so a refused close
// leaves the partner link, the menu tick and the active picture as they were.
bool GuideWindow::Form_Unload()
{
    if (!run_.requestClose()) {
        notify();
        return false;
    }
    if (!lstProtokoll.empty()) {
        if (ui().askYesNo("Wollen Sie das Nachführprotokoll speichern ? ")) {
            // Rows the user wants kept are not dropped with the window: a
            // cancelled or failed save keeps both.
            if (parts.cmdProtSave_Click && !parts.cmdProtSave_Click()) {
                notify();
                return false;
            }
        } else {
            lstProtokoll.clear();
        }
    }
    if (link_.cmdClientPressed())
        link_.Form_Unload();
    if (auto& check = mainLink().window.setMenuChecked)
        check("mnuGuide", false);
    if (mainWindowLink().ActivePicForm == this)
        ActivateOtherPicWindow(Caption);
    loaded_ = false;
    return true;
}

void GuideWindow::activate()
{
    if (activateWindow)
        activateWindow();
    // Called directly, so the values are renewed even when no activateWindow is set.
    Form_Activate();
}

// ---- procedures ----

void GuideWindow::setFormCaption()
{
    Caption = guideFormCaption();
    notify();
}

void GuideWindow::SetGuideSetInfo()
{
    info = guideSetInfo();
    if (parts.CalcCometMoveValue)
        resumeAfterError("SetGuideSetInfo", [this] { parts.CalcCometMoveValue(); });
    notify();
}

// Fits the tolerances to the sub-frame size, then brings the bars and the lines into step. The
// settings are lowered before the bars copy them; the fields are written directly, so no change
// handler is needed to store the same values again.
void GuideWindow::RefreshForm()
{
    auto& s = settings();
    scaleMaximum = guideToleranceMaximum(s.GuideSize);
    // A tolerance above the bars' end is lowered, so the dead band used is the one shown.
    fitGuideTolerance(s.MaxXScale, s.MaxYScale, s.GuideSize);
    // Must be set before the slots run: with "x = y" ticked, SetXBoarders moves the Y bar through
    // vscMaxYScale_Change, which does nothing while this is false.
    ScrollReady = true;
    hscMaxXScale = s.MaxXScale;
    vscMaxYScale = s.MaxYScale;
    lblRangeMax = CStr(s.GuideSize) + "," + CStr(s.GuideSize);
    if (parts.SetXBoarders)
        resumeAfterError("RefreshForm", [this] { parts.SetXBoarders(); });
    if (parts.SetYBoarders)
        resumeAfterError("RefreshForm", [this] { parts.SetYBoarders(); });
    notify();
}

// New rows go to the front, and the run reads the front row back through its protocolTop hook.
void GuideWindow::addProtocolTop(const std::string& line)
{
    lstProtokoll.insertTop(line);
    notify();
}

void GuideWindow::showHistoryTime()
{
    if (parts.showHistoryTime)
        parts.showHistoryTime();
}

// Gathers the values anew for each cycle, so a control changed during a run takes effect with the
// next one.
GuideCycleSettings GuideWindow::cycleSettings() const
{
    const auto& s = settings();
    const auto& st = camWindowState();
    const auto& gs = guideState();
    GuideCycleSettings c;
    c.guideX = st.GuideX;
    c.guideY = st.GuideY;
    c.guideSize = s.GuideSize;
    const auto& tables = cameraTables();
    // The chip size has to match the binning in use, so it comes from the table entry for type and
    // binning. Without an entry for the camera type, the camera window's current limits stand in.
    if (tables.hasCamera(tables.AktTyp)) {
        const BinningInfo& bin = tables.bin(tables.AktTyp, tables.Binning);
        c.chipWidth = bin.Width;
        c.chipHeight = bin.Height;
    } else {
        c.chipWidth = st.AktMaxX;
        c.chipHeight = st.AktMaxY;
    }
    c.pixelDriftX = gs.PixelDriftX;
    c.pixelDriftY = gs.PixelDriftY;
    // The comet moves the sub-frame during a continuous run only, counted from its start.
    if (c.pixelDriftX != 0 || c.pixelDriftY != 0)
        c.runMinutes =
            cometShiftMinutes(run_.state() != GuideRunState::Idle, secondsSinceMidnight(), GuideRunStart);
    c.mirrorArt = s.MirrorArt;
    c.darkBorder = s.DarkBorder;
    c.rotAngle = RotAngle;
    c.autoClipping = chkAutoClipping;
    // Text that is no number gives a bias of 0, so a half-typed entry does not stop the cycle.
    c.bias = IsNumeric(txtBIAS) ? static_cast<float>(NumberOrZero(txtBIAS)) : 0.f;
    c.guideAktiv = s.GuideAktiv;
    c.detect.centroid = cboCentroid;
    // No selection (-1) becomes Unset, and the stored method travels beside it in settingMethod.
    c.detect.method = cboGuideArtIndex < 0 ? GuideMethod::Unset : static_cast<GuideMethod>(cboGuideArtIndex);
    c.detect.settingMethod = s.GuideArt;
    c.detect.SN = s.SN;
    c.detect.demo = mainWindowLink().mnuDemoChecked;
    return c;
}

// Runs one cycle and returns its answer, or false after an exception. Both catches end here
// without passing the error on, so the run sees an ordinary result and busyPointer is put back.
bool GuideWindow::GetGiudePic()
{
    busyPointer = true;
    notify();
    bool found = false;
    try {
        auto& st = camWindowState();
        // Wraps the counter before the cycle: 8 stays, 9 starts again at 0.
        st.ExpCounter %= 9;
        found = cycle_.run(cycleSettings());
        GuideBias = cycle_.guideBias();
        // With automatic clipping the box shows the cycle's bias; otherwise the user's text is
        // left alone.
        if (chkAutoClipping)
            txtBIAS = CStrSingle(GuideBias);
    } catch (const KovError& e) {
        // A failed cycle costs this cycle only; the run goes on.
        traceIgnoredError("GetGiudePic", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("GetGiudePic", e.what());
    }
    busyPointer = false;
    notify();
    return found;
}

// ---- controls ----

bool GuideWindow::rangeChecked(std::string& box, const std::string& name, float min, float max, bool combo)
{
    // Lets the range checks work on a plain string field, with the widget reached by name through
    // focusControl. The handlers below ignore the returned answer and clamp the number themselves,
    // so a rejected text cannot put a value outside the range into the settings.
    StringControl control(box, [this, name] {
        if (focusControl)
            focusControl(name);
    });
    const bool ok = combo ? CheckComboRange(control, min, max) : CheckTextRange(control, min, max);
    notify();
    return ok;
}

void GuideWindow::drawCameraFocusFrame()
{
    CamWindow* cam = camaccess::openWindow();
    if (!cam)
        return;
    // The camera window draws the guide sub-frame without changing its own focus size.
    auto& s = settings();
    // NewFocusFrame takes no size, so the shared FocSize holds the guide size for this one call.
    // It is put back on the error path too, before the KovError goes on to the caller.
    const int16_t focSize = s.FocSize;
    s.FocSize = s.GuideSize;
    try {
        cam->preview.NewFocusFrame();
    } catch (const KovError& e) {
        s.FocSize = focSize;
        throw;
    }
    s.FocSize = focSize;
}

void GuideWindow::cboAusschnitt_Change()
{
    auto& s = settings();
    if (!inList(ausschnittList(), cboAusschnitt)) {
        cboAusschnitt = CStr(s.GuideSize);
        notify();
        return;
    }
    try {
        s.GuideSize = CInt(cboAusschnitt);
        RefreshForm();
        drawCameraFocusFrame();
    } catch (const KovError& e) {
        traceIgnoredError("cboAusschnitt_Change", e.description());
        // GuideSize may already hold the new size when a later step fails, so the text follows the
        // setting as it is now and not the earlier text.
        cboAusschnitt = CStr(s.GuideSize);
    }
    notify();
}

void GuideWindow::cboDarkBoarder_Change()
{
    auto& s = settings();
    if (!inList(darkBoarderList(), cboDarkBoarder)) {
        cboDarkBoarder = CStr(s.DarkBorder);
        notify();
        return;
    }
    s.DarkBorder = CLng(cboDarkBoarder);
    RefreshForm();
}

void GuideWindow::cboGuideArt_Click(int index)
{
    cboGuideArtIndex = index;
    // Without this test a cleared selection of -1 would be stored as 255 by the cast.
    if (index >= 0)
        settings().GuideArt = static_cast<uint8_t>(index);
    notify();
}

void GuideWindow::cboSN_Change()
{
    rangeChecked(cboSN, "cboSN", 0, 255, true);
    // The clamp has to come before the cast, as eight bits end at 255: a 300 still in the box is
    // stored as 255, and text that is no number as 0.
    settings().SN = static_cast<uint8_t>(std::clamp(NumberOrZero(cboSN), 0.0, 255.0));
}

void GuideWindow::cboDEC_Change()
{
    rangeChecked(cboDEC, "cboDEC", 0, 89, true);
    guideState().DEC = static_cast<int16_t>(std::clamp(NumberOrZero(cboDEC), 0.0, 89.0));
}

void GuideWindow::cboIntegration_LostFocus()
{
    rangeChecked(cboIntegration, "cboIntegration", 0, 99999, true);
    const auto t = static_cast<float>(std::clamp(NumberOrZero(cboIntegration), 0.0, 99999.0));
    // The same clamped time goes to the shared exposure state, the stored setting and the partner,
    // so the three agree.
    acquisitionState().IntTime = t;
    settings().IntTimeGuide = t;
    link_.sendGuideTime(t);
}

void GuideWindow::txtBIAS_LostFocus()
{
    rangeChecked(txtBIAS, "txtBIAS", 0, 65535, false);
    // The cycle reads the box itself; GuideBias is the value that Form_Activate writes back into
    // it.
    GuideBias = static_cast<float>(std::clamp(NumberOrZero(txtBIAS), 0.0, 65535.0));
}

void GuideWindow::txtDrehWinkel_LostFocus()
{
    rangeChecked(txtDrehWinkel, "txtDrehWinkel", 0, 360, false);
    RotAngle = std::clamp(NumberOrZero(txtDrehWinkel), 0.0, 360.0);
}

void GuideWindow::chkAutoClipping_Click(bool ticked)
{
    chkAutoClipping = ticked;
    txtBIASEnabled = !ticked;
    // Set to 0 in both directions: when ticked, the next successful cycle writes its bias here;
    // when unticked, the user starts from 0.
    txtBIAS = "0";
    notify();
}

void GuideWindow::chkGuideAktiv_Click(bool ticked)
{
    chkGuideAktiv = settings().GuideAktiv = ticked;
    notify();
}

// Ticking moves no bar by itself. The tolerance slots align the two bars the next time one of them
// runs.
void GuideWindow::chkQuard_Click(bool ticked)
{
    chkQuard = settings().Quard = ticked;
    notify();
}

void GuideWindow::chkNoGuidePic_Click(bool ticked)
{
    chkNoGuidePic = settings().NoPic = ticked;
    notify();
}

void GuideWindow::cboFieldSize_Change()
{
    if (parts.cboFieldSize_Click)
        parts.cboFieldSize_Click();
}

void GuideWindow::cboResulution_Change(const std::string& text)
{
    if (parts.cboResulution_Change)
        parts.cboResulution_Change(text);
}

void GuideWindow::hscMaxXScale_Change(int value)
{
    // Keeps an early change of the bar from overwriting the stored tolerance before RefreshForm
    // has fitted it.
    if (!ScrollReady)
        return;
    // Stored before the slot runs, because SetXBoarders reads this field, and the exchange between
    // the two bars ends once both hold the same value.
    hscMaxXScale = value;
    settings().MaxXScale = static_cast<int16_t>(value);
    if (parts.SetXBoarders)
        parts.SetXBoarders();
    notify();
}

void GuideWindow::vscMaxYScale_Change(int value)
{
    if (!ScrollReady)
        return;
    vscMaxYScale = value;
    settings().MaxYScale = static_cast<int16_t>(value);
    if (parts.SetYBoarders)
        parts.SetYBoarders();
    notify();
}

void GuideWindow::cmdStartStop_Click()
{
    // A stop click lets the run end where it is: the comet shift keeps its start.
    if (run_.state() == GuideRunState::Idle)
        GuideRunStart = static_cast<float>(secondsSinceMidnight());
    // The start time has to be in place by now, since the first cycle may already work out the
    // comet shift from it.
    run_.startStop();
}

void GuideWindow::cmdSingleStep_Click()
{
    // Disabled, and shown so, before the cycle starts, so that a second click cannot begin another
    // step while this one runs.
    cmdSingleStepEnabled = false;
    notify();
    run_.cycleOnce();
    cmdSingleStepEnabled = true;
    notify();
}

void GuideWindow::cmdStop_Click()
{
    // Acts on the telescope alone; a guide run is not ended here.
    Scope_Abort();
}

void GuideWindow::cmdReset_Click()
{
    if (parts.clearFieldAndHistory)
        parts.clearFieldAndHistory();
}

void GuideWindow::cmdClient_Click()
{
    link_.cmdClient_Click();
    // The exposer learns the guide time now, not only when this window is
    // activated again: until then it would pause the guider for its floor only.
    if (link_.cmdClientPressed())
        link_.sendGuideTime(settings().IntTimeGuide);
    notify();
}

void GuideWindow::cmdSetMaxi_Click()
{
    const GuideDetection& d = cycle_.detection();
    if (!d.hasStar)
        return;
    // Through the sub-frame actually read, with the rotation and the flip undone:
    // the frame's own centre would misplace a star near the chip's edge.
    const ChipPoint p = guideCentreOnChip(cycle_.geometry(), d.starX, d.starY);
    int32_t x = p.x, y = p.y;
    camaccess::setFocusCenter(false, x, y, false);
    const float c = static_cast<float>(settings().GuideSize) / 2;
    // The picture's centre goes to the middle of the sub-frame: 16 on both axes for a GuideSize of
    // 32.
    GuidePic().CenterX = GuidePic().CenterY = c;
}

void GuideWindow::rotationLine(float xs, float ys, float xe, float ye)
{
    // getWinkel takes both x values first and then both y values, unlike this method's own
    // parameters. The result is used from the next cycle on, through cycleSettings.
    RotAngle = getWinkel(xs, xe, ys, ye, cycle_.rotApplied());
    txtDrehWinkel = CStrDouble(RotAngle);
    notify();
}

// ---- picture-window protocol ----

bool GuideWindow::offers(PicOp op) const
{
    return op == PicOp::getPicValues || op == PicOp::setPicValues || op == PicOp::RefreshPicture ||
           op == PicOp::ShowHistogram;
}

void GuideWindow::getPicValues(PicValues& values)
{
    fillPicValues(GuidePic(), values);
}

void GuideWindow::setPicValues(const PicValues& values)
{
    storePicValues(GuidePic(), values);
}

// A frame without a picture is not rendered. A call with bPrint still redraws first and then tells
// the user that the guide picture is not printed.
void GuideWindow::RefreshPicture(bool bPrint)
{
    if (surface && GuidePic().holdsPicture())
        surface->render(GuidePic());
    if (bPrint)
        ui().message("Es macht keinen Sinn das Nachführbild zu drucken. Aktivieren sie ein Fenster mit einem "
                     "geladenen Bild");
}

void GuideWindow::ShowHistogram()
{
    showHistogramOf(GuidePic(), *this);
}

} // namespace kov
