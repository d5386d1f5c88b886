/*
 * Copies the three line colours between the settings and the dialog's swatches and asks for a new
 * one; the settings change only in storeCols.
 */
#include "core/dialogs/cols.h"

#include "core/settings/settings.h"
#include "platform/services.h"

namespace kov {

std::array<uint32_t, 3> loadCols()
{
    const Settings& s = settings();
    // The order has to follow ColRow, because storeCols picks the swatches by those indexes.
    return {static_cast<uint32_t>(s.XLine), static_cast<uint32_t>(s.YLine),
            static_cast<uint32_t>(s.GuideFrame)};
}

void storeCols(const std::array<uint32_t, 3>& swatches)
{
    Settings& s = settings();
    s.GuideFrame = static_cast<int32_t>(swatches[GuideFrameRow]);
    s.XLine = static_cast<int32_t>(swatches[XLineRow]);
    s.YLine = static_cast<int32_t>(swatches[YLineRow]);
}

uint32_t chooseSwatchColour(uint32_t swatch)
{
    // The dialog opens on black, not on the swatch's colour.
    return ui().chooseColor(0).value_or(swatch);
}

} // namespace kov
