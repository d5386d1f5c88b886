/*
 * Holds the decisions behind the device settings window, working on plain values without any
 * control. Form_Load() copies the settings, the camera table and the connection state into the
 * members, and the click handlers change them. The mirror flags, the camera-control switch and the
 * driver name go straight to the shared state. The rest is written by cmdEnd_Click(), which first
 * reads the park angles, then settles the camera model and only then stores the settings. A list
 * position is a model number minus FirstCamTyp, and the code relies on this throughout.
 */
#include "acquisition/portsetting/port_setting.h"

#include <cstring>

#include "acquisition/portsetting/camera_state.h"
#include "acquisition/portsetting/port_links.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/dialogs/dialog_state.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/ascom/driver_factory.h"
#include "platform/error.h"
#include "platform/services.h"
#include "telescope/command/scope_state.h"

namespace kov {
namespace {

// A step whose failure is only traced (the load skips its errors).
template <typename F> void skipErrors(const char* step, F&& f)
{
    // A failed step keeps whatever it had set before the exception, and the caller goes on with
    // its next step.
    try {
        f();
    } catch (const std::exception& e) {
        writeTraceFile(std::string("frmPortSetting.") + step + ": " + e.what());
    }
}

std::string chooseDriver(const std::string& current)
{
    // An unset link gives the same answer as a cancelled chooser, so the caller keeps the present
    // driver.
    if (auto& choose = portSettingLinks().chooseDriver)
        return choose(current);
    traceUnsetHook("portSettingLinks().chooseDriver");
    return "";
}

void createOwnDriver()
{
    if (auto& create = portSettingLinks().createOwnDriver) {
        create();
        return;
    }
    // Only the creation matters, so the object is released at once.
    ascom::createTelescope(programTitle() + ".Telescope").reset();
}

} // namespace

std::optional<int32_t> connectedCameraModel()
{
    const CameraTables& t = cameraTables();
    KafSettings block{};
    try {
        if (talvo::USB_Open(settings().USB_Number ? 1 : 0) != 1)
            return std::nullopt;
        uint8_t bytes[sizeof(KafSettings)] = {};
        // The camera is closed before the result is looked at, so a failed read does not leave it
        // open.
        const bool read = talvo::USB_GetSettings(bytes) == 1;
        talvo::USB_Close();
        if (!read)
            return std::nullopt;
        std::memcpy(&block, bytes, sizeof block);
    } catch (const KovError& e) {
        // No camera library: nothing to propose.
        writeTraceFile("frmPortSetting.connectedCameraModel: " + e.description());
        return std::nullopt;
    }
    // Both dimensions have to match. The search stops at the first number without a camera, and of
    // two models with the same size the lower number wins.
    for (int32_t n = t.FirstCamTyp; t.hasCamera(n); ++n) {
        const KameraInfo& cam = t.cam(n);
        if (cam.XPhysical == block.NumChipPix && cam.YPhysical == block.NumChipLine)
            return n;
    }
    return std::nullopt;
}

std::string versionLabel(uint8_t version)
{
    // Dividing by 10.0 keeps the tenth, which an integer division would drop: 17 gives 1.7, and
    // the 255 of demo mode gives 25.5.
    return "USB-Softwareversion: " + FormatDot(version / 10.0, "0.0");
}

std::string restartQuestion()
{
    return "Sie haben eine Änderung der Hardware vorgenommen."
           "Es ist notwendig, daß das Programm beendet wird !\r"
           "Wollen Sie die Änderung übernehmen und das Programm beenden ?";
}

void PortSetting::Form_Load()
{
    const CameraTables& t = cameraTables();
    const Settings& s = settings();
    skipErrors("Form_Load", [&] { lblVersion = versionLabel(cameraConnectionState().Version); });
    // Cleared at each load, so that a cancelled dialog does not pass on the result of an earlier
    // one.
    dialogState().DialogOK = false;
    skipErrors("Form_Load", [&] {
        cboKameraItems.clear();
        // Stops at the first gap in the numbering. Skipping over it would shift the later names
        // against their model numbers.
        for (int n = t.FirstCamTyp; n <= t.LastCamTyp && t.hasCamera(n); ++n)
            cboKameraItems.push_back(t.cam(n).Name);
        if (cboKameraItems.empty()) {
            cboKamera = -1;
            return;
        }
        // Without a chosen model (a first run) the connected camera's own is proposed.
        int32_t proposed = t.AktTyp;
        if (!t.hasCamera(proposed))
            proposed = connectedCameraModel().value_or(t.FirstCamTyp);
        // With FirstCamTyp 1 and model 4, position 3 is selected. The handler also loads the
        // mirror flags and enables their boxes.
        cboKamera_Click(proposed - t.FirstCamTyp);
    });
    chkGuider = s.USB_Number;
    chkAutoKuehlung = s.AutoCooling;
    chkAktivateScope = s.ScopeEnable;
    chkNoTalvoControl = cameraConnectionState().NoTalvoControl;
    skipErrors("Form_Load", [&] {
        // Without a current model the flags of the proposed one, set just above, remain.
        if (const KameraInfo* cam = t.current()) {
            chkCCDMirror = cam->MirrorX;
            chkCCDMirrorY = cam->MirrorY;
        }
    });
    txtParkAlt = CStrDouble(s.AscomParkAlt);
    txtParkAtz = CStrDouble(s.AscomParkAtz);
    fraParkposiVisible = s.ScopeType == 1;
    // Has to come after chkAktivateScope is loaded, because type 0 clears it. With type 1 and no
    // driver name this already opens the chooser during the load.
    skipErrors("Form_Load", [&] { optTeleskopType_Click(s.ScopeType == 1 ? 1 : 0); });
}

void PortSetting::cboKamera_Click(int index)
{
    CameraTables& t = cameraTables();
    // The combo box reports -1 when nothing is selected; this and other positions outside the list
    // leave the choice unchanged.
    if (index < 0 || index >= static_cast<int>(cboKameraItems.size()))
        return;
    cboKamera = index;
    mirrorEnabled = true;
    // Only the shown values change here. The program's current model, AktTyp, stays until OK.
    const KameraInfo& cam = t.cam(t.FirstCamTyp + index);
    chkCCDMirror = cam.MirrorX;
    chkCCDMirrorY = cam.MirrorY;
}

void PortSetting::chkCCDMirror_Click(bool ticked)
{
    chkCCDMirror = ticked;
    CameraTables& t = cameraTables();
    // The flag goes into the table entry of the model selected in the list, which need not be the
    // current one. At -1 there is no entry to write to.
    if (cboKamera >= 0)
        t.cam(t.FirstCamTyp + cboKamera).MirrorX = ticked;
}

void PortSetting::chkCCDMirrorY_Click(bool ticked)
{
    chkCCDMirrorY = ticked;
    CameraTables& t = cameraTables();
    if (cboKamera >= 0)
        t.cam(t.FirstCamTyp + cboKamera).MirrorY = ticked;
}

void PortSetting::chkNoTalvoControl_Click(bool ticked)
{
    chkNoTalvoControl = ticked;
    cameraConnectionState().NoTalvoControl = ticked;
}

void PortSetting::optTeleskopType_Click(int index)
{
    optTeleskopType = index;
    chosenType = index;
    if (index == 1 && settings().AscomScopeName.empty()) {
        cmdAscomSetting_Click();
        if (settings().AscomScopeName.empty()) {
            // ASCOM without a driver falls back to no telescope. The call cannot nest further,
            // since index 0 skips this branch.
            optTeleskopType_Click(0);
            return;
        }
    }
    fraParkposiVisible = chosenType == 1;
    // Going back to ASCOM later enables the box again but does not restore its tick.
    if (chosenType == 0)
        chkAktivateScope = false;
    chkAktivateScopeEnabled = chosenType == 1;
}

void PortSetting::cmdAscomSetting_Click()
{
    Settings& s = settings();
    // Entering the program's own driver in the list is worth a try, never an error.
    skipErrors("cmdAscomSetting_Click", [] { createOwnDriver(); });
    std::string answer;
    try {
        answer = chooseDriver(s.AscomScopeName);
    } catch (const std::exception& e) {
        writeTraceFile(std::string("frmPortSetting.cmdAscomSetting_Click: ") + e.what());
        // The empty name makes optTeleskopType_Click() fall back to no telescope when it asked for
        // the chooser.
        s.AscomScopeName.clear();
        ui().message("ASCOM ist nicht installiert!\rWeitere Info siehe https://ascom-standards.org");
        return;
    }
    // A cancelled chooser answers "": the chosen driver and its connection stay.
    if (answer.empty() || answer == s.AscomScopeName)
        return;
    s.AscomScopeName = answer;
    // The hand box disconnects and releases the old driver as it goes; only the
    // hand box holds a driver, so a closed one leaves none behind.
    if (handBox().open)
        unloadTeleskopMini();
}

void PortSetting::cmdTest_Click(int index)
{
    switchCamera(index, &talvo::USB_TestOn, &talvo::USB_TestOff, "frmPortSetting");
}

void PortSetting::cmdAmp_Click(int index)
{
    switchCamera(index, &talvo::USB_AmpOn, &talvo::USB_AmpOff, "frmPortSetting");
}

void PortSetting::cmdShutter_Click(int index)
{
    switchCamera(index, &talvo::USB_OpenShutter, &talvo::USB_CloseShutter, "frmPortSetting");
}

bool PortSetting::cmdEnd_Click()
{
    CameraTables& t = cameraTables();
    bool& dialogOK = dialogState().DialogOK;
    try {
        // The park angles are read before anything changes, so a box without a
        // number leaves every setting as it was.
        const double parkAlt = CDbl(txtParkAlt);
        const double parkAtz = CDbl(txtParkAtz);
        // With an empty list the current model counts as chosen, so no change is seen. With
        // FirstCamTyp 1, position 2 means model 3; if AktTyp is 4, that is a change.
        const int32_t chosen = cboKamera >= 0 ? t.FirstCamTyp + cboKamera : t.AktTyp;
        dialogOK = chosen != t.AktTyp;
        if (dialogOK) {
            // Without a previous model there is nothing to confirm, but DialogOK still stays set.
            if (t.AktTyp != NoCamera) {
                const MsgResult answer =
                    ui().msgBox({restartQuestion(), {}, MsgButtons::YesNoCancel, MsgIcon::None, 1});
                // Cancel returns to the open dialog. No closes it, and none of the settings below
                // are stored.
                if (answer == MsgResult::Cancel) {
                    dialogOK = false;
                    return false;
                }
                if (answer != MsgResult::Yes) {
                    dialogOK = false;
                    return true;
                }
            }
            selectCamType(chosen);
        }
        Settings& s = settings();
        s.AutoCooling = chkAutoKuehlung;
        s.USB_Number = chkGuider;
        s.ScopeEnable = chkAktivateScope;
        if (chosenType != s.ScopeType) {
            s.ScopeType = chosenType;
            // An open hand box still works with the previous telescope type, so it is closed after
            // the message.
            if (handBox().open) {
                ui().message("Die Teleskopeinstellung wurde geändert, wärend das Teleskopfenster offen war!\r"
                             "Das Teleskopfenster wird geschlossen!");
                unloadTeleskopMini();
            }
        }
        s.AscomParkAlt = parkAlt;
        s.AscomParkAtz = parkAtz;
        return true;
    } catch (const std::exception& e) {
        const auto* kov = dynamic_cast<const KovError*>(&e);
        ui().message("Fehler beim speicher der Werte!\r" +
                     (kov ? kov->description() : std::string(e.what())));
        return false;
    }
}

} // namespace kov
