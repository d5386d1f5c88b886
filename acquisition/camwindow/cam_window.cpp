/*
 * Holds the camera window's state and the rules that change it. Form_Load() fills the boxes,
 * starts the poll timer, opens the USB link and fills the binning list; a binning choice then runs
 * through cboBinning_Click() to setBinningValue(), which rescales the sub-frame and focus boxes.
 * Changes are announced through notify(), poll readings through notifyReadings(). Other parts of
 * the program reach the window through ActivePicForm, CamTimer1, showCameraNote and
 * selectFirstBinning, which Form_Load() sets and which must be withdrawn before the window goes.
 */
#include "acquisition/camwindow/cam_window.h"

#include <cctype>
#include <cmath>

#include "acquisition/camconnect/cam_connect.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/entry/entry.h"
#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "core/waits/wait.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "display/model/picture_views.h"
#include "frame/io/picture_files.h"
#include "frame/math/frame_math.h"
#include "frame/ops/new_picture.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {

namespace {
constexpr double kCoolerOff = 60.0;
constexpr int kKeyF1 = 112;

std::string modelName()
{
    const KameraInfo* cam = cameraTables().current();
    return cam ? cam->Name : std::string();
}

std::string timeOfDay()
{
    const WallTime t = clock().localTime();
    return Format(t, "hh:nn:ss");
}

bool isErrorNumber(const KovError& e, int32_t n)
{
    return e.number() == n;
}
} // namespace

int32_t boxValue(const std::string& text)
{
    // "2.5" gives 2 and "3.5" gives 4, while "abc" gives 0.
    return IsNumeric(text) ? static_cast<int32_t>(CLng(text)) : 0;
}

SubFrame subFrameOf(const CamWindow& w)
{
    return {boxValue(w.txtX1), boxValue(w.txtY1), boxValue(w.txtX2), boxValue(w.txtY2)};
}

CamWindow::CamWindow() : poll_(*this) {}

// Withdraws the shared pointers and callbacks for a window that is destroyed without
// Form_Unload(). The comparisons keep it from clearing a timer or an active form that belongs to
// another window.
CamWindow::~CamWindow()
{
    if (acquisitionState().CamTimer1 == timer_.get()) {
        acquisitionState().CamTimer1 = nullptr;
        acquisitionState().showCameraNote = nullptr;
    }
    camConnectState().selectFirstBinning = nullptr;
    if (mainWindowLink().ActivePicForm == this)
        mainWindowLink().ActivePicForm = nullptr;
}

void CamWindow::notify()
{
    if (changed)
        changed();
}

void CamWindow::notifyReadings()
{
    if (readingsChanged)
        readingsChanged();
    else
        notify();
}

