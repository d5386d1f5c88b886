#pragma once
// The line colours of the focusing and guiding windows (0x00BBGGRR): X lines,
// Y lines and the guide frame.
#include <array>
#include <cstdint>

namespace kov {

enum ColRow { XLineRow = 0, YLineRow = 1, GuideFrameRow = 2 };
inline constexpr std::array<const char*, 3> kColLabels = {"X-Linien", "Y-Linien", "Guide-Rahmen"};

// The three colours being edited, as the swatches hold them.
std::array<uint32_t, 3> loadCols();
// OK: the swatches into the settings.
void storeCols(const std::array<uint32_t, 3>& swatches);
// The system colour dialog for one swatch: the chosen colour, or the swatch's
// own when the user cancels. The dialog does not start on the swatch's colour.
uint32_t chooseSwatchColour(uint32_t swatch);

} // namespace kov
