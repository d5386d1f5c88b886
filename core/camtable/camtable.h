#pragma once
// The camera and binning tables: every camera model and binning mode as the
// model registry (talvoreg) describes them, what the settings file keeps per
// model, the current model and binning, and the pixel-correction switches and
// sets of the current model.
//
// Camera numbers start at 21: registry type t is camera 20 + t; 99 means that
// no camera is chosen. Binning index i is the registry's mode i + 1.
//
// The current model, the binning, the pixel-correction switches and sets always
// change together (selectCamType), so no table is ever left sized for another
// model.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/camtable/camera_link.h"
#include "core/camtable/pixkorr_set.h"

namespace kov {

inline constexpr int32_t NoCamera = 99;
inline constexpr int16_t FirstCameraNumber = 21;
inline constexpr int32_t ErrBinningMissing = 2004;

// One camera model.
struct KameraInfo {
    std::string Name;
    int16_t XPhysical = 0; // chip pixels per line, overscan included
    int16_t YPhysical = 0; // chip lines
    float PixWidthX = 0;   // 0.1 um
    float PixWidthY = 0;
    int16_t BinningCount = 0;
    int16_t BinningNum = 0;
    int32_t Resolution = 0; // largest pixel value
    int16_t TempMin = 0;    // lowest cooling set-point, degrees C
    int16_t TempMax = 0;
    float TempSoll = 0; // cooling set-point, degrees C
    bool MirrorX = false;
    bool MirrorY = false;
};

// One binning mode of one model (all 0 and empty beyond the model's modes).
struct BinningInfo {
    int16_t Width = 0; // binned pixels
    int16_t OffX = 0;  // first active column, binned
    int16_t Height = 0;
    int16_t OffY = 0;
    int16_t BinX = 0;
    int16_t BinY = 0;
    std::string Name;        // label shown in the binning lists
    std::string PixKorrFile; // "pkor" + camera (2 digits) + binning index (2 digits) + ".txt"
};

struct CameraTables {
    uint8_t CamCount = 0;
    int16_t FirstCamTyp = FirstCameraNumber;
    int16_t LastCamTyp = FirstCameraNumber - 1;
    int16_t MaxBinnings = 0;                        // highest binning index BinTable has room for
    std::vector<KameraInfo> CamTable;               // camera FirstCamTyp + k at k
    std::vector<std::vector<BinningInfo>> BinTable; // [camera - FirstCamTyp][binning index]
    int32_t AktTyp = NoCamera;
    uint8_t Binning = 0;
    uint8_t MaxBinning = 0;
    std::vector<bool> PixKorr;           // per binning index of the current model
    std::vector<PixKorrSet> PixKorrSets; // per binning index of the current model

    bool hasCamera(int32_t number) const noexcept
    {
        return number >= FirstCamTyp && number <= LastCamTyp &&
               static_cast<size_t>(number - FirstCamTyp) < CamTable.size();
    }
    // The model's entry; error 9 for a number that is not in the table.
    KameraInfo& cam(int32_t number);
    const KameraInfo& cam(int32_t number) const;
    // A binning mode's entry; error 9 outside the table.
    BinningInfo& bin(int32_t number, int binning);
    const BinningInfo& bin(int32_t number, int binning) const;
    // The current model, or nullptr when no camera is chosen.
    const KameraInfo* current() const;
    // The current binning mode of the current model, or nullptr.
    const BinningInfo* currentBinning() const;
    // Pixel correction switched on for that binning of the current model.
    bool pixKorrOn(int binning) const noexcept
    {
        return binning >= 0 && static_cast<size_t>(binning) < PixKorr.size() && PixKorr[binning];
    }
    // The correction set of that binning, or nullptr outside the current model's range.
    PixKorrSet* pixKorrSet(int binning)
    {
        return binning >= 0 && static_cast<size_t>(binning) < PixKorrSets.size() ? &PixKorrSets[binning]
                                                                                 : nullptr;
    }
};

// The program-wide tables.
CameraTables& cameraTables();

// The name of a binning's correction file: "pkor2100.txt" for camera 21, binning 0.
std::string pixKorrFileName(int32_t camera, int binning);

// Builds the tables from talvoreg and the settings file (the settings loader
// calls it between [Fokus] and [Optik]). Every read writes a missing key back
// with its default. Errors are not trapped: a missing library or export, a
// value that does not fit its field and 2004 (a mode the registry does not
// know) reach the caller with the tables partly filled.
void LoadCameraSettings();

// Makes the given camera the current model (anything not in the table
// becomes 99) and rebuilds with it what depends on the model: the highest
// binning index, a binning beyond the model's modes becomes 0, the switches
// (indexes the previous model had keep their value, further ones are read from
// [Capture] "PixKorr" + index without touching the file) and empty correction
// sets. Without a camera all three are empty.
void selectCamType(int32_t number);

// The main window's model choice at start: "/K" on the command line names the
// model; then a number outside the table (also 99) becomes the first model.
void setCamType(std::optional<int> commandLineCamera);
// The same with the "/K" of this run's command line.
void setCamType();

// The values the settings save writes back (reals with "."): [Kamera] "Num"
// and "Binning", then for every model its "CCD_TempSoll", "Mirror" and "MirrorY".
std::vector<IniKeyValue> cameraSettingsToSave();
// [Capture] "PixKorr0" to "PixKorr" + MaxBinning of the current model.
std::vector<IniKeyValue> pixKorrSettingsToSave();

} // namespace kov
