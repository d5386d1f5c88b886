#pragma once
// The preview picture as the camera window's pointing device: the sub-frame
// box, the focus centre and its cross, the pixel readout and the telescope
// move to a clicked point.
#include <cstdint>

namespace kov {

class CamWindow;

class PreviewFrame {
public:
    explicit PreviewFrame(CamWindow& w) : w_(w) {}

    // Moves the focus centre (to the brightest pixel of the window's picture
    // with blnFromMaxValue); x and y are clamped in place.
    void setFocusCenter(bool blnFromMaxValue, int32_t& x, int32_t& y, bool bNoMsg);
    // Stores the text boxes into the program-wide sub-frame and focus centre.
    void setSysprobPosition();
    // Redraw the sub-frame box and the focus cross from the text boxes.
    void RefreshAusschnitt();
    void NewFocusFrame();

private:
    CamWindow& w_;
};

} // namespace kov
