#pragma once
// Rendering a frame into a picture-holding window: the one place where pixel
// values become screen colours. Single-plane frames go through the display
// colour table (grey_render.h), colour frames through the channel factors of
// the display panel (colour_render.h). One picture pixel per frame pixel: the
// windows scale the picture themselves when they zoom.
#include <functional>
#include <memory>
#include <string>

#include <QImage>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// The window side of a rendering: its main picture (Image1) and a second one
// (Image2, the camera window's mini histogram).
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void setRenderedPicture(const QImage& image, bool image2) = 0;
    // The picture Image1 shows (printed by RePaintPic with bPrint).
    virtual QImage renderedPicture() const = 0;
    // Hands the picture back to be drawn over (no new surface for a picture of
    // the same size); the target shows nothing until setRenderedPicture.
    virtual QImage takeRenderedPicture(bool image2) { return {}; }
};

// Prints one picture; the page layout is printLayout().
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual void printPicture(const QImage& image) = 0;
};

// Where the picture goes on a page of the given printable width (millimetres):
// left and top margin 10 % of the width, 80 % of the width wide, as high as
// the picture's proportions need.
struct PrintRect {
    double left = 0, top = 0, width = 0, height = 0;
};
PrintRect printLayout(double pageWidthMm, int pictureWidth, int pictureHeight);

// What a rendering needs of the main window: the text of status panel 1 and
// the printer (the picture windows install the Qt printer). Unset: no status
// text, and printing ends in the error box.
struct RenderHooks {
    std::function<std::string()> statusText;
    std::function<void(const std::string&)> setStatusText;
    std::shared_ptr<PrinterPort> printer;
};

inline RenderHooks& renderHooks()
{
    return program().get<RenderHooks>();
}

// Rows shown of a frame: Height for PiCount 0 or 1, else Height / PiCount
// rounded (halves to even).
int32_t displayHeight(const CCDFrame& frame);

// Plane height of the colour renderer: (Height - 1) / PiCount rounded, at
// most Height / PiCount so that every plane lies inside the frame.
int32_t colourPlaneHeight(const CCDFrame& frame);

// The blank surface a rendering starts from (what a window shows where a
// renderer drew nothing).
inline constexpr uint32_t kBlankSurface = 0xFFF0F0F0u;

// Grey renderer: the frame's display bitmap through DisplayPalette into `image`
// (Width x Height). Takes the program-wide display-range mode (the display
// panel's, pictureDisplayLink().DisplayRange) into the frame.
// Errors: the module error box "setBMPfromCCD". True when every pixel of the
// image was drawn; otherwise the image holds what it had (or a part drawn).
bool setBMPfromCCD(CCDFrame& frame, QImage& image);

// Colour renderer: error 9999 "Kein Farb-Bild geladen!" for a frame that has
// neither three nor four planes, shown in the module error box
// "steBMPfromColCCD". True when the planes were drawn (into the bottom rows
// of the image: every row when the plane height is the display height).
bool steBMPfromColCCD(const CCDFrame& frame, QImage& image);

// Renders `frame` and hands the picture to the target (Image2 when bImage2),
// then prints Image1's picture when bPrint. Status panel 1 shows
// "Darstellung wird aktualisiert" meanwhile and gets its text back afterwards.
// Errors: the module error box "RePaintPic"; the target keeps its picture.
void RePaintPic(CCDFrame& frame, RenderTarget& target, bool bPrint, bool bImage2);

// The picture alone, without target, status text or printing (tests, saving).
// A surface of the right size that nobody else holds is drawn over instead
// of taking a new one.
QImage renderFrame(CCDFrame& frame, QImage surface = {});

} // namespace kov
