/*
 * Runs the telescope for the hand box: Form_Load creates and connects the driver named in the
 * settings, the timer keeps the values fresh, and Form_Unload disconnects it again. Two positions
 * are kept apart: the target in scopeState(), shown in txtObjektRA and txtObjektDE, and the
 * position last read from the mount, shown in txtRA and txtDE. Each tick advances an emulated move
 * and shows the target; every tenth tick also reads the mount. A failed reading leads through
 * lostTelescope() and requestClose() to the unload, which loaded_ limits to once per load.
 */
#include "telescope/handbox/hand_box.h"

#include <algorithm>
#include <cctype>

#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/place/form_position.h"
#include "core/settings/settings.h"
#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_factory.h"
#include "platform/error.h"
#include "platform/hours.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_guard.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {

constexpr int32_t kHandBoxNotConnected = 2002;
constexpr int kWidthTwips = 1680;
constexpr int kHeightTwips = 7635;
constexpr int kLx200HeightTwips = 8145;
constexpr int kRightGapTwips = 180;

std::string describe(const std::exception& e)
{
    const auto* k = dynamic_cast<const KovError*>(&e);
    return k ? k->description() : std::string(e.what());
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

using scope_detail::obj;

// The connection flag is asked again before each group of readings: a failure
// shown meanwhile may have ended the connection.
void requireConnected()
{
    if (!handBox().connected)
        throw KovError(kHandBoxNotConnected, "Teleskop nicht verbunden", "frmTeleskopMini");
}

// A step of the unload: its failure is only written to the trace.
template <class F> void quietly(const char* step, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        writeTraceFile(std::string("frmTeleskopMini.Form_Unload ") + step + ": " + describe(e));
    }
}

// Sets the flag for its own lifetime and clears it even when the tick throws; a flag left set
// would stop all later ticks. Copying is barred because a copy's end would clear it too early.
struct TickGuard {
    explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TickGuard() { flag_ = false; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;
    bool& flag_;
};

} // namespace

HandBox::HandBox() : timer_(makeTimer("frmTeleskopMini.Timer1"))
{
    timer_->setHandler([this] { Timer1_Timer(); });
}

HandBox::~HandBox()
{
    close = nullptr; // the window is going: nothing to ask it any more
    if (loaded_)
        Form_Unload();
}

// loaded_ is set before the steps so that a failure can go through the full Form_Unload. The
// result is loaded_ and not simply true, because loadSteps() can return normally after its first
// reading failed and already unloaded everything.
bool HandBox::Form_Load()
{
    if (loaded_)
        return true;
    loaded_ = true;
    HandBoxWriter::open();
    HandBoxWriter::setUnload([this] { requestClose(); });
    AltAzAvailable = true;
    SiderealAvailable = true;
    try {
        loadSteps();
    } catch (const std::exception& e) {
        const auto* k = dynamic_cast<const KovError*>(&e);
        if (k && k->number() == ascom::code::CannotCreate) {
            // The telescope stays off until a driver is chosen again in the device settings.
            ui().message(kDriverNotInstalled);
            settings().AscomScopeName.clear();
            settings().ScopeType = 0;
        } else {
            ui().message(describe(e));
        }
        HandBoxWriter::setConnected(false);
        Form_Unload();
    }
    show();
    return loaded_;
}

// The order counts: the driver is handed over before connecting, so the unload can still release
// it after a failed connect, and the timer starts only after the connection. The mirror handlers
// fill in the direction letters.
void HandBox::loadSteps()
{
    Settings& s = settings();
    chkMirrorEW_Click(s.MirrorEW);
    chkMirrorNS_Click(s.MirrorNS);
    cboMoveArt = s.MoveArt;
    cboMoveTime = CStrSingle(s.MoveTime);
    chkHeaderUpdate = s.HeaderUpdateScope;

    HandBoxWriter::setDriver(ascom::createTelescope(s.AscomScopeName));
    {
        scope_detail::WaitCursor hourglass;
        obj().setConnected(true);
    }
    HandBoxWriter::setConnected(obj().Connected());
    auto& st = scopeState();
    st.ScopeDEDeg = obj().Declination();
    st.ScopeRAHours = obj().RightAscension();

    // The settings count the speeds from 1, the buttons from 0: a stored 0 becomes 1 and checks
    // button 0, a stored 9 becomes 4 and checks button 3.
    s.Speed = std::clamp<uint8_t>(s.Speed, 1, 4);
    optSpeed_Click(s.Speed - 1);

    timer_->setInterval(kHandBoxTickMs);
    OptiPosition();
    Scope_Abort();
    RefreshRADE();
    // RefreshRADE() may have lost the telescope and unloaded the hand box; its position then must
    // not become the target.
    if (loaded_)
        cmdSetPos_Click();
}

