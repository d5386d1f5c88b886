#pragma once
// The header dialog's rules in plain code: the texts of its boxes taken from a
// frame, written back into it, and the key and range checks of its number
// boxes. The Qt window only copies these texts into its controls and back.
//
// Times (seconds) show as hours, minutes, seconds; angles (seconds of arc) as
// degrees, minutes, seconds with the sign on the degrees. An angle between
// -1 degree and 0 shows its degrees as "-0", and a degrees box whose text
// begins with "-" reads back as a negative angle, so such angles survive the
// dialog.
#include <array>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"

namespace kov {

using Triple = std::array<std::string, 3>;

// The controls of frmAstHeader as texts (indexes 0, 1, 2 from left to right).
struct HeaderFields {
    // Display only.
    std::string lblMaximum, lblMinimum, lblType, lbldX, lbldY;
    int cmbKelvin = 0; // 0 "°C", 1 "Kelvin"
    std::string lblPxRtDiv, lblPxRtDis, lblStarTime, lblJulDate;
    // Editable.
    std::string txtInstrument;
    Triple txtIntegration, txtTransfer;
    std::string txtTemperatur;
    std::string txtObject;
    Triple txtRektas, txtDeklin, txtImagRot, txtPxWidth;
    Triple txtYeMoDa, txtHoMiSe;
    std::vector<std::string> lstComments;
    std::string txtElevation;
    Triple txtLongitude, txtLatitude;
    std::string txtTeleskop, txtDiameter, txtFocalLen, txtOrigin, txtObserver;
};

// The extra line of the error box when a value cannot be shown or read back.
inline constexpr const char* TextHeaderError =
    "Fehler aufgetreten! Bitte prüfen Sie Ihre Haedereinstellungen!";

// Opening: a PreviewFactor of 0 becomes 1 in the frame, then every box is
// filled. A value that cannot be shown reports the error box ("ShowHeader")
// and leaves its boxes empty; the others are filled all the same.
HeaderFields headerFieldsFromFrame(CCDFrame& frame);

// Saving: the boxes into the frame in the dialog's order, the frame marked
// changed, its header-group flags set and its FITS cards rebuilt. A box that
// cannot be read reports the error box and leaves its value as it was; the
// remaining values are still written.
void headerFieldsToFrame(const HeaderFields& fields, CCDFrame& frame);

// One number box's key filter and the range checked when the box is left.
struct HeaderBoxCheck {
    const char* name;
    int index; // -1 for a single box
    bool noMinus;
    bool noDecimal;
    bool ranged; // false: keys only
    float min;
    float max;
};
const std::vector<HeaderBoxCheck>& headerBoxChecks();

} // namespace kov
