#pragma once
// The guide window frmGuide as plain state and rules: its settings controls
// with their ranges, caption and labels of the active guide setting, the run
// (continuous guiding on Timer1, single step, stop, deferred close), the guide
// cycle on the camera the camera window opened (or the demo star), the
// guiding partner link's guider side, and the picture-window protocol on the
// guide frame. The Qt window (frm_guide.h) shows these fields and calls the
// handlers; after every change it is told through `changed`.
//
// The corrections, the direction buttons, the guide dark, the protocol rows,
// the calibration, the overlay lines, the drift field, the history graph and
// the comet are parts built apart; they attach through `parts` (GuideParts).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/paths/pic_windows.h"
#include "display/model/pic_protocol.h"
#include "frame/record/ccd_frame.h"
#include "guiding/cycle/guide_cycle.h"
#include "guiding/cycle/guide_run.h"
#include "guiding/partnerlink/guider_link.h"
#include "guiding/protocol/guide_protocol.h"
#include "guiding/settings/guide_set_info.h"
#include "guiding/window/guide_parts.h"

namespace kov {

// The guide picture as the Qt window draws it; absent in headless use.
class GuideSurface {
public:
    virtual ~GuideSurface() = default;
    virtual void render(CCDFrame& frame) = 0;
};

// The simulated star of demo mode: its offset from the sub-frame centre.
struct DemoStar {
    float x = 0;
    float y = 0;
};

// One random step of the demo star after d seconds: drifting right in even
// minutes since midnight and left in odd ones, with a small westward and a
// random north-south part; each offset stays within half the sub-frame side.
// random gives numbers in [0, 1).
void demoStarStep(DemoStar& star, double d, bool evenMinute, int32_t guideSize,
                  const std::function<double()>& random);

// The guide window's text for a missing guide centre, or "" when one is set
// (the camera window's focus centre boxes both non-zero).
std::string guideCentreMissingText(const std::string& txtFX, const std::string& txtFY);

class GuideWindow : public PicForm, public PicWindow, public PicWindowHolder {
public:
    GuideWindow();
    ~GuideWindow() override;
    GuideWindow(const GuideWindow&) = delete;
    GuideWindow& operator=(const GuideWindow&) = delete;

    // ---- controls (what the Qt window shows) ----
    std::string Caption = "Nachführung";
    std::string cboIntegration;
    std::string cboAusschnitt;
    std::string cboDarkBoarder;
    std::string txtBIAS = "0";
    bool txtBIASEnabled = true;
    bool chkAutoClipping = false;
    std::string txtDrehWinkel = "0";
    bool chkNoGuidePic = false;
    bool chkGuideAktiv = true;
    int cboGuideArtIndex = -1; // -1: nothing selected
    std::string cboSN;
    std::string cboDEC = "0";
    std::string cboCentroid = "3x3";
    std::string cboFieldSize;
    int hscMaxXScale = 0;
    int vscMaxYScale = 0;
    int scaleMaximum = 0; // both tolerance bars reach this
    bool chkQuard = true;
    std::string lblRangeMax;
    GuideSetInfo info;
    bool Image1Visible = true;
    bool cmdStartStopPressed = false;
    bool cmdSingleStepEnabled = true;
    bool busyPointer = false;
    // Newest first.
    ProtocolRows lstProtokoll;

    // The lists of the choice boxes.
    static const std::vector<std::string>& ausschnittList();
    static const std::vector<std::string>& darkBoarderList();
    static const std::vector<std::string>& snList();
    static const std::vector<std::string>& decList();
    static const std::vector<std::string>& centroidList();
    // "Target- Scale:" (cboFieldSize), which also takes typed scales.
    static const std::vector<std::string>& fieldSizeList();

    // ---- window state ----
    float GuideBias = 0;
    double RotAngle = 0;
    float GuideRunStart = 0; // seconds since midnight of the last start/stop click
    DemoStar demoStar;
    double DemoClock = 0; // seconds since midnight of the demo star's last step
    bool ScrollReady = false;

