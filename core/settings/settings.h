#pragma once
// The settings record: nearly every user setting of the program, held while it
// runs, read once by LoadSettings and written back by WriteDefaults. Fields are
// named after their keys in the settings file; where two sections share a key,
// the field says which (CapInverse for [Capture] Inverse). The windows of every
// subsystem read and change the fields directly.
#include <array>
#include <cstdint>
#include <string>

#include "platform/program.h"

namespace kov {

// One row of the multi-series table.
struct DarkSet {
    bool Aktiv = false;    // the row takes part
    int16_t Zeit = 0;      // exposure time in seconds
    int16_t Anz = 0;       // number of pictures
    uint8_t Temp = 0;      // cools to minus this value in °C
    std::string SubDir;    // sub-directory of the series
    uint8_t Binning = 0;   // binning index
    bool Ask = false;      // show a message before the row starts
    bool Dark = false;     // the shutter stays closed
    std::string Bemerkung; // remark
    bool operator==(const DarkSet&) const = default;
};

inline constexpr int kDarkSetCount = 15;
inline constexpr int kQuickSlots = 6;

// The six quick settings of the camera window's quick buttons.
struct QuickSettings {
    std::array<float, kQuickSlots> Integration{}; // seconds
    std::array<uint8_t, kQuickSlots> Binning{};   // binning index
    std::array<std::string, kQuickSlots> ToolTippText;
};

struct Settings {
    // [WindowSize] main window, twips
    int16_t Main_Left = 0;
    int16_t Main_Top = 0;
    int16_t Main_Height = 0;
    int16_t Main_Width = 0;

    // [Colors] 0x00BBGGRR
    int32_t GuideFrame = 0;
    int32_t XLine = 0;
    int32_t YLine = 0;
    int32_t PELTLine = 0;
    int32_t TKaltLine = 0;
    int32_t TWarmLine = 0;
    int32_t VOLTLine = 0;

    // [System]
    bool ScopeEnable = false;
    int32_t ScopeType = 0;
    int32_t NextRememberPeriod = 0;
    int32_t NextRemember = 0;
    std::string ScopeStandortName;
    uint8_t Sound = 0;
    std::string AscomScopeName;
    double AscomParkAlt = 0;
    double AscomParkAtz = 0;
    uint8_t ShutdownMode = 0;
    std::string ProgName;
    // The windows open when the program last ended, opened again at the next start.
    bool OpenFocus = false;
    bool OpenGuide = false;
    bool OpenZeitCalc = false;

    // [Display]
    std::string ColTable;
    bool Inverse = false;
    int32_t FlipSaveModus = 0;
    float GruenFaktor = 0;
    float RotFaktor = 0;
    float BlauFaktor = 0;
    float CutMinValue = 0;
    float CutMaxValue = 0;
    float ExpTestLimit = 0;

    // [Directories] each with a trailing "/"; Protocols lives in the trace state
    std::string NewPictures;
    std::string SerienPictures;
    std::string SystemPictures;
    std::string FilePrefix;
    bool SetDirsAfterUse = false;

    // [Capture]
    uint8_t SerienFileFormat = 0;
    int16_t SerienAnzahl = 0;
    int16_t SerienInterval = 0;
    // The camera window's series sub-directory and its dark and flat files, kept across starts.
    std::string SerienSubDir;
    std::string DFFile;
    std::string FFFile;
    float Integrationszeit = 0;
    float IntTimeFocus = 0;
    float IntTimeGuide = 0;
    float IntTimeMinimum = 0;
    bool HeaderUpdate = false;
    bool HeaderUpdateScope = false;
    bool CapInverse = false;
    int32_t CapRange = 0;
    int16_t FocSize = 0;
    bool HeaderAstroart = false;
    bool AutoCooling = false;
    bool USB_Number = false;
    std::string CapColTable;
    int16_t IntTimer = 0;
    float DFNoNegOffset = 0;
    bool DFNoNegValues = false;
    uint8_t ShutterCloseVal = 0;
    uint8_t ShutterOpenVal = 0;

    // [Fokus]
    bool AllwaysBinning0 = false;
    bool FollowStar = false;
    bool AutoClipping = false;

    // [Optik]
    std::string OptikName;
    float BrennweiteEff = 0;
    float Brennweite = 0;
    float OptikDiameter = 0;
    uint8_t Aktiveoptic = 0; // position in the optics list, from 0 (the file counts from 1)

    // [Teleskop]
    uint8_t Speed = 0;
    float MoveTime = 0;
    bool MirrorNS = false;
    bool MirrorEW = false;
    uint8_t MoveArt = 0;

    // [Guide]
    int16_t MaxXScale = 0;
    int16_t MaxYScale = 0;
    int16_t Resulution = 0;
    uint8_t GuideArt = 0;
    bool GuideAktiv = false;
    bool Quard = false;
    bool NoPic = false;
    int32_t DarkBorder = 0;
    int16_t GuideTimeMax = 0;
    int16_t GuideTimeMin = 0;
    uint8_t SN = 0;
    bool CenterfromMaxPosi = false;
    int16_t GuideSize = 0;

    // [QuickSetting]
    QuickSettings QuickSetting;

    // [DarkSets]
    int32_t WaitTime = 0;
    std::array<DarkSet, kDarkSetCount> DarkSets;

    // [TalvoKameras]
    int16_t RegelIntervallMs = 0;
    double LowPowerValue = 0;

    // [Header], besides the header template objCCDDefaultFrame
    std::string Remarks;  // first comment line of every exposure
    std::string Standort; // name of the observing site

    // Derived by the loader.
    std::array<std::string, 5> FileExt;
    std::string OpenFileFilter;
    std::string SaveFileFilter;

    // The active guide setting (from the guide-settings file).
    std::string SettingName;
    int16_t Backlash = 0;
    float GuideKorrFaktor = 0;
    float GuidePixPerSecN = 0;
    float GuidePixPerSecO = 0;
    float GuidePixPerSecS = 0;
    float GuidePixPerSecW = 0;
    int32_t GuideTime = 0;
    double LeitBrennweite = 0;
    std::string LeitRohrType;
    std::string MirrorArt; // "K" both, "H" east-west, "V" north-south, "" none
    int16_t PauseAfterMove = 0;

    // "" no guiding partner, "Guider" or "Exposer".
    std::string GClientRole;
};

inline Settings& settings()
{
    return program().get<Settings>();
}

} // namespace kov
