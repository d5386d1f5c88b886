#pragma once
// The guide window's drawn elements as plain data, in twips (1/1440 inch, 15
// per pixel at 96 dpi): the picture's marking lines, the drift field and its
// grid, the history chart with its marker and labels, and the places of the
// elements that follow the window's size. The rules of overlay_lines.h,
// drift_field.h, history_graph.h and guide_layout.h change them; the window
// only shows them. Colours are 0x00BBGGRR.
//
// Drawing that must survive being covered (the drift dots and the chart's
// curves) goes onto the window's background surface through GuideCanvas; the
// line elements lie above that surface and are moved, never drawn.
#include <array>
#include <cstdint>
#include <string>

namespace kov {

struct TwipRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const TwipRect&) const = default;
};

struct TwipLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
    bool visible = true;
    uint32_t colour = 0;
};

// A label: where it stands and what it shows.
struct TwipLabel {
    TwipRect box;
    std::string text;
};

inline constexpr int kGridLines = 33;
inline constexpr double kDotRadius = 33;
inline constexpr uint32_t kCentreCrossColour = 0xE0E0E0; // light grey

// The window's background surface: drawing commands in twips that persist.
class GuideCanvas {
public:
    virtual ~GuideCanvas() = default;
    virtual void clear() = 0;                           // everything drawn goes
    virtual void fillBackground(const TwipRect& r) = 0; // the window's background colour
    virtual void line(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
    virtual void circle(double x, double y, double radius, uint32_t colour) = 0;
};

struct GuideElements {
    // The guide picture and its lines (fixed in place).
    TwipRect image1{120, 120, 4095, 4095};
    std::array<TwipLine, 4> frame; // Line1..Line4 around the picture
    TwipLine line5, line7;         // centre cross: horizontal, vertical
    TwipLine linXMax, linYMax;     // the star cross
    TwipLine linLinks, linRechts;  // X tolerance band
    TwipLine linOben, linUnten;    // Y tolerance band
    TwipLabel lblGuideRangeX, lblGuideRangeY;

    // The drift field and its grid.
    TwipRect imgField{120, 4560, 2460, 2460};
    TwipLine linTargetOben, linTargetUnten, linTargetLinks, linTargetRechts;
    std::array<TwipLine, kGridLines> linTargetX, linTargetY;

    // The history chart.
    TwipRect image2{2780, 4560, 9955, 2460};
    TwipLine linHistTop, linHistDown, linHistLeft, linHistRight, linHistNull, linHistPosi;
    TwipLabel lblHistTime, lblGraphMaxTime;

    // The protocol frame (its top row of buttons, the header and the list).
    TwipRect fraProtokoll{4560, 0, 8175, 1560};
    TwipRect cmdProtMinMax{0, 240, 375, 255};
    TwipRect cmdLegProtokoll{0, 240, 855, 255};
    TwipRect cmdProtSave{0, 240, 975, 255};
    TwipRect cmdDelProtokoll{0, 240, 855, 255};
    TwipRect lblLegende{60, 540, 7975, 225};
    TwipRect lstProtokoll{60, 780, 8075, 720};

    GuideElements();
};

} // namespace kov
