#pragma once
// The exposure settings of the camera window: the exposure-time box, the six
// quick-setting buttons, the quick save and the header texts of the "FIT" tab.
#include <string>

namespace kov {

class CamWindow;

class ExposureSettingsTab {
public:
    explicit ExposureSettingsTab(CamWindow& w) : w_(w) {}

private:
    CamWindow& w_;
};

} // namespace kov
