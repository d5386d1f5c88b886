#include "telescope/goto/teleskop_goto.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "core/waits/wait.h"
#include "platform/ascom/driver_util.h"
#include "platform/error.h"
#include "platform/key_state.h"
#include "platform/services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_guard.h"
#include "telescope/command/scope_state.h"
#include "telescope/goto/star_lists.h"
#include "telescope/handbox/hand_box.h"

namespace kov {

namespace {

constexpr const char* kGotoProcedure = "frmTeleskopGoto/cmdGoto_Click";
constexpr size_t kBarWidth = 16;

std::string trim(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return std::string(t);
}

std::string describe(const std::exception& e)
{
    const auto* k = dynamic_cast<const KovError*>(&e);
    return k ? k->description() : std::string(e.what());
}

// One bar of a distance reply: its characters without the blanks that fill it up.
int barLength(std::string_view part)
{
    return static_cast<int>(std::min(trim(part).size(), kBarWidth));
}

// Marks a goto as running until it ends, whichever way it ends.
class GotoRun {
public:
    GotoRun(bool& busy, bool& stop) : busy_(busy)
    {
        busy_ = true;
        stop = false;
    }
    ~GotoRun() { busy_ = false; }
    GotoRun(const GotoRun&) = delete;
    GotoRun& operator=(const GotoRun&) = delete;

private:
    bool& busy_;
};

} // namespace

void TeleskopGoto::show()
{
    if (refresh)
        refresh();
}

void TeleskopGoto::Form_Load()
{
    // One refusal says why the mount cannot be asked (no telescope, not an LX200
    // driver); asking on would only repeat the same box for every field.
    bool refused = false;
    auto ask = [&refused](auto command) -> std::string {
        if (refused)
            return {};
        auto r = command();
        refused = !r.ok;
        return r.value;
    };
    cboStandortNameList.clear();
    for (uint8_t n = 1; n <= 4; ++n)
        cboStandortNameList.push_back(ask([n] { return Scope_GetSiteName(n); }));
    std::string& stored = settings().ScopeStandortName;
    bool found = false;
    for (uint8_t n = 1; n <= 4 && !found && !refused; ++n)
        found = ask([n] { return Scope_GetSiteName(n); }) == stored;
    if (!found && !refused)
        stored = ask([] { return Scope_GetSiteName(1); });
    cboStandortName = stored;
    // Latitude and longitude are the driver's own members: every connected driver has them.
    txtLaengengrad = Scope_GetSiteLongitude().value;
    txtBreitengrad = Scope_GetSiteLatitude().value;
    txtScopeDate = ask([] { return Scope_GetDate(); });
    txtScopeTime = ask([] { return Scope_GetTime(false); });
    txtUTCGap = ask([] { return Scope_GetUTCOffset(); });
    if (refused) {
        txtSidTime = siderealTimeText();
        show();
        return;
    }
    cmdScopeTimeRefresh_Click();
}

void TeleskopGoto::cmdGoto_Click()
{
    if (busy_)
        return; // a goto runs already (its waits process the clicks)
    GotoRun run(busy_, stop_);
    try {
        goTo();
    } catch (const std::exception& e) {
        // Also an Escape in the wait after the slew (1004) and a driver that failed.
        ShowModuleError(kGotoProcedure, describe(e));
    }
    pbrRA = 0;
    pbrDE = 0;
    show();
}

void TeleskopGoto::goTo()
{
    // Only a catalogue and a number reach the mount: any other text would be
    // read there as some object the user never asked for.
    const auto object = catalogueObject(txtObjectNumber);
    if (!object) {
        ui().message(kNoCatalogueObject);
        return;
    }
    const std::string info = Scope_SetObject(*object).value;
    auto& st = scopeState();
    ascom::Telescope& driver = scope_detail::obj();
    st.ScopeDEDeg = driver.Declination();
    st.ScopeRAHours = driver.RightAscension();
    lblObjektInfo = info;
    HandBox* box = handBoxLogic ? handBoxLogic() : nullptr;
    if (box) {
        box->txtObjName = trim(std::string_view(info).substr(0, std::min<size_t>(info.size(), 8)));
        if (box->refresh)
            box->refresh();
    }
    show();
    if (info.size() >= 2 && std::toupper(static_cast<unsigned char>(info[0])) == 'N' &&
        std::toupper(static_cast<unsigned char>(info[1])) == 'O') {
        ui().message(kObjectNotFound);
        txtObjectNumber.clear();
        return;
    }
    if (info.empty()) {
        ui().message(kScopeNoAnswer);
        return;
    }
    if (Scope_SlewToTarget(true).value)
        Scope_DisBar();
    // The hand box may have gone during the slew.
    box = handBoxLogic ? handBoxLogic() : nullptr;
    if (box) {
        box->RefreshRADE();
        // The reached position becomes the hand box's target, the shared one
        // too: its next tick shows the target from there.
        box->cmdSetPos_Click();
    }
}

void TeleskopGoto::Scope_DisBar()
{
    if (Scope_IsNotLX200())
        return;
    scope_detail::WaitCursor hourglass;
    const std::shared_ptr<ascom::Telescope> driver = kov::handBox().ScopeObj;
    auto telescopeStays = [&driver] { return kov::handBox().connected && kov::handBox().ScopeObj == driver; };
    const uint32_t start = clock().tickCount();
    // Only an Escape pressed while the bars run ends them.
    keyState().forgetPresses();
    for (;;) {
        if (stop_ || !telescopeStays()) {
            // The window or the telescope went: nothing to wait for any more.
            pbrRA = 0;
            pbrDE = 0;
            lblOrgValue.clear();
            show();
            return;
        }
        const std::string reply = driver->CommandString("D");
        lblOrgValue = reply;
        const std::string_view r(reply);
        pbrRA = barLength(r.substr(0, std::min(r.size(), kBarWidth)));
        pbrDE = barLength(r.size() > kBarWidth ? r.substr(r.size() - kBarWidth) : r);
        show();
        if (keyState().escapePressed())
            break;
        if (trim(reply).empty())
            break;
        if (static_cast<uint32_t>(clock().tickCount() - start) >=
            static_cast<uint32_t>(kDistanceBarTimeoutMs)) {
            traceIgnoredError("frmTeleskopGoto/Scope_DisBar",
                              "Distanzbalken nach " + std::to_string(kDistanceBarTimeoutMs / 1000) +
                                  " s nicht beendet; Anzeige abgebrochen");
            break;
        }
        // A pause between two queries, in which the other windows keep working.
        WaitTicks(kDistanceBarPollMs);
    }
    WaitCountdown(kSettleWaitMs, true, "");
    pbrRA = 0;
    pbrDE = 0;
}

void TeleskopGoto::cmdNums_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kKeypadCaptions.size()))
        return;
    const std::string c = kKeypadCaptions[static_cast<size_t>(index)];
    std::string& t = txtObjectNumber;
    if (c == "C") {
        if (!t.empty())
            t.pop_back();
    } else if (c == "Del") {
        t.clear();
    } else if (c == "M" || c == "S" || c == "N") {
        t = c;
    } else {
        t += c;
    }
    show();
}

