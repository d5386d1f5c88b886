/*
 * Holds the fixed table of zoom factors and works out menu names and zoom steps from plain
 * numbers. A factor becomes a name ending in four digits, and the last four characters of a name
 * give the factor back, so both directions must keep that width. The step functions follow their
 * own ladder of limits and not the table, so isZoomMenuFactor is what tells whether a factor is
 * one of the menu's.
 */
#include "display/zoom/zoom_steps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace kov {

const std::vector<ZoomItem>& zoomItems()
{
    static const std::vector<ZoomItem> items = {
        {1600, "16:1", "&16:1"}, {1500, "15:1", ""},
        {1400, "14:1", ""},      {1300, "13:1", ""},
        {1200, "12:1", ""},      {1100, "11:1", ""},
        {1000, "&10:1", ""},     {900, "&9:1", ""},
        {800, "&8:1", "&8:1"},   {700, "&7:1", ""},
        {600, "&6:1", ""},       {500, "&5:1", ""},
        {400, "&4:1", "&4:1"},   {300, "&3:1", "&3:1"},
        {200, "&2:1", "&2:1"},   {100, "Normale Ansicht (1:1)", "Normale Ansicht (1:1)"},
        {50, "1:&2", "1:&2"},    {33, "1:&3", "1:&3"},
        {25, "1:&4", "1:&4"},    {20, "1:&5", ""},
        {17, "1:&6", ""},        {14, "1:&7", ""},
        {12, "1:&8", "1:&8"},    {11, "1:&9", ""},
        {10, "1:&10", ""},       {9, "1:11", ""},
        {8, "1:12", ""},         {7, "1:14", ""},
        {6, "1:16", "1:1&6"},
    };
    return items;
}

std::string zoomMenuName(double factor)
{
    char buf[16];
    // The clamp holds the number to four digits, which zoomFactorOfName relies on: 33.3 gives
    // 0033, and a negative factor gives 0000.
    const long f = std::lround(std::clamp(factor, 0.0, 9999.0));
    std::snprintf(buf, sizeof buf, "%04ld", f);
    return std::string("mnuZoom") + buf;
}

std::string zoomPopupName(double factor)
{
    // Cuts off the seven characters of "mnuZoom", so this count must follow the prefix in
    // zoomMenuName.
    return "mnuZoomPic" + zoomMenuName(factor).substr(7);
}

std::optional<int> zoomFactorOfName(std::string_view name)
{
    if (name.size() < 4)
        return std::nullopt;
    // The prefix is not tested, so main menu and pop-up names both work.
    const std::string_view digits = name.substr(name.size() - 4);
    int v = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v == 0 ? 100 : v;
}

bool isZoomMenuFactor(int factor)
{
    const auto& items = zoomItems();
    return std::any_of(items.begin(), items.end(), [&](const ZoomItem& i) { return i.factor == factor; });
}

std::optional<double> zoomInFactor(double z)
{
    if (z <= 0)
        z = 100;
    if (z >= kZoomMax)
        return std::nullopt;
    // The limits are tested from the top down, and a value between two rungs goes to a higher one:
    // 40 gives 50, and 20 gives 25.
    double next;
    if (z >= 100)
        next = z + 100;
    else if (z >= 50)
        next = 100;
    else if (z >= 33)
        next = 50;
    else if (z >= 25)
        next = 33;
    else if (z >= 17)
        next = 25;
    else if (z >= 14)
        next = 17;
    else if (z >= 12)
        next = 14;
    else
        next = z + 1;
    return next;
}

std::optional<double> zoomOutFactor(double z)
{
    if (z <= 0)
        z = 100;
    // Values between the rungs do not come back by a step in and a step out: 150 goes out to 50,
    // and 50 goes in to 100. The last step out is from 7 to 6.
    double next;
    if (z >= 200)
        next = z - 100;
    else if (z >= 100)
        next = 50;
    else if (z >= 50)
        next = 33;
    else if (z >= 33)
        next = 25;
    else if (z >= 25)
        next = 17;
    else if (z >= 17)
        next = 14;
    else if (z >= 14)
        next = 12;
    else if (z >= 7)
        next = z - 1;
    else
        return std::nullopt;
    return next;
}

int zoomKeyStep(int keyCode)
{
    if (keyCode == 107 || keyCode == 187)
        return 1;
    if (keyCode == 109 || keyCode == 189)
        return -1;
    return 0;
}

} // namespace kov
