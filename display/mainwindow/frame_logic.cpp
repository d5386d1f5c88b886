#include "display/mainwindow/frame_logic.h"

#include <algorithm>
#include <cmath>

#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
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
    } catch (const KovError& e) {
        // a failing tick shows nothing new; the next one tries again
        traceIgnoredError("Timer1_Timer", e.description());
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

std::vector<Rect> tileRects(int n, const Rect& area, bool horizontal)
{
    std::vector<Rect> out;
    if (n <= 0)
        return out;
    const int total = horizontal ? area.height : area.width;
    for (int i = 0; i < n; ++i) {
        const int from = total * i / n;
        const int to = total * (i + 1) / n;
        if (horizontal)
            out.push_back({area.x, area.y + from, area.width, to - from});
        else
            out.push_back({area.x + from, area.y, to - from, area.height});
    }
    return out;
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
