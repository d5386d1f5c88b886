/*
 * Translates between the settings record and the dialog's plain control values. Loading leaves an
 * option at -1 when the stored value has no button, and storing skips such an option, so a
 * CapRange of 3 survives OK unchanged.
 */
#include "core/dialogs/cap_setting.h"

#include "core/numtext/numtext.h"

namespace kov {

std::string firstCharacter(const std::string& text)
{
    if (text.empty())
        return {};
    size_t n = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a leading "Ü" is returned with
    // both its bytes.
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return text.substr(0, n);
}

CapSettingControls loadCapSetting(const Settings& s)
{
    CapSettingControls c;
    if (s.CapRange >= 0 && s.CapRange < static_cast<int>(kDisplayRangeTexts.size()))
        c.optDisplayRange = s.CapRange;
    // The stored value starts at -1: -1 selects option 0 and 2 selects option 3.
    if (s.FlipSaveModus >= -1 && s.FlipSaveModus + 1 < static_cast<int>(kFlipSaveTexts.size()))
        c.optFlipSaveModus = s.FlipSaveModus + 1;
    c.chkInv = s.CapInverse;
    c.txtCutAutoMax = CStrSingle(s.CutMaxValue);
    c.txtCutAutoMin = CStrSingle(s.CutMinValue);
    c.chkAstroArtValues = s.HeaderAstroart;
    c.txtExpLimit = CStrSingle(s.ExpTestLimit);
    // The first letters of the items differ, so at most one matches; without a match the combo
    // text stays empty.
    for (const char* item : kColTableItems) {
        if (firstCharacter(item) == s.CapColTable) {
            c.cboColTable = item;
            break;
        }
    }
    return c;
}

void storeCapSetting(const CapSettingControls& c, Settings& s)
{
    // Read every number first, so a box without one changes nothing.
    const float cutMax = CSng(c.txtCutAutoMax);
    const float cutMin = CSng(c.txtCutAutoMin);
    const float expLimit = CSng(c.txtExpLimit);
    if (c.optDisplayRange >= 0)
        s.CapRange = c.optDisplayRange;
    if (c.optFlipSaveModus >= 0)
        s.FlipSaveModus = c.optFlipSaveModus - 1;
    s.CapColTable = firstCharacter(c.cboColTable);
    s.CapInverse = c.chkInv;
    s.CutMaxValue = cutMax;
    s.CutMinValue = cutMin;
    s.HeaderAstroart = c.chkAstroArtValues;
    s.ExpTestLimit = expLimit;
}

} // namespace kov
