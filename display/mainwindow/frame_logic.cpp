#include "display/mainwindow/frame_logic.h"

#include <algorithm>
#include <cmath>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/shutdown/shutdown.h"
#include "core/waits/common_state.h"
#include "display/model/main_link.h"
#include "frame/settingsfile/load_settings.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {

bool allInnerWindowsAgree(const std::vector<std::function<bool()>>& queries)
{
    for (const auto& mayClose : queries)
        if (mayClose && !mayClose())
            return false;
    return true;
}

namespace {
int16_t to16(int twips)
{
    // The keys hold 16-bit values: a larger screen keeps the nearest place that fits.
    return static_cast<int16_t>(std::clamp(twips, -32768, 32767));
}
} // namespace

void MDIForm_Unload(const MainGeometry& g)
{
    if (cameraTables().CamCount > 0) {
        Settings& s = settings();
        if (!g.minimized) {
            s.Main_Left = to16(g.left);
            s.Main_Top = to16(g.top);
            s.Main_Width = to16(g.width);
            s.Main_Height = to16(g.height);
        }
        WriteDefaults();
    }
    mainWindowLink().ActivePicForm = nullptr;
    if (mainLink().ShutdownNachSerie)
        EndSessionByShutdownMode(settings().ShutdownMode);
}

std::string memoryPanelText(uint64_t availableBytes)
{
    const double k = Round(static_cast<double>(availableBytes) / 1024.0, 4);
    return CStrDouble(k) + " kB";
}

std::string clockPanelText(const WallTime& t)
{
    return Format(t, "HH:NN:SS");
}

StatusClock::StatusClock(StatusBar& bar) : bar_(bar), timer_(makeTimer("Timer1"))
{
    timer_->setHandler([this] { tick(); });
    timer_->setInterval(1000);
    timer_->setEnabled(true);
    mainLink().Timer1 = timer_.get();
}

StatusClock::~StatusClock()
{
    if (mainLink().Timer1 == timer_.get())
        mainLink().Timer1 = nullptr;
}

void StatusClock::tick()
{
    try {
        bar_.setPanelText(4, memoryPanelText(memoryStatus().availPhys));
        bar_.setPanelText(3, clockPanelText(clock().localTime()));
    } catch (...) {
        // a failing tick shows nothing new; the next one tries again
    }
}

std::optional<PixelSize> screenPreset(const std::optional<std::string>& answer)
{
    if (!answer || answer->empty())
        return std::nullopt;
    if (*answer == "3")
        return PixelSize{1024, 768};
    if (*answer == "2")
        return PixelSize{800, 600};
    return PixelSize{640, 480};
}

Rect mainWindowPlace(const std::optional<Rect>& stored, const Rect& screen)
{
    if (stored)
        return fitInside(*stored, screen);
    const int width = screen.width * 9 / 10;
    const int height = screen.height * 9 / 10;
    return {screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width, height};
}

namespace {

// Shares total out among windows with these minimums: equal parts, except that
// a window whose minimum is larger than its part gets its minimum and the
// others share what is left. The parts add up to total when the minimums fit.
std::vector<int> shareOut(const std::vector<int>& minimums, int total)
{
    const size_t n = minimums.size();
    std::vector<int> parts(n, 0);
    std::vector<bool> fixed(n, false);
    int left = total;
    size_t open = n;
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int share = left / static_cast<int>(open);
        for (size_t i = 0; i < n; ++i)
            if (!fixed[i] && minimums[i] > share) {
                parts[i] = minimums[i];
                fixed[i] = true;
                left -= minimums[i];
                --open;
                changed = true;
            }
    }
    // The rest equally; the pixels that do not divide go to the first ones.
    const int share = open > 0 ? std::max(left, 0) / static_cast<int>(open) : 0;
    int extra = open > 0 ? std::max(left, 0) - share * static_cast<int>(open) : 0;
    for (size_t i = 0; i < n; ++i)
        if (!fixed[i]) {
            parts[i] = share + (extra > 0 ? 1 : 0);
            extra = std::max(extra - 1, 0);
        }
    return parts;
}

int sum(const std::vector<int>& v)
{
    int s = 0;
    for (int x : v)
        s += x;
    return s;
}

std::vector<Rect> cascade(const std::vector<ArrangedWindow>& windows, const Rect& area, int step)
{
    std::vector<Rect> out;
    int offset = 0;
    for (const ArrangedWindow& w : windows) {
        if (!out.empty())
            offset += step;
        if (area.width - offset < w.minWidth || area.height - offset < w.minHeight)
            offset = 0;
        const Rect room{area.x + offset, area.y + offset, area.width - offset, area.height - offset};
        out.push_back(
            fitInside({room.x, room.y, w.place.width, w.place.height}, room, w.minWidth, w.minHeight));
    }
    return out;
}

