#pragma once
// The telescope hand box's logic (the window frmTeleskopMini only shows it).
// Opening creates and connects the driver named by [System] AscomScopeName
// and holds it in the hand-box state; closing disconnects and releases it, so
// the telescope is connected exactly while the hand box is open. Every 200 ms
// its timer applies the emulated move rates and shows the target; every 2 s
// it reads the telescope's position.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/program.h"

namespace kov {

class TimerSeam;

// The four direction buttons in layout order: cmdAlphaPlus, cmdDeltaPlus,
// cmdDeltaMinus, cmdAlphaMinus. Their captions are their directions.
enum class DirButton { AlphaPlus = 0, DeltaPlus = 1, DeltaMinus = 2, AlphaMinus = 3 };

// Where the hand box goes, in twips, and its caption.
struct HandBoxPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;
};

// What the hand box reaches of windows that are not its own.
struct HandBoxLinks {
    // The telescope goto window (frmTeleskopGoto), not modal; empty until it exists.
    std::function<void()> showGotoWindow;
};

inline HandBoxLinks& handBoxLinks()
{
    return program().get<HandBoxLinks>();
}

inline constexpr const char* kDriverNotInstalled =
    "ASCOM-Teleskoptreiber ist nicht installiert!\rWeitere Info siehe "
    "https://ascom-standards.org";
inline constexpr int kHandBoxTickMs = 200;

class HandBox {
public:
    HandBox();
    ~HandBox();
    HandBox(const HandBox&) = delete;
    HandBox& operator=(const HandBox&) = delete;

    // ---- what the window shows ----
    std::string caption = "Teleskop";
    std::string txtRA = "00:00:00", txtDE, txtAlt, txtAtz, txtSidTime, txtObjName;
    std::string txtObjektRA = "00", txtObjektDE = "-00";
    std::array<std::string, 4> direction{"E", "N", "S", "W"}; // captions by DirButton
    int optSpeed = 0;                                         // the selected speed, Speed - 1
    int cboMoveArt = 0;
    std::string cboMoveTime = "0";
    bool chkMirrorNS = false;
    bool chkMirrorEW = false;
    bool chkHeaderUpdate = false;

    // ---- state ----
    bool AltAzAvailable = false;
    bool SiderealAvailable = false;
    bool EditingDE = false;
    bool EditingRA = false;
    uint8_t TickCount = 0;
    bool loaded() const { return loaded_; }

    // ---- the window's hooks ----
    // Shows the values above in the controls.
    std::function<void()> refresh;
    // Closes the window, whose close runs Form_Unload. Empty: Form_Unload directly.
    std::function<void()> close;
    // Moves and sizes the window.
    std::function<void(const HandBoxPlacement&)> place;

    // ---- the hand box's procedures ----
    // Creates and connects the driver and starts the timer. False when it failed
    // (the failure was shown and the hand box is closed again).
    bool Form_Load();
    // Disconnects and releases the driver; every step's failure only traced.
    void Form_Unload();
    void Timer1_Timer();
    void RefreshRADE();
    HandBoxPlacement OptiPosition();
    // Ends a continuous move (MoveArt "Normal" and move time 0) in a direction.
    void Scope_Stop_Direction(const std::string& sDir);

    // ---- the controls' handlers ----
    void cmdSyncPP_Click();
    void chkHeaderUpdate_Click(bool ticked);
    void cmdStop_Click();
    void optSpeed_Click(int index);
    void direction_MouseDown(DirButton button);
    void direction_MouseUp(DirButton button);
    void cboMoveArt_Click(int index);
    void cboMoveTime_Change(const std::string& text);
    void chkMirrorNS_Click(bool ticked);
    void chkMirrorEW_Click(bool ticked);
    void cmdSetPos_Click();
    void cmdSetRef_Click();
    void cmdGoto_Click(int index);
    void txtObjektRA_GotFocus();
    void txtObjektRA_LostFocus();
    void txtObjektDE_GotFocus();
    void txtObjektDE_LostFocus();
    void cmdLX200_Click();

private:
    void loadSteps();
    void requestClose();
    void show();
    // A failure of reading the position: shown, then the hand box closes.
    void lostTelescope(const std::string& description);
    // A typed target: parsed into the target, or refused with the text put back.
    void storeTarget(std::string& text, double& target, double (*parse)(std::string_view),
                     std::string (*format)(double), const char* before, const char* after);

    std::unique_ptr<TimerSeam> timer_;
    bool loaded_ = false;
    bool inTick_ = false;
    // The position read last, the target that "Set" takes.
    double positionRA_ = 0.0;
    double positionDE_ = 0.0;
};

} // namespace kov