// An error in the middle of loading is shown and ends the remaining steps, but the final notify()
// still runs, so the controls show what was reached.
void CamWindow::Form_Load()
{
    if (auto& set = mainLink().window.setMenuChecked)
        set("mnuCamSetup", true);
    try {
        exposure.loadQuickButtons();
        if (restorePosition)
            restorePosition();
        mainWindowLink().ActivePicForm = this;
        correction.loadPixKorrInfo();
        auto& s = settings();
        // Setting a box runs its own handling: a set dark or flat switch loads its file here.
        correction.loadFromSettings();
        preview.chkAutoGuideCenter_Click(s.CenterfromMaxPosi ? 1 : 0);
        series.loadFromSettings();
        const auto& tables = cameraTables();
        // A model whose lowest and highest temperature are both 0 has no range to set, so the
        // temperature frame is hidden.
        if (const KameraInfo* cam = tables.current(); cam && cam->TempMin == 0 && cam->TempMax == 0)
            fraChipTempVisible = false;
        timer_ = makeTimer("Timer1");
        timer_->setHandler([this] { poll_.Timer1_Timer(); });
        // A stored interval of 0 or less falls back to 333 ms, about three polls a second; an
        // interval of 0 is what Form_Unload() uses to stop the timer.
        timer_->setInterval(s.RegelIntervallMs > 0 ? s.RegelIntervallMs : 333);
        acquisitionState().CamTimer1 = timer_.get();
        acquisitionState().showCameraNote = [this](const std::string& note) {
            showCapMsg(note, false, true);
        };
        chkTalvoCooling = s.AutoCooling;
        // Tells the caller whether there was a binning to select; an empty list gives false and
        // changes nothing.
        camConnectState().selectFirstBinning = [this] {
            if (cboBinning.empty())
                return false;
            cboBinning_Click(0);
            return true;
        };
        setFormCaption();
        SetXYSettings();
        RefreshPicture(false);
        notify();
        if (showWindow)
            showWindow();
        preview.AusschnittDrag = false;
        preview.connectPopupItems();
        showCapMsg(modelName() + " bereit!", false, false);
        try {
            // Any result but 1 counts as not opened and leads to KameraVerbinden(). The inner try
            // lets a missing driver end in demo mode instead of ending the load.
            if (talvo::USB_Open(s.USB_Number ? 1 : 0) != 1)
                KameraVerbinden();
            uint8_t version = 0;
            talvo::USB_GetVersion(version);
            cameraConnectionState().Version = version;
            if (const KameraInfo* cam = tables.current())
                talvo::USB_SetPhysicalChipsize(cam->XPhysical, cam->YPhysical);
            fillBinnings();
        } catch (const KovError& e) {
            // Numbers 53 and 453 are treated as a missing driver library. Any other error goes on
            // to the outer catch and is shown there.
            if (!isErrorNumber(e, 53) && !isErrorNumber(e, 453))
                throw;
            // The message and the switch are left out when demo mode is already on.
            if (!mainWindowLink().mnuDemoChecked) {
                ui().message("Treiber für USB-Kamera nicht gefunden. \rDemomodus wird aktiviert!");
                setDemoMode();
            }
            // Already in demo mode the list is filled too: pictures need a binning.
            cameraConnectionState().Version = 255;
            fillBinnings();
        }
    } catch (const KovError& e) {
        ShowModuleError("Load_CamWindow", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("Load_CamWindow", e.what());
    }
    notify();
}

void CamWindow::txtCCDTemp_Change(const std::string& text)
{
    txtCCDTemp = text;
    CamPoll::txtCCDTemp_Change(text);
}

void CamWindow::txtCCDTemp_LostFocus(std::function<void()> focus)
{
    // The box as the range check sees it: a text it puts in is a change.
    class SetPointBox : public TextControl {
    public:
        SetPointBox(CamWindow& w, std::function<void()> focus) : w_(w), focus_(std::move(focus)) {}
        std::string text() const override { return w_.txtCCDTemp; }
        void setText(const std::string& text) override { w_.txtCCDTemp_Change(text); }
        void setFocus() override
        {
            if (focus_)
                focus_();
        }

    private:
        CamWindow& w_;
        std::function<void()> focus_;
    } box(*this, std::move(focus));
    // The box is a local object, so the range check may use it only during this call. Its
    // setText() goes through txtCCDTemp_Change(), which makes a replaced text the set-point as
    // well.
    poll_.txtCCDTemp_LostFocus(box);
    notify();
}

void CamWindow::Form_Activate()
{
    mainWindowLink().ActivePicForm = this;
    // Each step goes on after its own errors, so the window always comes up.
    resumeAfterError("Form_Activate", [this] {
        if (auto& refresh = mainWindowLink().RefreshValues)
            refresh(this);
    });
    resumeAfterError("Form_Activate", [this] { RefreshPicture(false); });
    resumeAfterError("Form_Activate", [this] { exposure.fillOnActivate(); });
    // Assigned directly and not through txtCCDTemp_Change(): the value comes from the camera
    // table, so it needs no passing on as a new set-point.
    if (const KameraInfo* cam = cameraTables().current())
        txtCCDTemp = CStrSingle(cam->TempSoll);
    setFormCaption();
    resumeAfterError("Form_Activate", [this] {
        // The current binning is shared table state, so this window's own choice is put back
        // before setBinningValue() reads it. Without a choice (-1) the table's value stays.
        if (cboBinningIndex >= 0)
            cameraTables().Binning = static_cast<uint8_t>(cboBinningIndex);
        setBinningValue();
    });
    notify();
}

// The question comes before anything is taken down, so a cancel, here or in the save, returns
// false with timer, camera and shared pointers still in place. With ShutdownNachSerie set there is
// no question, as a shutdown after a series must not wait for an answer.
bool CamWindow::Form_Unload()
{
    if (objCCDFrame.Modified && !mainLink().ShutdownNachSerie) {
        const MsgResult answer = ui().msgBox(
            {"Wollen sie das Vorschaubild speichern ?", "", MsgButtons::YesNoCancel, MsgIcon::None, 1});
        if (answer == MsgResult::Cancel)
            return false;
        if (answer == MsgResult::Yes) {
            // saveAs takes no argument, so this window is made the active picture form before it
            // is called.
            mainWindowLink().ActivePicForm = this;
            // A save that is cancelled keeps the window and its unsaved preview.
            if (saveAs && !saveAs())
                return false;
        }
    }
    try {
        // Both timers are stopped before the wait and before the USB link is closed, so that no
        // tick starts new work in between.
        if (timer_)
            timer_->setInterval(0);
        preview.Timer_Repeat().setInterval(0);
        preview.disconnectPopupItems();
        WaitCountdown(400, false, "");
        preview.setSysprobPosition();
        ActivateOtherPicWindow(Caption);
        if (mainWindowLink().ActivePicForm == this)
            mainWindowLink().ActivePicForm = nullptr;
        if (auto& set = mainLink().window.setMenuChecked)
            set("mnuCamSetup", false);
        // Also in demo mode: a camera that is there must not be left cooling
        // (a missing library ends here silently).
        double t = 0;
        uint8_t level = 0;
        // The same call hands over a set-point and brings back the readings, so asking with
        // kCoolerOff is what ends the cooling. It has to come before USB_Close().
        talvo::USB_GetTemperature(kCoolerOff, t, level);
        setPgbPower(shownCoolerLevel(level));
        talvo::USB_Close();
    } catch (const KovError& e) {
        // These three numbers pass without a message. Either way the code below still runs, and
        // the window closes.
        if (e.number() != 53 && e.number() != 380 && e.number() != 453)
            ShowModuleError("Unload_CamWindow", e.description());
    }
    // CamTimer1 is a raw pointer to the timer owned here, so it is cleared before reset() destroys
    // the timer. After that loaded() is false.
    if (acquisitionState().CamTimer1 == timer_.get()) {
        acquisitionState().CamTimer1 = nullptr;
        acquisitionState().showCameraNote = nullptr;
    }
    timer_.reset();
    camConnectState().selectFirstBinning = nullptr;
    return true;
}

// A stored 0 means "not set": the sub-frame then covers the whole picture and the focus point lies
// in the middle. With AktMaxX = 1000 and nothing stored, X1 is 1, X2 is 1000 and FX is 500 + 1 =
// 501.
void CamWindow::SetXYSettings()
{
    const auto& st = camWindowState();
    const int32_t x2 = st.AusschnittX2 ? st.AusschnittX2 : st.AktMaxX;
    const int32_t y2 = st.AusschnittY2 ? st.AusschnittY2 : st.AktMaxY;
    txtX2 = CStr(x2);
    txtY2 = CStr(y2);
    txtX1 = CStr(st.AusschnittX1 ? st.AusschnittX1 : 1);
    txtY1 = CStr(st.AusschnittY1 ? st.AusschnittY1 : 1);
    txtFX = CStr(st.FocusX ? st.FocusX : static_cast<int64_t>(RoundEven(x2 / 2.0)) + 1);
    txtFY = CStr(st.FocusY ? st.FocusY : static_cast<int64_t>(RoundEven(y2 / 2.0)) + 1);
}

// Keeps sub-frame and focus point at the same relative place when the picture size changes.
// Positions count from 1, so a fraction is (position - 1) / (size - 1). From width 1000 to 500, X1
// = 1 stays 1, X2 = 1000 becomes 500, and FX = 501 gives 500 / 999 * 499 = 249.75, rounded to 250,
// plus 1 = 251.
void CamWindow::setBinningValue()
{
    const BinningInfo* bin = cameraTables().currentBinning();
    if (!bin)
        return;
    auto& st = camWindowState();
    const int W = bin->Width, H = bin->Height;
    // With an unchanged size the boxes are left alone, so repeated calls, such as one on each
    // activation, add no rounding.
    if (st.AktMaxX == W && st.AktMaxY == H)
        return;
    // A size of 1 would divide by zero, so it takes the fallback, as does the first call, when no
    // size is known yet: the whole picture with the focus in its middle.
    auto rel = [](const std::string& text, int size, float fallback) {
        return size > 1 ? static_cast<float>(boxValue(text) - 1) / static_cast<float>(size - 1) : fallback;
    };
    const float rX1 = st.AktMaxX > 0 ? rel(txtX1, st.AktMaxX, 0.f) : 0.f;
    const float rX2 = st.AktMaxX > 0 ? rel(txtX2, st.AktMaxX, 1.f) : 1.f;
    const float rFX = st.AktMaxX > 0 ? rel(txtFX, st.AktMaxX, .5f) : .5f;
    const float rY1 = st.AktMaxY > 0 ? rel(txtY1, st.AktMaxY, 0.f) : 0.f;
    const float rY2 = st.AktMaxY > 0 ? rel(txtY2, st.AktMaxY, 1.f) : 1.f;
    const float rFY = st.AktMaxY > 0 ? rel(txtFY, st.AktMaxY, .5f) : .5f;
    // Replaced only now, because the fractions above are measured against the old size.
    st.AktMaxX = static_cast<int16_t>(W);
    st.AktMaxY = static_cast<int16_t>(H);
    auto place = [](float r, int size) { return CStr(static_cast<int64_t>(RoundEven(r * (size - 1))) + 1); };
    txtX1 = place(rX1, W);
    txtX2 = place(rX2, W);
    txtFX = place(rFX, W);
    txtY1 = place(rY1, H);
    txtY2 = place(rY2, H);
    txtFY = place(rFY, H);
    // These calls come after the boxes and the size are both new, so that the preview and the
    // caption do not mix old and new values.
    preview.setSysprobPosition();
    preview.RefreshAusschnitt();
    preview.NewFocusFrame();
    setFormCaption();
    showCapMsg(modelName() + ":" + CStr(bin->BinX) + "x" + CStr(bin->BinY) + "(" + CStr(st.AktMaxX) + ":" +
                   CStr(st.AktMaxY) + ")",
               false, false);
}

void CamWindow::fillBinnings()
{
    auto& t = cameraTables();
    cboBinning.clear();
    cboBinningIndex = -1;
    const KameraInfo* cam = t.current();
    if (!cam)
        return;
    // The list ends at the model's count or at the end of its table row, whichever comes first: a
    // count of 4 with 3 entries in the row gives 3 binnings.
    const int n = cam->BinningCount - 1;
    // The table has one row per camera type, counted from FirstCamTyp; at() throws for a type
    // outside it.
    const auto& row = t.BinTable.at(static_cast<size_t>(t.AktTyp - t.FirstCamTyp));
    for (int i = 0; i <= n && static_cast<size_t>(i) < row.size(); ++i)
        cboBinning.push_back(row[i].Name);
    // Must precede the limit below: size() is unsigned, and 0 - 1 would wrap to a huge number.
    if (cboBinning.empty())
        return;
    // A binning kept from a model with more modes is cut to the last entry: 5 with 3 entries
    // becomes 2.
    if (t.Binning > cboBinning.size() - 1)
        t.Binning = static_cast<uint8_t>(cboBinning.size() - 1);
    cboBinning_Click(t.Binning);
}

// Fixed order: the table's Binning is set first, because setBinningValue() reads the size of the
// current binning from there. An index outside the list is ignored.
void CamWindow::cboBinning_Click(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= cboBinning.size())
        return;
    cboBinningIndex = index;
    cameraTables().Binning = static_cast<uint8_t>(index);
    setBinningValue();
    notify();
}

