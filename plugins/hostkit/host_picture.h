#pragma once
// What the two hosts share: a picture read through a plug-in, written as a
// FITS file with the program's own writer, and the console in place of
// message boxes.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace kov::plugins {

// The times of an exposure's start, taken when the host starts it.
struct ExposureStart {
    double dateObs = 0, ut = 0, jd = 0, siderealTime = 0;
};
ExposureStart stampExposureStart();

struct HostPicture {
    int32_t width = 0, height = 0;
    const uint16_t* pixels = nullptr; // width x height, row after row as read
    double exposureSeconds = 0;
    int32_t binX = 1, binY = 1;
    double chipCelsius = 0; // reading after the exposure
    double setpointCelsius = 0;
    double pixelSizeX = 0, pixelSizeY = 0; // micrometres, 0 when the plug-in does not tell
    std::string instrument;                // the camera as the plug-in names it
    ExposureStart start;
};

// Writes the picture as a FITS file (16-bit data, the program's header with
// exposure, binning, temperatures and the exposure's start). False with the
// reason in error when it could not be written.
bool writeHostPicture(const HostPicture& picture, const std::string& path, std::string& error);

// Installs a user interface that writes every message to the stream and
// answers it with OK, for hosts that run on a console.
void installConsoleUi(std::ostream& messages);

} // namespace kov::plugins
