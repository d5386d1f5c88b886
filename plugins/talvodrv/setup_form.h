#pragma once
// What the setup dialog does, without its widgets: it opens with the saved
// settings, takes the radio buttons and the check box, and its OK writes
// talvo.ini and gives the settings to the driver.
#include <cstdint>
#include <string>

#include "plugins/talvodrv/drv_settings.h"

namespace kov::plugins {

// Control ids of the dialog's model radio buttons, cooling box, set-point box and OK.
constexpr int32_t kIdCooling = 1005;
constexpr int32_t kIdSetpoint = 1004;
constexpr int32_t kIdOk = 1;

class SetupForm {
public:
    // Reads the settings file (missing keys give the defaults).
    explicit SetupForm(std::string iniPath);

    const std::string& iniPath() const { return iniPath_; }
    int32_t model() const { return values_.model; }
    bool cooling() const { return values_.cooling; }
    // The radio button to select: the model's dialog id.
    int32_t checkedRadioId() const;
    // What the set-point box shows: the saved temperature as "%+.1f".
    std::string setpointText() const;

    // A click on a model's radio button (other ids are ignored).
    void radioClicked(int32_t id);
    void coolingToggled(bool on) { values_.cooling = on; }

    // OK: stores model, cooling ("On"/"Off") and the box's text (cut to 19
    // characters) in talvo.ini; the set-point becomes that text's number with
    // cooling on, else the cooler goes off. Returns whether the file was written.
    bool accept(const std::string& setpointBoxText);
    // The settings as accepted.
    const DrvSettings& values() const { return values_; }

private:
    std::string iniPath_;
    DrvSettings values_;
};

} // namespace kov::plugins
