/*
 * Carries the multi-series table between the settings and editable texts. Form_Load() turns the
 * stored numbers into text, and the user's input stays text until a number is needed. Saving sorts
 * the rows by their position boxes, writes them to the settings within fixed limits and then loads
 * them again, so the rows show exactly what was stored.
 */
#include "acquisition/camwindow/dark_series_table.h"

#include <algorithm>
#include <numeric>

#include "core/dialogs/dialog_state.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"

namespace kov {

namespace {

// Gives 0 for anything that is not a usable number, including a text that passes IsNumeric but
// makes CLng throw. Callers therefore need no error handling of their own.
int64_t valueOf(const std::string& text)
{
    if (!IsNumeric(text))
        return 0;
    try {
        return CLng(text);
    } catch (const KovError&) {
        return 0;
    }
}

std::string digits(const std::string& text, std::string_view pattern)
{
    return Format(valueOf(text), pattern);
}

// No choice (-1) gives an empty text, from which the callers can still take a substr(0, n).
std::string binningText(int index)
{
    return index >= 0 && static_cast<size_t>(index) < kDarkSeriesBinnings.size()
               ? kDarkSeriesBinnings[static_cast<size_t>(index)]
               : "";
}

} // namespace

void DarkSeriesTable::Form_Load()
{
    txtWaitAfterTempChange = CStr(settings().WaitTime);
    LoadDarkSets();
}

void DarkSeriesTable::LoadDarkSets()
{
    const auto& sets = settings().DarkSets;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DarkSet& d = sets[i];
        DarkSeriesRow& r = rows[i];
        r.chkAktiv = d.Aktiv;
        r.txtAnz = CStr(d.Anz);
        r.txtSubDir = d.SubDir;
        r.txtTemp = CStr(d.Temp);
        // A stored binning beyond the three listed ones becomes -1, so it cannot be used as an
        // index into the list.
        r.cboBinning = d.Binning < kDarkSeriesBinnings.size() ? d.Binning : -1;
        r.txtTime = CStr(d.Zeit);
        r.chkAsk = d.Ask;
        r.chkMitteln = d.Dark;
        r.txtBemerkung = d.Bemerkung;
        r.txtPosi = CStr(static_cast<int64_t>(i + 1));
    }
}

// Only the position texts change; the rows stay where they are. If rows 0, 1 and 2 hold 5, 2 and 2
// and the others more, the order starts 1, 2, 0 and their boxes become 3, 1 and 2. An empty
// position counts as 0 and moves to the front.
std::array<int, kDarkSetCount> DarkSeriesTable::RenumberPositions()
{
    std::array<int, kDarkSetCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return valueOf(rows[static_cast<size_t>(a)].txtPosi) < valueOf(rows[static_cast<size_t>(b)].txtPosi);
    });
    for (size_t k = 0; k < order.size(); ++k)
        rows[static_cast<size_t>(order[k])].txtPosi = CStr(static_cast<int64_t>(k + 1));
    return order;
}

void DarkSeriesTable::SaveDarkSets()
{
    const auto order = RenumberPositions();
    auto& sets = settings().DarkSets;
    for (size_t p = 0; p < order.size(); ++p) {
        DarkSeriesRow& r = rows[static_cast<size_t>(order[p])];
        // The settings field is unsigned and cannot hold -1, so a row without a choice is stored
        // as index 0, "1x1".
        if (r.cboBinning < 0)
            r.cboBinning = 0;
        DarkSet& d = sets[p];
        d.Aktiv = r.chkAktiv;
        d.Ask = r.chkAsk;
        d.Dark = r.chkMitteln;
        // Limits the value before narrowing it: 40000 would not fit into int16_t, so it is stored
        // as 9999.
        d.Anz = static_cast<int16_t>(std::clamp<int64_t>(valueOf(r.txtAnz), 0, 9999));
        d.SubDir = r.txtSubDir;
        d.Temp = static_cast<uint8_t>(std::clamp<int64_t>(valueOf(r.txtTemp), 0, 99));
        d.Bemerkung = r.txtBemerkung;
        d.Binning = static_cast<uint8_t>(r.cboBinning);
        d.Zeit = static_cast<int16_t>(std::clamp<int64_t>(valueOf(r.txtTime), 0, 9999));
    }
    // Brings the rows themselves into the new order, which RenumberPositions() has only worked
    // out.
    LoadDarkSets();
}

void DarkSeriesTable::cmdEnd_Click()
{
    settings().WaitTime = static_cast<int32_t>(valueOf(txtWaitAfterTempChange));
    SaveDarkSets();
}

void DarkSeriesTable::cmdStart_Click()
{
    cmdEnd_Click();
    dialogState().DialogOK = true;
}

// With the shutter closed, 30 s, 5 degrees, "2x2" and 10 pictures the name is "d0030s05c2b010x";
// with the shutter open it starts with "l".
std::string DarkSeriesTable::defaultSubDir(int row) const
{
    const DarkSeriesRow& r = rows.at(static_cast<size_t>(row));
    return std::string(r.chkMitteln ? "d" : "l") + digits(r.txtTime, "0000") + "s" + digits(r.txtTemp, "00") +
           "c" + binningText(r.cboBinning).substr(0, 1) + "b" + digits(r.txtAnz, "000") + "x";
}

std::string DarkSeriesTable::defaultRemark(int row) const
{
    const DarkSeriesRow& r = rows.at(static_cast<size_t>(row));
    return "Serie:" + r.txtTime + "s; " + r.txtTemp + "°/C; Bin.:" + binningText(r.cboBinning).substr(0, 3) +
           "; Anz.:" + r.txtAnz + "x";
}

void DarkSeriesTable::cmdDefault_Click(int index)
{
    for (int i = 0; i < kDarkSetCount; ++i)
        if (index == kDarkSetCount || i == index)
            rows[static_cast<size_t>(i)].txtSubDir = defaultSubDir(i);
}

void DarkSeriesTable::cmdRemDefault_Click(int index)
{
    for (int i = 0; i < kDarkSetCount; ++i)
        if (index == kDarkSetCount || i == index)
            rows[static_cast<size_t>(i)].txtBemerkung = defaultRemark(i);
}

} // namespace kov
