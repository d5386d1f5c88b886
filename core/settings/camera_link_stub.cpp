// Stand-in for the camera tables while core/camtable is not part of the build:
// no models, nothing to save.
#include "core/settings/camera_link.h"

namespace kov {

void LoadCameraSettings() {}

std::vector<IniKeyValue> cameraSettingsToSave()
{
    return {};
}

std::vector<IniKeyValue> pixKorrSettingsToSave()
{
    return {};
}

} // namespace kov
