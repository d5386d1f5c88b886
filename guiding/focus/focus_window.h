#pragma once
// The focusing window frmFocus as plain state and rules: the focusing loop
// GetFocus with its ring of 32 focus files and paging, the cross, profiles
// and bar chart it draws, the focus-centre arrows with their press-and-hold
// repeat and the focuser buttons. The Qt window (frm_focus.h) shows these
// fields, paints the lines and the picture and passes the controls' events on.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/paths/pic_windows.h"
#include "display/model/pic_protocol.h"
#include "frame/record/ccd_frame.h"
#include "guiding/focus/focus_geometry.h"

namespace kov {

class RenderTarget;
class TimerSeam;

// What the focusing window needs of the camera window, which owns the focus
// centre and the binning.
class FocusCamera {
public:
    virtual ~FocusCamera() = default;
    // Takes a new focus centre: kept on the image, stored, shown and drawn.
    virtual void setFocusCenter(int32_t x, int32_t y) = 0;
    // Draws the focus frame in the camera window's preview anew.
    virtual void NewFocusFrame() = 0;
    // Applies the program-wide binning index.
    virtual void setBinningValue() = 0;
    // The binning index chosen in the camera window's list.
    virtual int selectedBinning() = 0;
};

// The camera window reached through the camera-window access (loaded on first use).
FocusCamera& cameraWindowFocus();

// Shown once per window at the first press of a focuser button when the
// connected telescope's driver takes no focuser commands.
inline constexpr const char* kNoFocuser =
    "Der Teleskoptreiber hat keinen Fokussiermotor: die Tasten \"Fokus-Motor\" wirken nur mit einem "
    "LX200-Teleskop!";

// The focuser buttons, from fast inwards to fast outwards.
enum class FocuserButton { FastMinus, SlowMinus, SlowPlus, FastPlus };

// The folder of the focus files: a folder of the program's own, "focus"
// beside the settings, so that deleting the ring touches no other file.
std::string focusRingDir();
// tmpfoc<n>.fit in that folder (n 1..32).
std::string focusFilePath(int n);

class FocusWindow : public PicForm, public PicWindow, public PicWindowHolder {
public:
    static constexpr int kRingSize = 32;
    static constexpr int kAmpMax = 100;

    FocusWindow();
    ~FocusWindow() override;
    FocusWindow(const FocusWindow&) = delete;
    FocusWindow& operator=(const FocusWindow&) = delete;

    // ---- controls (what the Qt window shows) ----
    std::string Caption = "Fokussieren";
    bool cmdStartStopBold = false; // continuous focusing is on
    std::string cboIntegration = "1";
    std::string cboAusschnitt = "32";
    static constexpr std::array<int, 5> kSizes = {16, 32, 64, 128, 256};
    std::string txtBIAS = "0";
    bool txtBIASEnabled = true;
    bool chkAutoClipping = false;
    bool chkAllwaysBinning0 = false;
    bool chkFokusGuide = false;
    std::string lblFM = "0", lblFF = "0";
    std::string txtPicNum = "1";
    std::string txtMinXSacle = "4096", txtMaxXSacle = "4096";
    std::string StatusBar2;
    int hscAmp = 100;
    int cboLinienArt = -1; // -1 no entry chosen (text "Schmal"), 0 "Breit", 1 "Schmal", 2 "Aus"

    // ---- what is drawn (twips) ----
    focus::Rect Image1 = focus::kImage1;
    focus::Rect Image2 = focus::kImage2;
    std::array<focus::Segment, 4> lineFokus{};
    focus::Cross cross;
    std::vector<focus::Point> rowProfile, columnProfile; // YLine, XLine colour
    focus::FocusHistory FocusHistory;
    uint32_t XLine = 0, YLine = 0, GuideFrame = 0;

    // ---- members ----
    CCDFrame FocFrame;
    bool FocRunning = false;
    float FocOffset = 0;
    float FocBestPeak = 0;
    int16_t FocPicCounter = 0;
    int16_t FocPicNum = 0;
    float FocStarX = 0, FocStarY = 0;
    float FocDemoValue = 3.4f;
    bool FocUnloadPending = false;
    int16_t FocPosiIndex = 0;
    float FocSpan = 0;

    // ---- lifecycle ----
    void Form_Load();
    void Form_Activate();
    // False when closing is refused (the loop runs; it ends and then closes the window).
    bool Form_Unload();
    void Form_Resize(double outerWidthTwips);

    // ---- the loop ----
    // nPicNum 0: pictures from the camera; 1..32: that focus file once.
    void GetFocus(bool& bContinuous, int16_t nPicNum);
    bool looping() const { return inLoop_ > 0; }
    // A close asked for while a picture was under way, carried out once it is done.
    void closeIfAsked();
    void cmdStartStop_Click();
    void cmdSingleStep_Click();
    void cmdBildDec_Click();
    void cmdBildInc_Click();
    void cmdReset_Click();

    // ---- boxes ----
    void cboIntegration_LostFocus();
    void txtBIAS_LostFocus();
    void chkAutoClipping_Click(bool ticked);
    void chkAllwaysBinning0_Click(bool ticked);
    void chkFokusGuide_Click(bool ticked);
    void cboAusschnitt_Change();

    // ---- display ----
    void hscAmp_Scroll();
    void cboLinienArt_Change();
    void cmdCols_Click();
    void setCols();
    void setMaxCross();
    void BrightnessGraph();
    void setGrafLines(float value, bool bReset);

    // ---- focus centre and focuser ----
    void cmdPicPosi_MouseDown(int Index);
    void cmdPicPosi_MouseUp();
    void Timer_Repeat_Timer();
    void MoveFokusPosi();
    void focuser_MouseDown(FocuserButton button);
    void focuser_MouseUp();
    // The buttons lost the mouse without a release (the window was hidden,
    // deactivated or closed): the repeat stops and a running focuser halts.
    void mouseLost();
    bool focuserRunning() const { return focuserRunning_; }
    TimerSeam& Timer_Repeat();

    // ---- PicForm ----
    std::string tag() const override { return kTagFocus; }
    std::string caption() const override { return Caption; }
    void activate() override;

    // ---- picture-window protocol ----
    PicWindow& picWindow() override { return *this; }
    bool offers(PicOp op) const override;
    void getPicValues(PicValues& values) override;
    void setPicValues(const PicValues& values) override;
    void RefreshPicture(bool bPrint) override;

    // ---- what the Qt window supplies ----
    std::function<void()> changed;         // show the fields anew
    std::function<void()> closeWindow;     // the window closes itself
    std::function<void()> activateWindow;  // bring it to the front
    std::function<void()> restorePosition; // FormPosition mode 1
    std::function<void()> fillIntegration; // FillIntegrationCombo
    std::function<void()> showCols;        // frmCols, modal
    RenderTarget* surface = nullptr;
    FocusCamera* camera = &cameraWindowFocus();

private:
    void notify();
    void updateScaleTexts();
    bool demo() const;
    void onePass(bool& bContinuous, int16_t nPicNum);
    bool liveOrStoredPicture(int16_t nPicNum, const focus::Span& sx, const focus::Span& sy);

    std::unique_ptr<TimerSeam> repeat_;
    int inLoop_ = 0;
    bool focuserRunning_ = false;
    bool focuserRefusalShown_ = false;
    bool loaded_ = false;
};

// The open focusing window's rules, or null (one at a time).
FocusWindow* openFocusWindow();
void setOpenFocusWindow(FocusWindow* window);

} // namespace kov
