// [Capture] and [Fokus].
#include "core/settings/key_table.h"

#include <vector>

namespace kov {

namespace {
using namespace keyflag;
using S = Settings;
} // namespace

// Each entry pairs a reading with a field that can hold its result: "2.6" in Range is rounded to 3
// for the 32-bit CapRange. ZeroDefault marks keys where 0 is no usable stored value, so a saved
// Integrationszeit of 0 comes back as 5. ShutterCloseVal goes without the flag, because 0 is its
// own default and a stored 0 must stay.
std::span<const SettingKey> captureKeys()
{
    // Built on the first call and kept for the whole run. Sections and defaults are views of
    // string literals, which outlive the table. IntTimeMinimum and IntTimer are read but not
    // saved, so a change made while running is gone at the next start. ColTable here has no
    // ColTableBW rule: "B" stays "B", unlike the key of the same name in [Display].
    static const std::vector<SettingKey> keys = {
        {"Capture", "SerienFileFormat", ReadAs::Byte, "1", no, no, Saved, &field<&S::SerienFileFormat>},
        {"Capture", "SerienAnzahl", ReadAs::Int16, "4", no, no, Saved, &field<&S::SerienAnzahl>},
        {"Capture", "SerienInterval", ReadAs::Int16, "0", no, no, Saved, &field<&S::SerienInterval>},
        {"Capture", "SubDir", ReadAs::Text, "", no, no, Saved, &field<&S::SerienSubDir>},
        {"Capture", "DFFile", ReadAs::Text, "", no, no, Saved, &field<&S::DFFile>},
        {"Capture", "FFFile", ReadAs::Text, "", no, no, Saved, &field<&S::FFFile>},
        {"Capture", "Integrationszeit", ReadAs::Single, "5", ZeroDefault, Decimal, Saved,
         &field<&S::Integrationszeit>},
        {"Capture", "IntTimeFocus", ReadAs::Single, "1", ZeroDefault, Decimal, Saved,
         &field<&S::IntTimeFocus>},
        {"Capture", "IntTimeGuide", ReadAs::Single, "3", ZeroDefault, Decimal, Saved,
         &field<&S::IntTimeGuide>},
        {"Capture", "IntTimeMinimum", ReadAs::Single, "0.5", ZeroDefault, Decimal, no,
         &field<&S::IntTimeMinimum>},
        {"Capture", "HeaderUpdate", ReadAs::Switch, "1", no, no, Saved, &field<&S::HeaderUpdate>},
        {"Capture", "HeaderUpdateScope", ReadAs::Switch, "1", no, no, Saved, &field<&S::HeaderUpdateScope>},
        {"Capture", "Inverse", ReadAs::Switch, "0", no, no, Saved, &field<&S::CapInverse>},
        {"Capture", "Range", ReadAs::RoundedInt, "1", ZeroDefault, Decimal, Saved, &field<&S::CapRange>},
        {"Capture", "FocSize", ReadAs::Int16, "32", ZeroDefault, no, Saved, &field<&S::FocSize>},
        {"Capture", "HeaderAstroart", ReadAs::Switch, "1", no, no, Saved, &field<&S::HeaderAstroart>},
        {"Capture", "AutoCooling", ReadAs::Switch, "1", no, no, Saved, &field<&S::AutoCooling>},
        {"Capture", "USB_Number", ReadAs::Switch, "0", no, no, Saved, &field<&S::USB_Number>},
        {"Capture", "ColTable", ReadAs::Text, "S", ZeroDefault, no, Saved, &field<&S::CapColTable>},
        {"Capture", "IntTimer", ReadAs::Int16, "0", no, no, no, &field<&S::IntTimer>},
        // Written with "." like every other real, so it reads back under any separator.
        {"Capture", "DFNoNegOffset", ReadAs::Single, "3000", no, Decimal, Saved, &field<&S::DFNoNegOffset>},
        {"Capture", "DFNoNegValues", ReadAs::Switch, "1", no, no, Saved, &field<&S::DFNoNegValues>},
        {"Capture", "ShutterCloseVal", ReadAs::Byte, "0", no, no, Saved, &field<&S::ShutterCloseVal>},
        {"Capture", "ShutterOpenVal", ReadAs::Byte, "255", no, no, Saved, &field<&S::ShutterOpenVal>},

        {"Fokus", "AllwaysBinning0", ReadAs::Switch, "0", no, no, Saved, &field<&S::AllwaysBinning0>},
        {"Fokus", "FollowStar", ReadAs::Switch, "0", no, no, Saved, &field<&S::FollowStar>},
        {"Fokus", "AutoClipping", ReadAs::Switch, "0", no, no, Saved, &field<&S::AutoClipping>},
    };
    // The span only points into the vector, so the vector has to be static; a local one would
    // leave the caller with dangling entries.
    return keys;
}

} // namespace kov
