#pragma once
// The d_ driver's setup dialog: model, cooling switch and set-point. The only
// part of the driver that uses the widget toolkit.
#include <string>

#include "plugins/talvodrv/drv_settings.h"

namespace kov::plugins {

constexpr const char* kSetupCaption = "TALVO - camera setup V2.0";

// Shows the modal dialog for the settings file (creating the application
// object when the host has none) and returns the settings its OK confirmed;
// false when no dialog could be shown. Only OK closes it: it has no close
// box and Escape does nothing. Controls carry objectNames "ctl" + their id
// ("ctl1000" .. "ctl1003", "ctl1012", "ctl1005", "ctl1004", "ctl1").
bool runSetupDialog(const std::string& iniPath, DrvSettings& confirmed);

} // namespace kov::plugins