void CamWindow::setFormCaption()
{
    const BinningInfo* bin = cameraTables().currentBinning();
    std::string c =
        "Kamera: " + modelName() + " (" + (bin ? CStr(bin->BinX) + "x" + CStr(bin->BinY) : "") + ") ";
    auto& t = cameraTables();
    const auto& st = camWindowState();
    // The caption names the pixel correction only if it is switched on for this binning and its
    // stored set has exactly the current picture size.
    if (t.Binning < 4 && t.pixKorrOn(t.Binning)) {
        const PixKorrSet* set = t.pixKorrSet(t.Binning);
        if (set && set->Width == st.AktMaxX && set->Height == st.AktMaxY)
            c += "; Pixelkorretur";
    }
    if (!objCCDFrame.FileName.empty())
        c += " ; Dateiname: " + objCCDFrame.FileName;
    Caption = c;
}

// The demo suffix is added first, so that the box, the label, the trace and the list all carry the
// same text. Outside demo mode an empty text clears the label and adds no list entry.
void CamWindow::showCapMsg(std::string strMsg, bool blnWithMsgBox, bool blnFett)
{
    if (mainWindowLink().mnuDemoChecked)
        strMsg += " (Demo!)";
    if (blnWithMsgBox)
        ui().message(strMsg);
    lblMsg = strMsg;
    lblMsgBold = blnFett;
    writeTraceFile(strMsg, true);
    if (!strMsg.empty()) {
        lstMsg.insertTop(timeOfDay() + " : " + strMsg);
        lstMsgIndex = 0;
        lstMsgToolTip = lstMsg.front();
    }
    notify();
}

