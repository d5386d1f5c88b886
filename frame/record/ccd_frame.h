#pragma once
// CCDFrame: one picture with its whole header. A frame is a value: assigning
// copies every field; the pixels are shared until either side writes (see
// PixelBuffer), so copies are cheap and still never alias. A frame holds a
// picture exactly when its first marker value is FrameMarkerA and its pixel
// array has exactly Width x Height values (all colour planes stacked in y).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/record/pixel_buffer.h"

namespace kov {

// The marker pair that identifies this program's own frames (also stored in AST files).
inline constexpr int32_t FrameMarkerA = 0x4B564C31; // "KVL1"
inline constexpr int32_t FrameMarkerB = 0x46524D32; // "FRM2"

// PicType values.
namespace pictype {
inline constexpr int32_t None = 0;
inline constexpr int32_t Byte = 4;
inline constexpr int32_t Byte2 = 5;
inline constexpr int32_t Word = 8;
inline constexpr int32_t Word2 = 9;
inline constexpr int32_t Single = 32;
inline constexpr int32_t Normalized = 34;
} // namespace pictype

// HeaderFlags groups.
namespace headerflag {
inline constexpr int32_t Times = 1;
inline constexpr int32_t Astrometry = 2;
inline constexpr int32_t Comments = 4;
inline constexpr int32_t Display = 8;
inline constexpr int32_t Exposure = 16;
} // namespace headerflag

struct CCDFrame {
    std::vector<std::string> HeaderLines; // cards at 1..HeaderCount, element 0 empty
    int16_t HeaderCount = 0;
    int32_t Width = 0;
    int32_t Height = 0; // all colour planes together
    int32_t BytesPerPixel = 0;
    int32_t CaptureCode = 0;
    int32_t PicType = 0;
    int32_t HeaderFlags = 0;
    double DateObs = 0;  // packed date, UT
    double FileDate = 0; // packed date, local
    double UT = 0;       // seconds of the day
    double FileTime = 0; // seconds of the day, local
    double STARTIME = 0; // local sidereal time, seconds of time
    double JD = 0;
    int32_t AstroSpare1 = 0;
    int32_t AstroSpare2 = 0;
    int32_t AstroFlags = 0;
    double ImagRot = 0; // seconds of arc
    double CDELT1 = 0;
    double CDELT2 = 0;
    int32_t XPIXSZ = 0; // 0.1 um
    int32_t YPIXSZ = 0;
    double Rektas = 0;    // seconds of time
    double Deklin = 0;    // seconds of arc
    double Longitude = 0; // seconds of arc, east negative
    double Latitude = 0;  // seconds of arc
    double EQUINOX = 0;
    double CRPIX1 = 0;
    double CRPIX2 = 0;
    int32_t PiCount = 0; // colour planes stacked in y
    int32_t DisplaySpare1 = 0;
    float Max = 0; // display white level
    float Min = 0; // display black level
    int32_t DisplaySpare2 = 0;
    int32_t DisplaySpare3 = 0;
    int32_t DisplaySpare4 = 0;
    int32_t ExpFlags = 0;
    int32_t CamModel = 0;
    float EXPOSURE = 0;
    float EXPTRANS = 0;
    float RELTEMP = 0;
    std::array<int32_t, 25> AstSpare{};
    int32_t TailSpare1 = 0;
    int32_t TailSpare2 = 0;
    std::array<int32_t, 2> ValidMarker{};
    std::vector<std::string> CommentLines; // lines at 1..CommentCount, element 0 empty
    int16_t CommentCount = 0;
    PixelBuffer Pixels;
    float MinPix = 0;
    float MaxPix = 0;
    int32_t MinX = 0;
    int32_t MinY = 0;
    int32_t MaxX = 0;
    int32_t MaxY = 0;
    float BorderValue = 0;
    std::string FileName;
    float CenterX = 0;
    float CenterY = 0;
    float ZFaktor = 0;
    bool Inv = false;
    std::string ColTable;
    bool Modified = false;
    int32_t DisplayRange = 0; // -1 not chosen, 0 Max/Min, 1 automatic, 2 histogram, 3 full range
    float AutoMax = 0;
    float AutoMin = 0;
    uint8_t PreviewFactor = 0;
    bool KeepZoom = false;
    int32_t FlipSaveModus = 0;
    float BZERO = 0;
    float BSCALE = 0;
    float Log = 0;
    std::string Object;
    std::string Origin;
    std::string Observer;
    std::string Instrument;
    std::string Telescop;
    float Diameter = 0;
    float FocalLen = 0;
    float Elevation = 0;
    float SetTemp = 0;
    std::string TimeZone;
    std::string BINNING;

    // ---- Pixels ---------------------------------------------------------------
    // Sets Width and Height and gives the frame a fresh zeroed w x h array
    // (the marker is left alone; producers call markValid() once the size is known).
    void resizePicture(int32_t w, int32_t h);
    // The same without clearing the array: for readers that write every pixel.
    void resizePictureForOverwrite(int32_t w, int32_t h);
    // Read-only pixels, x fastest, row 0 first: Pixels.size() values.
    const float* pixels() const noexcept { return Pixels.data(); }
    // Writable pixels; detaches a shared array once. Hold the pointer for a whole loop.
    float* mutablePixels() { return Pixels.mutableData(); }
    float pixel(int32_t x, int32_t y) const noexcept { return Pixels.at(x, y); }

    // ---- Validity -------------------------------------------------------------
    // The pixel array has exactly Width x Height values (and is not empty).
    bool sizeMatchesPixels() const noexcept
    {
        return Width > 0 && Height > 0 && Pixels.width() == Width && Pixels.height() == Height;
    }
    // Sets the marker pair A, B; refused (returns false, marker cleared) when the
    // pixel array does not match Width x Height, so no frame is ever marked
    // valid with a wrong-sized array.
    bool markValid();
    // The frame holds a picture: first marker value A and a matching pixel array.
    bool holdsPicture() const noexcept { return ValidMarker[0] == FrameMarkerA && sizeMatchesPixels(); }
    // A failed readout: size 0 x 0, a 1 x 1 array, the error number in the first marker value.
    void markFailed(int32_t errorNumber);

    // Rows of one colour plane: plane p (0 red, 1 green, 2 blue, 3 second green)
    // holds rows p * planeHeight() ... (p + 1) * planeHeight() - 1.
    int32_t planeHeight() const noexcept { return PiCount > 0 ? Height / PiCount : Height; }
};

} // namespace kov