// Clearing loaded_ first makes any further call return at once, for instance from the window's
// close event or the destructor. The local shared_ptr keeps the driver alive past
// HandBoxWriter::close() so that it can still be disconnected.
void HandBox::Form_Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    timer_->setInterval(0);
    const std::shared_ptr<ascom::Telescope> held = handBox().ScopeObj;
    // The menu's check mark goes first, the driver last. A driver that stopped
    // answering is disconnected as well: releasing it must leave no connection.
    HandBoxWriter::close();
    if (held)
        quietly("Connected = False", [&] { held->setConnected(false); });
    // The emulated move ends with the timer that drives it.
    scopeState().MoveRateDE = 0.0;
    scopeState().MoveRateRA = 0.0;
}

// With an open window the close goes through it and comes back as Form_Unload from its close
// event; before the hook is set, or once it is cleared, the unload runs directly.
void HandBox::requestClose()
{
    if (close && loaded_)
        close();
    else
        Form_Unload();
}

void HandBox::show()
{
    if (refresh)
        refresh();
}

void HandBox::Timer1_Timer()
{
    // A tick can wait in a message box, and the timer may fire again meanwhile; inTick_ drops such
    // a tick instead of nesting it.
    if (inTick_ || !loaded_)
        return;
    {
        TickGuard guard(inTick_);
        Scope_EmulatedMoveTick(ScopeShow::Box);
        const auto& st = scopeState();
        if (!EditingDE)
            txtObjektDE = ascom::Util::DegreesToDMS(st.ScopeDEDeg);
        if (!EditingRA)
            txtObjektRA = RaToHMS(st.ScopeRAHours);
        if (++TickCount > 9) {
            RefreshRADE();
            TickCount = 0;
        }
    }
    show();
}

// A failure with declination or right ascension counts as a lost telescope. Both are stored as
// numbers besides the texts, so cmdSetPos_Click() can use them without parsing the text back.
void HandBox::RefreshRADE()
{
    if (!handBox().connected)
        return;
    try {
        requireConnected();
        positionDE_ = obj().Declination();
        txtDE = ascom::Util::DegreesToDMS(positionDE_);
        requireConnected();
        positionRA_ = obj().RightAscension();
        txtRA = RaToHMS(positionRA_);
        requireConnected();
        if (AltAzAvailable) {
            // The inner try keeps a missing Alt/Az from ending the connection: the flag goes off
            // until the next Form_Load, and the sidereal time is still read.
            try {
                txtAlt = ascom::Util::DegreesToDMS(obj().Altitude());
                txtAtz = ascom::Util::DegreesToDMS(obj().Azimuth());
            } catch (const std::exception& e) {
                // A mount without these members keeps working; they are not asked again.
                AltAzAvailable = false;
                writeTraceFile("frmTeleskopMini: Alt/Az nicht verfügbar: " + describe(e));
            }
        }
        if (SiderealAvailable) {
            try {
                txtSidTime = RaToHMS(obj().SiderealTime());
            } catch (const std::exception& e) {
                SiderealAvailable = false;
                writeTraceFile("frmTeleskopMini: Sternzeit nicht verfügbar: " + describe(e));
            }
        }
    } catch (const std::exception& e) {
        lostTelescope(describe(e));
        return;
    }
    show();
}

// The caller must stop after this call, since the hand box may be unloaded by then.
void HandBox::lostTelescope(const std::string& description)
{
    ui().message(description);
    HandBoxWriter::setConnected(false);
    requestClose();
}