void CamWindow::MenueVisible(bool isVisible)
{
    if (setMainMenusEnabled)
        setMainMenusEnabled(isVisible);
    startButtonsEnabled = isVisible;
    notify();
    // Handles waiting events at once, so the changed lock shows before the caller goes on. Other
    // handlers may therefore run before this returns.
    eventPump().processEvents();
}

void CamWindow::lstMsg_Click(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < lstMsg.size()) {
        lstMsgIndex = index;
        lblMsg = lstMsg[static_cast<size_t>(index)];
        lstMsgToolTip = lblMsg;
    }
    notify();
}

// Only the list and the choice in it are cleared; the message in lblMsg stays.
void CamWindow::cmdMsgClear_Click()
{
    lstMsg.clear();
    lstMsgIndex = -1;
    notify();
}

void CamWindow::cmdHinweisMaxMin_Click()
{
    // The button's text is itself the state that msgAreaGrown() reads, so there is no separate
    // flag to keep in step.
    cmdHinweisMaxMin = msgAreaGrown() ? ">" : "<";
    notify();
}

int CamWindow::Form_KeyDown(int keyCode)
{
    if (keyCode != kKeyF1)
        return keyCode;
    ShowHelp("_schnellstart\\schnellstart.htm");
    return 0;
}

int CamWindow::previewHeight(int width) const
{
    const auto& t = cameraTables();
    const KameraInfo* cam = t.current();
    if (!cam || !t.hasCamera(t.AktTyp))
        return width;
    const auto& row = t.BinTable.at(static_cast<size_t>(t.AktTyp - t.FirstCamTyp));
    if (row.empty() || row[0].Width <= 0 || cam->PixWidthX <= 0)
        return width;
    // Scales the width by the chip's physical height over its physical width. For width 400, a
    // 1000 x 800 mode and square pixels this is 400 * 800 / 1000 = 320; pixels twice as high as
    // wide give 640. The cast comes first so that the product is worked out in double.
    const double h =
        static_cast<double>(width) * row[0].Height * cam->PixWidthY / (row[0].Width * cam->PixWidthX);
    return static_cast<int>(std::floor(h));
}

