#include "acquisition/campoll/cam_poll.h"

#include <random>

#include "acquisition/camconnect/cam_connect.h"
#include "acquisition/portsetting/camera_state.h"
#include "acquisition/progress/msg_form.h"
#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/paths/event_sound.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/shutdown/shutdown.h"
#include "core/waits/input_checks.h"
#include "display/model/main_link.h"
#include "frame/record/frame_globals.h"

namespace kov {

namespace {
// A set-point far above any chip temperature: the regulation switches the cooler off.
constexpr double kCoolerOffSetpoint = 60.0;

double demoVoltage()
{
    return 11.4 + std::uniform_real_distribution<double>(0.0, 1.0)(demoVoltageRandom().engine);
}

struct TickGuard {
    bool& flag;
    explicit TickGuard(bool& f) : flag(f) { flag = true; }
    ~TickGuard() { flag = false; }
};
} // namespace

DemoVoltageRandom& demoVoltageRandom()
{
    return program().get<DemoVoltageRandom>();
}

void CamPoll::Timer1_Timer()
{
    if (inTick_) // an earlier tick is still inside the countdown
        return;
    TickGuard guard(inTick_);
    try {
        const bool shutdownAsked = mainLink().ShutdownNachSerie;
        TalvoControl();
        if (!shutdownAsked)
            return;
        const int mode = settings().ShutdownMode;
        const std::string action = ShutdownActionName(mode);
        ScopedMsgForm progress;
        view_.showCapMsg("Programm wird beendet, danach " + action + "!", false, false);
        if (!ShutdownCountdown(mode, closeMainWindow))
            mainLink().ShutdownNachSerie = false; // stopped: the program stays open
    } catch (const KovError& e) {
        // A failing tick ends quietly; the next one starts afresh.
        traceIgnoredError("Timer1_Timer", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("Timer1_Timer", e.what());
    }
}

void CamPoll::TalvoControl()
{
    if (cameraConnectionState().NoTalvoControl)
        return;
    pollCounter_ = static_cast<uint8_t>(pollCounter_ >= 5 ? 0 : pollCounter_ + 1);
    const auto& tables = cameraTables();
    const KameraInfo* cam = tables.current();
    const double setpoint = (view_.chkTalvoCoolingTicked() && cam) ? cam->TempSoll : kCoolerOffSetpoint;

    double temperature = 0;
    double volts = 0;
    uint8_t level = 0;
    bool temperatureRead = false;
    if (mainWindowLink().mnuDemoChecked) {
        volts = demoVoltage();
        temperature = -20.0;
        temperatureRead = true;
    } else {
        talvo::USB_ClearBuffer();
        temperatureRead = talvo::USB_GetTemperature(setpoint, temperature, level) == 1;
        if (!temperatureRead) {
            temperature = 0;
            level = 0;
            KameraVerbinden();
        }
        talvo::USB_GetAkkuSpannung(volts);
    }
    view_.setPgbPower(shownCoolerLevel(level));
    // The panel is written once, with both readings: a text that changes and
    // changes back within the poll would still be drawn again.
    std::string panel = "U=" + Format(volts, "00.0") + "V";
    if (volts < settings().LowPowerValue) {
        view_.showCapMsg("Achtung! " + panel, false, true);
        if (pollCounter_ == 0)
            PlayEventSound("Lowpower");
    }
    // A failed reading keeps the last measured temperature in the header
    // template: new pictures would otherwise claim a chip at 0 °C.
    if (temperatureRead) {
        lastTemperature_ = temperature;
        frameGlobals().objCCDDefaultFrame.RELTEMP = static_cast<float>(temperature);
    }
    const std::string shown = Format(Round(temperature, 1), "00.0");
    view_.setLblIstTemp(shown);
    panel += "   T=" + shown + "°C";
    view_.setStatusPanel3(panel);
}

int CamPoll::txtCCDTemp_KeyPress(int& key)
{
    return NumKeyFilter(key, false, false);
}

void CamPoll::txtCCDTemp_Change(const std::string& text)
{
    auto& tables = cameraTables();
    if (tables.AktTyp == NoCamera || !tables.hasCamera(tables.AktTyp) || !IsNumeric(text))
        return;
    tables.cam(tables.AktTyp).TempSoll = CSng(text);
}

void CamPoll::txtCCDTemp_LostFocus(TextControl& box)
{
    const KameraInfo* cam = cameraTables().current();
    if (cam)
        CheckTextRange(box, cam->TempMin, cam->TempMax);
    view_.showCapMsg("T-Soll : " + box.text() + "°C", false, false);
}

} // namespace kov
