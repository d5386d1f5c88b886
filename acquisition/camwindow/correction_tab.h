#pragma once
// The "Korrektur" tab of the camera window: the dark frame, the flat field,
// the offset against negative values and the pixel-correction switches.
#include <string>

namespace kov {

class CamWindow;

class CorrectionTab {
public:
    explicit CorrectionTab(CamWindow& w) : w_(w) {}

    // The active dark frame fits the picture size of the current binning;
    // otherwise the message, the dark option off, and false.
    bool CheckDark();
    // The automatic choice of the dark frame; true when the exposure may start.
    bool setAutoKorr();

private:
    CamWindow& w_;
};

} // namespace kov
