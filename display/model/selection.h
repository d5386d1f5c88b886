#pragma once
// The selection in picture windows and the mouse's picture coordinates, in
// plain code: where a mouse position lies in the picture, how a drag becomes a
// selection of at least 8 x 8 pixels, where the selection is drawn, what the
// pixel readout says and where a double click centres the view.
//
// Mouse positions are in twips from Image1's top-left corner; IW and IH are
// Image1's size in twips. Columns count from 1 at the left, rows from 1 at
// the bottom. A colour picture shows its planes on top of each other as one
// picture, so its selection counts the rows of one plane and stands for the
// same rows in every plane.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// The last selection made in any picture window (all 0 before the first).
struct PictureSelection {
    int32_t SelX1 = 0, SelX2 = 0, SelY1 = 0, SelY2 = 0;
    // A selection with one column or one row counts as none.
    bool none() const { return SelX1 == SelX2 || SelY1 == SelY2; }
};

inline PictureSelection& pictureSelection()
{
    return program().get<PictureSelection>();
}

inline constexpr int32_t kMinSelection = 8;

struct SelectionGeometry {
    int32_t width = 0; // columns of the frame
    int32_t rows = 0;  // rows shown: one plane's for a colour picture, else all
    double iw = 0, ih = 0;
};
SelectionGeometry selectionGeometry(const CCDFrame& frame, double iw, double ih);

// The column and row under a mouse position (nearest, halves to even).
int32_t selColumn(const SelectionGeometry& g, double x);
int32_t selRow(const SelectionGeometry& g, double y);

// The button goes down at (x, y): a selection of one pixel there.
void startSelection(PictureSelection& s, const SelectionGeometry& g, double x, double y);
// The mouse moves while the button is down (x, y already inside the picture).
void dragSelection(PictureSelection& s, const SelectionGeometry& g, double x, double y);
// The button comes up: corners in order, inside the picture, at least 8 x 8
// (or the whole picture where it is smaller). leftOfStart and aboveStart: the
// mouse ended left of or above (wrongly: below in rows) where it went down.
void finishSelection(PictureSelection& s, const SelectionGeometry& g, bool leftOfStart, bool belowStart);

// Where the selection is drawn, in twips from Image1's top-left: the exact
// inverse of selColumn and selRow, so each corner maps back to its pixel.
struct SelFrameRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
SelFrameRect selectionFrame(const PictureSelection& s, const SelectionGeometry& g);

// The pixel readout of status panel 1 for a mouse position; nothing when the
// position reads outside the pixel array (the panel keeps its text).
std::optional<std::string> pixelReadout(const CCDFrame& frame, double x, double y, double iw, double ih);

// The view centre a double click sets: the selection's first column and its
// top row counted from the top of one plane.
struct ViewCentre {
    double x = 0, y = 0;
};
ViewCentre viewCentreOfSelection(const PictureSelection& s, int32_t planeHeight);

} // namespace kov
