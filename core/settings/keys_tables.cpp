// [QuickSetting], [DarkSets] and [TalvoKameras].
#include "core/settings/key_table.h"

#include <utility>
#include <vector>

namespace kov {

namespace {
using namespace keyflag;
using S = Settings;

// A FieldRef is a plain function pointer and can carry no index, so the slot is a template
// argument and each slot gets its own function. field<> cannot serve here, as it reaches whole
// members and not array elements.
template <int Slot> float& quickIntegration()
{
    return settings().QuickSetting.Integration[Slot];
}
template <int Slot> uint8_t& quickBinning()
{
    return settings().QuickSetting.Binning[Slot];
}
template <int Slot> std::string& quickToolTip()
{
    return settings().QuickSetting.ToolTippText[Slot];
}
// Gives the whole row, which loads through parseDarkSet; the two functions below reach the texts
// that the row's own text leaves out.
template <int Row> DarkSet& darkRow()
{
    return settings().DarkSets[Row];
}
template <int Row> std::string& darkSubDir()
{
    return settings().DarkSets[Row].SubDir;
}
template <int Row> std::string& darkRemark()
{
    return settings().DarkSets[Row].Bemerkung;
}

// Defaults that depend on the slot or row, kept for the table's lifetime.
const std::string& quickIntegrationDefault(int slot)
{
    // SettingKey keeps its default as a view, so these strings must be static. The slot has to be
    // 0 to 5.
    static const std::string texts[kQuickSlots] = {"1", "4", "16", "64", "256", "1024"};
    return texts[slot];
}
const std::string& quickToolTipDefault(int slot)
{
    static const auto texts = [] {
        std::array<std::string, kQuickSlots> t;
        // Slot 0 gets "A-Taste ..." and slot 5 "F-Taste ...". The letter is made a string first,
        // so that + joins texts.
        for (int i = 0; i < kQuickSlots; ++i)
            t[i] = std::string(1, static_cast<char>('A' + i)) + "-Taste Bitte Beschreibung eingeben";
        return t;
    }();
    return texts[slot];
}
const std::string& darkSubDirDefault(int row)
{
    // Holds "subdir0" to "subdir14"; a string built on each call would leave the table's view
    // dangling.
    static const auto texts = [] {
        std::array<std::string, kDarkSetCount> t;
        for (int i = 0; i < kDarkSetCount; ++i)
            t[i] = "subdir" + std::to_string(i);
        return t;
    }();
    return texts[row];
}

// The fold over the comma runs in slot order and adds three keys a slot: Integration0, Binning0,
// ToolTippText0, then Integration1 and so on, 18 in all.
template <int... Slot> void addQuick(std::vector<SettingKey>& keys, std::integer_sequence<int, Slot...>)
{
    (keys.insert(keys.end(), {{"QuickSetting", "Integration" + std::to_string(Slot), ReadAs::Single,
                               quickIntegrationDefault(Slot), no, Decimal, Saved, &quickIntegration<Slot>},
                              {"QuickSetting", "Binning" + std::to_string(Slot), ReadAs::Byte, "0", no, no,
                               Saved, &quickBinning<Slot>},
                              {"QuickSetting", "ToolTippText" + std::to_string(Slot), ReadAs::Text,
                               quickToolTipDefault(Slot), no, no, Saved, &quickToolTip<Slot>}}),
     ...);
}

// Adds 45 keys, three a row. The default row has no closing ";", which parseDarkSet accepts: off,
// 90 s, 20 pictures, 15 for Temp. SubDir and Bemerkung share one default text.
template <int... Row> void addDarkRows(std::vector<SettingKey>& keys, std::integer_sequence<int, Row...>)
{
    (keys.insert(keys.end(), {{"DarkSets", "Setting" + std::to_string(Row), ReadAs::DarkRow,
                               "0;0090;0020;15;0;0;0", no, no, Saved, &darkRow<Row>},
                              {"DarkSets", "SubDir" + std::to_string(Row), ReadAs::Text,
                               darkSubDirDefault(Row), no, no, Saved, &darkSubDir<Row>},
                              {"DarkSets", "Bemerkung" + std::to_string(Row), ReadAs::Text,
                               darkSubDirDefault(Row), no, no, Saved, &darkRemark<Row>}}),
     ...);
}
} // namespace

std::span<const SettingKey> tablesKeys()
{
    // The lambda fills a local vector and returns it, so the table itself can be const although
    // its numbered keys are built in loops.
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        addQuick(k, std::make_integer_sequence<int, kQuickSlots>());
        // The dialog keeps the wait in a 32-bit field, so it is read as one:
        // a wait the program saved must never stop the next start.
        k.push_back({"DarkSets", "WaitTime", ReadAs::Int32, "180", no, no, Saved, &field<&S::WaitTime>});
        addDarkRows(k, std::make_integer_sequence<int, kDarkSetCount>());
        k.push_back({"TalvoKameras", "RegelIntervallMs", ReadAs::Int16, "333", no, no, no,
                     &field<&S::RegelIntervallMs>});
        // Read with decimal conversion like every other real, so "11.5" reads under any separator.
        k.push_back({"TalvoKameras", "LowPowerValue", ReadAs::Double, "11.5", no, Decimal, no,
                     &field<&S::LowPowerValue>});
        return k;
    }();
    // Views 66 entries: 18 quick settings, WaitTime, 45 for the rows and two for [TalvoKameras].
    return keys;
}

} // namespace kov
