#include "display/headerdialog/fit_lines.h"

#include <algorithm>

#include "frame/fits/fits_header.h"

namespace kov {

std::vector<std::string> fitHeaderLines(CCDFrame& frame)
{
    if (frame.HeaderCount == 0)
        CreateFitHeader(frame);
    std::vector<std::string> lines;
    // A count beyond the card list (a damaged frame) lists the cards there are.
    const size_t count = frame.HeaderCount > 0 ? static_cast<size_t>(frame.HeaderCount) : 0;
    const size_t stored = frame.HeaderLines.empty() ? 0 : frame.HeaderLines.size() - 1;
    const size_t last = std::min(count, stored);
    lines.reserve(last);
    for (size_t i = 1; i <= last; ++i)
        lines.push_back(frame.HeaderLines[i]);
    return lines;
}

} // namespace kov