// The poll's readings: they are redrawn when one changed, not on every poll
// (three a second), and alone: a cooling chip changes its reading on almost
// every poll, and nothing else of the window changes with it.
void CamWindow::setLblIstTemp(const std::string& text)
{
    if (lblIstTemp == text)
        return;
    lblIstTemp = text;
    notifyReadings();
}

void CamWindow::setPgbPower(int level)
{
    if (pgbPower == level)
        return;
    pgbPower = level;
    notifyReadings();
}

void CamWindow::setStatusPanel3(const std::string& text)
{
    if (StatusBar1[3] == text)
        return;
    StatusBar1[3] = text;
    notifyReadings();
}

void CamWindow::activate()
{
    if (activateWindow)
        activateWindow();
    Form_Activate();
}

// ---- picture-window protocol ----

void CamWindow::getPicValues(PicValues& values)
{
    fillPicValues(objCCDFrame, values);
}

void CamWindow::setPicValues(const PicValues& values)
{
    storePicValues(objCCDFrame, values);
}

void CamWindow::RefreshPicture(bool bPrint)
{
    if (surface)
        surface->render(objCCDFrame, bPrint);
}

void CamWindow::Quicksave()
{
    exposure.Quicksave();
}

void CamWindow::ShowHistogram()
{
    showHistogramOf(objCCDFrame, *this);
}

