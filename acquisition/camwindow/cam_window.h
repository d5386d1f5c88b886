#pragma once
// The camera window frmCamOption as plain state and rules: its controls'
// contents, the load (opens the camera), activation, binning changes, caption,
// status messages, locking around a run, and the unload (cooler off, camera
// closed). It is a picture-holding window: the protocol works on objCCDFrame.
// The Qt window (frm_cam_option.h) shows these fields and calls the handlers;
// after every change it is told through `changed`.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/campoll/cam_poll.h"
#include "acquisition/camwindow/correction_tab.h"
#include "acquisition/camwindow/exposure_tab.h"
#include "acquisition/camwindow/preview_frame.h"
#include "acquisition/camwindow/series_run.h"
#include "core/paths/pic_windows.h"
#include "core/rows/top_rows.h"
#include "display/model/histogram.h"
#include "display/model/pic_protocol.h"
#include "frame/record/ccd_frame.h"

namespace kov {

class TimerSeam;

// The rendered preview as the window shows it; absent in headless use.
class PreviewSurface {
public:
    virtual ~PreviewSurface() = default;
    virtual void render(CCDFrame& frame, bool bPrint) = 0;
    virtual void saveBitmap(const std::string& path, bool jpeg) = 0;
    // Image2: the mini histogram's chart, rendered and stretched to the control.
    virtual void renderMiniHistogram(CCDFrame& chart) = 0;
};

class CamWindow : public CamPollView, public PicForm, public PicWindow, public PicWindowHolder {
public:
    CamWindow();
    ~CamWindow() override;
    CamWindow(const CamWindow&) = delete;
    CamWindow& operator=(const CamWindow&) = delete;

    // ---- controls (what the Qt window shows) ----
    std::string Caption = "Kamera";
    std::string lblMsg;
    bool lblMsgBold = false;
    TopRows lstMsg;       // "time : message", newest first
    int lstMsgIndex = -1; // the chosen entry (-1: none)
    std::string lstMsgToolTip;
    std::array<std::string, 4> StatusBar1{}; // panels 1 to 3
    std::string lblIstTemp;
    int pgbPower = 0;
    bool chkTalvoCooling = false;
    std::string txtCCDTemp;
    std::vector<std::string> cboBinning;
    int cboBinningIndex = -1;
    std::string txtX1, txtY1, txtX2, txtY2, txtFX, txtFY;
    bool fraChipTempVisible = true;
    bool startButtonsEnabled = true;
    bool busyPointer = false;
    std::string cmdHinweisMaxMin = ">"; // ">" message area narrow, "<" grown to the window's width

    // ---- pictures ----
    CCDFrame objCCDFrame;
    CCDFrame objDarkFrame, objDarkFrameSub, objFlatFrame, objFlatFrameSub;
    // The last picture the window took, wherever it went (the status line and
    // the focus centre describe it).
    CCDFrame lastPicture;

    // ---- lifecycle ----
    void Form_Load();
    void Form_Activate();
    // False when the user cancelled the close.
    bool Form_Unload();
    bool loaded() const { return timer_ != nullptr; }

    // ---- public procedures ----
    void SetXYSettings();
    void setBinningValue();
    void fillBinnings();
    // The binning list's choice: the entry becomes the current binning.
    void cboBinning_Click(int index);
    void setFormCaption();
    void showCapMsg(std::string strMsg, bool blnWithMsgBox, bool blnFett) override;
    void MenueVisible(bool isVisible);
    void lstMsg_Click(int index);
    void cmdMsgClear_Click();
    // Grows the message area to the window's width or shrinks it back.
    void cmdHinweisMaxMin_Click();
    bool msgAreaGrown() const { return cmdHinweisMaxMin == "<"; }
    // F1 opens the quick-start help; returns the key code left (0 = consumed).
    int Form_KeyDown(int keyCode);
    // The preview's height for a width: the chip's aspect ratio of binning mode
    // 0, non-square pixels included (the width when no model is set).
    int previewHeight(int width) const;

    // ---- camera poll ----
    CamPoll& poll() { return poll_; }
    // The set-point box: each change of its text is the camera's set-point at
    // once, and the box keeps showing that text.
    void txtCCDTemp_Change(const std::string& text);
    // Leaving the box: the range check, whose replacement text is the
    // set-point too; focus puts the focus back into the box.
    void txtCCDTemp_LostFocus(std::function<void()> focus);
    TimerSeam* timer1() { return timer_.get(); }
    bool chkTalvoCoolingTicked() const override { return chkTalvoCooling; }
    void setLblIstTemp(const std::string& text) override;
    void setPgbPower(int level) override;
    void setStatusPanel3(const std::string& text) override;

    // ---- PicForm ----
    std::string tag() const override { return kTagCamera; }
    std::string caption() const override { return Caption; }
    void activate() override;

    // ---- picture-window protocol ----
    PicWindow& picWindow() override { return *this; }
    bool offers(PicOp op) const override { return op != PicOp::PicZoom; }
    void getPicValues(PicValues& values) override;
    void setPicValues(const PicValues& values) override;
    void RefreshPicture(bool bPrint) override;
    void ShowHistogram() override;
    void ShowHeader(bool blnFIT) override;
    void Quicksave() override;
    void writeCCDFrame(const std::string& strFileName) override;
    void SaveAsBMP(const std::string& strFileName) override;
    void SaveAsJPG(const std::string& strFileName) override;
    void getNewPicWindow() override;
    void getSubPicWindow() override;
    void setMinMaxRange() override;
    bool FormPicFunctions(int32_t code) override;
    void setPicture2Temp() override;

    // ---- what the Qt window and the main window supply ----
    std::function<void()> changed; // redraw the controls
    // Redraw the poll's readings alone (temperature, cooler level, status
    // panel); without it a new reading redraws the whole window.
    std::function<void()> readingsChanged;
    std::function<void(bool)> setMainMenusEnabled; // the main window's top menus
    std::function<bool()> saveAs;                  // main window's save-as; false when cancelled
    std::function<void()> activateWindow;          // bring the Qt window to the front
    std::function<void()> restorePosition;         // the stored place and size (load)
    std::function<void()> showWindow;              // shown before the camera is opened (load)
    PreviewSurface* surface = nullptr;
    // The window's handle as text (the histogram's source).
    std::string handleText() const { return handleTextOf(*this); }

    // ---- the tabs' and the preview's own state and rules ----
    CorrectionTab correction{*this};
    ExposureTab exposure{*this};
    PreviewFrame preview{*this};
    SeriesTab series{*this};

private:
    void notify();
    void notifyReadings();
    CamPoll poll_;
    std::unique_ptr<TimerSeam> timer_;
};

// The sub-frame boxes' whole-number values (a text that is no number counts 0).
struct SubFrame {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
SubFrame subFrameOf(const CamWindow& w);
// A text box's whole-number value (halves to even); a text that is no number counts 0.
int32_t boxValue(const std::string& text);

} // namespace kov
