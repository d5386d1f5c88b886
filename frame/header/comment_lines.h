#pragma once
// Comment lines of a frame and the program's parameter lines among them.
// A parameter line is "KVL_PARAM:" + key + "=" + value; it carries a display
// setting (colour table, display range, inversion, save flip) through a FITS
// file until the file is opened again.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/record/ccd_frame.h"

namespace kov {

inline constexpr std::string_view ParamPrefix = "KVL_PARAM:";
inline constexpr std::string_view ParamFlipSaveModus = "KVL_PARAM:FLIP_SAVE_MODUS=";
inline constexpr std::string_view ParamColTable = "KVL_PARAM:COL_TABLE=";
inline constexpr std::string_view ParamDisplayRange = "KVL_PARAM:DISPLAY_RANGE=";
inline constexpr std::string_view ParamDispInverse = "KVL_PARAM:DISP_INVERSE=";

// Appends the text as comment lines of at most 80 characters each (cut every
// 80 characters, regardless of words); an empty text adds nothing. Fails with
// error 6 when the line count would pass the 16-bit range.
void AddComment(CCDFrame& frame, std::string_view text);

// Finds the first comment line that begins with prefix (case-sensitive). With a
// non-empty value that line becomes prefix + value. Returns the line's value
// (the rest after the prefix, trimmed), or "" when no line matches; nothing is
// ever appended.
std::string CommentParam(CCDFrame& frame, std::string_view prefix, std::string_view value);
// The same, the value as a 16-bit whole number (halves to even); -1 when no line
// matches or the value is not a number in range.
int16_t CommentParamInt(CCDFrame& frame, std::string_view prefix, std::string_view value);

} // namespace kov