void TeleskopGoto::cboStar_Click(const std::string& text)
{
    if (auto object = starPick(text)) {
        txtObjectNumber = *object;
        show();
    }
}

void TeleskopGoto::cboRefStar_Click(const std::string& text)
{
    if (auto object = refStarPick(text)) {
        txtObjectNumber = *object;
        show();
    }
}

void TeleskopGoto::cmdRetBright_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kReticleCaptions.size()))
        return;
    if (index > 1)
        retBold = index;
    show();
    Scope_ReticleBrightness(kReticleCaptions[static_cast<size_t>(index)]);
}

void TeleskopGoto::cmdRetBrightLowest_Click()
{
    for (int i = 0; i < 10; ++i)
        Scope_ReticleBrightness("-");
    Scope_ReticleBrightness("+");
    cmdRetBright_Click(5);
}

void TeleskopGoto::cboStandortName_Change(int index, const std::string& text)
{
    if (index < 0 || index > 3)
        return;
    scope_detail::WaitCursor hourglass;
    cboStandortName = text;
    settings().ScopeStandortName = text;
    Scope_SelectSite(static_cast<uint8_t>(index + 1));
    txtLaengengrad = Scope_GetSiteLongitude().value;
    txtBreitengrad = Scope_GetSiteLatitude().value;
    show();
}

std::string TeleskopGoto::siderealTimeText()
{
    try {
        return RaToHMS(scope_detail::obj().SiderealTime());
    } catch (const KovError& e) {
        // No telescope any more (the hand box closed) or a driver without it.
        Scope_ShowError(e.description());
        return {};
    }
}

void TeleskopGoto::cmdScopeTimeRefresh_Click()
{
    txtScopeDate = Scope_GetDate().value;
    txtScopeTime = Scope_GetTime(false).value;
    txtSidTime = siderealTimeText();
    txtUTCGap = Scope_GetUTCOffset().value;
    show();
}

void TeleskopGoto::cmdSendPCDate_Click()
{
    double offset = 0;
    {
        scope_detail::WaitCursor hourglass;
        try {
            offset = RoundEven(CDbl(txtUTCGap));
        } catch (const KovError& e) {
            traceIgnoredError("frmTeleskopGoto/cmdSendPCDate_Click", e.description());
            offset = NAN;
        }
    }
    if (std::isnan(offset)) {
        ui().message(kUtcGapFailed);
        return;
    }
    if (std::fabs(offset) > 12) {
        ui().message("Es kann kein UTC-Gap von " + CStrDouble(offset) + " gesendet werden!");
        return;
    }
    scope_detail::WaitCursor hourglass;
    Scope_SetUTCOffset(static_cast<int16_t>(offset));
    Scope_SetTime();
    Scope_SetDate();
    Scope_GetDate();
    cmdScopeTimeRefresh_Click();
}

void TeleskopGoto::txtUTCGap_LostFocus(const std::function<void()>& focus)
{
    StringControl box(txtUTCGap, focus);
    CheckTextRange(box, -12, 12);
    show();
}

} // namespace kov
