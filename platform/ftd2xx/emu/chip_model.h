// The picture the emulated camera reads out: the stars the sky puts on the
// chip, on a sky background, with bias, dark current that doubles every few
// degrees, photon and read noise, all deterministic for a seed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sky/star_field.h"

namespace kov::emu {

// The window as the camera's window commands give it: starts 1-based, all in
// binned units.
struct Window {
    int startLine = 1;
    int numLines = 0;
    int startPixel = 1;
    int numPixels = 0;
    int binX = 1;
    int binY = 1;
};

// The chip: all it clocks out, and the light-sensitive area inside, the rest
// being overscan that gives bias only.
struct ChipGeometry {
    int width = 0, height = 0;
    int activeX = 0, activeY = 0, activeWidth = 0, activeHeight = 0;
};

struct Exposure {
    double darkSeconds = 0;  // since the chip was cleared
    double lightSeconds = 0; // of that, with the shutter open
    double chipC = 20.0;
};

class ChipModel {
public:
    explicit ChipModel(const ChipGeometry& chip) : chip_(chip) {}

    const ChipGeometry& chip() const { return chip_; }
    int width() const { return chip_.width; }
    int height() const { return chip_.height; }

    // The part of the sky the window sees: the pointing falls on the middle
    // of the light-sensitive area; the window's pixels, clipped to that area.
    sky::ChipArea areaOf(const Window& w) const;

    // Renders the window's samples, line after line, into out (resized to
    // numPixels * numLines). frameSeed varies the noise between readouts.
    // scratch is working memory, kept by the caller so that readouts of the
    // same window allocate nothing.
    void render(const Window& w, const Exposure& e, const std::vector<sky::FieldStar>& stars,
                uint64_t frameSeed, std::vector<float>& scratch, std::vector<uint16_t>& out) const;

    static double darkRate(double chipC); // ADU per second and pixel

private:
    ChipGeometry chip_;
};

// How far the stars moved on the chip during an exposure: each star stood at
// its place at the readout plus (dx, dy) when the light started (physical
// pixels).
struct Trail {
    float dx = 0, dy = 0;
};
// Replaces each star by images spread evenly along its trail, sharing its
// light, close enough to merge into a line (at most a set number of images
// in all); a star that hardly moved stays one image, at the middle of its
// path. scratch is working memory kept by the caller.
void trailStars(const Trail& t, std::vector<sky::FieldStar>& stars, std::vector<sky::FieldStar>& scratch);

// The running ramp the camera sends in test mode: value k is k modulo 65536.
void renderTestPattern(const Window& w, std::vector<uint16_t>& out);

} // namespace kov::emu
