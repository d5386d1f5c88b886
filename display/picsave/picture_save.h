#pragma once
// Saving a picture as it is displayed (the rendered bitmap, not the pixel
// values) as a Windows bitmap file or as a JPEG file of quality 90. The
// picture-holding windows call these from their SaveAsBMP and SaveAsJPG.
#include <string>

#include <QImage>

#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr int32_t kSaveJpgQuality = 90;

// Writes the displayed picture as an uncompressed 24-bit BMP file through a
// temporary file renamed over the target. Failures throw KovError 75 (the
// file cannot be written) and leave an existing file as it was.
void SaveDisplayedAsBMP(const QImage& displayed, const std::string& strFileName);

// Writes the displayed picture as a JPEG file at quality 90, straight from its
// pixels (KovError 26001 or 75 on failure, the old file kept).
void SaveDisplayedAsJPG(const QImage& displayed, const std::string& strFileName);

// The same for a frame: the frame itself is rendered with its own display
// settings, so the file always shows the picture being saved, whichever
// window is active.
void SaveFrameAsBMP(CCDFrame& frame, const std::string& strFileName);
void SaveFrameAsJPG(CCDFrame& frame, const std::string& strFileName);

} // namespace kov
