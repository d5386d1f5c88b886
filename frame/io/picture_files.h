#pragma once
// The only way pictures reach and leave files. Loading chooses the reader by
// the file name's extension (".JPG", ".BMP", ".TIF") and otherwise by the first
// bytes: "SIMP" is FITS, everything else is read as AST. Saving chooses the
// writer by the extension; BMP and JPEG save the picture as the active picture
// window displays it.
#include <cstdint>
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// What loading and saving need of the picture windows and the main window.
// The display subsystem fills the functions when it starts; until then a JPEG
// load or a BMP/JPEG save is reported as not available.
struct PictureDisplayLink {
    // The display-range mode of the active picture (0 Max/Min, 1 automatic,
    // 2 histogram, 3 CCD); a loaded frame with its own display settings sets it.
    int32_t DisplayRange = 0;
    // Writes the frame as it is displayed (a bitmap, not the pixel values);
    // raises KovError when the file was not written.
    std::function<void(CCDFrame& frame, const std::string& path)> SaveAsBMP;
    std::function<void(CCDFrame& frame, const std::string& path)> SaveAsJPG;
    // Decodes a JPEG file into a complete colour frame; may throw KovError.
    std::function<CCDFrame(const std::string& path)> CCDFrameFromJPG;
};

inline PictureDisplayLink& pictureDisplayLink()
{
    return program().get<PictureDisplayLink>();
}

// Reads the picture file at path into a new frame (factor: subsampling handed
// to the FITS reader; every caller passes 1). A missing file, or one that gives
// no picture, comes back without the validity marker after its message. A
// loaded frame receives its file name, the display defaults and its centroid.
CCDFrame LoadCCDFrame(const std::string& path, uint8_t factor = 1);

// Writes the frame in the format the path's extension names (".AST", ".FIT",
// ".FTS", ".FITS", ".TIF", ".BMP", ".JPG"). A preview or an empty frame is
// refused with a message. Returns whether the file was written. Modified is
// cleared only when an AST, FITS or TIFF writer reports that the whole file
// was written; a BMP or JPEG (the displayed picture) leaves it set. A BMP or
// JPEG writer's failure is raised (KovError), as the writer raises it.
bool SaveCCDFrame(CCDFrame& frame, const std::string& path);

// Whether the file name ends in an extension SaveCCDFrame writes.
bool writesPictureType(const std::string& path);

// The path with the extension of the save dialog's filter entry (1 ".ast",
// 2 ".fit", 3 ".bmp", 4 ".jpg", 5 ".tif") when its file name ends in none
// that SaveCCDFrame writes ("DF_223015_1.5" becomes "DF_223015_1.5.fit");
// else as it is.
std::string withSaveFilterExtension(const std::string& path, int filterIndex);

// Installs LoadCCDFrame as the loader of the demo picture (called at start).
void installPictureLoader();

} // namespace kov
