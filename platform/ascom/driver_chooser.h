#pragma once
// Choosing the telescope driver: the drivers of the profile, or an INDI
// device given by server address and device name (which is then registered in
// the profile, so it is offered next time). chooseTelescope shows the dialog.
#include <string>
#include <vector>

#include "platform/ascom/driver_profile.h"

namespace kov::ascom {

class ChooserModel {
public:
    ChooserModel(DriverProfile profile, std::string current);

    const std::vector<DriverEntry>& drivers() const { return drivers_; }
    // Position of the current driver in drivers(), -1 when it is not listed.
    int currentIndex() const;
    // The current driver's INDI address when it is one (to prefill the fields).
    std::optional<IndiAddress> currentIndi() const { return parseIndiProgId(current_); }
    std::string acceptEntry(int index) const;
    // Checks the address, registers it and returns its ProgID; AscomError InvalidValue with a
    // text for the user when a field is not valid.
    std::string acceptIndi(const std::string& host, const std::string& port, const std::string& device);

private:
    DriverProfile profile_;
    std::string current_;
    std::vector<DriverEntry> drivers_;
};

} // namespace kov::ascom
