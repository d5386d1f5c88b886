// [Header]: the header template objCCDDefaultFrame, the remark and the site name.
#include <vector>

#include "core/settings/key_table.h"
#include "frame/record/frame_globals.h"
#include "frame/settingsfile/load_settings.h"

namespace kov {

namespace keyfield {
// Tells field<&F::...> which object a CCDFrame member belongs to, so the header keys read and
// write the shared default frame. It has to stand before headerKeys(), whose table instantiates
// those accessors.
template <> struct OwnerOf<CCDFrame> {
    static CCDFrame& get() { return frameGlobals().objCCDDefaultFrame; }
};
} // namespace keyfield

namespace {
using namespace keyflag;
using F = CCDFrame;
using S = Settings;
} // namespace

// Longitude and Latitude defaults are whole arcseconds: 10 x 3600 + 47 x 60 = 38820, negated for
// east, and 50 x 3600 = 180000. Loading and SaveHeaderSettings both walk this table, so a new row
// here is enough for a key to be read and written.
std::span<const SettingKey> headerKeys()
{
    // The default site, Kerbhausen: 10°47' east, 50°00' north, in arcseconds (east negative).
    static const std::vector<SettingKey> keys = {
        {"Header", "Object", ReadAs::Text, "Me Objekt", no, no, Saved, &field<&F::Object>},
        {"Header", "Instrument", ReadAs::Text, "Me Instrument", no, no, Saved, &field<&F::Instrument>},
        {"Header", "Telescop", ReadAs::Text, "Me Scope", no, no, Saved, &field<&F::Telescop>},
        {"Header", "Diameter", ReadAs::Single, "0", no, Decimal, Saved, &field<&F::Diameter>},
        {"Header", "FocalLen", ReadAs::Single, "0", no, Decimal, Saved, &field<&F::FocalLen>},
        {"Header", "Origin", ReadAs::Text, "The Origin", no, no, Saved, &field<&F::Origin>},
        {"Header", "Observer", ReadAs::Text, "The Observer", no, no, Saved, &field<&F::Observer>},
        {"Header", "Elevation", ReadAs::Single, "280", no, Decimal, Saved, &field<&F::Elevation>},
        {"Header", "ImagRot", ReadAs::Double, "0", no, Decimal, Saved, &field<&F::ImagRot>},
        {"Header", "Rektas", ReadAs::Double, "0", no, Decimal, Saved, &field<&F::Rektas>},
        {"Header", "Deklin", ReadAs::Double, "0", no, Decimal, Saved, &field<&F::Deklin>},
        {"Header", "Longitude", ReadAs::Double, "-38820", no, Decimal, Saved, &field<&F::Longitude>},
        {"Header", "Latitude", ReadAs::Double, "180000", no, Decimal, Saved, &field<&F::Latitude>},
        {"Header", "TimeZone", ReadAs::Text, "1", no, no, Saved, &field<&F::TimeZone>},
        {"Header", "EQUINOX", ReadAs::Double, "2000", ZeroDefault, Decimal, Saved, &field<&F::EQUINOX>},
        {"Header", "Remarks", ReadAs::Text, "Clear Skies and low Noise :-)", no, no, Saved,
         &field<&S::Remarks>},
        {"Header", "Standort", ReadAs::Text, "Kerbhausen", no, no, Saved, &field<&S::Standort>},
    };
    return keys;
}

std::span<const SettingKey> settingKeys()
{
    // Built on the first call and kept for the program's life, because the returned span only
    // views it.
    static const std::vector<SettingKey> all = [] {
        std::vector<SettingKey> k;
        // The order matters to WriteDefaults: it stops at the first Header key, so a table placed
        // after headerKeys() would not be saved there. It also notices a section's end by
        // comparing neighbouring keys, so the keys of one section must stay together.
        for (auto part : {windowSystemKeys(), captureKeys(), scopeGuideKeys(), tablesKeys(), headerKeys()})
            k.insert(k.end(), part.begin(), part.end());
        return k;
    }();
    return all;
}

} // namespace kov
