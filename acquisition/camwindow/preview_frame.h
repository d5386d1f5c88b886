#pragma once
// The preview picture as the camera window's pointing device: the sub-frame
// box, the focus centre and its cross, the pixel readout and the telescope
// move to a clicked point.
//
// All of it works on the preview's geometry as the view reports it (L, T, W,
// H: Image1's left, top, width and height in the view's own units; mouse
// positions arrive relative to Image1). The lines the view paints are kept
// here as plain data in the same units.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kov {

class CamWindow;
struct CCDFrame;
class TimerSeam;

// A line of the preview from (x1, y1) to (x2, y2), in the view's units.
struct PreviewLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class PreviewFrame {
public:
    // Mouse buttons as the mouse handlers take them.
    static constexpr int LeftButton = 1;
    static constexpr int RightButton = 2;
    static constexpr int MiddleButton = 4;

    explicit PreviewFrame(CamWindow& w);
    ~PreviewFrame();
    PreviewFrame(const PreviewFrame&) = delete;
    PreviewFrame& operator=(const PreviewFrame&) = delete;

    // ---- Image1's place, as the view lays it out ----
    double L = 0, T = 0, W = 0, H = 0;
    // Sets the place; the box lines and the focus cross follow it.
    void setGeometry(double left, double top, double width, double height);

    // ---- form-level state ----
    bool AusschnittDrag = false;
    double DragStartX = 0, DragStartY = 0; // where the drag began, relative to Image1
    struct Box {
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        bool Drawn = false; // a drag rectangle is on the screen
    } AusschnittBox;
    double FocusCrossX = 0, FocusCrossY = 0;
    int16_t PopupX = 0, PopupY = 0; // the last click with another than the left button
    int16_t PicPosiIndex = 0;       // the arrow held down
    int chkAutoGuideCenter = 0;     // check box value, 1 or 0

    // ---- what the view paints ----
    PreviewLine linBl, linBr, linBt, linBb; // sub-frame box: left, right, top, bottom
    bool boxPlaced = false;                 // the box lines have a place yet
    PreviewLine linFx, linFy;               // focus cross: horizontal, vertical
    PreviewLine linFl, linFr, linFt, linFb; // focus frame
    bool crossPlaced = false;

    // ---- the main window's picture popup ----
    // Shows the popup menu over the camera window, with the two telescope
    // items visible or not; they are hidden again when it returns. Empty
    // while the main window offers no such menu.
    std::function<void(bool slewItemsVisible)> showPicPopup;
    // Gives the popup's items that act on the camera window ("&Fokus/Guide
    // Zentrum setzen", "&Slew Teleskop", "Slew and S&ync Teleskop") their
    // commands on this window (its load), or commands that do nothing (its
    // unload, so no item reaches a closed window).
    void connectPopupItems();
    void disconnectPopupItems();

    // ---- mappings ----
    // Picture column / row of a mouse position relative to Image1.
    int32_t columnAt(double X) const;
    int32_t rowAt(double Y) const;

    // ---- public procedures ----
    // Moves the focus centre (to the brightest pixel of the window's picture
    // with blnFromMaxValue; to the last popup point when x and y are both 0);
    // x and y are clamped in place so the focus sub-frame stays on the chip.
    void setFocusCenter(bool blnFromMaxValue, int32_t& x, int32_t& y, bool bNoMsg);
    // Stores the text boxes into the program-wide sub-frame and focus/guide centre.
    void setSysprobPosition();
    // Places the box lines from the sub-frame boxes.
    void RefreshAusschnitt();
    // Places the focus cross from txtFX, txtFY.
    void NewFocusFrame();
    // Moves the focus centre one pixel in the direction of the arrow held down.
    void MoveFokusPosi(bool bNoMsg);
    // Moves the telescope so that the last popup point comes to the picture centre.
    void SlewLX200(bool& blnSync);

    // ---- drawing ----
    void DrawAusschnittLines(double x1, double y1, double x2, double y2, bool withLines);
    void DrawFocusCross(double cx, double cy);

    // ---- handlers ----
    void Image1_MouseDown(int Button, double X, double Y);
    void Image1_MouseMove(int Button, double X, double Y);
    void Image1_MouseUp(int Button, double X, double Y);
    void txtX1_LostFocus();
    void txtX2_LostFocus();
    void txtY1_LostFocus();
    void txtY2_LostFocus();
    void txtFX_LostFocus();
    void txtFY_LostFocus();
    void cmdPicPosi_MouseDown(int Index);
    void cmdPicPosi_MouseUp(int Index);
    void Timer_Repeat_Timer();
    void cmdTackFokusfromMaxPosi_Click();
    void chkAutoGuideCenter_Click(int value);

    // The arrows' repeat timer (made on first use; interval 0 = stopped).
    TimerSeam& Timer_Repeat();

private:
    void redraw();
    void showReadout(double X, double Y);
    std::string readoutText(const CCDFrame& f, double X, double Y) const;
    // Keeps a typed box value: not numeric -> fallback; above max -> max.
    void limitBox(std::string& box, const std::string& fallback, int32_t max);

    CamWindow& w_;
    std::unique_ptr<TimerSeam> repeat_;
};

} // namespace kov
