/*
 * Holds the chooser's decisions without any window: which drivers are offered, which one is
 * current and which ProgID an answer yields. The list is read from the profile once, at
 * construction, and the row numbers refer to that copy. An INDI device accepted here goes into the
 * profile but not into the copy.
 */
#include "platform/ascom/driver_chooser.h"

#include <algorithm>
#include <cctype>

#include "platform/ascom/ascom_error.h"

namespace kov::ascom {

// drivers_ is filled from profile_, so profile_ must stay declared before it in the class.
ChooserModel::ChooserModel(DriverProfile profile, std::string current)
    : profile_(std::move(profile)), current_(std::move(current)), drivers_(profile_.drivers())
{
}

int ChooserModel::currentIndex() const
{
    for (size_t i = 0; i < drivers_.size(); ++i)
        if (drivers_[i].progId == current_)
            return static_cast<int>(i);
    return -1;
}

std::string ChooserModel::acceptEntry(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= drivers_.size())
        throw AscomError(code::InvalidValue, "Bitte wählen Sie einen Treiber aus.", "Chooser");
    return drivers_[static_cast<size_t>(index)].progId;
}

std::string ChooserModel::acceptIndi(const std::string& host, const std::string& port,
                                     const std::string& device)
{
    auto fail = [](const char* text) { throw AscomError(code::InvalidValue, text, "Chooser"); };
    // A "/" would end the host too early when the ProgID is parsed again.
    const bool hostOk = !host.empty() && std::none_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isspace(c) || c == '/' || c < 0x20;
    });
    if (!hostOk)
        fail("Ungültige Adresse des INDI-Servers.");
    // The limit of five digits keeps std::stoi from overflowing; "99999" passes here and fails the
    // range check.
    const bool portDigits =
        !port.empty() && port.size() <= 5 &&
        std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!portDigits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        fail("Ungültiger Port (1 bis 65535).");
    if (device.empty() || std::any_of(device.begin(), device.end(), [](unsigned char c) { return c < 0x20; }))
        fail("Bitte geben Sie den Gerätenamen an.");
    // The number drops leading zeros: "07624" gives a ProgID with 7624.
    IndiAddress a{host, std::stoi(port), device};
    const std::string progId = makeIndiProgId(a);
    profile_.Register(progId, "INDI: " + device + " (" + host + ":" + port + ")");
    return progId;
}

} // namespace kov::ascom
