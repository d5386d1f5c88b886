/*
 * Keeps the check marks in mainMenuChecks() in step with the stored settings. A click command
 * writes its setting, rewrites its whole group of marks and then calls notify(), so the window
 * refreshes from a finished state. The demo mark is held in mainWindowLink() instead, and the
 * telescope command runs a hook of mainLink().
 */
#include "display/model/main_menus.h"

#include <cmath>

#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "frame/demo/demo_picture.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

void notify()
{
    if (auto& f = mainMenuChecks().changed)
        f();
}
} // namespace

void mnuCaptureFormat_Click(int index)
{
    settings().SerienFileFormat = static_cast<uint8_t>(index);
    setCaptureFormat();
}

void setCaptureFormat()
{
    Settings& s = settings();
    if (s.SerienFileFormat == 0)
        s.SerienFileFormat = 1;
    auto& items = mainMenuChecks().mnuCaptureFormat;
    // A stored format of 5 or more matches no index, which leaves every item unchecked.
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = (i == s.SerienFileFormat);
    notify();
}

void mnuIntTimer_Click(int index)
{
    // Checked first, so a bad index changes neither the marks nor the setting.
    if (index < 0 || index >= kIntTimerItems)
        throw KovError(err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs",
                       "mnuIntTimer_Click");
    auto& items = mainMenuChecks().mnuIntTimer;
    items.fill(false);
    items[static_cast<size_t>(index)] = true;
    // Index 3 stores 1 << 3 = 8; the last index, 6, stores 64.
    settings().IntTimer = static_cast<int16_t>(1 << index);
    notify();
}

int intTimerMenuIndex(int32_t intTimer)
{
    if (intTimer == 0)
        return 0;
    // A negative value has no logarithm and is mapped to -1, which the range check below refuses.
    // 90 gives 6.49 and becomes item 6; 91 gives 6.51, becomes 7 and is refused.
    const double index = intTimer > 0 ? RoundEven(std::log2(static_cast<double>(intTimer))) : -1;
    if (index < 0 || index >= kIntTimerItems)
        throw KovError(err::SubscriptOutOfRange,
                       "Die gespeicherte Auslöseverzögerung von " + CStr(intTimer) +
                           " Sekunden passt zu keinem Menüpunkt (Aus bis 64 Sekunden). Bitte den Wert "
                           "[Capture] IntTimer in der Einstellungsdatei korrigieren.",
                       "mnuIntTimer_Click");
    return static_cast<int>(index);
}

void mnuSound_Click(int index)
{
    settings().Sound = static_cast<uint8_t>(index);
    auto& items = mainMenuChecks().mnuSound;
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = (static_cast<int>(i) == index);
    notify();
}

void mnuDemo_Click()
{
    mainWindowLink().mnuDemoChecked = !mainWindowLink().mnuDemoChecked;
    notify();
    LoadDemoPicture();
}

void setDemoMode()
{
    // The click command toggles, so calling it with the mark already set would switch demo mode
    // off.
    if (!mainWindowLink().mnuDemoChecked)
        mnuDemo_Click();
}

void mnuTeleskop_Click()
{
    if (settings().ScopeType == 0) {
        ui().message("Es ist keine Teleskopsteuerung eingestellt!\rim Menü Einstellungen/Geräteeinstellungen "
                     "können sie eine Teleksopsteuerung auswählen");
        return;
    }
    if (auto& show = mainLink().hooks.showTelescope) {
        try {
            show();
        } catch (const KovError& e) {
            // These two numbers end the command without an error box.
            if (e.number() != 364 && e.number() != 32755)
                ShowModuleError("mnuTeleskop_Click", e.description());
        }
        return;
    }
    traceUnsetHook("mainLink().hooks.showTelescope");
}

} // namespace kov