void CamWindow::ShowHeader(bool blnFIT)
{
    showPictureHeader(objCCDFrame, blnFIT);
}

void CamWindow::writeCCDFrame(const std::string& strFileName)
{
    busyPointer = true;
    const bool written = SaveCCDFrame(objCCDFrame, strFileName);
    busyPointer = false;
    // A false result means nothing was saved, and the caller must not be told
    // otherwise.
    if (!written)
        throw KovError{err::HeaderOrFile, "Das Bild wurde nicht gespeichert: " + strFileName,
                       "writeCCDFrame"};
    busyPointer = true;
    // Only a successful save gets here, so after a failed one the picture keeps its old name. The
    // name is stored without its folder, and the caption is built from it.
    objCCDFrame.FileName = GetFileOf(strFileName);
    setFormCaption();
    busyPointer = false;
    showCapMsg("Gespeichert unter : " + strFileName, false, false);
}

void CamWindow::SaveAsBMP(const std::string& strFileName)
{
    if (surface)
        surface->saveBitmap(strFileName, false);
    showCapMsg("Gespeichert als BMP : " + strFileName, false, false);
}

// Unlike in SaveAsBMP(), an exception from the surface is shown here and does not reach the
// caller; in both cases the success note is skipped.
void CamWindow::SaveAsJPG(const std::string& strFileName)
{
    try {
        if (surface)
            surface->saveBitmap(strFileName, true);
        showCapMsg("Gespeichert als JPG : " + strFileName, false, false);
    } catch (const std::exception& e) {
        ShowModuleError("SaveAsJPG", e.what());
    }
}

void CamWindow::getNewPicWindow()
{
    if (!objCCDFrame.holdsPicture())
        return;
    CCDFrame copy = objCCDFrame;
    // The unsaved state moves along with the copy: the new window will have a picture to save, and
    // Form_Unload() no longer asks about this one.
    objCCDFrame.Modified = false;
    copy.Modified = true;
    // Read before the copy is moved away, and set again after the hand-over so that the temp frame
    // carries this picture's zoom.
    const float zoom = copy.ZFaktor;
    copy.FileName = nextNoNameFileName();
    handOverFrame(std::move(copy));
    frameGlobals().objCCDTempFrame.ZFaktor = zoom;
    if (auto& show = newPictureLink().showNewPicWindow)
        show();
}

void CamWindow::getSubPicWindow()
{
    if (!objCCDFrame.holdsPicture())
        return;
    const SubFrame sf = subFrameOf(*this);
    // The arguments run x1, x2, y1, y2, while SubFrame holds x1, y1, x2, y2.
    handOverFrame(subPictureForNewWindow(objCCDFrame, sf.x1, sf.x2, sf.y1, sf.y2));
    resumeAfterError("getSubPicWindow", [] {
        if (auto& show = newPictureLink().showNewPicWindow)
            show();
    });
}

void CamWindow::setMinMaxRange()
{
    if (!objCCDFrame.holdsPicture())
        return;
    try {
        const SubFrame sf = subFrameOf(*this);
        // The boxes count from 1 and this call from 0, so 1 to 1000 is passed as 0 to 999.
        setMinMaxRanges(objCCDFrame, sf.x1 - 1, sf.x2 - 1, sf.y1 - 1, sf.y2 - 1);
    } catch (const std::exception& e) {
        ShowModuleError("setMinMaxRange", e.what());
    }
}

bool CamWindow::FormPicFunctions(int32_t code)
{
    // A false from PicFunction is passed on without a redraw.
    if (!PicFunction(objCCDFrame, code))
        return false;
    RefreshPicture(false);
    return true;
}

void CamWindow::setPicture2Temp()
{
    frameGlobals().objCCDTempFrame = objCCDFrame;
}

} // namespace kov
