/*
 * Appends comment lines to a frame and reads or rewrites the parameter lines among them. Both
 * sides work on CommentLines together with CommentCount, which must agree. The number form runs
 * through the text form, so a value passed to it is stored first and then read back.
 */
#include "frame/header/comment_lines.h"

#include <cmath>
#include <limits>

#include "core/numtext/numtext.h"
#include "frame/header/header_text.h"
#include "platform/error.h"

namespace kov {

void AddComment(CCDFrame& frame, std::string_view text)
{
    if (text.empty())
        return;
    constexpr size_t kLine = 80;
    // Rounds up: 80 characters give 79 / 80 + 1 = 1 piece, 81 give 2. An empty text must not get
    // here, as 0 - 1 would wrap.
    const size_t pieces = (utf8Length(text) - 1) / kLine + 1;
    // Added in 64 bits and checked before the frame is touched, so a refused text leaves no part
    // of itself behind.
    const int64_t newCount = static_cast<int64_t>(frame.CommentCount) + static_cast<int64_t>(pieces);
    if (newCount > std::numeric_limits<int16_t>::max())
        throw KovError(err::Overflow, "Überlauf");
    // Element 0 stays empty; the lines are at 1 ... CommentCount.
    frame.CommentLines.resize(static_cast<size_t>(frame.CommentCount) + 1);
    std::string_view rest = text;
    for (size_t i = 0; i < pieces; ++i) {
        const std::string_view piece = utf8Head(rest, kLine);
        frame.CommentLines.emplace_back(piece);
        rest.remove_prefix(piece.size());
    }
    frame.CommentCount = static_cast<int16_t>(newCount);
}

namespace {

// The first comment line that begins with prefix, or nullptr.
std::string* findParam(CCDFrame& frame, std::string_view prefix)
{
    const int count = frame.CommentCount;
    for (int i = 1; i <= count; ++i) {
        if (static_cast<size_t>(i) >= frame.CommentLines.size())
            return nullptr; // counted but not present
        std::string& line = frame.CommentLines[static_cast<size_t>(i)];
        if (line.size() >= prefix.size() && std::string_view(line).substr(0, prefix.size()) == prefix)
            return &line;
    }
    return nullptr;
}

} // namespace

std::string CommentParam(CCDFrame& frame, std::string_view prefix, std::string_view value)
{
    std::string* line = findParam(frame, prefix);
    if (!line)
        return {};
    // An empty value means read only, so a line's value cannot be emptied through this call.
    if (!value.empty())
        *line = std::string(prefix) + std::string(value);
    return std::string(trimBlanks(std::string_view(*line).substr(prefix.size())));
}

int16_t CommentParamInt(CCDFrame& frame, std::string_view prefix, std::string_view value)
{
    const std::string text = CommentParam(frame, prefix, value);
    const auto number = parseDotNumber(text);
    if (!number)
        return -1;
    const double rounded = RoundEven(*number);
    // Checked before the cast, because converting a double outside the 16-bit range is undefined.
    // A stored -1 looks the same to the caller as a missing line.
    if (!(rounded >= std::numeric_limits<int16_t>::min() && rounded <= std::numeric_limits<int16_t>::max()))
        return -1;
    return static_cast<int16_t>(rounded);
}

} // namespace kov
