#pragma once
// Text files we read may be old ones written in Windows-1252; we write UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace kov {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8 (the five unassigned codes become U+FFFD).
std::string cp1252ToUtf8(std::string_view bytes);
// The text as UTF-8: unchanged when it already is, else read as Windows-1252.
std::string toUtf8(std::string_view bytes);
// Appends one code point (up to U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, uint32_t codePoint);
// The first maxChars characters (code points) of UTF-8 text.
std::string_view utf8Prefix(std::string_view text, size_t maxChars);

} // namespace kov
