#pragma once
// The display panel of the main window's tool bar as plain state: black
// point, white point and gamma with their sliders, the display-range and
// slider-range buttons, the value lock and the colour factors. The panel holds
// its controls as values (texts, slider positions, bold marks); the tool-bar
// widget shows them and hands the user's actions to the handlers here.
//
// A slider set from code behaves like the control: when its position changes,
// its change handler runs, and the SettingSliders guard keeps the panel's own
// moves from handing values back. The widget never sets the panel's sliders
// itself, so Qt's own change signals of those moves never reach the handlers
// a second time.
//
// The camera, focusing and guide windows use RefreshValues and getValues from
// here, without the widget.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/program.h"

namespace kov {

class PicForm;

inline constexpr int kSliderPositions = 1000;
inline constexpr int kGammaLimit = 20;

// The panel's copy of the active window's values (the protocol's names).
struct PanelValues {
    float Max = 0, Min = 0, MaxPix = 0, MinPix = 0, Log = 0;
    bool Inv = false;
    float ZFaktor = 0;
    std::string ColTable;
    int32_t PicType = 0, DisplayRange = 0;
    float AutoMax = 0, AutoMin = 0;
    int32_t PiCount = 0;
};

// What the panel's controls show.
struct PanelControls {
    std::string txtMin = "0", txtMax = "0", txtLog = "0";
    std::string txtMinMax = "0-65536";
    std::string txtRot, txtGruen, txtBlau;
    int HScrollMin = 0, HScrollMax = 0, HScrollLog = 0;
    // Bold buttons: the display-range mode ("Ma&x", "&Auto", "&Histo", "CCD"),
    // the slider range ("&MinMax", "&Bereich", "&CCD-R.") and the inversion.
    std::array<bool, 4> cmdRange{true, false, false, false};
    std::array<bool, 3> cmdMaximal{true, false, false};
    bool cmdInverse = false;
    bool chkSperren = false;
    // lblRGB, txtRot, txtGruen, txtBlau
    bool colourEnabled = false;
};

enum class PanelSlider { Min, Max, Log };
enum class PanelText { Min, Max, Log, Rot, Gruen, Blau };

// What the panel calls in the picture display above this layer (colour table,
// palette and zoom items); unset hooks are skipped.
struct PanelHooks {
    std::function<void(const std::string& letter)> SetColMenuFlag;
    std::function<void()> SetCol;
    std::function<void(const std::string& zoomItem)> SetZoom;
};

class DisplayPanel {
public:
    // Takes over the values of a picture-holding window (null: none).
    void RefreshValues(PicForm* f);
    // The numbers of the black-point, white-point and gamma boxes; a box that
    // holds no number counts as 0.
    void getValues(float& Min, float& Max, float& Log) const;
    // "&Auto".
    void AutoValue() { cmdRange_Click(1); }

    void cmdRange_Click(int index);
    void cmdMaximal_Click(int index);
    void cmdRefresh_Click();

    // The user drags a slider (Scroll) or lets it go, clicks or steps it (Change).
    void sliderScrolled(PanelSlider slider, int position);
    void sliderChanged(PanelSlider slider, int position);
    // The user typed into a box; Enter in a value box runs the refresh.
    void setText(PanelText box, const std::string& text);
    void valueBoxEnter() { cmdRefresh_Click(); }
    void lostFocus(PanelText box);
    void setLocked(bool locked);
    // Double click on the "Min" caption: the camera test window.
    void txtRangeMinMin_DblClick();

    // The colour factor boxes from the settings (at start).
    void showColourFactors();

    const PanelControls& controls() const { return c_; }
    const PanelValues& values() const { return v_; }
    float sliderStart() const { return sliderStart_; }
    float sliderSpan() const { return sliderSpan_; }
    bool settingSliders() const { return settingSliders_; }

    // Runs after every change of the controls (the widget shows them again).
    std::function<void()> changed;

private:
    void takeOver(PicForm* f);
    void refresh();
    void setDisplayValues();
    // Sets a slider as code sets a control: a changed position runs its change handler.
    void putSlider(PanelSlider slider, int position);
    void onScroll(PanelSlider slider);
    void onChange(PanelSlider slider);
    int& slider(PanelSlider s);
    // A value as the value boxes show it: 5 decimals for pictures of decimal
    // values, whole numbers for the others.
    std::string valueText(double v) const;
    float positionValue(int position) const;
    void notify();

    PanelControls c_;
    PanelValues v_;
    float sliderStart_ = 0, sliderSpan_ = 65536;
    bool settingSliders_ = false;
    int depth_ = 0;
};

inline DisplayPanel& displayPanel()
{
    return program().get<DisplayPanel>();
}

inline PanelHooks& panelHooks()
{
    return program().get<PanelHooks>();
}

// Makes the panel the main window's RefreshValues (while the main window lives).
void installDisplayPanel();
void removeDisplayPanel();

} // namespace kov