// Side by side in rows (across = true) or one above the other in columns;
// nothing when the minimums do not fit.
std::optional<std::vector<Rect>> lines(const std::vector<ArrangedWindow>& windows, const Rect& area,
                                       bool across)
{
    const auto along = [across](const ArrangedWindow& w) { return across ? w.minWidth : w.minHeight; };
    const auto beside = [across](const ArrangedWindow& w) { return across ? w.minHeight : w.minWidth; };
    const int length = across ? area.width : area.height;
    const int depth = across ? area.height : area.width;

    // Windows in order into lines, each as many as fit at their minimums.
    std::vector<std::vector<size_t>> members;
    int used = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        if (members.empty() || used + along(windows[i]) > length) {
            members.emplace_back();
            used = 0;
        }
        members.back().push_back(i);
        used += along(windows[i]);
    }
    std::vector<int> lineMinimums;
    for (const auto& line : members) {
        int deepest = 0, needed = 0;
        for (size_t i : line) {
            deepest = std::max(deepest, beside(windows[i]));
            needed += along(windows[i]);
        }
        if (needed > length)
            return std::nullopt;
        lineMinimums.push_back(deepest);
    }
    if (sum(lineMinimums) > depth)
        return std::nullopt;

    std::vector<Rect> out(windows.size());
    const std::vector<int> depths = shareOut(lineMinimums, depth);
    int lineStart = 0;
    for (size_t l = 0; l < members.size(); ++l) {
        std::vector<int> minimums;
        for (size_t i : members[l])
            minimums.push_back(along(windows[i]));
        const std::vector<int> lengths = shareOut(minimums, length);
        int start = 0;
        for (size_t k = 0; k < members[l].size(); ++k) {
            out[members[l][k]] = across ? Rect{area.x + start, area.y + lineStart, lengths[k], depths[l]}
                                        : Rect{area.x + lineStart, area.y + start, depths[l], lengths[k]};
            start += lengths[k];
        }
        lineStart += depths[l];
    }
    return out;
}

// One row (across) or column at the windows' minimum lengths, overlapping by
// equal amounts so that the last one ends at the far edge; nothing when a
// window would show less than step of itself or does not fit across.
std::optional<std::vector<Rect>> overlapped(const std::vector<ArrangedWindow>& windows, const Rect& area,
                                            bool across, int step)
{
    const int length = across ? area.width : area.height;
    const int depth = across ? area.height : area.width;
    std::vector<int> lengths;
    for (const ArrangedWindow& w : windows) {
        if ((across ? w.minHeight : w.minWidth) > depth)
            return std::nullopt;
        lengths.push_back(std::min(across ? w.minWidth : w.minHeight, length));
    }
    const int n = static_cast<int>(windows.size());
    const int overflow = sum(lengths) - length;
    std::vector<Rect> out;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Joint i takes its share of the overlap (the shares add up to it).
            const int shared = overflow * i / (n - 1) - overflow * (i - 1) / (n - 1);
            const int advance = lengths[static_cast<size_t>(i - 1)] - shared;
            if (advance < step)
                return std::nullopt;
            start += advance;
        }
        const int len = lengths[static_cast<size_t>(i)];
        out.push_back(across ? Rect{area.x + start, area.y, len, depth}
                             : Rect{area.x, area.y + start, depth, len});
    }
    return out;
}

} // namespace

std::vector<Rect> arrangeWindows(Arrangement how, const std::vector<ArrangedWindow>& windows,
                                 const Rect& area, int cascadeStep)
{
    if (how != Arrangement::Cascade) {
        const bool across = how == Arrangement::SideBySide;
        if (auto placed = lines(windows, area, across))
            return *placed;
        if (auto placed = overlapped(windows, area, across, cascadeStep))
            return *placed;
    }
    return cascade(windows, area, cascadeStep);
}

std::vector<Rect> iconRects(int n, const Rect& area, int iconWidth, int iconHeight)
{
    std::vector<Rect> out;
    const int perRow = std::max(1, iconWidth > 0 ? area.width / iconWidth : 1);
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        out.push_back(
            {area.x + col * iconWidth, area.y + area.height - (row + 1) * iconHeight, iconWidth, iconHeight});
    }
    return out;
}

} // namespace kov