    // ---- lifecycle ----
    void Form_Load();
    void Form_Activate();
    // False when the close waits for the running cycle (the window then closes
    // itself through `closeWindow`) or the user cancelled.
    bool Form_Unload();
    bool loaded() const { return loaded_; }

    // ---- procedures other parts call ----
    void setFormCaption();
    void SetGuideSetInfo();
    void RefreshForm();
    // One guide cycle (GetGiudePic): true when a star was found. Never raises.
    bool GetGiudePic();
    // Adds a line at the top of the protocol list (newest first).
    void addProtocolTop(const std::string& line);
    // The history graph's time label shows its newest point; every protocol
    // row of a guide picture does this first.
    void showHistoryTime();

    // ---- control handlers ----
    void cboAusschnitt_Change();
    void cboDarkBoarder_Change();
    void cboGuideArt_Click(int index);
    void cboSN_Change();
    void cboDEC_Change();
    void cboIntegration_LostFocus();
    void txtBIAS_LostFocus();
    void txtDrehWinkel_LostFocus();
    void chkAutoClipping_Click(bool ticked);
    void chkGuideAktiv_Click(bool ticked);
    void chkQuard_Click(bool ticked);
    void chkNoGuidePic_Click(bool ticked);
    void cboFieldSize_Change();
    // The history span box set to text by the window's own rules.
    void cboResulution_Change(const std::string& text);
    void hscMaxXScale_Change(int value);
    void vscMaxYScale_Change(int value);
    void cmdStartStop_Click();
    void cmdSingleStep_Click();
    void cmdStop_Click();
    void cmdReset_Click();
    void cmdClient_Click();
    // "Set Maximum" (MoveFokusPosi): the guide centre moves onto the star of
    // the last detection, so the next guide frame has it in the middle.
    void cmdSetMaxi_Click();
    bool cmdClientPressed() const { return link_.cmdClientPressed(); }
    // The rotation line drawn on the picture: start and current end in picture pixels.
    void rotationLine(float xs, float ys, float xe, float ye);

    // ---- run ----
    GuideRun& run() { return run_; }
    TimerSeam& timer1() { return run_.timer(); }
    GuideCycle& cycle() { return cycle_; }
    const CCDFrame& GuidePic() const { return cycle_.guidePic(); }
    CCDFrame& GuidePic() { return cycle_.guidePic(); }
    const GuideDetection& detection() const { return cycle_.detection(); }
    // The settings the next cycle reads, from the program's settings and the controls.
    GuideCycleSettings cycleSettings() const;

    // ---- PicForm ----
    std::string tag() const override { return kTagGuide; }
    std::string caption() const override { return Caption; }
    void activate() override;

    // ---- picture-window protocol: only these four ----
    PicWindow& picWindow() override { return *this; }
    bool offers(PicOp op) const override;
    void getPicValues(PicValues& values) override;
    void setPicValues(const PicValues& values) override;
    void RefreshPicture(bool bPrint) override;
    void ShowHistogram() override;

    // ---- what the Qt window supplies ----
    std::function<void()> changed;                        // redraw the controls
    std::function<void()> activateWindow;                 // bring the Qt window to the front
    std::function<void()> closeWindow;                    // close later (queued), after a deferred close
    std::function<void(const std::string&)> focusControl; // a range check puts the focus back
    std::function<void()> restorePosition;                // the stored place and size (load)
    GuideSurface* surface = nullptr;

    // ---- the parts built apart ----
    GuideParts parts;

private:
    void notify();
    GuideCycleHooks cycleHooks();
    GuideRun::Hooks runHooks();
    bool rangeChecked(std::string& box, const std::string& name, float min, float max, bool combo);
    void drawCameraFocusFrame();
    void readDemoStar(CCDFrame& frame);

    GuideCycle cycle_;
    GuideRun run_;
    GuiderLink link_;
    bool loaded_ = false;
};

} // namespace kov
