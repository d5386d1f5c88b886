/*
 * Builds the preset texts afresh on each call, so the first one follows the decimal separator set
 * at that moment.
 */
#include "core/paths/integration_presets.h"

#include "core/numtext/numtext.h"

namespace kov {

std::vector<std::string> integrationPresets()
{
    static constexpr int kWhole[] = {1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
                                     20,   30,   40,   50,   60,   90,   120,  180,  240,  300,
                                     360,  420,  480,  540,  600,  900,  1200, 1500, 1800, 2100,
                                     2400, 2700, 3600, 4500, 5400, 6300, 7200};
    std::vector<std::string> out;
    out.reserve(std::size(kWhole) + 1);
    // Gives "0,5" with separator 44 and "0.5" with 46; the whole numbers below need no separator.
    out.push_back(CStrSingle(0.5f));
    for (int s : kWhole)
        out.push_back(std::to_string(s));
    return out;
}

} // namespace kov
