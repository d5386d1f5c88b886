#pragma once
// Defaults for new pictures: how new pictures are first displayed, the
// orientation pictures are saved in, the cuts of the automatic display range,
// the exposure-test limit and the FITS header switch. The dialog's controls as
// plain values, filled from the settings record and taken over on OK.
#include <array>
#include <string>

#include "core/settings/settings.h"

namespace kov {

// The colour tables offered; the stored table is the first letter of the text.
inline constexpr std::array<const char*, 6> kColTableItems = {"Schwarz/Weiß", "Grün/Schwarz", "Rot/Schwarz",
                                                              "Zunder",       "Falschfarben", "Exposer Test"};

// The save orientations from top to bottom; option i stores FlipSaveModus i - 1.
// Option 3 (a half turn) has the first pixel at the top right.
inline constexpr std::array<const char*, 4> kFlipSaveTexts = {
    "Erste Pixel ist links unten (z.B. Astroart ©)", "Erste Pixel ist links oben (z.B. Maxim DL©)",
    "Erste Pixel ist rechts unten", "Erste Pixel ist rechts oben"};

inline constexpr std::array<const char*, 3> kDisplayRangeTexts = {"Min/Max-Werte", "Auto Min/Max-Werte",
                                                                  "Histogrammausgleich"};

// Range limits of the three number boxes.
inline constexpr float kCutMin = 0, kCutMax = 50;
inline constexpr float kExpLimitMin = 1, kExpLimitMax = 9999999;

struct CapSettingControls {
    int optDisplayRange = -1;  // selected option, -1 none (CapRange 3 has no option)
    int optFlipSaveModus = -1; // selected option, -1 none
    std::string cboColTable;   // the combo's text
    bool chkInv = false;
    bool chkAstroArtValues = false;
    std::string txtCutAutoMin;
    std::string txtCutAutoMax;
    std::string txtExpLimit;
};

// The controls as the dialog's load sets them (numbers with the user's decimal separator).
CapSettingControls loadCapSetting(const Settings& s);

// OK: the controls into the settings. A box that holds no number raises
// KovError 13 before anything is changed.
void storeCapSetting(const CapSettingControls& c, Settings& s);

// The first character of a UTF-8 text ("" for an empty one).
std::string firstCharacter(const std::string& text);

} // namespace kov
