#pragma once
// The stars of the simulated sky and where they fall on a chip.
//
// The stars are spread over the whole sphere, made up cell by cell from the
// seed: declination bands of 0.1 degree, each cut into cells of about 0.1
// degree in right ascension, each cell with its own stars. So the same part of
// the sky always holds the same stars, wherever the telescope came from, and a
// slew of any size shows new ones.
//
// On the chip the field is a gnomonic projection around the pointing. With a
// camera angle of 0 north is towards smaller y (up in the picture) and east
// towards smaller x (left); the angle turns the sky from x towards y.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov::sky {

// What the camera sees at one moment: the sky's answer to a readout.
struct FieldView {
    double ra = 0, de = 0; // centre of the chip on the sky, mount errors included: degrees
    double angle = 0;      // camera angle, degrees
    double scale = 1;      // arcseconds per physical pixel
    double sigma = 1.4;    // star image, pixels (focus included)
    double density = 1;    // stars per square arcminute
    uint32_t seed = 1;
    // A comet where it stands at this moment (cometFlux 0: none).
    double cometRa = 0, cometDe = 0; // degrees
    double cometFlux = 0;            // ADU per second
};

// The chip in physical pixels: the pointing falls on (centreX, centreY);
// stars are wanted whose images reach into [x0, x1) x [y0, y1).
struct ChipArea {
    double centreX = 0, centreY = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct FieldStar {
    float x, y;  // centre, physical pixels (pixel k covers [k, k + 1))
    float flux;  // ADU per second, all of the image
    float sigma; // pixels
};

// Stars wanted at most per call; a field holding more (a huge plate scale)
// keeps the first ones found.
constexpr size_t kMaxFieldStars = 200000;

// Fills out with the stars of the view whose images reach into the area; a
// comet comes first, as two images on one centre: its nucleus, as sharp as
// the stars, with three quarters of its light, and its coma (10 arcseconds of
// spread, at least a star's) with the rest.
void starsInField(const FieldView& v, const ChipArea& area, std::vector<FieldStar>& out);

// Pixel position of a sky position (degrees) in the view; false when it lies
// on the far side of the projection.
bool skyToChip(const FieldView& v, const ChipArea& area, double ra, double de, double& x, double& y);
// Sky position (degrees) of a chip position.
void chipToSky(const FieldView& v, const ChipArea& area, double x, double y, double& ra, double& de);

} // namespace kov::sky
