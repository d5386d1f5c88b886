#pragma once
// What the settings load and save need of the camera tables.
// LoadSettings calls LoadCameraSettings between [Fokus] and [Optik]; its errors
// reach LoadSettings. WriteDefaults writes the keys these lists give, the
// "PixKorr" switches after [Capture] and the camera sections after [Guide], each
// value on its own so one failing write does not stop the rest.
#include <string>
#include <vector>

namespace kov {

struct IniKeyValue {
    std::string section;
    std::string key;
    std::string value; // as the file holds it (reals with ".")
};

// Reads [Kamera], the model sections and the [Capture] "PixKorr" switches.
void LoadCameraSettings();
// [Kamera] "Num" and "Binning", then per camera number "CCD_TempSoll", "Mirror", "MirrorY".
std::vector<IniKeyValue> cameraSettingsToSave();
// [Capture] "PixKorr0" to "PixKorr" + MaxBinning of the current model.
std::vector<IniKeyValue> pixKorrSettingsToSave();

} // namespace kov