HandBoxPlacement HandBox::OptiPosition()
{
    HandBoxPlacement p;
    p.width = kWidthTwips;
    p.top = 0;
    const MainFrameInfo* main = mainFrameInfo();
    // A main window 15000 twips wide gives 15000 - 1680 - 180 = 13140 as the left edge.
    p.left = (main ? main->widthTwips() : 0) - p.width - kRightGapTwips;
    std::string name;
    try {
        if (handBox().ScopeObj)
            name = handBox().ScopeObj->Name();
    } catch (const std::exception& e) {
        writeTraceFile("frmTeleskopMini.OptiPosition: " + describe(e));
    }
    p.height = name == "LX200" ? kLx200HeightTwips : kHeightTwips;
    if (!name.empty())
        caption = name;
    p.caption = caption;
    if (place)
        place(p);
    return p;
}

// Ends a move when its button is released, but only the kind that lasts while the button is held,
// with MoveArt 0 and time 0. Mounts other than the LX200 move by the timer's emulation, so zero
// rates are enough; the LX200 gets a command such as Qn for N.
void HandBox::Scope_Stop_Direction(const std::string& sDir)
{
    const double moveTime = IsNumeric(cboMoveTime) ? CDbl(cboMoveTime) : 0.0;
    if (settings().MoveArt != 0 || moveTime != 0)
        return; // a timed move or a slew has ended already
    auto& st = scopeState();
    if (Scope_IsNotLX200()) {
        st.MoveRateDE = 0.0;
        st.MoveRateRA = 0.0;
        return;
    }
    try {
        obj().CommandBlind("Q" + lower(sDir));
        st.ScopeDEDeg = obj().Declination();
        st.ScopeRAHours = obj().RightAscension();
        txtObjName = "---";
    } catch (const std::exception& e) {
        Scope_ShowError(describe(e));
    }
    show();
}

// ---- handlers --------------------------------------------------------------------

void HandBox::cmdSyncPP_Click()
{
    const MsgResult answer = ui().msgBox({"Richten Sie das Teleskop exakt nach Süden und Declination 0 aus!",
                                          "", MsgButtons::OkCancel, MsgIcon::None, 1});
    if (answer == MsgResult::Cancel)
        return;
    try {
        // The sidereal time of this moment, not the one shown up to two seconds ago.
        double sidereal = 0.0;
        try {
            sidereal = obj().SiderealTime();
        } catch (const std::exception& e) {
            ui().message("Das Teleskop meldet keine Sternzeit: ohne sie ist kein Sync auf den Südmeridian "
                         "möglich!\r\r" +
                         describe(e));
            return;
        }
        auto& st = scopeState();
        sidereal = wrapHours(sidereal);
        // On the south meridian the right ascension equals the sidereal time, which is why this
        // reading serves as the target.
        txtObjektRA = RaToHMS(sidereal);
        txtObjektDE = "0:00:00";
        st.ScopeRAHours = sidereal;
        st.ScopeDEDeg = 0.0;
        const auto r = Scope_Sync(true);
        if (!r.value.empty())
            ui().message(r.value);
    } catch (const std::exception& e) {
        ui().message("Fehler im Modul cmdSyncPP_Click\r\r" + describe(e));
    }
    show();
}

void HandBox::chkHeaderUpdate_Click(bool ticked)
{
    chkHeaderUpdate = ticked;
    settings().HeaderUpdateScope = ticked;
}

void HandBox::cmdStop_Click()
{
    Scope_Abort();
    RefreshRADE();
}

void HandBox::optSpeed_Click(int index)
{
    optSpeed = std::clamp(index, 0, 3);
    settings().Speed = static_cast<uint8_t>(optSpeed + 1);
    if (!Scope_IsNotLX200())
        Scope_SetRate(0);
}

void HandBox::direction_MouseDown(DirButton button)
{
    // The text of the move is not shown; its failures show themselves.
    double fraction = 0;
    // The button's letter is the command, so a mirrored button moves the other way without further
    // code here.
    Scope_MoveField(direction[static_cast<size_t>(button)], fraction);
    show();
}

void HandBox::direction_MouseUp(DirButton button)
{
    Scope_Stop_Direction(direction[static_cast<size_t>(button)]);
}

void HandBox::cboMoveArt_Click(int index)
{
    cboMoveArt = index;
    // Clamped before the narrowing: -1 cast straight to uint8_t would be stored as 255.
    settings().MoveArt = static_cast<uint8_t>(std::clamp(index, 0, 4));
}

void HandBox::cboMoveTime_Change(const std::string& text)
{
    cboMoveTime = IsNumeric(text) ? text : "0";
    settings().MoveTime = CSng(std::string_view(cboMoveTime));
}

// The buttons keep their places and only swap letters: ticked, the upper one carries S and the
// lower one N. Since the letter decides the direction, this also swaps the motion.
void HandBox::chkMirrorNS_Click(bool ticked)
{
    chkMirrorNS = ticked;
    settings().MirrorNS = ticked;
    direction[static_cast<size_t>(DirButton::DeltaPlus)] = ticked ? "S" : "N";
    direction[static_cast<size_t>(DirButton::DeltaMinus)] = ticked ? "N" : "S";
}

void HandBox::chkMirrorEW_Click(bool ticked)
{
    chkMirrorEW = ticked;
    settings().MirrorEW = ticked;
    direction[static_cast<size_t>(DirButton::AlphaPlus)] = ticked ? "W" : "E";
    direction[static_cast<size_t>(DirButton::AlphaMinus)] = ticked ? "E" : "W";
}

void HandBox::cmdSetPos_Click()
{
    txtObjektRA = txtRA;
    txtObjektDE = txtDE;
    // The target itself follows, or the next tick would put the old one back in the boxes.
    auto& st = scopeState();
    st.ScopeRAHours = positionRA_;
    st.ScopeDEDeg = positionDE_;
    show();
}

void HandBox::cmdSetRef_Click()
{
    const auto r = Scope_Sync(false);
    if (!r.value.empty())
        ui().message(r.value);
}

// Index 0 slews to the texts in the target boxes, index 1 parks after a yes. The position is read
// afterwards, also when parking was declined.
void HandBox::cmdGoto_Click(int index)
{
    txtObjName = "Manuell";
    try {
        if (index == 0) {
            bool async = false;
            Scope_Slew(txtObjektRA, txtObjektDE, async);
        } else if (index == 1) {
            if (ui().askYesNo("Wollen Sie das Teleskop parken?"))
                Scope_Park(true);
        }
        RefreshRADE();
    } catch (const std::exception& e) {
        ShowModuleError("cmdGoto_Click(" + std::to_string(index) + ")", describe(e));
    }
    show();
}

void HandBox::txtObjektRA_GotFocus()
{
    EditingRA = true;
}

void HandBox::txtObjektRA_LostFocus()
{
    EditingRA = false;
    storeTarget(txtObjektRA, scopeState().ScopeRAHours, &ascom::Util::HMSToHours, &RaToHMS,
                "Die Rektaszension '", "' ist keine gültige Zeitangabe (Stunden:Minuten:Sekunden)!");
}

void HandBox::txtObjektDE_GotFocus()
{
    EditingDE = true;
}

void HandBox::txtObjektDE_LostFocus()
{
    EditingDE = false;
    storeTarget(txtObjektDE, scopeState().ScopeDEDeg, &ascom::Util::DMSToDegrees, &ascom::Util::DegreesToDMS,
                "Die Deklination '", "' ist keine gültige Winkelangabe (Grad:Minuten:Sekunden)!");
}

// Shared by both target boxes; target refers to the field in scopeState() itself. When parse
// throws, the assignment has not happened, so format can bring back the last target as text. On
// success the text is left alone and the next tick rewrites it from the target.
void HandBox::storeTarget(std::string& text, double& target, double (*parse)(std::string_view),
                          std::string (*format)(double), const char* before, const char* after)
{
    try {
        target = parse(text);
        Scope_NormalizeRADE();
    } catch (const std::exception& e) {
        // Never a target of 0 for a text that is no position: the old target stays.
        ui().message(before + text + after);
        writeTraceFile("frmTeleskopMini target: " + describe(e));
        text = format(target);
    }
    show();
}

void HandBox::cmdLX200_Click()
{
    if (auto& showGoto = handBoxLinks().showGotoWindow)
        showGoto();
    else
        traceUnsetHook("handBoxLinks().showGotoWindow");
}

} // namespace kov
